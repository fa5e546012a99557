# Precompiled headers of the test programs. Most test programs are a single
# source whose own code compiles in a fraction of the time the test framework,
# the standard library and Qt's headers take: two small donor programs
# compile those headers once, and every test reuses one of them, the window
# tests the one with Qt's widget headers.
set(KSV_TEST_PCH_HEADERS
  <gtest/gtest.h> <gmock/gmock.h>
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string> <string_view>
  <thread> <utility> <vector>)
set(KSV_TEST_PCH_WIDGET_HEADERS <QApplication> <QImage> <QPixmap> <QTimer> <QWidget>)

# Under ccache the precompiled headers are hashed like any header; the
# compile-time macros they could carry are not used by the tests.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(KSV_TEST_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

function(_ksv_test_pch_donor name)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/tests/common/pch_donor.cpp)
  target_compile_options(${name} PRIVATE ${KSV_TEST_COMPILE_OPTIONS})
  target_compile_definitions(${name} PRIVATE ${KSV_TEST_DEFINITIONS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE GTest::gmock ${ARGN})
  if(KSV_SANITIZE)
    # The tests' own sanitizer options (see sanitize.cmake).
    target_compile_options(${name} PRIVATE -fno-sanitize=alignment)
  endif()
  if(KSV_TEST_LAUNCHER)
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${KSV_TEST_LAUNCHER}")
  endif()
endfunction()

# A precompiled header serves only compiles with its own code-generation
# options, and Qt's libraries make their users position-independent code: a
# donor each for the tests without Qt, with Qt's core and with its widgets.
_ksv_test_pch_donor(ksv_test_pch)
target_precompile_headers(ksv_test_pch PRIVATE ${KSV_TEST_PCH_HEADERS})
_ksv_test_pch_donor(ksv_test_pch_qt Qt6::Core)
target_precompile_headers(ksv_test_pch_qt PRIVATE ${KSV_TEST_PCH_HEADERS})
_ksv_test_pch_donor(ksv_test_pch_widgets Qt6::Widgets)
target_precompile_headers(ksv_test_pch_widgets PRIVATE ${KSV_TEST_PCH_HEADERS} ${KSV_TEST_PCH_WIDGET_HEADERS})

# Called at the end of the test's folder, when its libraries are known. The
# tests compiled with the calculation library's own floating-point options
# compile their headers as they are.
function(_ksv_test_pch_pick name)
  ksv_uses_widgets(${name} calcoptions LINKED_ONLY FIND ksvcalc32_compile_options)
  ksv_uses_widgets(${name} widgets LINKED_ONLY)
  ksv_uses_widgets(${name} qt LINKED_ONLY FIND Qt6::Core)
  if(calcoptions)
    return()
  elseif(widgets)
    target_precompile_headers(${name} REUSE_FROM ksv_test_pch_widgets)
  elseif(qt)
    target_precompile_headers(${name} REUSE_FROM ksv_test_pch_qt)
  else()
    target_precompile_headers(${name} REUSE_FROM ksv_test_pch)
  endif()
  if(KSV_TEST_LAUNCHER)
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${KSV_TEST_LAUNCHER}")
  endif()
endfunction()

function(ksv_test_pch name)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _ksv_test_pch_pick [[${name}]])")
endfunction()
