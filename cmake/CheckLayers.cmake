# The layering rules of the source tree, checked over every project include
# (the quoted ones; <...> includes are third-party and out of scope):
#   platform/                 only platform/
#   data/                     platform/ and data/
#   the core library          platform/, data/ and itself (app/core/, media/core/)
#   */interfaces/             platform/, data/, the core library and any interfaces/
#   app/ live/ media/ capture/ (each)
#                             platform/, data/, the core library, its own files and
#                             any subsystem's interfaces/
#   tools/common/             platform/, data/ and tools/common/
#   tools/<tool>/             platform/, data/, tools/common/ and its own files
# Free: every tests/ folder, testing/, bench/, fuzz/ and the program's main
# (app/program/). A relative include that names a file beside the includer is
# read from there.
#
# It also holds the build's membership rule: every .cpp outside the free
# folders is named by the CMakeLists.txt of its folder or of a folder above it
# (a list, not a glob, decides which library a file joins).
#
# Usage: cmake -DROOT=<source tree> -P cmake/CheckLayers.cmake
# Prints one line per broken rule, naming the file and the include, and fails.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: pass -DROOT=<source tree>")
endif()
cmake_path(ABSOLUTE_PATH ROOT NORMALIZE)
string(REGEX REPLACE "/$" "" ROOT "${ROOT}")

set(subsystems "app|live|media|capture")

# The layer a path belongs to: platform, data, core, interfaces, subsystem:<name>,
# tools-common, tool:<name>, tests (tests/ folders), testing, program, bench,
# fuzz, or other.
function(layer_of path out)
  if(path MATCHES "(^|/)tests/")
    set(layer tests)
  elseif(path MATCHES "^(platform|data|testing|bench|fuzz)/")
    set(layer ${CMAKE_MATCH_1})
  elseif(path MATCHES "^app/program/")
    set(layer program)
  elseif(path MATCHES "^(app|media)/core/")
    set(layer core)
  elseif(path MATCHES "^(${subsystems})/interfaces/")
    set(layer interfaces)
  elseif(path MATCHES "^(${subsystems})/")
    set(layer subsystem:${CMAKE_MATCH_1})
  elseif(path MATCHES "^tools/common/")
    set(layer tools-common)
  elseif(path MATCHES "^tools/([^/]+)/")
    set(layer tool:${CMAKE_MATCH_1})
  else()
    set(layer other)
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# What a layer may include (empty: free), and the rule's words for the message.
function(rule_of layer allowed_out words_out)
  set(core_words "the core library (app/core/, media/core/)")
  if(layer STREQUAL "platform")
    set(allowed platform)
    set(words "platform/ includes only platform/")
  elseif(layer STREQUAL "data")
    set(allowed platform data)
    set(words "data/ includes only platform/ and data/")
  elseif(layer STREQUAL "core")
    set(allowed platform data core)
    set(words "${core_words} includes only platform/, data/ and itself")
  elseif(layer STREQUAL "interfaces")
    set(allowed platform data core interfaces)
    set(words "an interfaces/ folder includes only platform/, data/, ${core_words} and interfaces/")
  elseif(layer MATCHES "^subsystem:(.*)")
    set(allowed platform data core interfaces ${layer})
    set(words "${CMAKE_MATCH_1}/ includes only platform/, data/, ${core_words}, its own files \
and other subsystems' interfaces/")
  elseif(layer STREQUAL "tools-common")
    set(allowed platform data tools-common)
    set(words "tools/common/ includes only platform/, data/ and tools/common/")
  elseif(layer MATCHES "^tool:(.*)")
    set(allowed platform data tools-common ${layer})
    set(words "a shipped tool (tools/${CMAKE_MATCH_1}/) includes only platform/, data/, tools/common/ \
and its own files")
  else()
    set(allowed "")
    set(words "")
  endif()
  set(${allowed_out} "${allowed}" PARENT_SCOPE)
  set(${words_out} "${words}" PARENT_SCOPE)
endfunction()

set(problems "")

set(files "")
foreach(top platform data app live media capture tools testing bench fuzz)
  if(IS_DIRECTORY "${ROOT}/${top}")
    file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${ROOT}"
         "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.hpp" "${ROOT}/${top}/*.cpp" "${ROOT}/${top}/*.in")
    list(APPEND files ${found})
  endif()
endforeach()
list(SORT files)

foreach(file IN LISTS files)
  layer_of("${file}" layer)
  rule_of(${layer} allowed words)
  if(NOT allowed)
    continue()
  endif()
  get_filename_component(dir "${file}" DIRECTORY)
  file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" include "${line}")
    set(target "${include}")
    if(EXISTS "${ROOT}/${dir}/${include}")
      set(target "${dir}/${include}")
      cmake_path(NORMAL_PATH target)
    endif()
    layer_of("${target}" target_layer)
    if(NOT target_layer IN_LIST allowed)
      list(APPEND problems "${file}: includes \"${include}\": ${words}")
    endif()
  endforeach()
endforeach()

# Membership: a source outside the free folders is named in a CMakeLists.txt of
# its folder or above, as its path from that folder, or in any CMakeLists.txt
# as its path from the tree's root behind ${PROJECT_SOURCE_DIR}/.
function(escape_regex text out)
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(all_lists "")
foreach(top platform data app live media capture tools testing)
  if(IS_DIRECTORY "${ROOT}/${top}")
    file(GLOB_RECURSE found LIST_DIRECTORIES false "${ROOT}/${top}/CMakeLists.txt")
    foreach(list_file IN LISTS found)
      file(READ "${list_file}" text)
      string(APPEND all_lists "${text}\n")
    endforeach()
  endif()
endforeach()

foreach(file IN LISTS files)
  if(NOT file MATCHES "\\.cpp$")
    continue()
  endif()
  layer_of("${file}" layer)
  rule_of(${layer} allowed words)
  if(NOT allowed)
    continue()
  endif()
  escape_regex("${file}" from_root)
  set(listed FALSE)
  if(all_lists MATCHES "\\\${(PROJECT|CMAKE)_SOURCE_DIR}/${from_root}([ \t\r\n)]|$)")
    set(listed TRUE)
  endif()
  get_filename_component(dir "${file}" DIRECTORY)
  while(NOT listed)
    if(EXISTS "${ROOT}/${dir}/CMakeLists.txt")
      file(READ "${ROOT}/${dir}/CMakeLists.txt" text)
      file(RELATIVE_PATH rel "${ROOT}/${dir}" "${ROOT}/${file}")
      escape_regex("${rel}" rel)
      if(text MATCHES "(^|[ \t\r\n(])(\\\${CMAKE_CURRENT_SOURCE_DIR}/)?${rel}([ \t\r\n)]|$)")
        set(listed TRUE)
      endif()
    endif()
    if(dir STREQUAL "")
      break()
    endif()
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
  if(NOT listed)
    list(APPEND problems "${file}: no CMakeLists.txt lists this source: add it to the SOURCES of its folder's library")
  endif()
endforeach()

list(LENGTH files checked)
if(problems)
  list(LENGTH problems count)
  list(JOIN problems "\n" text)
  message("${text}")
  message(FATAL_ERROR "CheckLayers: ${count} rule(s) broken in ${ROOT}")
endif()
message(STATUS "CheckLayers: ${checked} files keep the layering rules")
