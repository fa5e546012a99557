# The merge dialog's choices and the ADRG chart reader.
ksv_add_test(imagery_mergechoice_test SOURCES mergechoice_test.cpp LIBS imagery)
# The ADRG headers and the tile painting, with the built calculation library.
ksv_add_test(imagery_adrg_test SOURCES adrg_test.cpp LIBS imagery)
add_dependencies(imagery_adrg_test ksvcalc32)
