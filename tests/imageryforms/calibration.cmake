# The calibration dialog offscreen, over the sample satellite tile.
ksv_add_test(imageryforms_calibration_test SOURCES calibration_test.cpp LIBS imagery_forms forms_look_check)
target_include_directories(imageryforms_calibration_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/coreforms
                                                                  ${CMAKE_SOURCE_DIR}/tests/core
                                                                  ${CMAKE_SOURCE_DIR}/tests/pictureforms)
