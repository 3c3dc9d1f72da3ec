// Every [Setup] key of the setup script with its type and default, in one
// place, and the reads that take their default from it.
#pragma once

#include <cstdint>
#include <string>

#include "base/error.h"

namespace sk {

class IniFile;

enum class KeyType { Text, Integer, Flag };

struct SetupKey {
    const char* name;
    KeyType type;
    const char* def;  // the default: a text, or a decimal number
    bool expanded;    // goes through ExpandVariables where it is used
};

const SetupKey* FindSetupKey(const std::string& name);

// Reads of [Setup] with the table's default; a key that is not in the table,
// or read with another type than its own, is a programming error
// (ProgramError).
std::string ReadSetupText(const IniFile& ini, const std::string& key);
int32_t ReadSetupInteger(const IniFile& ini, const std::string& key);
bool ReadSetupFlag(const IniFile& ini, const std::string& key);

}  // namespace sk
