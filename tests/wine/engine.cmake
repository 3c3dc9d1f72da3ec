sk_add_wine_test(addremove test_addremove.sh)
