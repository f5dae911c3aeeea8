# SPDX-License-Identifier: GPL-2.0-or-later
# cpack -G DEB: one package with the four programs, the bundled files and the desktop files.
# Its Depends come from dpkg-shlibdeps, so they name exactly the shared libraries the programs
# link, at the versions they were built against.
set(CPACK_PACKAGE_NAME runvq)
set(CPACK_PACKAGE_VENDOR "The runvq developers")
set(CPACK_PACKAGE_CONTACT "The runvq developers <maintainers@users.noreply.c-seed-816c7cdd.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "title and menu program of a small space game")
set(CPACK_PACKAGE_DESCRIPTION
    "The title and menu program of a small DOS space game, in its demo edition, on an emulated\n"
    "PC of its own: a starfield, the logo and a gliding translucent menu frame, in a window.\n"
    "Includes the headless recorder runvq-record and the tools gfxtool and paltool.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE "")
include(CPack)
