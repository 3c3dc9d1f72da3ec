// skcab: writes a cabinet from NAME=PATH pairs, storing each name exactly as
// given. A tool for making test cabinets, hostile ones included.
//   skcab OUT.cab [--stored | --lzx WINDOW] [--date YYYY-MM-DDTHH:MM:SS] [--attr RHSA] NAME=PATH
//   ...
// --date applies to the files after it, --attr to the next file only.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "cab_writer.h"

using namespace mksetup;

// Arguments are taken from left to right. The compression method holds for the whole cabinet, so
// the last one given wins wherever it stands. Exit status is 2 for too few arguments and 1 for a
// BuildError.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: skcab OUT.cab [--stored | --lzx WINDOW] [--date YYYY-MM-DDTHH:MM:SS] "
                     "[--attr RHSA] NAME=PATH ...\n");
        return 2;
    }
    try {
        std::vector<CabEntry> entries;
        CabCompression method = CabMethod::Mszip;
        bool haveDate = false;
        uint16_t date = 0, time = 0;
        // -1 means that no --attr is waiting, which keeps it apart from an attribute value of 0.
        int attrs = -1;
        for (int i = 2; i < argc; ++i) {
            std::string a = argv[i];
            if (a == "--stored") {
                method = CabMethod::Stored;
            } else if (a == "--lzx" && i + 1 < argc) {
                // An option that lacks its value as the last argument fails these tests, falls
                // through to the NAME=PATH branch and is refused there for want of a "=".
                method = CabCompression(CabMethod::Lzx, std::atoi(argv[++i]));
            } else if (a == "--date" && i + 1 < argc) {
                int y, mo, d, h, mi, s;
                if (std::sscanf(argv[++i], "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6)
                    throw BuildError(std::string("bad date ") + argv[i]);
                // The DOS date holds years since 1980 from bit 9, the month from bit 5 and the day
                // below: 2024-03-15 gives 0x586F.
                date = static_cast<uint16_t>(((y - 1980) << 9) | (mo << 5) | d);
                // Seconds are kept in steps of two, so 12:30:11 is stored as 12:30:10, 0x63C5.
                time = static_cast<uint16_t>((h << 11) | (mi << 5) | (s / 2));
                haveDate = true;
            } else if (a == "--attr" && i + 1 < argc) {
                // The letters are OR-ed together: RA gives 0x21.
                attrs = 0;
                for (const char* p = argv[++i]; *p; ++p)
                    attrs |= *p == 'R'   ? 0x01
                             : *p == 'H' ? 0x02
                             : *p == 'S' ? 0x04
                             : *p == 'A' ? 0x20
                                         : 0;
            } else {
                // The last "=" separates, so a stored name may contain one but a path may not:
                // "a=b=c.txt" stores c.txt as "a=b".
                size_t eq = a.rfind('=');
                if (eq == std::string::npos) throw BuildError("expected NAME=PATH: " + a);
                CabEntry e = EntryForFile(a.substr(0, eq), a.substr(eq + 1));
                if (haveDate) {
                    e.date = date;
                    e.time = time;
                }
                if (attrs >= 0) e.attribs = static_cast<uint16_t>(attrs);
                attrs = -1;
                entries.push_back(e);
            }
        }
        // Opened only after every argument was read, so a bad one leaves an existing output file
        // as it was.
        std::FILE* out = std::fopen(argv[1], "wb");
        if (!out) throw BuildError(std::string("cannot create ") + argv[1]);
        WriteCabinet(out, entries, method);
        // Buffered data may be written only now, so a full disk can show first in this result.
        if (std::fclose(out) != 0) throw BuildError(std::string("cannot write ") + argv[1]);
    } catch (const BuildError& e) {
        std::fprintf(stderr, "skcab: %s\n", e.what());
        return 1;
    }
    return 0;
}
