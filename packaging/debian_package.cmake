# The Debian package: `cpack --config build/CPackConfig.cmake -G DEB -B build/package` (or
# `cmake --build build --target package`) turns the installation of this build tree into
# clavora_<version>_amd64.deb.
#
# CPack's DEB generator rather than a debian/ folder with dpkg-buildpackage: the package is made
# from the same build tree and the same install rules that `cmake --install` uses (one list of
# what is installed, tested by e2e.install), needs no debhelper and no second build, and
# dpkg-shlibdeps still computes the library dependencies from the binaries.
#
# No maintainer scripts: the desktop entry, the MIME package, the icons and the manual pages are
# picked up by the file triggers of desktop-file-utils, shared-mime-info, hicolor-icon-theme and
# man-db, which refresh their caches after any package puts files in their folders.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME clavora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${CLAVORA_HOMEPAGE})
set(CPACK_PACKAGE_CONTACT "Clavora maintainers <maintainers@users.noreply.c-seed-69cec515.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
# The synopsis, then the long description; CPack indents its lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "viewer for Tavrix licence key files
Clavora shows the licence key files of the Tavrix anti-virus product line:
every field of a key, the products and limits it covers and its licence and
support texts. It reads all five container forms in which keys were issued,
steps through the keys of a folder, copies a key to the floppy folder and
prints a registration card with the serial number as a barcode. The user
interface is in Simplified Chinese.

The command-line inspector clavora-info prints what the viewer shows, as text
or JSON Lines, says precisely why a file is refused, and draws the
registration card to PDF or PNG.")
# The Qt libraries the programs link come from dpkg-shlibdeps. What it cannot see:
# - qt6-qpa-plugins: the platform plugins (X11, Wayland) that Qt loads at run time; without them
#   the viewer cannot open a window (libqt6gui6 only recommends them).
# - a font with Chinese glyphs: every text of the window and of the card is Simplified Chinese,
#   and without such a font each character is an empty box, so the viewer would be unusable.
#   A Depends rather than a Recommends, because sites roll software out with
#   --no-install-recommends; any of the usual CJK fonts will do.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, fonts-wqy-microhei | fonts-wqy-zenhei | fonts-noto-cjk | fonts-arphic-uming")
# Nice to have: Qt's own dialogs in the user's language, the card's Arial-metric font, and the
# desktop's tool that makes the viewer the default for key files.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-liberation2, xdg-utils")
# Every installed file and folder root's, with the usual modes; control files as dpkg wants.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
