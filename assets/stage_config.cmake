# SPDX-License-Identifier: GPL-2.0-or-later
# Puts the default vq.cfg into the run folder only when none is there: a user's settings survive.
if(NOT EXISTS "${RUN_DIR}/vq.cfg")
  file(COPY_FILE "${DEFAULT_CFG}" "${RUN_DIR}/vq.cfg")
endif()
