// Fuzzes the resource writer on a stub: the image is read, given a version
// resource and written again, and what is written must read back with the
// same resources. The first bytes also go in as an icon file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cab_writer.h"
#include "pe_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<mksetup::Resource> icon;
    try {
        icon = mksetup::IconResources(bytes.substr(0, 4096), 1, 1, 0x409, "fuzz.ico");
    } catch (const mksetup::BuildError&) {
    }
    try {
        mksetup::PeImage pe = mksetup::PeImage::Parse(bytes);
        std::vector<mksetup::Resource> res = pe.resources();
        mksetup::Resource v;
        v.type.id = mksetup::kRtVersion;
        v.name.id = 1;
        v.data = mksetup::VersionResource({});
        res.push_back(v);
        res.insert(res.end(), icon.begin(), icon.end());
        pe.SetResources(res);
        const std::string out = pe.Write();
        if (mksetup::PeImage::Parse(out).resources().size() != res.size()) std::abort();
    } catch (const mksetup::BuildError&) {
    }
    return 0;
}
