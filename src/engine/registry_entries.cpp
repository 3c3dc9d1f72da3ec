/*
 * Carries out one registry line: parse it, expand its variables, open the key or create it, then
 * write a single value in the form its type asks for. Uninstall records go in along the way, the
 * parent keys before their child and the value last, and only when both the setup and the line
 * allow uninstalling. A key or value that fails is logged, shown to the user and flagged in the
 * run state, and the function returns normally.
 */
#include "engine/registry_entries.h"

#include <vector>

#include "engine/installation.h"
#include "engine/uninstall_log.h"
#include "base/ini_file.h"
#include "script/languages.h"
#include "script/list_lines.h"
#include "script/variables.h"
#include "base/ascii.h"
#include "platform/window_model.h"
#include "platform/system_queries.h"
#include <memory>

namespace sk {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The step of three passes over the separator without looking at it: "0A,FF" is read at 0 and 3
// and gives the bytes 10 and 255. Empty text succeeds with no bytes. After a false return, bytes
// still holds the pairs read so far.
bool RegistryBinaryData(const std::string& text, std::string* bytes) {
    bytes->clear();
    for (size_t i = 0; i + 2 <= text.size(); i += 3) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0 || bytes->size() == kMaxRegistryBinary) return false;
        bytes->push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

void WriteRegistryEntry(SetupContext& ctx, const std::string& text) {
    RegistryLine line;
    if (!line.Parse(text)) return;
    SetupState& s = ctx.state;
    Registry& reg = ctx.platform.registry;
    const bool view64 = s.is64BitSetup;
    const bool record = s.uninstallEnabled && line.Uninstall();

    const std::string rootText = UpperAscii(line.Root());
    const std::string subkey = ExpandVariables(ctx, line.Subkey());
    const RegRoot root = RegistryRoot(rootText);
    const std::string name = ExpandVariables(ctx, line.Name());
    const std::string data = ExpandVariables(ctx, line.Data());
    const std::string fullKey = rootText + "\\" + subkey;

    std::unique_ptr<RegistryKey> key = reg.OpenKey(root, subkey, view64);
    if (!key) {
        // Parents from the top down, each recorded only when it is missing now.
        for (size_t i = 0; i < subkey.size(); ++i) {
            // For a subkey A\B\C this tests A and then A\B; the full key has no closing backslash
            // and is recorded after its creation below.
            if (subkey[i] != '\\') continue;
            std::string parent = subkey.substr(0, i);
            if (reg.OpenKey(root, parent, view64)) continue;
            if (record)
                AddLogRecord(ctx, "RegistryKeys", s.run.registryKeyCount, rootText + "\\" + parent);
        }
        key = reg.CreateKey(root, subkey, view64, nullptr);
        if (!key) {
            s.log.Line("Registry key failed: ", fullKey);
            ShowRunError(ctx,
                         LanguageMessage(ctx, 17, fullKey, "Error creating registry key:<#>%s"));
            s.run.installErrors = true;
            return;
        }
        if (record) AddLogRecord(ctx, "RegistryKeys", s.run.registryKeyCount, fullKey);
    }

    // By now the key may be newly created and recorded. A value that is kept gets no record of its
    // own, so the log does not claim it for this run.
    if (!line.Overwrite() && reg.ValueExists(root, subkey, name, view64)) {
        s.log.Line("Registry value kept (it exists): ", fullKey, name);
        return;
    }

    bool ok = true;
    switch (line.Type()) {
        case RegistryType::Sz:
            ok = key->SetValue(name, RegType::Sz, data);
            break;
        case RegistryType::ExpandSz:
            ok = key->SetValue(name, RegType::ExpandSz, data);
            break;
        case RegistryType::Dword: {
            int32_t v = 0;
            // The number is parsed as signed and stored as the same 32 bits, so -1 becomes
            // 0xFFFFFFFF. Text that is no number skips the write and counts as a failure.
            ok = IniFile::ParseInteger(data, &v) && key->SetDword(name, static_cast<uint32_t>(v));
            break;
        }
        case RegistryType::Binary: {
            std::string bytes;
            ok = RegistryBinaryData(data, &bytes) && key->SetValue(name, RegType::Binary, bytes);
            break;
        }
        // Leaves ok true, so an unknown type ends in a log line and not in an error message.
        case RegistryType::Unknown:
            break;
    }
    if (!ok) {
        s.log.Line("Registry value failed: ", fullKey, name);
        // Closes the key first, so that it is not held open while the error is shown.
        key.reset();
        ShowRunError(ctx, LanguageMessage(ctx, 18, fullKey + ": " + name,
                                          "Error creating registry value:<#>%s"));
        s.run.installErrors = true;
        return;
    }
    key.reset();
    const bool known = line.Type() != RegistryType::Unknown;
    s.log.Line(
        known ? "Registry value written: " : "Registry value of no known type, not written: ",
        fullKey, name);
    if (record)
        AddLogRecord(ctx, "RegistryValues", s.run.registryValueCount, fullKey + "*?" + name);
    ctx.platform.window.ProcessMessages();
}

}  // namespace sk
