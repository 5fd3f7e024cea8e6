# The user interface: one QML module "Pelmora" built from every subsystem's qml/ folder (files are
# flattened into the module root so they see each other), the packaged resources at their exact
# paths. The composition root and the executable are in shell/.
file(GLOB pelmora_qml CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/qml/*.qml ${CMAKE_CURRENT_SOURCE_DIR}/*/qml/*.js)
set(pelmora_qml_singletons)
foreach(f IN LISTS pelmora_qml)
    get_filename_component(base ${f} NAME)
    set_source_files_properties(${f} PROPERTIES QT_RESOURCE_ALIAS ${base})
    file(READ ${f} head LIMIT 400)
    if(head MATCHES "pragma Singleton")
        set_source_files_properties(${f} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
    endif()
    # The sanitizer test build compiles QML at run time: ahead-of-time QML compilation would
    # dominate its build time.
    if(PELMORA_SANITIZE)
        set_source_files_properties(${f} PROPERTIES QT_QML_SKIP_CACHEGEN TRUE)
    endif()
endforeach()

qt_add_library(pelmora_ui STATIC)
qt_add_qml_module(pelmora_ui
    URI Pelmora
    VERSION 1.0
    QML_FILES ${pelmora_qml}
    NO_PLUGIN_OPTIONAL
)

# Resources served at exactly the paths the interface uses ("/audio/train/考试通过.mp3" ...).
file(GLOB_RECURSE pelmora_assets CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/resources
    ${PROJECT_SOURCE_DIR}/resources/*)
list(FILTER pelmora_assets EXCLUDE REGEX "(^|/)README")
set(pelmora_asset_files)
foreach(a IN LISTS pelmora_assets)
    list(APPEND pelmora_asset_files ${PROJECT_SOURCE_DIR}/resources/${a})
endforeach()
qt_add_library(pelmora_assets STATIC)
if(pelmora_asset_files)
    qt_add_resources(pelmora_assets "pelmora_assets" PREFIX "/" BASE ${PROJECT_SOURCE_DIR}/resources
        FILES ${pelmora_asset_files})
endif()
