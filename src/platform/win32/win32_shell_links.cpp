#include "platform/win32/win32_shell_links.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include "platform/win32/win32_text.h"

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
    IShellLinkW* link = nullptr;
    // __uuidof, not libuuid's CLSID_ShellLink: that one would bring 1.6 KB of
    // other GUIDs into the stub with it.
    // COM comes with the first shortcut, so that a run making none loads no
    // ole32; again on this thread it only counts, and the process's end
    // releases it.
    CoInitialize(nullptr);
    HRESULT hr = CoCreateInstance(__uuidof(ShellLink), nullptr, CLSCTX_INPROC_SERVER,
                                  __uuidof(IShellLinkW), reinterpret_cast<void**>(&link));
    if (Failed(hr, "CoCreateInstance", error)) return false;
    // The setters' results are not checked: only Save decides the outcome.
    link->SetArguments(Wide(fields.arguments).c_str());
    link->SetDescription(Wide(fields.description).c_str());
    link->SetPath(Wide(fields.target).c_str());
    if (!fields.workingFolder.empty())
        link->SetWorkingDirectory(Wide(fields.workingFolder).c_str());
    if (!fields.iconFile.empty())
        link->SetIconLocation(Wide(fields.iconFile).c_str(), fields.iconIndex);
    link->SetShowCmd(fields.showCommand);

    bool ok = false;
    IPersistFile* file = nullptr;
    hr = link->QueryInterface(__uuidof(IPersistFile), reinterpret_cast<void**>(&file));
    if (!Failed(hr, "QueryInterface(IPersistFile)", error)) {
        ok = !Failed(file->Save(Wide(fields.linkPath).c_str(), FALSE), "IPersistFile::Save", error);
        file->Release();
    }
    link->Release();
    return ok;
}

}  // namespace sk
