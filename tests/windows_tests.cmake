# SPDX-License-Identifier: GPL-2.0-or-later
# The tests of the Windows build, run under wine. The unit tests are the suite's own, less the
# files that are POSIX by nature: they send signals, set limits with ulimit, make FIFOs or mount
# file systems, or run a child with what only POSIX has (the set-up step, the shell). A test file
# split by that is the *_posix_test.cpp one, whose sibling runs here. What those test is tested on
# Windows by their *_windows_test.cpp siblings and by the script tests below, against the native
# build's recorder.

# Leaves out (and names, once) the files of a test area that use what only POSIX has.
function(runvq_keep_windows_tests sources_var)
  set(kept)
  foreach(source ${${sources_var}})
    file(READ ${source} text)
    if(source MATCHES "_posix_test\\.cpp$" OR
       text MATCHES "#include <(unistd|poll|fcntl|signal|sys/[a-z]+|linux/[a-z]+)\\.h>|mkdtemp|mkfifo|setrlimit")
      file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${source})
      message(STATUS "Windows build: ${name} is POSIX-only (processes, signals, limits, FIFOs): not built")
    else()
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(${sources_var} ${kept} PARENT_SCOPE)
endfunction()

# A test program that takes UTF-8 arguments as the shipped ones do: through the programs'
# manifest, whose code page is UTF-8.
function(runvq_add_windows_manifest target)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  file(WRITE ${rc} "1 24 \"${CMAKE_SOURCE_DIR}/packaging/windows/program.manifest\"\n")
  target_sources(${target} PRIVATE ${rc})
endfunction()

# The shell tests: the Windows programs under wine beside the native ones (RUNVQ_NATIVE_BIN, the
# release build's), the packages in fresh wine prefixes, and the window under Xvfb.
function(runvq_add_windows_script_tests)
  set(RUNVQ_NATIVE_BIN ${CMAKE_SOURCE_DIR}/build/release/bin
      CACHE PATH "The native build's programs, for the Windows build's fidelity tests")
  # A Windows game for "New  player" to hand over to.
  add_executable(windows_fake_game scripts/windows_fake_game.cpp)
  add_test(NAME windows_fidelity_test
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/windows_fidelity_test.sh
                   ${RUNVQ_NATIVE_BIN} ${CMAKE_BINARY_DIR}/bin ${RUNVQ_RUN_DIR}
                   ${CMAKE_BINARY_DIR}/wine $<TARGET_FILE:windows_fake_game>)
  set_tests_properties(windows_fidelity_test PROPERTIES TIMEOUT 600)
  # Run by an unprivileged user (nobody, when ctest is root) with a wine prefix of its own; 77:
  # no such user can run programs here.
  add_test(NAME windows_user_faults_test
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/windows_user_faults_test.sh
                   ${RUNVQ_NATIVE_BIN} ${CMAKE_BINARY_DIR}/bin ${RUNVQ_RUN_DIR})
  set_tests_properties(windows_user_faults_test PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
  # The system's side of a log-off, for one program.
  add_executable(windows_end_session scripts/windows_end_session.cpp)
  target_link_options(windows_end_session PRIVATE -municode)
  # With a wine prefix of its own: wine starts one desktop per prefix, with the display of the
  # first program there to need one, and a test that met a window without a display (a crash's
  # debugger, say) would leave the window test's runvq.exe a desktop that shows nothing.
  add_test(NAME windows_window_test
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/windows_window_test.sh
                   ${CMAKE_BINARY_DIR}/bin ${RUNVQ_RUN_DIR} ${CMAKE_BINARY_DIR}/wine-window
                   $<TARGET_FILE:windows_end_session> $<TARGET_FILE:windows_fake_emulator>)
  set_tests_properties(windows_window_test PROPERTIES TIMEOUT 300)
  # Ctrl+C and Ctrl+Break in the console a program was started from.
  add_executable(windows_console_stop scripts/windows_console_stop.cpp)
  target_link_options(windows_console_stop PRIVATE -municode)
  add_test(NAME windows_console_stop_test
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/windows_console_stop_test.sh
                   ${CMAKE_BINARY_DIR}/bin ${RUNVQ_RUN_DIR} ${CMAKE_BINARY_DIR}/wine
                   $<TARGET_FILE:windows_console_stop>)
  set_tests_properties(windows_console_stop_test PROPERTIES TIMEOUT 300)
  # "New  player" with a DOS game: a stand-in emulator found on PATH or configured.
  add_executable(windows_fake_emulator scripts/windows_fake_emulator.cpp)
  target_link_options(windows_fake_emulator PRIVATE -municode)
  add_test(NAME windows_handover_test
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/windows_handover_test.sh
                   ${CMAKE_BINARY_DIR}/bin ${RUNVQ_RUN_DIR} ${CMAKE_BINARY_DIR}/wine
                   $<TARGET_FILE:windows_fake_emulator>)
  set_tests_properties(windows_handover_test PROPERTIES TIMEOUT 300)
endfunction()
