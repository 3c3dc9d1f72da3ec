// The Windows edge of the UTF-8 core: UTF-16 for the wide system calls, and
// the ANSI code page for files written before texts were UTF-8.
#pragma once

#include <windows.h>

#include <string>

namespace sk {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const wchar_t* s, int n = -1);  // n < 0: up to the terminating zero
inline std::string Utf8(const std::wstring& s) {
    return Utf8(s.data(), static_cast<int>(s.size()));
}

std::string AnsiToUtf8(const std::string& ansi);
// False when a character has no place in the ANSI code page (a best fit or the
// default character would stand in); *ansi holds the conversion either way.
bool Utf8ToAnsi(const std::string& utf8, std::string* ansi);

}  // namespace sk
