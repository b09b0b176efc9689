# Runs the program for a bounded time with a controller script that switches
# to Japanese: the stopping at --seconds must keep the chosen language in the
# preferences, as Quit and Ctrl-C do.
# cmake -DGUEST=... -DWORK=... -DSETTINGS=... -P timed-exit-keeps-language.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/input "click \"Japanese\"\n")
execute_process(COMMAND ${GUEST} --seconds 6 --data ${WORK}/data --settings ${SETTINGS} --input ${WORK}/input
                RESULT_VARIABLE ran OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the program failed (${ran}):\n${out}\n${err}")
endif()
string(FIND "${out}" "[warning] Input |" skipped)
if(NOT skipped EQUAL -1)
  message(FATAL_ERROR "the script's click was not done:\n${out}")
endif()
if(NOT EXISTS ${WORK}/data/prefs.json)
  message(FATAL_ERROR "no preferences were saved:\n${out}")
endif()
file(READ ${WORK}/data/prefs.json prefs)
string(JSON language ERROR_VARIABLE missing GET "${prefs}" "localeIndex")
if(missing OR NOT language STREQUAL "1")
  message(FATAL_ERROR "the preferences do not keep Japanese: ${prefs}")
endif()
file(REMOVE_RECURSE ${WORK})
