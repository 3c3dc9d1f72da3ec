/*
 * Makes the branded copy of the stub: reads the program image, swaps its icon and version
 * resources for ones built from [Setup] keys, and writes the image anew. BrandStub first settles
 * from the script what is wanted, then tests whether the stub can take it, and only then reads the
 * icon and builds the version data. Two parsers turn version text into four 16-bit numbers, a
 * strict one for VersionInfoVersion and a lenient one for AppVersion. The key list that drives the
 * search for VersionInfo... keys also answers which keys are builder-only.
 */
#include "stub_resources.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/ini_file.h"
#include "cab_writer.h"
#include "pe_resources.h"
#include "setup_script.h"

namespace fs = std::filesystem;

namespace mksetup {
namespace {

constexpr uint16_t kLanguage = 0x0409;  // the stub's own resources are US English

// The version resource's strings and the keys that override their defaults.
struct VersionString {
    const char* key;
    const char16_t* name;
};
// VersionInfoTextVersion stands twice because one key fills both the file and the product version
// text.
const VersionString kStrings[] = {
    {"VersionInfoCompany", u"CompanyName"},     {"VersionInfoDescription", u"FileDescription"},
    {"VersionInfoTextVersion", u"FileVersion"}, {"VersionInfoCopyright", u"LegalCopyright"},
    {"VersionInfoProductName", u"ProductName"}, {"VersionInfoTextVersion", u"ProductVersion"},
};

// A key added here becomes builder-only and, unless BrandStub's search excludes it as it does the
// first two, also counts as asking for version information by name.
const std::vector<std::string> kKeys = {"SetupIcon",
                                        "VersionInfo",
                                        "VersionInfoVersion",
                                        "VersionInfoCompany",
                                        "VersionInfoDescription",
                                        "VersionInfoTextVersion",
                                        "VersionInfoCopyright",
                                        "VersionInfoProductName"};

std::string ReadAll(const std::string& path, const std::string& what) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw BuildError(what + ": cannot read " + path + ": " + std::strerror(errno));
    std::string s;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    // The error flag must be read before fclose, which ends the stream's life; a short read would
    // otherwise pass for the end of the file.
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) throw BuildError(what + ": cannot read " + path);
    return s;
}

// "1", "1.2", "1.2.3" or "1.2.3.4", each part 0 to 65535.
bool ParseVersion(const std::string& s, uint16_t out[4]) {
    size_t i = 0;
    for (int part = 0; part < 4; ++part) {
        size_t start = i;
        uint32_t v = 0;
        // Six digits at most keep v within 999999, so it cannot overflow; a seventh digit is then
        // met where a dot is due and fails the parse.
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 6)
            v = v * 10 + uint32_t(s[i++] - '0');
        // An empty part fails here, as in "1..2", "1." or an empty text; so does 65536.
        if (i == start || v > 0xFFFF) return false;
        out[part] = static_cast<uint16_t>(v);
        if (i == s.size()) {
            for (int rest = part + 1; rest < 4; ++rest) out[rest] = 0;
            return true;
        }
        if (s[i++] != '.') return false;
    }
    // Reached when a dot follows the fourth part, as in "1.2.3.4.5". On failure out may already
    // hold the parts read so far.
    return false;
}

// The leading numbers of a version text such as "2.1 beta": 2.1.0.0.
void LeadingVersion(const std::string& s, uint16_t out[4]) {
    size_t end = 0;
    while (end < s.size() && ((s[end] >= '0' && s[end] <= '9') || s[end] == '.')) ++end;
    std::string numbers = s.substr(0, end);
    while (!numbers.empty() && numbers.back() == '.') numbers.pop_back();
    for (int parts = 4; parts > 0; --parts) {
        if (ParseVersion(numbers, out)) return;
        size_t cut = numbers.find_last_of('.');
        if (cut == std::string::npos) break;
        numbers.resize(cut);
    }
    // Clears what a failed ParseVersion left behind; "v1.2" ends here, as it has no leading
    // number.
    for (int k = 0; k < 4; ++k) out[k] = 0;
}

}  // namespace

const std::vector<std::string>& BuilderOnlyKeys() { return kKeys; }

bool IsBuilderOnlyKey(const std::string& key) {
    for (const std::string& k : kKeys)
        if (sk::EqualsNoCase(k, key)) return true;
    return false;
}

StubImage BrandStub(const SetupScript& script, const std::string& scriptDir,
                    const std::string& stubPath) {
    auto where = [&](const ScriptLine* l) {
        return script.name() + ":" + std::to_string(l->number);
    };
    // A missing key and an empty one both read as empty text; where the difference matters,
    // script.Find is asked instead.
    auto value = [&](const char* key) {
        const ScriptLine* l = script.Find("Setup", key);
        return l ? l->parsed.value : std::string();
    };
    const ScriptLine* icon = script.Find("Setup", "SetupIcon");
    // An empty SetupIcon= counts as no icon at all.
    if (icon && icon->parsed.value.empty()) icon = nullptr;
    const ScriptLine* named = nullptr;  // the first VersionInfo... key
    for (const std::string& k : kKeys)
        if (k != "SetupIcon" && k != "VersionInfo")
            if (const ScriptLine* l = script.Find("Setup", k))
                if (!named || l->number < named->number) named = l;
    const bool namedVersion = named != nullptr;
    const ScriptLine* flag = script.Find("Setup", "VersionInfo");
    int32_t on = 1;
    if (flag && !sk::IniFile::ParseInteger(flag->parsed.value, &on))
        throw BuildError(where(flag) + ": VersionInfo=" + flag->parsed.value +
                         ": write 1 (a version resource, the default) or 0 (none)");
    // VersionInfo=0 wins even over named VersionInfo... keys.
    const bool version = on != 0 && (namedVersion || !value("AppName").empty() ||
                                     !value("AppVersion").empty() || !value("CompanyName").empty());

    // changed stays false until the new image is written, so each early return hands back the
    // stub's bytes as read.
    StubImage out;
    out.bytes = ReadAll(stubPath, "the stub");
    if (!icon && !version) return out;
    // Only what the script asks for by name may stop the build; the version
    // resource it gets by default is left out of a stub that cannot take it.
    const bool asked = icon || namedVersion;
    // With both an icon and version keys in the script, the icon's line is the one blamed.
    const std::string askedWhere = asked ? where(icon ? icon : named) + ": " : std::string();
    if (!PeImage::LooksLikePe(out.bytes)) {
        if (!asked) return out;
        throw BuildError(askedWhere + "the stub " + stubPath +
                         " is no Windows program, so it can carry no " +
                         (icon ? "icon" : "version information"));
    }
    PeImage image;
    try {
        image = PeImage::Parse(out.bytes);
        image.Write();  // refuses a layout it cannot grow before the icon is read
    } catch (const BuildError& e) {
        if (!asked) return out;
        throw BuildError(askedWhere + e.what());
    }
    std::vector<Resource> resources;
    for (const Resource& r : image.resources()) {
        // Old resources go by whole type, whatever their id or language, so none is left beside
        // the new ones. With only an icon wanted, the stub's own version resource stays.
        const bool replaced =
            r.type.name.empty() && ((icon && (r.type.id == kRtIcon || r.type.id == kRtGroupIcon)) ||
                                    (version && r.type.id == kRtVersion));
        if (!replaced) resources.push_back(r);
    }
    if (icon) {
        fs::path p = icon->parsed.value;
        // A relative icon path starts from the script's folder, not the current one.
        if (p.is_relative()) p = fs::path(scriptDir) / p;
        out.iconPath = p.string();
        const std::string what = where(icon) + ": SetupIcon=" + icon->parsed.value;
        for (Resource& r : IconResources(ReadAll(p.string(), what), 1, 1, kLanguage, what))
            resources.push_back(std::move(r));
    }
    if (version) {
        VersionFields v;
        v.language = kLanguage;
        const ScriptLine* numbers = script.Find("Setup", "VersionInfoVersion");
        const std::string appVersion = value("AppVersion");
        if (numbers) {
            // A version given by name must parse in full or the build stops, while AppVersion is
            // free text and yields what numbers it can.
            if (!ParseVersion(numbers->parsed.value, v.fileVersion))
                throw BuildError(
                    where(numbers) + ": VersionInfoVersion=" + numbers->parsed.value +
                    ": write up to four numbers from 0 to 65535 with dots, as 1.2.0.5");
        } else {
            LeadingVersion(appVersion, v.fileVersion);
        }
        const std::string appName = value("AppName");
        for (const VersionString& s : kStrings) {
            std::string text;
            // Find, not an empty value, decides: "VersionInfoCompany=" leaves the company blank
            // instead of falling back to CompanyName.
            if (script.Find("Setup", s.key))
                text = value(s.key);
            else if (std::strcmp(s.key, "VersionInfoCompany") == 0)
                text = value("CompanyName");
            else if (std::strcmp(s.key, "VersionInfoDescription") == 0)
                text = appName.empty() ? std::string() : appName + " Setup";
            else if (std::strcmp(s.key, "VersionInfoTextVersion") == 0)
                text = !appVersion.empty() ? appVersion
                       : numbers           ? numbers->parsed.value
                                           : std::string();
            else if (std::strcmp(s.key, "VersionInfoProductName") == 0)
                text = appName;
            // Strings without a value are added as empty ones; VersionInfoCopyright has no default
            // and so is empty unless named.
            v.strings.emplace_back(s.name, ScriptTextToUtf16(text));
        }
        Resource r;
        r.type.id = kRtVersion;
        // Windows looks up a program's version resource under id 1.
        r.name.id = 1;
        r.language = kLanguage;
        r.data = VersionResource(v);
        resources.push_back(std::move(r));
    }
    image.SetResources(std::move(resources));
    out.bytes = image.Write();  // the layout passed above
    out.changed = true;
    out.checksumOffset = image.checksumOffset();
    return out;
}

}  // namespace mksetup
