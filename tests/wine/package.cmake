sk_add_wine_test(stub test_stub.sh)
sk_add_wine_test(startup test_startup.sh)
sk_add_wine_test(variables test_variables.sh)
sk_add_wine_test(font test_font.sh)
