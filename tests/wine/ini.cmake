sk_add_wine_test(ini test_ini.sh)
