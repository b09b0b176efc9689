# The layering check against small trees of its own: a tree that keeps every
# rule passes, and each planted violation alone makes it fail with the file and
# the include (or the unlisted source) named.
#
# Usage: cmake -DCHECK=<CheckLayers.cmake> -DWORK=<scratch folder> -P CheckLayersTests.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var CHECK WORK)
  if(NOT ${var})
    message(FATAL_ERROR "CheckLayersTests: pass -D${var}=...")
  endif()
endforeach()

# A tree whose includes and lists keep the rules, one of each kind that is allowed.
function(write_good_tree root)
  file(REMOVE_RECURSE "${root}")
  set(files
    "platform/engine/Event.h|#include <vector>\n#include \"platform/engine/Math.h\"\n"
    "platform/engine/Math.h|"
    "platform/engine/Math.cpp|#include \"platform/engine/Math.h\"\n"
    "platform/engine/CMakeLists.txt|corvane_library(platform_engine\n  SOURCES\n    Math.cpp)\n"
    "data/models/Tour.h|#include \"platform/engine/Event.h\"\n#include \"data/core/Text.h\"\n"
    "data/core/Text.h|"
    "data/CMakeLists.txt|corvane_library(data SOURCES core/Text.cpp)\n"
    "data/core/Text.cpp|#include \"data/core/Text.h\"\n"
    "app/core/Base.h|#include \"platform/engine/Event.h\"\n#include \"data/models/Tour.h\"\n#include \"media/core/Dispatcher.h\"\n"
    "media/core/Dispatcher.h|#include \"app/core/Base.h\"\n"
    "media/core/Dispatcher.cpp|#include \"media/core/Dispatcher.h\"\n"
    "app/core/CMakeLists.txt|corvane_library(corvane_core\n  SOURCES\n    \${PROJECT_SOURCE_DIR}/media/core/Dispatcher.cpp)\n"
    "app/interfaces/ISessionService.h|#include \"app/core/Base.h\"\n#include \"live/interfaces/IRoom.h\"\n"
    "live/interfaces/IRoom.h|#include \"data/models/Tour.h\"\n"
    "live/photon/Room.h|#include \"live/interfaces/IRoom.h\"\n"
    "live/photon/Room.cpp|#include \"live/photon/Room.h\"\n#include \"Helper.h\"\n#include \"app/interfaces/ISessionService.h\"\n#include \"media/core/Dispatcher.h\"\n"
    "live/photon/Helper.h|"
    "live/CMakeLists.txt|corvane_library(live\n  SOURCES\n    photon/Room.cpp)\n"
    "live/tests/RoomTests.cpp|#include \"app/screens/Screen.h\"\n#include \"testing/FrameDriver.h\"\n"
    "app/screens/Screen.h|#include \"app/core/Base.h\"\n"
    "app/program/main.cpp|#include \"live/photon/Room.h\"\n#include \"app/screens/Screen.h\"\n"
    "testing/FrameDriver.h|#include \"tools/common/Server.h\"\n"
    "bench/RoomBench.cpp|#include \"live/photon/Room.h\"\n#include \"testing/FrameDriver.h\"\n"
    "tools/common/Server.h|#include \"platform/engine/Event.h\"\n"
    "tools/common/Server.cpp|#include \"tools/common/Server.h\"\n"
    "tools/common/CMakeLists.txt|corvane_library(tools_common SOURCES Server.cpp)\n"
    "tools/roomserver/RoomServer.cpp|#include \"tools/common/Server.h\"\n#include \"tools/roomserver/RoomServer.h\"\n#include \"data/core/Text.h\"\n"
    "tools/roomserver/RoomServer.h|"
    "tools/roomserver/main.cpp|#include \"tools/roomserver/RoomServer.h\"\n"
    "tools/roomserver/CMakeLists.txt|corvane_library(roomserver SOURCES RoomServer.cpp)\nadd_executable(corvane-roomserver main.cpp)\n"
    "tools/roomserver/tests/RoomServerTests.cpp|#include \"testing/FrameDriver.h\"\n")
  foreach(entry IN LISTS files)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} path)
    math(EXPR start "${bar} + 1")
    string(SUBSTRING "${entry}" ${start} -1 text)
    file(WRITE "${root}/${path}" "${text}")
  endforeach()
endfunction()

function(run_check root rc_out output_out)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${root} -P "${CHECK}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${rc_out} "${rc}" PARENT_SCOPE)
  set(${output_out} "${out}${err}" PARENT_SCOPE)
endfunction()

set(failures "")
set(root "${WORK}/tree")

write_good_tree("${root}")
run_check("${root}" rc output)
if(NOT rc EQUAL 0)
  list(APPEND failures "the tree that keeps every rule failed:\n${output}")
endif()

# name | file | line added to it | text the report must hold
set(cases
  "platform includes the system's data|platform/engine/Event.h|#include \"data/models/Tour.h\"|platform/engine/Event.h: includes \"data/models/Tour.h\""
  "data includes the core library|data/models/Tour.h|#include \"app/core/Base.h\"|data/models/Tour.h: includes \"app/core/Base.h\""
  "the core library includes a subsystem|app/core/Base.h|#include \"app/screens/Screen.h\"|app/core/Base.h: includes \"app/screens/Screen.h\""
  "media's half of the core library includes media|media/core/Dispatcher.h|#include \"media/gallery/Gallery.h\"|media/core/Dispatcher.h: includes \"media/gallery/Gallery.h\""
  "a subsystem includes another's implementation|live/photon/Room.cpp|#include \"app/screens/Screen.h\"|live/photon/Room.cpp: includes \"app/screens/Screen.h\""
  "a subsystem includes test support|live/photon/Room.h|#include \"testing/FrameDriver.h\"|live/photon/Room.h: includes \"testing/FrameDriver.h\""
  "an interface includes its subsystem's implementation|live/interfaces/IRoom.h|#include \"live/photon/Room.h\"|live/interfaces/IRoom.h: includes \"live/photon/Room.h\""
  "a relative include that leaves the subsystem|live/photon/Room.cpp|#include \"../../app/screens/Screen.h\"|live/photon/Room.cpp: includes \"../../app/screens/Screen.h\""
  "a shipped tool includes test support|tools/roomserver/RoomServer.cpp|#include \"testing/FrameDriver.h\"|tools/roomserver/RoomServer.cpp: includes \"testing/FrameDriver.h\""
  "a shipped tool's main includes test support|tools/roomserver/main.cpp|#include \"testing/FrameDriver.h\"|tools/roomserver/main.cpp: includes \"testing/FrameDriver.h\""
  "a shipped tool includes the system code|tools/roomserver/RoomServer.h|#include \"live/interfaces/IRoom.h\"|tools/roomserver/RoomServer.h: includes \"live/interfaces/IRoom.h\""
  "the tools' shared code includes a tool|tools/common/Server.h|#include \"tools/roomserver/RoomServer.h\"|tools/common/Server.h: includes \"tools/roomserver/RoomServer.h\""
  "a source that no list names|live/photon/Unlisted.cpp|#include \"live/photon/Room.h\"|live/photon/Unlisted.cpp: no CMakeLists.txt lists this source"
  "a source listed only by another folder's relative path|live/voice/Room.cpp||live/voice/Room.cpp: no CMakeLists.txt lists this source")

foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 path)
  list(GET fields 2 line)
  list(GET fields 3 expected)
  write_good_tree("${root}")
  file(APPEND "${root}/${path}" "${line}\n")
  run_check("${root}" rc output)
  if(rc EQUAL 0)
    list(APPEND failures "${name}: the check passed")
  else()
    string(FIND "${output}" "${expected}" at)
    if(at EQUAL -1)
      list(APPEND failures "${name}: the report does not hold '${expected}':\n${output}")
    endif()
    string(REGEX MATCHALL "\n[^\n]*: (includes|no CMakeLists)" reported "\n${output}")
    list(LENGTH reported count)
    if(NOT count EQUAL 1)
      list(APPEND failures "${name}: ${count} problems reported, not 1:\n${output}")
    endif()
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
list(LENGTH cases count)
message(STATUS "CheckLayersTests: the clean tree passed and ${count} planted violations failed")
