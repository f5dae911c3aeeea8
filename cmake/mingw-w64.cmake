# SPDX-License-Identifier: GPL-2.0-or-later
# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix thread model, for
# std::thread and std::mutex). Libraries are looked up only in the Windows libraries built by
# scripts/tools/windows_deps.sh, and programs the build runs on itself (tests) run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(RUNVQ_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RUNVQ_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RUNVQ_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${RUNVQ_MINGW}-windres)
if(NOT RUNVQ_WINDOWS_DEPS)
  set(RUNVQ_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps)
endif()
set(CMAKE_FIND_ROOT_PATH ${RUNVQ_WINDOWS_DEPS}/prefix /usr/${RUNVQ_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
