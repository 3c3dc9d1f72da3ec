# File versions and component release on the real Windows API;
# tests/wine/test_file_versions.sh runs them under Wine.
add_executable(sk_win32_versions_tests ${CMAKE_CURRENT_LIST_DIR}/file_versions_test.cpp)
target_include_directories(sk_win32_versions_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(sk_win32_versions_tests PRIVATE sk_win32 gtest_main)
target_link_options(sk_win32_versions_tests PRIVATE -static)
