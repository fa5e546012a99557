# The 3-D views on picture windows: the 3-D picture properties dialog, the
# relief and stereo pictures of a real SRTM map, the stereo cursor.
ksv_add_test(imageryforms_view3d_test SOURCES view3dforms_test.cpp LIBS imagery_forms forms_look_check)
target_include_directories(imageryforms_view3d_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/coreforms
                                                            ${CMAKE_SOURCE_DIR}/tests/core
                                                            ${CMAKE_SOURCE_DIR}/tests/renderforms)
add_dependencies(imageryforms_view3d_test ksvcalc32)
