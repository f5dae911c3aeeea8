# The system's emscripten, with its cache where this user can write: the packaged cache is
# root's, so anyone else builds the system libraries once into build/em-cache.
set(RUNVQ_EM_DEFAULT_CACHE /usr/share/emscripten/cache)
execute_process(COMMAND test -w ${RUNVQ_EM_DEFAULT_CACHE} RESULT_VARIABLE RUNVQ_EM_CACHE_LOCKED)
if(RUNVQ_EM_CACHE_LOCKED)
  get_filename_component(RUNVQ_EM_CACHE ${CMAKE_CURRENT_LIST_DIR}/../build/em-cache ABSOLUTE)
  set(ENV{EM_CACHE} ${RUNVQ_EM_CACHE})
  string(APPEND CMAKE_CXX_FLAGS_INIT " --cache ${RUNVQ_EM_CACHE}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " --cache ${RUNVQ_EM_CACHE}")
endif()
# The optimiser's JavaScript parser is Debian's node-acorn.
set(ENV{NODE_PATH} /usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
