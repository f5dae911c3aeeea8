# SPDX-License-Identifier: GPL-2.0-or-later
# Writes OUT as IN with LINES comment lines above its first line, as an edit above every stop
# site of the file would put them.
file(READ ${IN} text)
string(REPEAT "// an edit above the stop sites\n" ${LINES} above)
file(WRITE ${OUT} "${above}${text}")
