sk_add_wine_test(ini test_ini.sh)
sk_add_wine_test(ini_unicode test_ini_unicode.sh)
