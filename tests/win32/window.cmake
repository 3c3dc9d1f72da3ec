# The wizard window's tests, in sk_win32_tests (run under Wine by
# tests/wine/test_win32_cabinet.sh), and a program that shows the window
# for screenshots. Both use common controls 6, as setup.exe does.
target_sources(sk_win32_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_test.rc
)
target_link_libraries(sk_win32_tests PRIVATE comctl32 gdi32)

add_executable(sk_window_show WIN32 ${CMAKE_CURRENT_LIST_DIR}/window_show.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/window_test.rc)
target_link_libraries(sk_window_show PRIVATE sk_win32)
target_link_options(sk_window_show PRIVATE -static)
