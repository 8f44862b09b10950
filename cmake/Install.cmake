# What `cmake --install` puts where, and the Debian package CPack makes of it. The layout (bin/,
# share/vimo, lib/vimo) is set at the top of the tree; the binary finds its data and its sound
# module relative to itself (engine/services/InstallLayout.h).
set(VIMO_APP_ID "org.vimo.Vimo")

if(TARGET vimo)
  install(TARGETS vimo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS vimo_sdl_mixer LIBRARY DESTINATION ${VIMO_INSTALL_MODULE_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${VIMO_INSTALL_ASSETS_DIR})

# The launcher: a menu entry, its icon (the same picture the window carries) and the software
# centre's description.
configure_file(${CMAKE_SOURCE_DIR}/packaging/${VIMO_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${VIMO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${VIMO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VIMO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/vimo_app.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${VIMO_APP_ID}.svg)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vimo RENAME copyright)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "vimo")
set(CPACK_PACKAGE_VENDOR "The Vimo developers")
set(CPACK_PACKAGE_CONTACT "The Vimo developers <support@vimo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Number-merge puzzle: trace equal numbers and merge them")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
# dpkg-shlibdeps sees what the binary and the module link; libcurl is opened with dlopen by the web
# client, and SDL2_mixer only through the module, so both are named here as well.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libsdl2-mixer-2.0-0, fonts-dejavu-core")
# The font chain falls back to DejaVu; these draw the Arabic, Thai and CJK languages properly.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-noto-cjk, fonts-thai-tlwg, fonts-roboto")
include(CPack)
