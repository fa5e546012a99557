# Internet map tiles and Canadian map sheets: addressing, sheet names, and
# both merges against loopback servers of tests/web/servers.py.
ksv_add_test(imagery_tiles_test SOURCES tiles_test.cpp LIBS imagery)
ksv_add_test(imagery_ntssheets_test SOURCES ntssheets_test.cpp LIBS imagery)
