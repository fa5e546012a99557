# The object editor offscreen: rows added by presses on a map picture, the
# header rows, the fields, opening, saving, the KML import, and a track built
# by clicks that is saved, opened again and drawn.
ksv_add_test(imageryforms_objecteditor_test SOURCES objecteditor_test.cpp LIBS imagery_forms mainwin_forms)
target_include_directories(imageryforms_objecteditor_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/coreforms)
