# The package's icon, version information and signature.
sk_add_wine_test(stub_resources test_stub_resources.sh)
