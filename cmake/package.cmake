# SPDX-License-Identifier: MIT
# The Debian package of both programs, made by CPack from the install rules (tools/package.sh):
# tilewise and tilewise-cli in /usr/bin, the companion programs and the window's print and
# export module tilewise-output.so under /usr/libexec/tilewise, the desktop file, the icon and the
# metainfo. dpkg-shlibdeps works out the libraries it depends on, from every program and the
# module; that list holds libqt6svg6 and libqt6printsupport6, which tilewise-render and the
# module link (the window itself loads the SVG icon engine for its icon), and libgdal32, which the GIS companion
# /usr/libexec/tilewise/tilewise-gis links (and only it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tilewise)
set(CPACK_PACKAGE_VENDOR "The Tilewise developers")
set(CPACK_PACKAGE_CONTACT "The Tilewise developers <tilewise@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Size agricultural drain tile on a design chart")
set(CPACK_PACKAGE_DESCRIPTION
  "Tilewise sizes the tile (the drain pipe) of an agricultural subsurface drainage system with\n"
  "Manning's formula for a circular tile silted at the bottom, and marks the design on a log-log\n"
  "chart. tilewise-cli runs the same calculation from the command line.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/tilewise/tilewise")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # tilewise_0.1.0_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-liberation2")

include(CPack)
