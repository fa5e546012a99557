# Internet map tiles and Canadian map sheets: addressing, sheet names, and
# both merges against loopback servers of tests/web/servers.py.
ksv_add_test(imagery_tiles_test SOURCES tiles_test.cpp LIBS imagery)
ksv_add_test(imagery_ntssheets_test SOURCES ntssheets_test.cpp LIBS imagery)
ksv_add_test(imagery_tilemerge_test SOURCES tilemerge_test.cpp LIBS imagery)
target_include_directories(imagery_tilemerge_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/web)
target_compile_definitions(imagery_tilemerge_test PRIVATE KSV_WEB_TEST_DIR="${CMAKE_SOURCE_DIR}/tests/web")
ksv_add_test(imagery_sheetmerge_test SOURCES sheetmerge_test.cpp LIBS imagery PkgConfig::LIBZIP)
target_include_directories(imagery_sheetmerge_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/web ${CMAKE_SOURCE_DIR}/tests/draw)
target_compile_definitions(imagery_sheetmerge_test PRIVATE KSV_WEB_TEST_DIR="${CMAKE_SOURCE_DIR}/tests/web")
