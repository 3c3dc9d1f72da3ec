// A stand-in for the programs a setup meets, for the Wine tests:
//   sk_probe.exe wait FILE [SECONDS]      runs until FILE exists (a program
//                                         that must be closed)
//   sk_probe.exe setdword KEY NAME VALUE  writes HKLM\KEY NAME (a prerequisite
//                                         installer), in this 32-bit program's view
//   sk_probe.exe delkey KEY               removes HKLM\KEY with its subkeys
//                                         (an uninstaller)
//   sk_probe.exe record FILE ...          writes its command line to FILE
//                                         (what the shell opened)
//   sk_probe.exe /stamp NAME              appends NAME and the moment this
//                                         process was created to stamps.log
//                                         beside it (the order of launches)
// Without arguments it runs the commands of probe.txt beside it, one per
// line with tab-separated arguments; every run is appended to probe.log
// there.
#include <windows.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string OwnFolder() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p(path, n);
    return p.substr(0, p.find_last_of('\\') + 1);
}

void Append(const std::string& file, const std::string& line) {
    if (FILE* f = std::fopen(file.c_str(), "ab")) {
        std::fprintf(f, "%s\r\n", line.c_str());
        std::fclose(f);
    }
}

int Run(const std::vector<std::string>& a) {
    if (a.empty()) return 2;
    if (a[0] == "wait" && a.size() >= 2) {
        int secs = a.size() >= 3 ? std::atoi(a[2].c_str()) : 120;
        for (int i = 0; i < secs * 10; ++i) {
            if (GetFileAttributesA(a[1].c_str()) != INVALID_FILE_ATTRIBUTES) return 0;
            Sleep(100);
        }
        return 1;
    }
    if (a[0] == "setdword" && a.size() == 4) {
        HKEY k;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, a[1].c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &k, nullptr))
            return 1;
        DWORD v = static_cast<DWORD>(std::strtoul(a[3].c_str(), nullptr, 10));
        LONG rc =
            RegSetValueExA(k, a[2].c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), sizeof v);
        RegCloseKey(k);
        return rc == ERROR_SUCCESS ? 0 : 1;
    }
    if (a[0] == "delkey" && a.size() == 2)
        return SHDeleteKeyA(HKEY_LOCAL_MACHINE, a[1].c_str()) == ERROR_SUCCESS ? 0 : 1;
    if (a[0] == "/stamp" && a.size() == 2) {
        // The creation time is taken when the parent creates the process,
        // so it orders launches that then start up at their own pace.
        FILETIME created, ended, kernel, user;
        if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 1;
        unsigned long long t =
            (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
        Append(OwnFolder() + "stamps.log", a[1] + " " + std::to_string(t));
        return 0;
    }
    if (a[0] == "record" && a.size() >= 2) {
        DeleteFileA(a[1].c_str());
        Append(a[1], GetCommandLineA());
        return 0;
    }
    return 2;
}

std::vector<std::string> Split(const std::string& line, char sep) {
    std::vector<std::string> out;
    size_t pos = 0;
    for (;;) {
        size_t cut = line.find(sep, pos);
        out.push_back(line.substr(pos, cut - pos));
        if (cut == std::string::npos) return out;
        pos = cut + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = OwnFolder();
    Append(folder + "probe.log", GetCommandLineA());
    if (argc > 1) return Run(std::vector<std::string>(argv + 1, argv + argc));
    FILE* f = std::fopen((folder + "probe.txt").c_str(), "rb");
    if (!f) return 0;
    std::string text;
    char buf[512];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    int rc = 0;
    for (std::string line : Split(text, '\n')) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) rc |= Run(Split(line, '\t'));
    }
    return rc;
}
