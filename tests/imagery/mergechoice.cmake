# The merge dialog's choices and the ADRG chart reader.
ksv_add_test(imagery_mergechoice_test SOURCES mergechoice_test.cpp LIBS imagery)
