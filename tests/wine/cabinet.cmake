# The FDI backend's tests (tests/win32) under Wine, on the shared cabinets.
sk_add_wine_test(cabinet_win32 test_win32_cabinet.sh)
set_tests_properties(wine_cabinet_win32 PROPERTIES FIXTURES_REQUIRED cabinets)
