# The internet tile merge into a picture window, saved and opened again.
ksv_add_test(imageryforms_tilemerge_test SOURCES tilemerge_window_test.cpp LIBS imagery picture_forms forms_look_check)
target_include_directories(imageryforms_tilemerge_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/core ${CMAKE_SOURCE_DIR}/tests/coreforms
                                                               ${CMAKE_SOURCE_DIR}/tests/pictureforms ${CMAKE_SOURCE_DIR}/tests/web)
target_compile_definitions(imageryforms_tilemerge_test PRIVATE KSV_WEB_TEST_DIR="${CMAKE_SOURCE_DIR}/tests/web")
