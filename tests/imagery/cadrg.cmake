# The CADRG frame reader and the merge of the frames into a picture.
ksv_add_test(imagery_cadrg_test SOURCES cadrg_test.cpp LIBS imagery)
