#include "platform/win32/win32_system.h"

#include <windows.h>

#include "platform/win32/win32_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// msvcrt's wide twin of the __getmainargs that the start-up code calls; the
// last argument points to its _startupinfo, a single int.
extern "C" int __cdecl __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int wildcards,
                                      int* startInfo);

namespace sk {
namespace {

// "what path (Windows error N)", built in one place: each caller would
// otherwise carry its own string building.
std::string LastError(const char* what, const std::string& path) {
    char code[32];
    wsprintfA(code, " (Windows error %lu)", GetLastError());
    std::string message = what;
    message += path;
    message += code;
    return message;
}

// Both file classes read and write through a 64 KB buffer: the core works
// in 2,048-byte blocks, and each system call costs far more than the copy
// (under Wine a round trip to its server).
constexpr size_t kFileBuffer = 64 * 1024;

class Win32Input : public InputFile {
public:
    Win32Input(HANDLE h, std::string path) : h_(h), path_(std::move(path)), buf_(kFileBuffer) {}
    ~Win32Input() override { CloseHandle(h_); }
    int64_t Size() override {
        LARGE_INTEGER li;
        return GetFileSizeEx(h_, &li) ? li.QuadPart : 0;
    }
    void Seek(int64_t off) override {
        LARGE_INTEGER li;
        li.QuadPart = off;
        if (!SetFilePointerEx(h_, li, nullptr, FILE_BEGIN))
            throw FileError(LastError("cannot seek in ", path_));
        pos_ = end_ = 0;
    }
    size_t Read(void* buf, size_t n) override {
        char* out = static_cast<char*>(buf);
        size_t done = 0;
        while (done < n) {
            if (pos_ == end_) {
                // A large read goes straight through; a small one fills the buffer.
                if (n - done >= buf_.size()) return done + ReadDirect(out + done, n - done);
                pos_ = 0;
                end_ = ReadDirect(buf_.data(), buf_.size());
                if (end_ == 0) break;
            }
            size_t take = std::min(n - done, end_ - pos_);
            std::memcpy(out + done, buf_.data() + pos_, take);
            pos_ += take;
            done += take;
        }
        return done;
    }

private:
    size_t ReadDirect(char* buf, size_t n) {
        DWORD got = 0;
        if (!ReadFile(h_, buf, static_cast<DWORD>(n), &got, nullptr))
            throw FileError(LastError("cannot read ", path_));
        return got;
    }
    HANDLE h_;
    std::string path_;
    std::vector<char> buf_;
    size_t pos_ = 0, end_ = 0;
};

class Win32Output : public OutputFile {
public:
    // oldSize: the length of the file written over, whose rest is cut at
    // Rewind or Close; 0 for a new or emptied file.
    Win32Output(HANDLE h, std::string path, int64_t oldSize = 0)
        : h_(h), path_(std::move(path)), oldSize_(oldSize) {
        buf_.reserve(kFileBuffer);
    }
    ~Win32Output() override {
        // A file given up half way: its buffered rest is of no use.
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    void Write(const void* buf, size_t n) override {
        const char* in = static_cast<const char*>(buf);
        if (buf_.size() + n > kFileBuffer) Flush();
        if (n >= kFileBuffer) {
            WriteDirect(in, n);
        } else {
            buf_.insert(buf_.end(), in, in + n);
        }
    }
    void SetSize(int64_t size) override {
        Flush();
        LARGE_INTEGER li;
        li.QuadPart = size;
        if (!SetFilePointerEx(h_, li, nullptr, FILE_BEGIN) || !SetEndOfFile(h_))
            throw FileError(LastError("cannot set the size of ", path_));
        written_ = oldSize_ = size;  // writing goes on from there
    }
    void Rewind() override {
        Flush();
        // Written from the start: the end of the file is where writing stopped.
        LARGE_INTEGER zero;
        zero.QuadPart = 0;
        if ((written_ < oldSize_ && !SetEndOfFile(h_)) ||
            !SetFilePointerEx(h_, zero, nullptr, FILE_BEGIN))
            throw FileError(LastError("cannot write ", path_));
        oldSize_ = written_;
        written_ = 0;
    }
    void Close() override {
        Rewind();
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        if (!CloseHandle(h)) throw FileError(LastError("cannot write ", path_));
    }
    void Flush() override {
        if (buf_.empty()) return;
        WriteDirect(buf_.data(), buf_.size());
        buf_.clear();
    }

private:
    void WriteDirect(const char* buf, size_t n) {
        DWORD done = 0;
        if (!WriteFile(h_, buf, static_cast<DWORD>(n), &done, nullptr) || done != n)
            throw FileError(LastError("cannot write ", path_));
        written_ += static_cast<int64_t>(n);
    }
    HANDLE h_;
    std::string path_;
    int64_t oldSize_, written_ = 0;
    std::vector<char> buf_;
};

}  // namespace

std::string Win32FileSystem::TempPath() {
    wchar_t buf[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, buf);
    return n && n <= MAX_PATH ? Utf8(buf, static_cast<int>(n)) : std::string();
}

std::string Win32FileSystem::ProgramPath() {
    wchar_t buf[MAX_PATH + 1];
    DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH + 1);
    return n && n <= MAX_PATH ? Utf8(buf, static_cast<int>(n)) : std::string();
}

bool Win32FileSystem::FileExists(const std::string& path) {
    DWORD a = GetFileAttributesW(Wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::FolderExists(const std::string& path) {
    DWORD a = GetFileAttributesW(Wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::CreateFolder(const std::string& path) {
    return CreateDirectoryW(Wide(path).c_str(), nullptr) != 0;
}
bool Win32FileSystem::RemoveFolder(const std::string& path) {
    return RemoveDirectoryW(Wide(path).c_str()) != 0;
}
bool Win32FileSystem::RemoveFile(const std::string& path) {
    return DeleteFileW(Wide(path).c_str()) != 0;
}

bool Win32FileSystem::MakeWritable(const std::string& path) {
    const std::wstring w = Wide(path);
    DWORD a = GetFileAttributesW(w.c_str());
    return a != INVALID_FILE_ATTRIBUTES &&
           SetFileAttributesW(w.c_str(), a & ~FILE_ATTRIBUTE_READONLY);
}

std::vector<DirEntry> Win32FileSystem::List(const std::string& pattern) {
    std::vector<DirEntry> out;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(Wide(pattern).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return out;
    do {
        std::string n = Utf8(fd.cFileName);
        if (n == "." || n == "..") continue;
        out.push_back(DirEntry{n, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return out;
}

std::unique_ptr<InputFile> Win32FileSystem::OpenRead(const std::string& path) {
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw FileError(LastError("cannot open ", path));
    return std::unique_ptr<InputFile>(new Win32Input(h, path));
}

std::unique_ptr<OutputFile> Win32FileSystem::Create(const std::string& path) {
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw FileError(LastError("cannot create ", path));
    return std::unique_ptr<OutputFile>(new Win32Output(h, path));
}

std::unique_ptr<OutputFile> Win32FileSystem::Rewrite(const std::string& path) {
    // Readers welcome: the cabinet reader opens the file by name while it is held.
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw FileError(LastError("cannot create ", path));
    return std::unique_ptr<OutputFile>(new Win32Output(h, path, 0));
}

std::unique_ptr<OutputFile> Win32FileSystem::CreateNew(const std::string& path) {
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw FileError(LastError("cannot create ", path));
    return std::unique_ptr<OutputFile>(new Win32Output(h, path, 0));
}

bool Win32FileSystem::CopyFileReplacing(const std::string& from, const std::string& to) {
    return CopyFileW(Wide(from).c_str(), Wide(to).c_str(), FALSE) != 0;
}

bool Win32FileSystem::MoveReplacing(const std::string& from, const std::string& to) {
    // A move does not replace a read-only file: the attribute goes first and
    // comes back when the move fails.
    const std::wstring wfrom = Wide(from), wto = Wide(to);
    const DWORD attrs = GetFileAttributesW(wto.c_str());
    const bool exists = attrs != INVALID_FILE_ATTRIBUTES;
    const DWORD writable = attrs & ~FILE_ATTRIBUTE_READONLY;
    const bool cleared =
        exists && (attrs & FILE_ATTRIBUTE_READONLY) && !(attrs & FILE_ATTRIBUTE_DIRECTORY) &&
        SetFileAttributesW(wto.c_str(), writable ? writable : FILE_ATTRIBUTE_NORMAL);
    if (MoveFileExW(wfrom.c_str(), wto.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // Windows 9x has no replacing move: delete, then move.
    if (GetLastError() == ERROR_CALL_NOT_IMPLEMENTED && (!exists || DeleteFileW(wto.c_str())) &&
        MoveFileW(wfrom.c_str(), wto.c_str()))
        return true;
    if (cleared) SetFileAttributesW(wto.c_str(), attrs);
    return false;
}

std::string Win32FileSystem::LastErrorText() {
    const DWORD code = GetLastError();
    wchar_t text[512];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             code, 0, text, 512, nullptr);
    // One line: the system ends its texts with a line break.
    while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L' ')) --n;
    char number[32];
    wsprintfA(number, "(error %lu)", code);
    return n ? Utf8(text, static_cast<int>(n)) + " " + number : std::string(number);
}

bool Win32Fonts::AddFont(const std::string& path) {
    return AddFontResourceW(Wide(path).c_str()) != 0;
}
bool Win32Fonts::RemoveFont(const std::string& path) {
    return RemoveFontResourceW(Wide(path).c_str()) != 0;
}

void Win32Fonts::BroadcastFontChange() {
    // A hung window elsewhere must not hang the setup.
    DWORD_PTR result;
    SendMessageTimeoutW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
}

int64_t Win32FileSystem::FreeSpace(const std::string& root) {
    using Ex = BOOL(WINAPI*)(LPCWSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    // Looked up: the first Windows 95 lacks it.
    auto ex = reinterpret_cast<Ex>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetDiskFreeSpaceExW")));
    if (!ex) return LegacyFreeSpace(root);
    ULARGE_INTEGER caller, total, free;
    if (!ex(Wide(root).c_str(), &caller, &total, &free)) return 0;
    return static_cast<int64_t>(caller.QuadPart);
}

std::vector<std::string> ProgramArguments() {
    int argc = 0, newMode = 0;
    wchar_t** argv = nullptr;
    wchar_t** env = nullptr;
    std::vector<std::string> out;
    if (__wgetmainargs(&argc, &argv, &env, 0, &newMode) < 0 || !argv) return out;
    for (int i = 1; i < argc; ++i) out.push_back(Utf8(argv[i]));
    return out;
}

int64_t LegacyFreeSpace(const std::string& root) {
    DWORD sectorsPerCluster, bytesPerSector, freeClusters, clusters;
    if (!GetDiskFreeSpaceW(Wide(root).c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                           &clusters))
        return 0;
    return static_cast<int64_t>(sectorsPerCluster) * bytesPerSector * freeClusters;
}

}  // namespace sk
