# The 3-D view: parameters and projection, the relief renderer, the
# stereo cursor.
ksv_add_test(imagery_view3d_test SOURCES view3d_test.cpp LIBS imagery)
target_include_directories(imagery_view3d_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/draw)
