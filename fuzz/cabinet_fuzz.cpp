// Fuzzes the cabinet reader: the directory, the stored-name and single-file
// checks, and extraction (MSZIP, LZX, stored) into a folder of its own.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "base/ini_file.h"
#include "platform/cabinet_directory.h"
#include "platform/cabinet_reader.h"

namespace {

// Turns each fuzz input into a cabinet file, reads its directory, extracts all of it and compares
// the two results, then extracts a lone file by name. A CabinetError is an accepted refusal at
// each stage; a broken expectation goes through Require, whose abort libFuzzer reports. The work
// folder is made once per process and its output part is emptied before each extraction, because
// the checks look at what lies there.
void Require(bool ok, const char* what, const std::string& name) {
    if (!ok) {
        std::fprintf(stderr, "cabinet_fuzz: %s: %s\n", what, name.c_str());
        std::abort();
    }
}

// Empties the folder; the reader writes flat names only.
void Clear(const std::string& dir) {
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            std::string p = dir + "/" + n;
            ::chmod(p.c_str(), 0600);
            // unlink fails on a folder, so a subfolder made by an extraction is reported here.
            Require(::unlink(p.c_str()) == 0, "something other than a file was written", p);
        }
        closedir(d);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs on the first input only. mkdtemp fills in the X's in place, so it needs the writable
    // buffer of t.
    static const std::string root = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/sk-cabinet-fuzz-XXXXXX";
        std::string r = mkdtemp(&t[0]);
        ::mkdir((r + "/out").c_str(), 0700);
        return r;
    }();
    const std::string cab = root + "/in.cab", out = root + "/out";
    std::FILE* f = std::fopen(cab.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    Clear(out);

    sk::CabinetDirectory dir;
    bool listed = false;
    try {
        dir = sk::ReadCabinetDirectory(cab);
        sk::CheckStoredNames(dir, cab);
        // Reached only when both the directory and its names were accepted.
        listed = true;
    } catch (const sk::CabinetError&) {
    }
    auto reader = sk::MakeCabinetReader();
    bool extracted = false;
    try {
        reader->ExtractAll(cab, out);
        extracted = true;
    } catch (const sk::CabinetError&) {
    }
    // The names are checked before anything is written: a cabinet the
    // directory refuses cannot extract.
    if (extracted) Require(listed, "extracted a cabinet whose directory is refused", cab);
    if (extracted) {
        // A set, so entries that share a name, and thus one path in out, are looked up once.
        std::set<std::string> names;
        // The backend writes a name that is not plain ASCII in its own
        // encoding.
        for (const sk::CabinetFileEntry& e : dir.files)
            if (!(e.attribs & sk::kCabAttrNameIsUtf) &&
                std::all_of(e.name.begin(), e.name.end(), [](char c) { return c > 0; }))
                names.insert(e.name);
        for (const std::string& n : names) {
            struct stat st;
            // lstat does not follow links, so a symbolic link under a listed name fails the check.
            Require(::lstat((out + "/" + n).c_str(), &st) == 0 && S_ISREG(st.st_mode),
                    "a listed file was not extracted", n);
        }
    }
    // An entry could itself be called "single"; left in place, it would look like the remains of a
    // failed ExtractSingle below.
    Clear(out);
    if (listed && dir.files.size() == 1) {
        const std::string target = out + "/single";
        try {
            reader->ExtractSingle(cab, dir.files[0].name, target, {});
            struct stat st;
            Require(::stat(target.c_str(), &st) == 0 &&
                        static_cast<uint64_t>(st.st_size) == dir.files[0].size,
                    "the single file came out at another size", dir.files[0].name);
        } catch (const sk::CabinetError&) {
            // A refusal is fine, but nothing may remain at the target, not even a dangling link,
            // which lstat still finds.
            struct stat st;
            Require(::lstat(target.c_str(), &st) != 0, "a failed single file was left behind",
                    target);
        }
    }
    return 0;
}
