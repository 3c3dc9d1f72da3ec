# uidriver driving its own target window under Wine.
sk_add_wine_test(uidriver test_uidriver.sh)
sk_add_wine_test(displays test_displays.sh)
