// Fuzzes the reading of a setup script and a language file: the profile
// reader, the [Setup] keys by their table, the list lines, the expansion of
// variables and the message formats, the editable INI document, and the
// builder's reading and checking of a script; and of a license text: the
// check of what the rich-text control is given and the plain text shown.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "base/ini_document.h"
#include "base/ini_file.h"
#include "base/rich_text_limits.h"
#include "platform/headless_window.h"
#include "common/native_backends.h"
#include "project_checks.h"
#include "script/languages.h"
#include "script/setup_keys.h"
#include "script/variables.h"
#include "script_checker.h"
#include "setup/setup_context.h"
#include "setup_script.h"

namespace {

// A fault of the reader, not of the input: libFuzzer reports the abort.
void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "script_fuzz: %s\n", what);
        std::abort();
    }
}

// The platform stand-ins, made once: C:\ is a folder under the temp folder.
struct World {
    World() {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/sk-script-fuzz-XXXXXX";
        root = mkdtemp(&tmpl[0]);
        std::system(("mkdir -p '" + root + "/c/Temp' '" + root + "/c/Setup/work'").c_str());
        native.MakeFiles(root, "C:\\Temp\\", "C:\\Setup\\setup.exe");
    }
    sk::Platform Platform() { return native.With(window); }
    std::string root;
    sk::NativeBackends native;
    sk::HeadlessWindow window;
};

void ReadScript(sk::SetupContext& ctx, const std::string& text) {
    const sk::IniFile& ini = ctx.state.setupIni;
    size_t count = 0;
    const sk::SetupKey* table = sk::SetupKeyTable(&count);
    for (size_t i = 0; i < count; ++i) {
        const sk::SetupKey& k = table[i];
        if (k.type == sk::KeyType::Text) {
            std::string v = sk::ReadSetupText(ini, k.name);
            Require(v.size() <= sk::IniFile::kMaxValue, "a value longer than the cut");
            if (k.expanded) sk::ExpandVariables(ctx, v);
        } else if (k.type == sk::KeyType::Integer) {
            sk::ReadSetupInteger(ini, k.name);
        } else {
            sk::ReadSetupFlag(ini, k.name);
        }
    }
    // Every section as a list: the fields of each line, each one expanded.
    for (const std::string& section : ini.Sections()) {
        for (const std::string& key : ini.Keys(section)) {
            Require(ini.HasKey(section, key), "a listed key that HasKey does not find");
            std::string value = ini.ReadText(section, key);
            int32_t n;
            sk::IniFile::ParseInteger(key, &n);
            for (const char* sep : {"?", "*?"})
                for (const std::string& f : sk::SplitFields(value, sep))
                    sk::ExpandVariables(ctx, f);
        }
    }
    // The editable document reads its values as the profile reader does,
    // and gives back the text it was made from.
    sk::IniDocument doc = sk::IniDocument::Parse(text);
    Require(doc.Text() == text, "the document does not give back its text");
    for (const std::string& section : ini.Sections()) {
        for (const std::string& key : doc.Keys(section)) doc.Get(section, key);
        doc.Set(section, "FuzzKey", "value");
        Require(doc.Get(section, "FuzzKey") == "value", "a value set does not read back");
    }
    doc.Set("FuzzSection", "k", "v");
    Require(sk::IniFile::Parse(doc.Text()).ReadText("FuzzSection", "k") == "v",
            "a new section does not read back");
    if (!ini.Sections().empty()) doc.RemoveSection(ini.Sections().front());
    doc.Remove("FuzzSection", "k");
}

void ReadLanguage(World& w, sk::SetupContext& ctx, const std::string& text) {
    // Through the file system, as the setup reads it from its work folder.
    {
        std::FILE* f = std::fopen((w.root + "/c/Setup/work/Fuzzqs.lng").c_str(), "wb");
        if (!f) return;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    sk::ApplyLanguage(ctx, sk::LanguagePath(ctx, "Fuzz"));
    for (const std::string& key : ctx.state.languageIni.Keys("Messages")) {
        int32_t index;
        if (sk::IniFile::ParseInteger(key, &index)) sk::LanguageMessage(ctx, index, "argument");
        try {
            sk::FormatMessageText(ctx.state.languageIni.ReadText("Messages", key), "argument");
        } catch (const sk::FormatError&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* world = new World();
    const std::string text(reinterpret_cast<const char*>(data), size);
    world->window = sk::HeadlessWindow();
    sk::SetupContext ctx(world->Platform());
    ctx.state.workDir = "C:\\Setup\\work";
    ctx.state.setupIni = sk::IniFile::Parse(text);
    ReadScript(ctx, text);
    ReadLanguage(*world, ctx, text);
    // The same bytes as a license text: the check of what the rich-text
    // control is given, and the plain text shown in its place.
    sk::RichTextRefusal(text);
    sk::RtfPlainText(text);

    // The builder's reading of the same text, and its check and packaged form.
    mksetup::SetupScript script = mksetup::SetupScript::Parse(text, "fuzz.ini");
    for (const mksetup::Finding& f : mksetup::CheckScript(script))
        mksetup::FormatFinding("fuzz.ini", f);
    // With a folder that does not exist: no file is read, every line is looked at.
    for (const mksetup::Finding& f : mksetup::CheckProject(script, "/nonexistent-sk-fuzz"))
        mksetup::FormatFinding("fuzz.ini", f);
    // Packaged only takes [Files] lines that the builder let through: plain
    // line numbers, each once, of four fields at least.
    std::vector<std::pair<int, uint32_t>> sizes;
    std::set<int32_t> seen;
    for (const mksetup::ScriptLine& l : script.lines()) {
        if (l.parsed.kind != sk::IniFile::Line::kEntry || !sk::EqualsNoCase(l.section, "Files"))
            continue;
        const std::string& k = l.parsed.name;
        int32_t key;
        if (k.empty() || k.find_first_not_of("0123456789") != std::string::npos ||
            (k.size() > 1 && k[0] == '0') || !sk::IniFile::ParseInteger(k, &key) ||
            key == INT32_MAX || !seen.insert(key).second ||
            sk::SplitFields(l.parsed.value, "?").size() < 4)
            return 0;
        sizes.emplace_back(key, 100u + static_cast<uint32_t>(sizes.size()));
    }
    sk::IniFile packaged = sk::IniFile::Parse(script.Packaged(sizes, 2, 300));
    Require(packaged.ReadInteger("Setup", "FilesCount", -1) == 2, "FilesCount is not packaged");
    Require(!packaged.HasSection("Sources"), "[Sources] is packaged");
    return 0;
}
