# Names in any language: files, shortcuts, registry, the uninstaller, /P,
# another ANSI code page.
sk_add_wine_test(unicode_system test_unicode_system.sh)
# Names typed into the wizard, and the finish page starting such names.
sk_add_wine_test(unicode_wizard test_unicode_wizard.sh)
