# The observation views on the windows: the options dialog (also under a comma
# locale), the animation window, the playback of a flight's frames, and views
# and a flight over a real SRTM map of the Great Basin.
ksv_add_test(imageryforms_observation_test SOURCES observeviews_test.cpp LIBS imagery_forms forms_look_check)
target_include_directories(imageryforms_observation_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/coreforms
                           ${CMAKE_SOURCE_DIR}/tests/core ${CMAKE_SOURCE_DIR}/tests/renderforms)
add_dependencies(imageryforms_observation_test ksvcalc32)
