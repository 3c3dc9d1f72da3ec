// SHA-256 (FIPS 180-4) of a byte string, for the digest of the uninstall
// log that the setup leaves where only administrators write.
#pragma once

#include <string>

namespace sk {

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(const std::string& bytes);

}  // namespace sk
