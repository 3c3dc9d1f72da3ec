#include "platform/win32/win32_shell_links.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <vector>

namespace sk {
namespace {

std::string Hex(HRESULT hr) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s = "0x";
    for (int shift = 28; shift >= 0; shift -= 4)
        s += digits[(static_cast<unsigned long>(hr) >> shift) & 0xF];
    return s;
}

bool Failed(HRESULT hr, const char* what, std::string* error) {
    if (SUCCEEDED(hr)) return false;
    if (error) *error = std::string(what) + " failed: " + Hex(hr);
    return true;
}

}  // namespace

bool Win32ShellLinks::Save(const ShellLinkSpec& fields, std::string* error) {
    IShellLinkA* link = nullptr;
    // __uuidof, not libuuid's CLSID_ShellLink: that one would bring 1.6 KB of
    // other GUIDs into the stub with it.
    // COM comes with the first shortcut, so that a run making none loads no
    // ole32; again on this thread it only counts, and the process's end
    // releases it.
    CoInitialize(nullptr);
    HRESULT hr = CoCreateInstance(__uuidof(ShellLink), nullptr, CLSCTX_INPROC_SERVER,
                                  __uuidof(IShellLinkA), reinterpret_cast<void**>(&link));
    if (Failed(hr, "CoCreateInstance", error)) return false;
    // The setters' results are not checked: only Save decides the outcome.
    link->SetArguments(fields.arguments.c_str());
    link->SetDescription(fields.description.c_str());
    link->SetPath(fields.target.c_str());
    if (!fields.workingFolder.empty()) link->SetWorkingDirectory(fields.workingFolder.c_str());
    if (!fields.iconFile.empty()) link->SetIconLocation(fields.iconFile.c_str(), fields.iconIndex);
    link->SetShowCmd(fields.showCommand);

    bool ok = false;
    IPersistFile* file = nullptr;
    hr = link->QueryInterface(__uuidof(IPersistFile), reinterpret_cast<void**>(&file));
    if (!Failed(hr, "QueryInterface(IPersistFile)", error)) {
        int n = MultiByteToWideChar(CP_ACP, 0, fields.linkPath.c_str(), -1, nullptr, 0);
        std::vector<wchar_t> wide(n > 0 ? n : 1, L'\0');
        if (n > 0) MultiByteToWideChar(CP_ACP, 0, fields.linkPath.c_str(), -1, wide.data(), n);
        ok = !Failed(file->Save(wide.data(), FALSE), "IPersistFile::Save", error);
        file->Release();
    }
    link->Release();
    return ok;
}

}  // namespace sk
