// Runs start-up on the real window with a package given on the command line
// (as if it were the running program) and prints what the package's font
// did to the system and to the controls:
//   sk_startup_font.exe PACKAGE
#include <windows.h>

#include <cstdio>

#include "app/win32_backends.h"
#include "platform/win32/win32_window.h"
#include "completion/finish_actions.h"
#include "wizard/form.h"

namespace {

class PackageFiles : public sk::Win32FileSystem {
public:
    explicit PackageFiles(std::string package) : package_(std::move(package)) {}
    std::string ProgramPath() override { return package_; }

private:
    std::string package_;
};

int CALLBACK FoundFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool FaceInstalled(const char* face) {
    LOGFONTA lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExA(dc, &lf, FoundFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

void PrintFont(sk::Win32Window& w, const char* name) {
    HWND h = w.Handle(name);
    HFONT f = reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0));
    LOGFONTA lf = {};
    GetObjectA(f, sizeof lf, &lf);
    // The face the font really got, not only the one it asked for.
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, f);
    char real[LF_FACESIZE] = {};
    GetTextFaceA(dc, sizeof real, real);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    std::printf("%s face=%s real=%s height=%ld bold=%d charset=%d\n", name, lf.lfFaceName, real,
                lf.lfHeight, lf.lfWeight >= FW_BOLD ? 1 : 0, lf.lfCharSet);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    PackageFiles files(argv[1]);
    sk::Win32Backends backends;
    sk::Win32Window window;
    sk::TForm1 form(backends.With(files, window));
    try {
        form.FormCreate();
    } catch (const sk::ProcessExit& e) {
        std::printf("ended %d\n", e.code);
        return 1;
    }
    const std::string& dir = form.context().state.workDir;
    for (const sk::DirEntry& e : files.List(dir + "\\*.ttf"))
        std::printf("listed %s\n", e.name.c_str());
    const std::string& font = form.context().state.fontFile;  // empty when no font was added
    std::printf("fontFile %s\n", font.empty() ? "" : font.substr(dir.size() + 1).c_str());
    std::printf("installed SkFaceAlpha=%d SkFaceBeta=%d\n", FaceInstalled("SkFaceAlpha"),
                FaceInstalled("SkFaceBeta"));
    for (const char* c : {"BtnNext", "Label1", "Text1", "BtnCancel", "Label2"})
        PrintFont(window, c);
    // What closing the window runs once the close is granted.
    sk::RunFinishActions(form.context());
    std::printf("after close SkFaceAlpha=%d SkFaceBeta=%d work folder left=%d\n",
                FaceInstalled("SkFaceAlpha"), FaceInstalled("SkFaceBeta"),
                files.FolderExists(dir) ? 1 : 0);
    return 0;
}
