# SPDX-License-Identifier: GPL-2.0-or-later
# The browser build's native helpers. The bundled files come from the same generator as the native
# build, and the deterministic page test compares against the native recorder: both are built by
# the host's compiler in a native build tree of this source, under this build tree.
include(ExternalProject)
set(RUNVQ_NATIVE_DIR ${CMAKE_BINARY_DIR}/native)
set(RUNVQ_NATIVE_ASSETS ${RUNVQ_NATIVE_DIR}/run/logo.gfx ${RUNVQ_NATIVE_DIR}/run/Pal1.Pal
                        ${RUNVQ_NATIVE_DIR}/assets/default/vq.cfg)
set(RUNVQ_NATIVE_ICON_DIR ${RUNVQ_NATIVE_DIR}/share/icons/hicolor)
set(RUNVQ_NATIVE_ICONS ${RUNVQ_NATIVE_ICON_DIR}/48x48/apps/runvq.png
                       ${RUNVQ_NATIVE_ICON_DIR}/128x128/apps/runvq.png
                       ${RUNVQ_NATIVE_ICON_DIR}/256x256/apps/runvq.png)
set(RUNVQ_NATIVE_RECORDER ${RUNVQ_NATIVE_DIR}/bin/runvq-record)
ExternalProject_Add(runvq_native
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${RUNVQ_NATIVE_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DRUNVQ_SDL=OFF
             -DRUNVQ_BENCH=OFF -DRUNVQ_TESTS=OFF -DRUNVQ_WERROR=${RUNVQ_WERROR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${RUNVQ_NATIVE_DIR} --target runvq_assets runvq-record
                runvq_icons
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${RUNVQ_NATIVE_ASSETS} ${RUNVQ_NATIVE_RECORDER} ${RUNVQ_NATIVE_ICONS})
