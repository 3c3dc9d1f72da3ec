# The documentation's walk-throughs, followed command by command.
sk_add_wine_test(getting_started test_getting_started.sh)
