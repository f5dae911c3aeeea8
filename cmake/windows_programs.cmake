# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows programs' resources: a version, the icon (the desktop icons joined into one .ico)
# and a manifest (UTF-8 code page, DPI awareness). runvq is a GUI program, so that no console
# window opens with it; it writes to the console it was started from, when there is one.
set(RUNVQ_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
set(RUNVQ_ICON_PNGS ${CMAKE_BINARY_DIR}/share/icons/hicolor/48x48/apps/runvq.png
                    ${CMAKE_BINARY_DIR}/share/icons/hicolor/128x128/apps/runvq.png
                    ${CMAKE_BINARY_DIR}/share/icons/hicolor/256x256/apps/runvq.png)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${RUNVQ_WINDOWS_DIR}/runvq.ico
                   COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/packaging/png_to_ico.py
                           ${RUNVQ_WINDOWS_DIR}/runvq.ico ${RUNVQ_ICON_PNGS}
                   DEPENDS runvq_icons ${RUNVQ_ICON_PNGS}
                           ${CMAKE_SOURCE_DIR}/scripts/packaging/png_to_ico.py
                   COMMENT "Joining the icons into runvq.ico")
add_custom_target(runvq_windows_icon DEPENDS ${RUNVQ_WINDOWS_DIR}/runvq.ico)

set(RUNVQ_RC_ICON ${RUNVQ_WINDOWS_DIR}/runvq.ico)
set(RUNVQ_RC_MANIFEST ${CMAKE_SOURCE_DIR}/packaging/windows/program.manifest)
foreach(entry "runvq|the menu in a window" "runvq-record|the menu on a headless machine, recorded"
        "gfxtool|sprite sheets to and from indexed PNG" "paltool|palette files and swatches")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 RUNVQ_RC_NAME)
  list(GET entry 1 RUNVQ_RC_DESCRIPTION)
  if(TARGET ${RUNVQ_RC_NAME})
    set(RUNVQ_RC_FILE ${RUNVQ_RC_NAME}.exe)
    set(rc ${RUNVQ_WINDOWS_DIR}/${RUNVQ_RC_NAME}.rc)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
                                "${RUNVQ_WINDOWS_DIR}/runvq.ico;${RUNVQ_RC_MANIFEST}")
    target_sources(${RUNVQ_RC_NAME} PRIVATE ${rc})
    add_dependencies(${RUNVQ_RC_NAME} runvq_windows_icon)
  endif()
endforeach()

if(TARGET runvq)
  # Its main stays main (mingw-w64's start-up calls it in a GUI program too): the command line
  # arrives in UTF-8 through the manifest's code page, as the console programs' does.
  set_target_properties(runvq PROPERTIES WIN32_EXECUTABLE ON)
endif()
