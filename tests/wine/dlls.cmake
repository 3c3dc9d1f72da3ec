# DLLs planted beside a package (tests/win32/planted_dll.c, built by the
# test with the MinGW compiler) are never loaded by the setup.
sk_add_wine_test(dlls test_dlls.sh)
