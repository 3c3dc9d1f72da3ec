# The uninstaller end to end: removal, the questions, the two stages, the safety net.
sk_add_wine_test(uninstall test_uninstall.sh)
sk_add_wine_test(uninstall_trust test_uninstall_trust.sh)
sk_add_wine_test(uninstall_quiet test_uninstall_quiet.sh)
sk_add_wine_test(ansi_package test_ansi_package.sh)
