# SPDX-License-Identifier: GPL-2.0-or-later
# Makes one installed document from its source, @PROJECT_VERSION@ filled in, and with GZIP
# compresses it as Debian wants manuals and changelogs: gzip -9 without a name or time, so the
# same source gives the same bytes.
#
#   cmake -DIN=FILE -DOUT=FILE -DPROJECT_VERSION=V [-DGZIP=ON] -P doc_file.cmake
file(READ ${IN} text)
string(CONFIGURE "${text}" text @ONLY)
if(GZIP)
  file(WRITE ${OUT}.plain "${text}")
  execute_process(COMMAND gzip -n9 -c ${OUT}.plain OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
  file(REMOVE ${OUT}.plain)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${IN} failed: ${status}")
  endif()
else()
  file(WRITE ${OUT} "${text}")
endif()
