# Installation and the Debian package: pelmora_<version>_amd64.deb with the station, the simulator, the
# command-line tools, their man pages, the desktop entry and the icon in the hicolor theme.
#   ninja -C build/release deb      builds only what the package holds, then the package
#   cmake --build build/release --target package    the same after building everything
include(GNUInstallDirs)

set(pelmora_commands pelmora pelmora-sim pelmora-judge)
if(TARGET pelmora-records)
    list(APPEND pelmora_commands pelmora-records)
endif()

foreach(command IN LISTS pelmora_commands)
    target_compile_definitions(${command} PRIVATE PELMORA_VERSION="${PROJECT_VERSION}")
    install(TARGETS ${command} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # Man pages are installed compressed, as Debian expects.
    set(page ${PROJECT_SOURCE_DIR}/docs/man/${command}.1)
    if(EXISTS ${page})
        add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${command}.1.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
            COMMAND gzip -9n -c ${page} > ${CMAKE_BINARY_DIR}/man/${command}.1.gz
            DEPENDS ${page} VERBATIM)
        list(APPEND pelmora_man_pages ${CMAKE_BINARY_DIR}/man/${command}.1.gz)
    endif()
endforeach()
install(FILES ${pelmora_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The application icon: the SVG as drawn, and PNGs rendered from it at the theme's usual sizes.
qt_add_executable(pelmora-icon-render ${PROJECT_SOURCE_DIR}/packaging/render_icon.cpp)
target_link_libraries(pelmora-icon-render PRIVATE Qt6::Gui Qt6::Svg)
set(icon_svg ${PROJECT_SOURCE_DIR}/packaging/pelmora.svg)
foreach(size 16 22 24 32 48 64 128 256 512)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/pelmora.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
        COMMAND pelmora-icon-render ${icon_svg} ${size} ${png}
        DEPENDS pelmora-icon-render ${icon_svg} VERBATIM)
    list(APPEND pelmora_icons ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/pelmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pelmora)

add_custom_target(pelmora_package_files ALL DEPENDS ${pelmora_man_pages} ${pelmora_icons})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pelmora")
set(CPACK_PACKAGE_CONTACT "Pelmora developers <dev@pelmora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Ground-control station for drone-pilot training")
set(CPACK_PACKAGE_DESCRIPTION "The Pelmora ground-control station (pelmora) for drone-pilot schools, with the
training-service simulator (pelmora-sim) and the exam re-judging tool (pelmora-judge).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the station loads at run time, which library scanning cannot see: the QML modules (Qt Quick 3D
# for the pilot's view of simulated flight among them), the platform and SQLite plugins, GStreamer's
# decoders for the voice prompts (without them playback crashes or cannot decode MP3), the CJK font,
# and the OpenGL drivers of the scene graph.
set(pelmora_runtime_packages
    qml6-module-qtquick
    qml6-module-qtquick-window
    qml6-module-qtquick-shapes
    qml6-module-qtquick-controls
    qml6-module-qtquick-templates
    qml6-module-qtquick-layouts
    qml6-module-qtqml-workerscript
    qml6-module-quick3d
    qt6-qpa-plugins
    libqt6sql6-sqlite
    libqt6svg6
    gstreamer1.0-plugins-base
    gstreamer1.0-plugins-good
    fonts-wqy-microhei
    libgl1-mesa-dri)
list(JOIN pelmora_runtime_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)

# Only what the package holds, then the package.
add_custom_target(deb
    COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    USES_TERMINAL VERBATIM)
add_dependencies(deb ${pelmora_commands} pelmora_package_files)
