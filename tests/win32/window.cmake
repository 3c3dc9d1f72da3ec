# The wizard window's tests, a program of their own (run under Wine by
# tests/wine/test_window.sh), and a program that shows the window for
# screenshots. Both use common controls 6, as setup.exe does.
add_executable(sk_win32_window_tests
  ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_test.rc
)
target_include_directories(sk_win32_window_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
# The shipped language files, reached through Wine's Z: drive.
target_compile_definitions(sk_win32_window_tests PRIVATE SK_DATA_DIR="Z:${CMAKE_SOURCE_DIR}/data")
target_link_libraries(sk_win32_window_tests PRIVATE sk_win32 gtest_main comctl32 gdi32 ole32 shell32)
target_link_options(sk_win32_window_tests PRIVATE -static)

add_executable(sk_window_show WIN32 ${CMAKE_CURRENT_LIST_DIR}/window_show.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/window_test.rc)
target_link_libraries(sk_window_show PRIVATE sk_win32)
target_link_options(sk_window_show PRIVATE -static)
