/*
 * Builds whole-file reading, exact reads at an offset and wildcard matching on top of the abstract
 * file services. ReadTextFile passes the bytes from ReadWholeFile to TextFromFileBytes, which
 * settles the encoding. FileError is caught here and becomes false.
 */
#include "platform/system.h"

#include "base/ascii.h"
#include "base/text_encoding.h"
#include "platform/system_queries.h"

namespace sk {

bool ReadWholeFile(FileSystem& fs, const std::string& path, std::string* bytes) {
    try {
        auto f = fs.OpenRead(path);
        // Cleared only once the file is open, so a failed open leaves the caller's bytes as they
        // were.
        bytes->clear();
        char buf[8192];
        size_t n;
        while ((n = f->Read(buf, sizeof buf)) > 0) bytes->append(buf, n);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

std::string TextFromFileBytes(SystemQueries& system, const std::string& bytes) {
    if (StartsWithUtf8Bom(bytes)) return bytes.substr(sizeof kUtf8Bom - 1);
    return system.FromAnsi(bytes);
}

bool ReadTextFile(FileSystem& fs, SystemQueries& system, const std::string& path,
                  std::string* utf8) {
    std::string bytes;
    if (!ReadWholeFile(fs, path, &bytes)) return false;
    *utf8 = TextFromFileBytes(system, bytes);
    return true;
}

bool InputFile::ReadAt(int64_t offset, void* buf, size_t n) {
    try {
        Seek(offset);
        size_t got = 0;
        char* p = static_cast<char*>(buf);
        // Read may return fewer bytes than asked, so only 0 counts as the end; buf may then be
        // partly filled.
        while (got < n) {
            size_t r = Read(p + got, n - got);
            if (r == 0) return false;
            got += r;
        }
        return true;
    } catch (const FileError&) {
        return false;
    }
}

namespace {

char Fold(char c) { return LowerAscii(c); }

bool Match(const char* n, const char* p) {
    if (*p == 0) return *n == 0;
    if (*p == '*') {
        // A closing "*.*" matches names without a dot too, as on Windows.
        if (p[1] == '.' && p[2] == '*' && p[3] == 0) return true;
        // Tries each tail of the name: for "*.ttf" and "a.b.ttf", the tail ".b.ttf" fails and
        // ".ttf" matches.
        for (const char* s = n;; ++s) {
            if (Match(s, p + 1)) return true;
            if (*s == 0) return false;
        }
    }
    if (*n == 0) return false;
    if (*p != '?' && Fold(*p) != Fold(*n)) return false;
    return Match(n + 1, p + 1);
}

}  // namespace

bool MatchesWildcard(const std::string& name, const std::string& pattern) {
    return Match(name.c_str(), pattern.c_str());
}

}  // namespace sk
