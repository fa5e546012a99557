# The CADRG frame reader and merge, and the recursive file search it lists
# the chart folder with.
ksv_add_test(imagery_filesearch_test SOURCES filesearch_test.cpp LIBS imagery)
ksv_add_test(imagery_cadrg_test SOURCES cadrg_test.cpp LIBS imagery)
