# Fails when a source file includes a folder its layer may not see:
#   core      core
#   banks     core, banks
#   platform  core, banks, platform
#   ui        core, ui
#   shell     core, banks, platform, ui, shell
#   a feature core, banks, platform, ui, its own folder, and the shell's
#             hooks (shell/shell_app.h); never another feature
# Every other folder under src is a feature (setup, session, results,
# flashcards, study, progress). Files directly in src (main)
# wire everything and are not checked.
# Usage: cmake -DSOURCE_DIR=<src> -P check_includes.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_includes: set SOURCE_DIR")
endif()

set(allowed_core core)
set(allowed_banks core banks)
set(allowed_platform core banks platform)
set(allowed_ui core ui)
set(allowed_shell core banks platform ui shell)
set(feature_base core banks platform ui)

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(faults "")
foreach(file IN LISTS files)
  if(NOT file MATCHES "^([^/]+)/")
    continue()
  endif()
  set(folder ${CMAKE_MATCH_1})
  if(DEFINED allowed_${folder})
    set(allowed ${allowed_${folder}})
    set(feature OFF)
  else()
    set(allowed ${feature_base} ${folder})
    set(feature ON)
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".*\"(([^\"/]+)/[^\"]*)\".*" "\\1;\\2" parts "${line}")
    list(GET parts 0 header)
    list(GET parts 1 target)
    if(target IN_LIST allowed)
      continue()
    endif()
    if(feature AND header STREQUAL "shell/shell_app.h")
      continue()
    endif()
    if(NOT IS_DIRECTORY ${SOURCE_DIR}/${target})
      continue()  # not one of ours (a generated or system header)
    endif()
    set(may "${allowed}")
    if(feature)
      list(APPEND may "shell/shell_app.h")
    endif()
    string(APPEND faults "  ${file} includes ${header}: ${folder} may include ${may}\n")
  endforeach()
endforeach()

if(faults)
  string(REPLACE ";" ", " faults "${faults}")
  message(FATAL_ERROR "include check failed:\n${faults}")
endif()
