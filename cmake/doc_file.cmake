# SPDX-License-Identifier: GPL-2.0-or-later
# Makes one installed document from its source: drops the source's leading "#" comment lines
# (the licence line that Debian's copyright and changelog formats have no place for) and, with
# GZIP, compresses it as Debian wants manuals and changelogs: gzip -9 without a name or time, so
# the same source gives the same bytes. @PROJECT_VERSION@ is filled in.
#
#   cmake -DIN=FILE -DOUT=FILE -DPROJECT_VERSION=V [-DSTRIP_COMMENTS=ON] [-DGZIP=ON] -P doc_file.cmake
file(READ ${IN} text)
string(CONFIGURE "${text}" text @ONLY)
if(STRIP_COMMENTS)
  string(REGEX REPLACE "^(#[^\n]*\n)+" "" text "${text}")
endif()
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
