# The sanitizer build (KSV_SANITIZE=ON, clang only): everything is compiled
# with the address and undefined-behaviour sanitizers, and any finding ends
# the program with an error. Only the tests that link no Qt Widgets are
# discovered; they, their dependencies and the fuzz targets are built by the
# target ksv_sanitize_checks, so the windows are never compiled here.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT CMAKE_C_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "KSV_SANITIZE needs clang: configure with CC=clang CXX=clang++")
endif()

set(KSV_SANITIZE_FLAGS
  -fsanitize=address,undefined,float-cast-overflow
  -fno-sanitize-recover=all
  -fno-omit-frame-pointer)
# fuzzer-no-link: coverage instrumentation for the fuzz targets' libraries.
# Line tables are all the sanitizers' reports need of the debug information
# (file and line of each frame), and they build faster than the full ones.
add_compile_options(${KSV_SANITIZE_FLAGS} -fsanitize=fuzzer-no-link -gline-tables-only)
add_link_options(${KSV_SANITIZE_FLAGS})

# How the sanitized programs report (stacks, suppressions): built into each
# test and fuzz program, so that no environment is needed.
set(KSV_SANITIZE_DEFAULTS ${CMAKE_CURRENT_LIST_DIR}/sanitize_defaults.cpp)

add_custom_target(ksv_sanitize_checks)

# Called at the end of the test's folder, when its dependencies are known but
# for the fixture libraries of folders read later: those are libraries of
# logic folders, which link no widgets (ksv_check_test_layers).
function(_ksv_sanitize_pick name)
  ksv_uses_widgets(${name} widgets)
  if(widgets)
    return()
  endif()
  add_dependencies(ksv_sanitize_checks ${name})
  # One run of the whole binary: a sanitized program takes long to start, and
  # the regular build already runs every case in a process of its own.
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KSV_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()

# ksv_add_test's discovery in this build. The calculation library's records
# are packed to 4 bytes (their layout is the library's interface), and the
# tests' checks take their doubles by reference: the alignment check is left
# out of the tests alone.
function(ksv_sanitize_test name)
  target_compile_options(${name} PRIVATE -fno-sanitize=alignment)
  target_sources(${name} PRIVATE ${KSV_SANITIZE_DEFAULTS})
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _ksv_sanitize_pick [[${name}]])")
endfunction()

# ksv_add_test_support's part in this build: the fixtures are test code, with
# the tests' checks.
function(ksv_sanitize_test_support name)
  target_compile_options(${name} PRIVATE -fno-sanitize=alignment)
endfunction()
