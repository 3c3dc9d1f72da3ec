// Fuzzes the listing of a built package, as "mksetup --list" does it: the
// trailer, the size prefix, the setup-data cabinet and its script, and each
// payload cabinet, every one test-extracted.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/error.h"
#include "cab_writer.h"
#include "package_lister.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/sk-package-fuzz-" +
               std::to_string(::getpid()) + ".exe";
    }();
    static std::FILE* out = std::fopen("/dev/null", "w");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    // A damaged package is a BuildError that names the reason; anything
    // else escaping is a fault of the lister.
    try {
        mksetup::ListPackage(path, out);
    } catch (const mksetup::BuildError&) {
    }
    return 0;
}
