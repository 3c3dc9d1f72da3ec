#include "script/setup_keys.h"

#include "base/error.h"

#include "base/ini_file.h"

namespace sk {
namespace {

#define SK_KEY_ROW(name, type, def, expanded) {key::name, KeyType::type, def, expanded},
const SetupKey kKeys[] = {SK_SETUP_KEYS(SK_KEY_ROW)};
#undef SK_KEY_ROW

const SetupKey& Require(const std::string& name, KeyType type) {
    const SetupKey* k = FindSetupKey(name);
    if (!k) Raise<ProgramError>("[Setup] " + name + " is not a known key");
    if (k->type != type)
        Raise<ProgramError>("[Setup] " + name + " is read with another type than its own");
    return *k;
}

}  // namespace

const SetupKey* FindSetupKey(const std::string& name) {
    for (const SetupKey& k : kKeys)
        if (EqualsNoCase(k.name, name)) return &k;
    return nullptr;
}

const SetupKey* SetupKeyTable(size_t* count) {
    *count = sizeof kKeys / sizeof kKeys[0];
    return kKeys;
}

std::string ReadSetupText(const IniFile& ini, const std::string& key) {
    return ini.ReadText("Setup", key, Require(key, KeyType::Text).def);
}

int32_t ReadSetupInteger(const IniFile& ini, const std::string& key) {
    int32_t def = 0;
    IniFile::ParseInteger(Require(key, KeyType::Integer).def, &def);
    return ini.ReadInteger("Setup", key, def);
}

bool ReadSetupFlag(const IniFile& ini, const std::string& key) {
    return ini.ReadFlag("Setup", key, Require(key, KeyType::Flag).def[0] == '1');
}

}  // namespace sk
