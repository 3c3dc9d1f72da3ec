sk_add_wine_test(shortcuts test_shortcuts.sh)
