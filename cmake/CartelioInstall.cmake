# What `cmake --install` puts in place and how `cpack -G DEB` packages it: the program,
# its desktop entry, the icon in the hicolor theme and the AppStream metainfo.

# An installed program keeps its data files in the user's configuration folder
# (settings/ProgramFolder.h): it recognises itself by running from this folder.
target_compile_definitions(cartelio_settings PRIVATE CARTELIO_INSTALL_BINDIR="${CMAKE_INSTALL_FULL_BINDIR}")

set(CARTELIO_APPSTREAM_ID org.example.cartelio)
set(desktop ${CMAKE_SOURCE_DIR}/resources/desktop)
set(icons ${CMAKE_SOURCE_DIR}/resources/icons)

install(TARGETS cartelio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS cartelio-decoder RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/cartelio)
install(FILES ${desktop}/cartelio.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop}/${CARTELIO_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${icons}/cartelio.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${icons}/cartelio-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME cartelio.png)
endforeach()

# Debian package. The shared libraries' packages (Qt, Qt Multimedia, giflib, libjpeg,
# TurboJPEG, libpng, libdeflate) come from dpkg-shlibdeps; the plugins and fonts the program
# loads at run time are named here.
set(CPACK_PACKAGE_NAME cartelio)
set(CPACK_PACKAGE_VENDOR Cartelio)
set(CPACK_PACKAGE_CONTACT "Cartelio <cartelio@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Decora y anota una imagen")
set(CPACK_PACKAGE_DESCRIPTION
    "Editor de una sola ventana para decorar y anotar una imagen con textos, imagenes, formas, flechas, bocadillos y meses de calendario.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://cartelio.example.org)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The package installs where the program was built to run from (see CARTELIO_INSTALL_BINDIR).
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-image-formats-plugins, fonts-liberation, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, gstreamer1.0-plugins-base")
set(CPACK_GENERATOR DEB)
include(CPack)
