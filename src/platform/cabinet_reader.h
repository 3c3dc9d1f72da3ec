// The cabinet reader of the platform layer: one contract, two backends
// (cabinet.dll's FDI on Windows, libmspack natively).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/error.h"

namespace sk {

// A payload cabinet as the file task has it after the copy: all of its
// bytes, the same as the copy's, when it kept them (null: read the copy), so
// that the reader need not read the copy again.
struct CabinetSeen {
    const std::vector<char>* bytes = nullptr;
};

// Raised for every failure of a cabinet operation; what() says what failed.
class CabinetError : public Error {
public:
    using Error::Error;
};

class CabinetReader {
public:
    virtual ~CabinetReader() = default;

    // Extracts every file of the cabinet at cabinetPath into destFolder under
    // its stored name, replacing a file of that name (a read-only one too),
    // and restores each file's stored date, time and attributes as far as the
    // platform keeps them. Stored names are checked before anything is
    // written: a cabinet holding a name that is not a plain file name is
    // refused as a whole. Throws CabinetError on any failure.
    virtual void ExtractAll(const std::string& cabinetPath, const std::string& destFolder) = 0;

    // Extracts the one file of a payload cabinet to target, a path where no
    // file is yet, with its stored date, time and attributes. The cabinet
    // must pass CheckSingleFile for storedName (cabinet_directory.h); one
    // that does not is refused before anything is written, and a file that
    // is not written in full is removed; a file already at target is left
    // alone. Throws CabinetError.
    virtual void ExtractSingle(const std::string& cabinetPath, const std::string& storedName,
                               const std::string& target, const CabinetSeen& seen) = 0;
};

// The backend that the program is linked with.
std::unique_ptr<CabinetReader> MakeCabinetReader();

}  // namespace sk
