# The observation view and the flights: inputs from the network and the map
# picture, the frames folder, and the views drawn by the built calculation
# library into pictures in memory.
ksv_add_test(imagery_observation_test SOURCES observation_test.cpp LIBS imagery link_test_support)
target_compile_definitions(imagery_observation_test PRIVATE KSV_REAL_CALC="$<TARGET_FILE:ksvcalc32>")
add_dependencies(imagery_observation_test ksvcalc32)
