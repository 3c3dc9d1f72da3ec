# Reads a program's icon and version back through the Windows API;
# tests/wine/test_stub_resources.sh runs it on packages.
add_executable(sk_resource_reader ${CMAKE_CURRENT_LIST_DIR}/resource_reader.cpp)
target_compile_options(sk_resource_reader PRIVATE -municode)
target_link_options(sk_resource_reader PRIVATE -static -municode)
target_link_libraries(sk_resource_reader PRIVATE version shell32 gdi32)
