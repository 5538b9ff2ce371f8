# `make package`: a Debian package of what `cmake --install` installs, made by CPack.
# Its dependencies come from the program's own libraries (dpkg-shlibdeps), so they follow
# whatever the program links. The icon cache and the launcher database are refreshed by the
# triggers that Debian's hicolor-icon-theme and desktop-file-utils already hold on the
# folders this package fills, so the package carries no maintainer scripts of its own.

set(FUELOG_PACKAGE_MAINTAINER
  "Fuelog maintainers <maintainers@users.noreply.c-seed-5a4bbffe.example>"
  CACHE STRING "The Maintainer field of the Debian package: a name and an address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fuelog)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Fuelog developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "daily macronutrient tracker")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FUELOG_PACKAGE_MAINTAINER}")
# A graphical program for any desktop: Debian files those under x11.
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The extended description; CPack puts the summary above it as the synopsis and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Fuelog tracks one day's protein, carbohydrate, fat and calories against
daily goals. You keep a database of foods, log portions of them into
breakfast, lunch, dinner and snacks, and watch the day's totals and
progress bars. Everything stays in three files in your data folder;
nothing goes over a network.")

include(CPack)
