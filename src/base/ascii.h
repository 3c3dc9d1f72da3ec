// Letter case of ASCII letters, as the C locale the setup runs in has it,
// without a call into the C runtime for each character (msvcrt's toupper
// looks up the thread's locale every time, which showed in the run).
#pragma once

#include <cstddef>
#include <cstdint>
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

// n (at most 10) decimal digits as a 32-bit number; false for any other
// character or a value past INT32_MAX.
inline bool ParseDigits(const char* p, size_t n, int32_t* out) {
    int64_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        v = v * 10 + (p[i] - '0');
    }
    if (v > INT32_MAX) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

}  // namespace sk
