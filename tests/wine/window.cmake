# The wizard window's tests (tests/win32/window_test.cpp) under Wine: the
# window contract on the real controls, painting, message boxes, the
# services the pages use.
sk_add_wine_test(window test_window.sh)
# Letters of any language in the real setup.exe's window and boxes.
sk_add_wine_test(unicode_window test_unicode_window.sh)
