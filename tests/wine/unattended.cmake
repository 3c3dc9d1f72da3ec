sk_add_wine_test(unattended test_unattended.sh)
