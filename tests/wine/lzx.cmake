sk_add_wine_test(lzx test_lzx.sh)
