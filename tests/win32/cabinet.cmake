# The FDI backend's tests; tests/wine/test_win32_cabinet.sh runs them under Wine.
add_executable(sk_win32_tests
  ${CMAKE_CURRENT_LIST_DIR}/cabinet_reader_test.cpp
)
target_include_directories(sk_win32_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(sk_win32_tests PRIVATE sk_win32 gtest_main advapi32)
target_link_options(sk_win32_tests PRIVATE -static)
