sk_add_wine_test(reliable test_reliable.sh)
