// Cabinet reader over FDI of cabinet.dll.
#include <windows.h>
#include <fcntl.h>
#include <fdi.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/cabinet_directory.h"
#include "platform/cabinet_reader.h"
#include "base/ini_file.h"
#include "platform/win32/win32_system_dlls.h"
#include "platform/win32/win32_text.h"

namespace sk {
namespace {

std::string WindowsErrorText(DWORD code) {
    wchar_t* buf = nullptr;
    DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    std::string text = n ? Utf8(buf, static_cast<int>(n)) : std::string();
    if (buf) LocalFree(buf);
    while (!text.empty() &&
           (text.back() == '\r' || text.back() == '\n' || text.back() == '.' || text.back() == ' '))
        text.pop_back();
    std::string out;
    // Callers and tests look for these words whatever language Windows speaks.
    if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL) out = "the disk is full: ";
    out += text.empty() ? "unknown error" : text;
    return out + " (Windows error " + std::to_string(code) + ")";
}

struct Extraction;

// What an FDI handle points to. FDI's file callbacks carry no context, so a
// handle that we open for an output file carries its extraction with it.
struct FdiFile {
    HANDLE h = INVALID_HANDLE_VALUE;
    Extraction* owner = nullptr;  // null: opened by FDI itself, freed on close
    uint64_t written = 0;
    // A cabinet is read through a buffer: FDI reads its headers a few bytes
    // at a time, and each read of the system costs far more (under Wine a
    // round trip to its server). The file's own position is always
    // bufStart + bufLen.
    std::vector<char> buf;
    const char* data = nullptr;  // buf, or a cabinet held in memory
    bool held = false;           // all of the file is at data: nothing to read
    uint32_t bufStart = 0, bufLen = 0, bufPos = 0;
};

// A payload cabinet that the file task holds in memory: FDI reads it from
// there instead of opening its copy again. FDI runs on one thread.
const std::vector<char>* g_held = nullptr;
const std::string* g_heldPath = nullptr;

constexpr uint32_t kCabinetBuffer = 64 * 1024;

struct Extraction {
    std::string cabinetPath;
    std::string destFolder;  // ends with a backslash
    // For a payload cabinet: the one name it may hold and where it goes.
    std::string singleName, singleTarget;
    uint32_t singleSize = 0;
    int copies = 0;
    bool created = false;  // a file was made at a target
    std::string error;     // the first failure; later ones only follow from it
    // The output file being written, until its close notification.
    std::unique_ptr<FdiFile> out;
    std::string outPath;
    std::wstring outWide;  // outPath for the system calls
    uint32_t outSize = 0;

    void Fail(const std::string& what) {
        if (error.empty()) error = what;
    }
    // Nothing half written stays behind.
    void DiscardOutput() {
        if (!out) return;
        if (out->h != INVALID_HANDLE_VALUE) CloseHandle(out->h);
        out.reset();
        DeleteFileW(outWide.c_str());
    }
};

FdiFile* AsFile(INT_PTR hf) { return reinterpret_cast<FdiFile*>(hf); }

FNALLOC(FdiAlloc) { return std::malloc(cb); }
FNFREE(FdiFree) { std::free(pv); }

// FDI opens only cabinets, to read them; output files are opened in the
// copy notice. The names FDI passes are ours in UTF-8: it only joins the
// folder and the name given to FDICopy.
FNOPEN(FdiOpen) {
    (void)pmode;
    if (oflag & (_O_WRONLY | _O_RDWR | _O_CREAT | _O_TRUNC)) return -1;
    if (g_held && *g_heldPath == pszFile && g_held->size() <= 0x7FFFFFFF) {
        FdiFile* f = new (std::nothrow) FdiFile;
        if (!f) return -1;
        f->data = g_held->data();
        f->held = true;
        f->bufLen = static_cast<uint32_t>(g_held->size());
        return reinterpret_cast<INT_PTR>(f);
    }
    // Write sharing: the file task keeps its payload copy open for writing.
    HANDLE h = CreateFileW(Wide(pszFile).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    FdiFile* f = new (std::nothrow) FdiFile;
    if (!f) {
        CloseHandle(h);
        return -1;
    }
    f->h = h;
    try {
        f->buf.resize(kCabinetBuffer);
    } catch (const std::bad_alloc&) {
        delete f;
        CloseHandle(h);
        return -1;
    }
    f->data = f->buf.data();
    return reinterpret_cast<INT_PTR>(f);
}

FNREAD(FdiRead) {
    FdiFile* f = AsFile(hf);
    if (!f->data) {  // an output file, not read through the buffer
        DWORD got = 0;
        return ReadFile(f->h, pv, cb, &got, nullptr) ? got : static_cast<UINT>(-1);
    }
    char* out = static_cast<char*>(pv);
    UINT done = 0;
    while (done < cb) {
        if (f->bufPos == f->bufLen) {
            if (f->held) break;
            DWORD got = 0;
            if (!ReadFile(f->h, f->buf.data(), kCabinetBuffer, &got, nullptr))
                return static_cast<UINT>(-1);
            if (got == 0) break;
            f->bufStart += f->bufLen;
            f->bufLen = got;
            f->bufPos = 0;
        }
        UINT take = std::min<UINT>(cb - done, f->bufLen - f->bufPos);
        std::memcpy(out + done, f->data + f->bufPos, take);
        f->bufPos += take;
        done += take;
    }
    return done;
}

FNWRITE(FdiWrite) {
    FdiFile* f = AsFile(hf);
    Extraction* x = f->owner;
    DWORD put = 0;
    BOOL ok = WriteFile(f->h, pv, cb, &put, nullptr);
    if (!ok || put != cb) {
        // A short write without an error means there was no more room.
        DWORD err = ok ? ERROR_DISK_FULL : GetLastError();
        if (x) x->Fail("cannot write " + x->outPath + ": " + WindowsErrorText(err));
        return static_cast<UINT>(-1);
    }
    f->written += put;
    return put;
}

FNCLOSE(FdiClose) {
    FdiFile* f = AsFile(hf);
    BOOL ok = TRUE;
    if (f->h != INVALID_HANDLE_VALUE) ok = CloseHandle(f->h);
    f->h = INVALID_HANDLE_VALUE;
    if (!f->owner) delete f;
    return ok ? 0 : -1;
}

FNSEEK(FdiSeek) {
    FdiFile* f = AsFile(hf);
    if (!f->data) {
        DWORD method = seektype == SEEK_SET   ? FILE_BEGIN
                       : seektype == SEEK_CUR ? FILE_CURRENT
                                              : FILE_END;
        DWORD pos = SetFilePointer(f->h, dist, nullptr, method);
        if (pos == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return -1;
        return static_cast<__LONG32>(pos);
    }
    int64_t target = dist;
    if (seektype == SEEK_CUR) target += f->bufStart + f->bufPos;
    if (seektype == SEEK_END && f->held) {
        target += f->bufLen;
    } else if (seektype == SEEK_END) {
        LARGE_INTEGER size;
        if (!GetFileSizeEx(f->h, &size)) return -1;
        target += size.QuadPart;
    }
    if (target < 0 || target > 0x7FFFFFFF) return -1;
    if (target >= f->bufStart && target <= int64_t(f->bufStart) + f->bufLen) {
        f->bufPos = static_cast<uint32_t>(target - f->bufStart);
        return static_cast<__LONG32>(target);
    }
    if (f->held) return -1;  // past the end of what is held
    if (SetFilePointer(f->h, static_cast<LONG>(target), nullptr, FILE_BEGIN) ==
            INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
        return -1;
    f->bufStart = static_cast<uint32_t>(target);
    f->bufLen = f->bufPos = 0;
    return static_cast<__LONG32>(target);
}

INT_PTR CopyFileNotice(Extraction& x, const FDINOTIFICATION& n) {
    // Wine's cabinet.dll goes on to the next file after a failed close notice.
    if (!x.error.empty()) return -1;
    std::string name = n.psz1 ? n.psz1 : "";
    if (!IsFlatStoredName(name)) {
        x.Fail(x.cabinetPath + ": refused stored name \"" + name +
               "\": not a plain file name inside the destination folder");
        return -1;
    }
    std::string path;
    DWORD attrs = INVALID_FILE_ATTRIBUTES;
    if (!x.singleTarget.empty()) {
        // The file table was checked; cabinet.dll must see the same. The
        // target is new: CREATE_NEW below refuses one that is there.
        if (x.copies != 0 || !EqualsNoCase(name, x.singleName) ||
            static_cast<uint32_t>(n.cb) != x.singleSize) {
            x.Fail(x.cabinetPath + ": its file table reads differently on a second look");
            return -1;
        }
        path = x.singleTarget;
    } else {
        path = x.destFolder + name;
    }
    const std::wstring wpath = Wide(path);
    if (x.singleTarget.empty()) attrs = GetFileAttributesW(wpath.c_str());
    ++x.copies;
    if (attrs != INVALID_FILE_ATTRIBUTES) {
        if (attrs & FILE_ATTRIBUTE_DIRECTORY) {
            x.Fail("cannot replace " + path + ": it is a folder");
            return -1;
        }
        // Delete rather than overwrite: a read-only, hidden or system file goes
        // like any other, and a link is replaced, not written through.
        if (!SetFileAttributesW(wpath.c_str(), FILE_ATTRIBUTE_NORMAL) ||
            !DeleteFileW(wpath.c_str())) {
            x.Fail("cannot replace " + path + ": " + WindowsErrorText(GetLastError()));
            return -1;
        }
    }
    HANDLE h = CreateFileW(wpath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        x.Fail("cannot create " + path + ": " + WindowsErrorText(GetLastError()));
        return -1;
    }
    x.created = true;
    x.out.reset(new FdiFile);
    x.out->h = h;
    x.out->owner = &x;
    x.outPath = path;
    x.outWide = wpath;
    x.outSize = n.cb;
    return reinterpret_cast<INT_PTR>(x.out.get());
}

INT_PTR CloseFileNotice(Extraction& x, const FDINOTIFICATION& n) {
    if (!x.out || AsFile(n.hf) != x.out.get()) {
        x.Fail(x.cabinetPath + ": cabinet.dll closed a file it never opened");
        return FALSE;
    }
    // cabinet.dll sends this notice after a decoding error too; only a
    // complete file is kept.
    if (!x.error.empty() || x.out->written != x.outSize) {
        x.Fail(x.cabinetPath + ": damaged cabinet: \"" + std::string(n.psz1 ? n.psz1 : "") +
               "\" cannot be decompressed in full");
        x.DiscardOutput();
        return FALSE;
    }
    FILETIME local, utc;
    if (DosDateTimeToFileTime(n.date, n.time, &local) && LocalFileTimeToFileTime(&local, &utc) &&
        !SetFileTime(x.out->h, nullptr, &utc, &utc)) {
        x.Fail("cannot set the date of " + x.outPath + ": " + WindowsErrorText(GetLastError()));
        x.DiscardOutput();
        return FALSE;
    }
    HANDLE h = x.out->h;
    x.out->h = INVALID_HANDLE_VALUE;
    if (!CloseHandle(h)) {
        x.Fail("cannot write " + x.outPath + ": " + WindowsErrorText(GetLastError()));
        x.DiscardOutput();
        return FALSE;
    }
    // Last, since a read-only file cannot be written. A new file has the
    // archive attribute already.
    DWORD attrs = n.attribs & kCabAttrFileMask;
    if (attrs != FILE_ATTRIBUTE_ARCHIVE &&
        !SetFileAttributesW(x.outWide.c_str(), attrs ? attrs : FILE_ATTRIBUTE_NORMAL)) {
        x.Fail("cannot set the attributes of " + x.outPath + ": " +
               WindowsErrorText(GetLastError()));
        x.DiscardOutput();
        return FALSE;
    }
    x.out.reset();
    return TRUE;
}

FNFDINOTIFY(FdiNotify) {
    Extraction& x = *static_cast<Extraction*>(pfdin->pv);
    try {
        switch (fdint) {
            case fdintCABINET_INFO:
                return 0;
            case fdintCOPY_FILE:
                return CopyFileNotice(x, *pfdin);
            case fdintCLOSE_FILE_INFO:
                return CloseFileNotice(x, *pfdin);
            case fdintPARTIAL_FILE:
            case fdintNEXT_CABINET:
                x.Fail(x.cabinetPath + ": a file continues in another cabinet of its set");
                return -1;
            default:
                return 0;
        }
    } catch (const std::exception& e) {  // nothing may unwind through cabinet.dll
        x.Fail(x.cabinetPath + ": " + e.what());
        return -1;
    }
}

std::string FdiErrorText(int oper) {
    switch (oper) {
        case FDIERROR_CABINET_NOT_FOUND:
            return "cannot open the cabinet";
        case FDIERROR_NOT_A_CABINET:
            return "not a cabinet";
        case FDIERROR_UNKNOWN_CABINET_VERSION:
            return "not a cabinet of a known version";
        case FDIERROR_CORRUPT_CABINET:
            return "damaged cabinet";
        case FDIERROR_ALLOC_FAIL:
            return "out of memory";
        case FDIERROR_BAD_COMPR_TYPE:
            return "damaged cabinet: unknown compression method";
        case FDIERROR_MDI_FAIL:
            return "damaged cabinet: the data cannot be decompressed";
        case FDIERROR_TARGET_FILE:
            return "cannot write a file";
        case FDIERROR_RESERVE_MISMATCH:
            return "damaged cabinet: its reserved sizes do not match";
        case FDIERROR_WRONG_CABINET:
            return "wrong cabinet of a set";
        case FDIERROR_USER_ABORT:
            return "extraction stopped";
        default:
            return "cabinet.dll error " + std::to_string(oper);
    }
}

// A file this extraction wrote, read-only or not.
void RemoveWritten(const std::string& path) {
    const std::wstring w = Wide(path);
    SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(w.c_str());
}

void RefuseContinuedFiles(const CabinetDirectory& dir, const std::string& cabinetPath) {
    for (const CabinetFileEntry& e : dir.files) {
        if (e.folder >= 0xFFFD)
            throw CabinetError(cabinetPath + ": \"" + e.name +
                               "\" continues in another cabinet of its set");
    }
}

// The directory of a cabinet file, opened by its wide name: the shared
// reader's fopen would take the name in the ANSI code page.
CabinetDirectory ReadDirectory(const std::string& path) {
    return ReadOpenedCabinetDirectory(_wfopen(Wide(path).c_str(), L"rb"), path);
}

// Runs FDICopy over the cabinet with the extraction's notices.
void Copy(Extraction& x, const std::string& cabinetPath) {
    x.cabinetPath = cabinetPath;
    // FDI wants the folder (with its separator) and the name apart.
    size_t cut = cabinetPath.find_last_of("\\/:");
    std::string folder = cut == std::string::npos ? "" : cabinetPath.substr(0, cut + 1);
    std::string name = cut == std::string::npos ? cabinetPath : cabinetPath.substr(cut + 1);

    ERF erf{};
    // cabinet.dll from the system folder only.
    auto create = SystemFunction<decltype(&FDICreate)>("cabinet.dll", "FDICreate");
    auto copy = SystemFunction<decltype(&FDICopy)>("cabinet.dll", "FDICopy");
    auto destroy = SystemFunction<decltype(&FDIDestroy)>("cabinet.dll", "FDIDestroy");
    if (!create || !copy || !destroy) throw CabinetError(cabinetPath + ": cannot load cabinet.dll");
    HFDI hfdi =
        create(FdiAlloc, FdiFree, FdiOpen, FdiRead, FdiWrite, FdiClose, FdiSeek, cpuUNKNOWN, &erf);
    if (!hfdi)
        throw CabinetError(cabinetPath +
                           ": cannot start cabinet.dll: " + FdiErrorText(erf.erfOper));
    BOOL ok = copy(hfdi, &name[0], &folder[0], 0, FdiNotify, nullptr, &x);
    destroy(hfdi);
    x.DiscardOutput();
    if (!x.error.empty()) throw CabinetError(x.error);
    if (!ok) throw CabinetError(cabinetPath + ": " + FdiErrorText(erf.erfOper));
}

class Win32CabinetReader : public CabinetReader {
public:
    void ExtractAll(const std::string& cabinetPath, const std::string& destFolder) override {
        CabinetDirectory dir = ReadDirectory(cabinetPath);
        CheckStoredNames(dir, cabinetPath);
        RefuseContinuedFiles(dir, cabinetPath);
        DWORD attrs = GetFileAttributesW(Wide(destFolder).c_str());
        if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY))
            throw CabinetError("destination folder " + destFolder + " does not exist");

        Extraction x;
        x.destFolder = destFolder;
        if (x.destFolder.empty() || (x.destFolder.back() != '\\' && x.destFolder.back() != '/'))
            x.destFolder += '\\';
        Copy(x, cabinetPath);
    }

    void ExtractSingle(const std::string& cabinetPath, const std::string& storedName,
                       const std::string& target, const CabinetSeen& seen) override {
        // The checks of ReadPayloadDirectory, on a file opened by its wide name.
        CabinetDirectory dir = seen.bytes ? ReadCabinetDirectory(*seen.bytes, cabinetPath)
                                          : ReadDirectory(cabinetPath);
        CheckStoredNames(dir, cabinetPath);
        CheckSingleFile(dir, storedName, cabinetPath);
        RefuseContinuedFiles(dir, cabinetPath);
        Extraction x;
        x.singleName = storedName;
        x.singleTarget = target;
        x.singleSize = dir.files[0].size;
        g_held = seen.bytes;
        g_heldPath = &cabinetPath;
        try {
            Copy(x, cabinetPath);
            g_held = nullptr;
        } catch (const CabinetError&) {
            g_held = nullptr;
            // The file this extraction made, if it got as far as that.
            if (x.created) RemoveWritten(target);
            throw;
        }
        if (x.copies != 1) throw CabinetError(cabinetPath + ": cabinet.dll gave no file");
    }
};

}  // namespace

std::unique_ptr<CabinetReader> MakeCabinetReader() {
    return std::make_unique<Win32CabinetReader>();
}

}  // namespace sk
