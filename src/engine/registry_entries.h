// One [Registry] line: the key with its missing parents, one value, and the
// uninstall records of what was created. WriteRegistryEntry is declared in
// installation.h with the other per-line operations.
#pragma once

#include <cstddef>
#include <string>

#include "platform/system_queries.h"

namespace sk {

// Binary data beyond this is refused rather than written.
constexpr size_t kMaxRegistryBinary = 4096;

// Pairs of hexadecimal digits, each followed by one separator; a single last
// character is ignored. False for a pair that is no hexadecimal number or
// for more than kMaxRegistryBinary bytes.
bool RegistryBinaryData(const std::string& text, std::string* bytes);

}  // namespace sk
