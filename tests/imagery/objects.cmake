# The object editor's files: track and label files against golden files and a
# real OziExplorer track, the KML import and the rows the editor builds.
ksv_add_test(imagery_objectfiles_test SOURCES objectfiles_test.cpp LIBS imagery)
target_compile_definitions(imagery_objectfiles_test PRIVATE KSV_IMAGERY_GOLDEN="${CMAKE_CURRENT_SOURCE_DIR}/golden")
