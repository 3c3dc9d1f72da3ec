# File versions and component release (tests/win32) under Wine, on the DLLs
# of tests/fixtures/versions.
sk_add_wine_test(file_versions test_file_versions.sh)
