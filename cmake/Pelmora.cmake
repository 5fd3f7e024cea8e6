# pelmora_library(<name> SOURCES ... [LIBS ...]) -> static library pelmora_<name>, headers included as "<name>/X.h".
function(pelmora_library name)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_library(pelmora_${name} STATIC ${A_SOURCES})
    target_include_directories(pelmora_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(pelmora_${name} PUBLIC ${A_LIBS})
    pelmora_warnings(pelmora_${name})
    set_property(GLOBAL APPEND PROPERTY PELMORA_LIBS pelmora_${name})
endfunction()

# pelmora_test(<name> SOURCES ... [LIBS ...] [LABEL unit|integration|qml|e2e]) -> Qt Test executable run by CTest.
# Integration tests find the simulator through the PELMORA_SIM environment variable.
function(pelmora_test name)
    cmake_parse_arguments(A "" "LABEL" "SOURCES;LIBS" ${ARGN})
    if(NOT A_LABEL)
        set(A_LABEL unit)
    endif()
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${A_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    pelmora_warnings(${name})
    add_test(NAME ${name} COMMAND ${name})
    set(env "QT_QPA_PLATFORM=offscreen;PELMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    if(TARGET pelmora-sim)
        list(APPEND env "PELMORA_SIM=$<TARGET_FILE:pelmora-sim>")
    endif()
    if(A_LABEL STREQUAL "qml")
        # Qt Quick scenes: full stacks and the suppressions for Qt's own image caches.
        list(APPEND env "ASAN_OPTIONS=fast_unwind_on_malloc=0"
            "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/map/lsan.supp")
    endif()
    set_tests_properties(${name} PROPERTIES LABELS ${A_LABEL} ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()

# pelmora_quick_test(<name> SOURCES ... INPUT <dir of tst_*.qml> [LIBS ...]) -> Qt Quick Test executable
# over the interface's QML module, run offscreen by CTest (label qml). Leak checking runs with full
# stacks and the suppressions for Qt's own image caches.
function(pelmora_quick_test name)
    cmake_parse_arguments(A "" "INPUT" "SOURCES;LIBS" ${ARGN})
    find_package(Qt6 REQUIRED COMPONENTS QuickTest)
    qt_add_executable(${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/QuickWorld.h)
    target_link_libraries(${name} PRIVATE Qt6::QuickTest Qt6::Quick Qt6::Test ${A_LIBS}
        pelmora_shell pelmora_ui pelmora_uiplugin pelmora_assets)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE QUICK_TEST_SOURCE_DIR="${A_INPUT}")
    set_target_properties(${name} PROPERTIES QT_QML_MODULE_NO_IMPORT_SCAN ON)
    pelmora_warnings(${name})
    add_test(NAME ${name} COMMAND ${name} -input ${A_INPUT})
    set_tests_properties(${name} PROPERTIES LABELS qml TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PELMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR};ASAN_OPTIONS=fast_unwind_on_malloc=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/map/lsan.supp")
endfunction()
