# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows build's libraries and link: Debian's sources of SDL2, libpng, zlib and giflib and its
# GoogleTest, built as static mingw-w64 libraries under build/windows-deps, so that each program is
# one .exe that runs from whatever folder it is unpacked into.
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/tools/windows_deps.sh ${RUNVQ_WINDOWS_DEPS}
                RESULT_VARIABLE RUNVQ_DEPS_RESULT)
if(NOT RUNVQ_DEPS_RESULT EQUAL 0)
  message(FATAL_ERROR "scripts/tools/windows_deps.sh failed")
endif()
enable_language(RC)
set(ZLIB_ROOT ${RUNVQ_WINDOWS_DEPS}/prefix)
add_link_options(-static -static-libgcc -static-libstdc++)
# Text in and out in UTF-8, whatever the system's code page: file names reach the wide API as
# UTF-8 converted once, and the console shows what the program writes.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
# mingw-w64's errno.h has no quota error; nothing on Windows reports it (a quota is ENOSPC there),
# so the errno table's row for it is never met.
add_compile_definitions(EDQUOT=122)
# The C runtime's thread-safe time calls under their POSIX names (localtime_r).
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS=200112L)
