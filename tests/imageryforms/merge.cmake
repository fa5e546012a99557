# The merge dialog offscreen, over the sample satellite tile.
ksv_add_test(imageryforms_merge_test SOURCES merge_test.cpp LIBS imagery_forms forms_look_check)
target_include_directories(imageryforms_merge_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/coreforms
                                                            ${CMAKE_SOURCE_DIR}/tests/core
                                                            ${CMAKE_SOURCE_DIR}/tests/pictureforms)
