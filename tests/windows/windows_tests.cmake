# SPDX-License-Identifier: GPL-2.0-or-later
# The tests of the Windows build, run under wine. The unit tests are the suite's own, less the
# files that are POSIX by nature: they send signals, set limits with ulimit, make FIFOs or mount
# file systems, or run a child with what only POSIX has (the set-up step, the shell). A test file
# split by that is the *_posix_test.cpp one, whose sibling runs here. What those test is tested on
# Windows by their *_windows_test.cpp siblings and by the script tests below, against the native
# build's recorder.
#
# What wine cannot stand in for, and so what stays untested here:
# - a real Windows console (conhost or Windows Terminal): how AttachConsole output interleaves with
#   the prompt; the close button and its five seconds, which wine ends without an event;
#   Ctrl+Break, which wine's GenerateConsoleCtrlEvent refuses;
# - a GPU driver (under Xvfb SDL draws through the CPU); the Windows scheduler and timer
#   resolution (the pacing figures in docs/performance.md are wine's);
# - NTFS access control lists: wine has only the read-only attribute and the Unix permissions
#   below it, which the user faults test uses; a files' folder the user may enter but not list
#   cannot be entered under wine, which must read it, where Windows asks only for the right to
#   pass through;
# - symbolic links: wine shows a Unix link as the file it leads to, so under wine a save replaces
#   the link; on Windows the file layer follows a link to its target, as on Linux;
# - a replace under another program's hold: wine refuses it while any handle is open, whatever
#   that handle shares; what Windows does with a holder that shares the removal depends on its
#   version and file system. Wine's rename replaces a read-only file where Windows refuses (the
#   file layer refuses it before either). Linux keeps a replaced file's mode; on Windows the new
#   file takes its folder's rules;
# - real log-off and shut-down: the window test sends one program the messages Windows sends, in
#   its order, but not the session manager's timing across many programs;
# - SmartScreen and antivirus programs meeting an unsigned installer; Windows Error Reporting,
#   which on Windows sees a crash before the process ends with its code; Windows' own handling
#   of the installer's Start-menu entry.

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

# A Windows program of the script tests', with a wide-character main: its arguments as the system
# gave them, in any script.
function(runvq_add_windows_helper name)
  add_executable(${name} windows/${name}.cpp)
  target_link_options(${name} PRIVATE -municode)
endfunction()

# tests/windows/NAME.sh with the arguments that follow the time limit (in seconds).
function(runvq_add_script_test name timeout)
  add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/${name}.sh ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} LABELS windows)
endfunction()

# The shell tests: the Windows programs under wine beside the native ones (RUNVQ_NATIVE_BIN, the
# release build's), the packages in fresh wine prefixes, and the window under Xvfb. Each has a
# wine prefix of its own, whose wine processes it ends on its way out (left running, they keep
# ctest waiting on the test's output); ending those of the shared prefix would end the unit tests
# that run there beside it.
function(runvq_add_windows_script_tests)
  set(RUNVQ_NATIVE_BIN ${CMAKE_SOURCE_DIR}/build/release/bin
      CACHE PATH "The native build's programs, for the Windows build's fidelity tests")
  set(bin ${CMAKE_BINARY_DIR}/bin)
  # A Windows game for "New  player" to hand over to.
  add_executable(windows_fake_game windows/windows_fake_game.cpp)
  runvq_add_script_test(windows_fidelity_test 600 ${RUNVQ_NATIVE_BIN} ${bin} ${RUNVQ_RUN_DIR}
                        ${CMAKE_BINARY_DIR}/wine-fidelity $<TARGET_FILE:windows_fake_game>)
  # Run by an unprivileged user (nobody, when ctest is root) with a wine prefix of its own; 77:
  # no such user can run programs here.
  runvq_add_script_test(windows_user_faults_test 300 ${RUNVQ_NATIVE_BIN} ${bin} ${RUNVQ_RUN_DIR})
  set_tests_properties(windows_user_faults_test PROPERTIES SKIP_RETURN_CODE 77)
  # The system's side of a log-off, for one program.
  runvq_add_windows_helper(windows_end_session)
  # With a wine prefix of its own: wine starts one desktop per prefix, with the display of the
  # first program there to need one, and a test that met a window without a display (a crash's
  # debugger, say) would leave the window test's runvq.exe a desktop that shows nothing.
  runvq_add_script_test(windows_window_test 300 ${bin} ${RUNVQ_RUN_DIR}
                        ${CMAKE_BINARY_DIR}/wine-window $<TARGET_FILE:windows_end_session>
                        $<TARGET_FILE:windows_fake_emulator>)
  # Ctrl+C and Ctrl+Break in the console a program was started from; the program's command line
  # is the one the platform layer makes.
  runvq_add_windows_helper(windows_console_stop)
  target_link_libraries(windows_console_stop PRIVATE runvq_runtime)
  runvq_add_script_test(windows_console_stop_test 300 ${bin} ${RUNVQ_RUN_DIR}
                        ${CMAKE_BINARY_DIR}/wine-console-stop $<TARGET_FILE:windows_console_stop>)
  # "New  player" with a DOS game: a stand-in emulator found on PATH or configured.
  runvq_add_windows_helper(windows_fake_emulator)
  runvq_add_script_test(windows_handover_test 300 ${bin} ${RUNVQ_RUN_DIR}
                        ${CMAKE_BINARY_DIR}/wine-handover $<TARGET_FILE:windows_fake_emulator>)
endfunction()
