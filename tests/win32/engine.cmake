add_executable(sk_addremove_demo addremove_demo.cpp)
target_link_libraries(sk_addremove_demo PRIVATE sk_win32)
target_link_options(sk_addremove_demo PRIVATE -static)

add_executable(sk_probe probe.cpp)
target_link_libraries(sk_probe PRIVATE shlwapi)
target_link_options(sk_probe PRIVATE -static)

add_executable(sk_session_watch WIN32 session_watch.cpp)
target_link_options(sk_session_watch PRIVATE -static)

add_executable(sk_links links.cpp)
target_link_options(sk_links PRIVATE -static)
