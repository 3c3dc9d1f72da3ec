// Letter case of ASCII letters, as the C locale the setup runs in has it,
// without a call into the C runtime for each character (msvcrt's toupper
// looks up the thread's locale every time, which showed in the run).
#pragma once

#include <string>

namespace sk {

inline char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
inline char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline std::string UpperAscii(std::string s) {
    for (char& c : s) c = UpperAscii(c);
    return s;
}

}  // namespace sk
