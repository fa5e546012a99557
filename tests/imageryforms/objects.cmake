# The object editor offscreen: rows added by presses on a map picture, the
# header rows, the fields, opening, saving, the KML import, and tracks and
# labels built by clicks that are saved, opened again and drawn, also on a
# real SRTM map with the built calculation library.
ksv_add_test(imageryforms_objecteditor_test SOURCES objecteditor_test.cpp LIBS imagery_forms mainwin_forms)
target_include_directories(imageryforms_objecteditor_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/coreforms ${CMAKE_SOURCE_DIR}/tests/core
                                                                  ${CMAKE_SOURCE_DIR}/tests/renderforms)
add_dependencies(imageryforms_objecteditor_test ksvcalc32)
