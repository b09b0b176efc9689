# Installs the build into a fresh prefix and runs the installed program: away
# from the build folder it must find its string table in the share folder,
# so the offline dialog reads in English, not as its keys.
# cmake -DBUILD=... -DPREFIX=... -DSETTINGS=... -P installed-program.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()
if(NOT EXISTS ${PREFIX}/share/corvane-guest/strings.json OR NOT EXISTS ${PREFIX}/bin/corvane-guest)
  message(FATAL_ERROR "the program or its string table is not installed")
endif()
execute_process(COMMAND ${PREFIX}/bin/corvane-guest --seconds 7 --data ${PREFIX}/data --settings ${SETTINGS}
                RESULT_VARIABLE ran OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the installed program failed (${ran}):\n${out}\n${err}")
endif()
string(FIND "${out}" "Screen | dialog: \"No Internet Connection\"" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the installed program did not show its texts:\n${out}")
endif()
file(REMOVE_RECURSE ${PREFIX})
