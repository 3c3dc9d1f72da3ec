// Which version of a prerequisite runtime the registry says is installed.
// The detectors read HKEY_LOCAL_MACHINE in the program's default view, change
// nothing and never fail: what cannot be read is not found.
#pragma once

#include <string>

#include "platform/system_info_platform.h"

namespace sk {

// Level -1 is "nothing found"; a level is an index into its table.
constexpr int kDotNetVersionCount = 10;
constexpr int kSqlCompactVersionCount = 4;
constexpr int kSqlExpressVersionCount = 8;
extern const char* const DotNetVersionNames[kDotNetVersionCount];
extern const char* const SqlCompactVersionNames[kSqlCompactVersionCount];
extern const char* const SqlExpressVersionNames[kSqlExpressVersionCount];

int GetDotNetLevel(SystemInfoPlatform& sys);
std::string GetIEVersion(SystemInfoPlatform& sys);             // empty when not found
std::string GetAcrobatReaderVersion(SystemInfoPlatform& sys);  // "5.0" without the product key
std::string GetJavaVersion(SystemInfoPlatform& sys);           // "1.0" without the product key
int GetSqlCompactLevel(SystemInfoPlatform& sys);
int GetSqlExpressLevel(SystemInfoPlatform& sys);

// Reads a whole text as a decimal number: leading blanks and a sign allowed,
// "." the decimal point in every locale. False when it is not a number.
bool ReadDecimal(const std::string& text, double* value);
// The text up to and including the first character after its first "."; a
// text without "." keeps only its first character.
std::string CutAfterPoint(const std::string& text);

}  // namespace sk
