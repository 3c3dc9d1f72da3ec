sk_add_wine_test(earlier test_earlier.sh)
