# The wizard window's tests (tests/win32/window_test.cpp) under Wine: the
# window contract on the real controls, painting, message boxes, the
# services the pages use.
sk_add_wine_test(window test_window.sh)
