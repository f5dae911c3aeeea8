# SPDX-License-Identifier: GPL-2.0-or-later
# cpack -G DEB: one package with the four programs, the bundled files, the desktop files, the
# manuals and the copyright file. scripts/package.sh makes it with the distribution's build
# flags; its Depends come from dpkg-shlibdeps, so they name exactly the shared libraries the
# programs link, at the versions they were built against.
set(CPACK_PACKAGE_NAME runvq)
set(CPACK_PACKAGE_VENDOR "runvq developers")
set(CPACK_PACKAGE_CONTACT "${RUNVQ_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "title and menu program of a small DOS space game")
# The long description under the summary: one string, lines under 80 columns (set() would join
# several strings with ";").
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The title and menu program of a small DOS space game, in its demo edition,
on an emulated PC of its own: a starfield flying toward you, the logo and a
translucent menu frame whose corners glide to each new screen, in a window.
The game itself is not included; given its files, the menu hands over to it
through a DOS PC emulator.
.
Also includes the headless recorder runvq-record and the tools gfxtool and
paltool for the sprite sheet and palette files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# New player hands a DOS game to a DOS PC emulator; the menu runs without one.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS dosbox)
set(CPACK_DEBIAN_PACKAGE_RELEASE "")
# Stripped as Debian strips: no symbols, and no .comment or .note sections.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cmake/deb_strip.cmake)
include(CPack)
