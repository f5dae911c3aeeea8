# SPDX-License-Identifier: GPL-2.0-or-later
# Run by CPack on the staged files before they are packed: strips every program as Debian's own
# tools do (the symbols, and the compiler's .comment and .note sections).
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(f ${staged})
  file(READ ${f} magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND strip --remove-section=.comment --remove-section=.note ${f}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "strip ${f} failed: ${status}")
    endif()
  endif()
endforeach()
