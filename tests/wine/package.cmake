sk_add_wine_test(stub test_stub.sh)
