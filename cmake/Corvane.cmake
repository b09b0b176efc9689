find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Boost 1.74 REQUIRED)

set(CORVANE_WARNINGS -Wall -Wextra)
if(CORVANE_WERROR)
  list(APPEND CORVANE_WARNINGS -Werror)
endif()
# Debug information of the sanitizer builds is most of their size (a test program
# links Boost.Asio, GStreamer and the whole tree: 300-700 MB each, about 12 GB a
# build folder); compressed sections keep it a fraction of that, and gdb, the
# sanitizers' symbolizer and addr2line read them as they are.
if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT CORVANE_FUZZ)
  add_compile_options(-gz)
  add_link_options(-gz)
endif()
if(CORVANE_SANITIZE AND CORVANE_TSAN)
  message(FATAL_ERROR "CORVANE_TSAN builds without AddressSanitizer: configure it in a folder of its own.")
endif()
if(CORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "CORVANE_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++.")
  endif()
  # Every library is instrumented for coverage; only the fuzz targets link libFuzzer's main.
  # clang 14 cannot emit the function-type check's prologue data beside coverage
  # sections in coroutines ("Cannot represent a difference across sections"), so
  # that one check is left out (gcc, in the test build, has no such check at all).
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(CORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The undefined-behaviour checks keep a source location per check site, a pointer
  # each: position-independent, every one of them is a dynamic relocation (a third
  # of a test program's size). Fixed addresses resolve them at link time.
  add_compile_options(-fno-pie)
  add_link_options(-no-pie)
endif()
if(CORVANE_TSAN)
  # -Wno-tsan: Boost.Asio's handler fences (atomic_thread_fence) are not modelled by
  # ThreadSanitizer; its queues hand work over under a mutex, which it does see.
  # -Wno-maybe-uninitialized: at -O1 with the instrumentation GCC 12 loses track of
  # std::optional's and std::variant's engaged state in inlined moves and warns
  # about members that are never read unset; the other builds keep the warning.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -O1 -Wno-tsan -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=thread)
endif()

# The test programs that touch threads: they also run under ThreadSanitizer
# (scripts/test builds the target threaded_tests in build/tsan and runs the
# tests labelled "threads"). A new program that runs threads joins the list.
# The real-media programs (call_media_tests, guide_tests) stay out: under
# ThreadSanitizer their live VP8, ICE and DTLS pipelines run several times
# slower and miss their bounds, and the only suppressions that silence GLib's
# locking, which ThreadSanitizer cannot see, name GStreamer's own modules, which
# would also hide every callback of ours on its threads. Their hand-overs are
# checked on the loopback engine here (platform_call_tests).
set(CORVANE_THREADED_TESTS
    platform_engine_tests platform_net_tests data_tests media_tests
    platform_room_tests platform_call_tests signalserver_tests
    platform_vlc_tests capture_tests objectstore_tests live_tests)
add_custom_target(threaded_tests)

# corvane_library(NAME [SOURCES files...] [DEPS targets...])
# One static library of the listed sources, relative to the calling folder;
# without sources, a header-only target. The list decides membership, not a
# glob: when you add a .cpp file, add it to the SOURCES of the CMakeLists.txt
# of its folder (a file sits in the folder of the library it joins, and a
# folder belongs to one library).
function(corvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "corvane_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_SOURCES)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# corvane_interfaces(NAME [DEPS targets...]): the header-only target of a
# subsystem's interfaces folder, which other subsystems link instead of the
# subsystem's implementation.
function(corvane_interfaces name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} INTERFACE ${ARG_DEPS})
endfunction()

# corvane_tests(NAME [DIR folder] [DEPS targets...] [EXCLUDE regexes...]): one GoogleTest
# program of the .cpp files below DIR (tests/ unless given), less those EXCLUDE matches.
function(corvane_tests name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR tests)
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
  # Tests that read files of the source tree find them here, not through __FILE__, which a
  # compiler cache may have made relative.
  target_compile_definitions(${name} PRIVATE CORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(name IN_LIST CORVANE_THREADED_TESTS)
    add_dependencies(threaded_tests ${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS threads)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
  endif()
endfunction()
include(GoogleTest)
