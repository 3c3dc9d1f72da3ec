sk_add_wine_test(registry test_registry.sh)
