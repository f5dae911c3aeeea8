# SPDX-License-Identifier: GPL-2.0-or-later
# The system's emscripten. Debian's package ships a complete, frozen cache of the system libraries
# that every user reads as it is; an emscripten whose cache is neither frozen nor writable by this
# user builds its libraries once into build/em-cache instead.
find_program(RUNVQ_EM_CONFIG em-config REQUIRED)
execute_process(COMMAND ${RUNVQ_EM_CONFIG} CACHE OUTPUT_VARIABLE RUNVQ_EM_DEFAULT_CACHE
                OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${RUNVQ_EM_CONFIG} FROZEN_CACHE OUTPUT_VARIABLE RUNVQ_EM_FROZEN
                OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND test -w ${RUNVQ_EM_DEFAULT_CACHE} RESULT_VARIABLE RUNVQ_EM_CACHE_LOCKED)
# The optimiser's JavaScript parser is Debian's node-acorn.
set(RUNVQ_EM_ENV NODE_PATH=/usr/share/nodejs)
if(RUNVQ_EM_CACHE_LOCKED AND NOT RUNVQ_EM_FROZEN STREQUAL "True")
  get_filename_component(RUNVQ_EM_CACHE ${CMAKE_CURRENT_LIST_DIR}/../build/em-cache ABSOLUTE)
  set(ENV{EM_CACHE} ${RUNVQ_EM_CACHE})
  list(APPEND RUNVQ_EM_ENV EM_CACHE=${RUNVQ_EM_CACHE})
endif()
set(ENV{NODE_PATH} /usr/share/nodejs)
set(CMAKE_CXX_COMPILER_LAUNCHER env ${RUNVQ_EM_ENV})
set(CMAKE_CXX_LINKER_LAUNCHER env ${RUNVQ_EM_ENV})
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
