# The wizard of the real setup.exe, driven page by page under Wine.
sk_add_wine_test(wizard_pages test_wizard_pages.sh)
sk_add_wine_test(wizard_choices test_wizard_choices.sh)
sk_add_wine_test(wizard_cancel test_wizard_cancel.sh)
sk_add_wine_test(wizard_finish test_wizard_finish.sh)
