#include "startup/unpacking.h"

#include <vector>

#include "base/ini_file.h"
#include "base/package_layout.h"
#include "setup/work_folder.h"
#include "platform/system.h"
#include "base/control_names.h"
#include "platform/window_model.h"
#include "platform/cabinet_reader.h"
#include <memory>

namespace sk {
namespace {

constexpr size_t kCopyBlock = 2048;

class FileByteSource : public ByteSource {
public:
    explicit FileByteSource(InputFile& f) : f_(f), size_(f.Size()) {}
    int64_t Size() const override { return size_; }
    bool ReadAt(int64_t offset, void* buf, size_t n) override { return f_.ReadAt(offset, buf, n); }

private:
    InputFile& f_;
    int64_t size_;
};

class UnpackError : public Error {
public:
    using Error::Error;
};

// Copies the setup-data cabinet in blocks of 2,048 bytes through one buffer,
// reading on while the total has not passed C and the blocks come full, then
// cuts the copy to exactly C bytes.
void CopySetupCabinet(InputFile& package, int64_t from, int32_t c, OutputFile& copy) {
    std::vector<char> buf(kCopyBlock);
    package.Seek(from);
    int64_t total = 0;
    size_t n;
    do {
        n = package.Read(buf.data(), kCopyBlock);
        copy.Write(buf.data(), n);
        total += static_cast<int64_t>(n);
    } while (total <= c && n == kCopyBlock);
    // A package that ends inside the cabinet is damaged; padding the copy
    // out to C bytes would only hide it.
    if (total < c) Raise<UnpackError>("the package ends inside the setup-data cabinet");
    copy.SetSize(c);
    copy.Close();
}

}  // namespace

void UnpackSetupData(SetupContext& ctx) {
    SetupState& s = ctx.state;
    FileSystem& fs = ctx.platform.files;
    WindowModel& w = ctx.platform.window;
    s.wizard.pendingFirstPage = true;
    SeedRandomDigits(ctx);
    s.workDir = DrawWorkFolderName(ctx);
    s.stageCode = 1;
    std::unique_ptr<InputFile> package;
    try {
        package = fs.OpenRead(fs.ProgramPath());
        FileByteSource src(*package);
        int32_t n = 0;
        int64_t trailerPos = 0;
        if (!FindPackageTrailer(src, &n, &trailerPos)) Raise<UnpackError>("no package trailer");
        char digits[kTenDigits];
        int32_t c = 0;
        if (int64_t(n) + kTenDigits > trailerPos || !src.ReadAt(n, digits, sizeof digits) ||
            !ParseTenDigits(digits, &c))
            Raise<UnpackError>("no size prefix");
        const int64_t dataAt = int64_t(n) + kTenDigits;
        if (dataAt + c > src.Size())
            Raise<UnpackError>("the setup-data cabinet runs past the end of the file");
        CreateWorkFolder(ctx);
        {
            auto copy = fs.Create(s.workDir + "\\qssetup.cab");
            CopySetupCabinet(*package, dataAt, c, *copy);
        }
        s.packagePos = static_cast<int32_t>(dataAt + c);
        w.ProcessMessages();
        ctx.platform.cabinets.ExtractAll(s.workDir + "\\qssetup.cab", s.workDir);
        // Setup data without a script would run as a setup of nothing.
        if (!fs.FileExists(s.workDir + "\\" + kSetupScriptName))
            Raise<UnpackError>("no setup script");
        s.stageCode = 2;
        w.ProcessMessages();
        w.LoadPicture(ctl::Image1, s.workDir + "\\qswizard.bmp");
        w.LoadPicture(ctl::Image2, s.workDir + "\\qsheader.bmp");
        s.stageCode = 3;
        LoadSetupFont(ctx);
    } catch (const Error&) {
        ReportDamagedPackage(ctx, s.stageCode);
    }
}

void LoadSetupFont(SetupContext& ctx) {
    SetupState& s = ctx.state;
    FileSystem& fs = ctx.platform.files;
    WindowModel& w = ctx.platform.window;
    s.fontFile.clear();
    for (const DirEntry& e : fs.List(s.workDir + "\\*.ttf"))
        if (!e.isFolder) s.fontFile = s.workDir + "\\" + e.name;
    if (!s.fontFile.empty() && fs.FileExists(s.fontFile)) {
        try {
            // A file that is no font leaves the design face: a face the
            // system does not have would be substituted by any other.
            if (ctx.platform.fonts.AddFont(s.fontFile)) {
                ctx.platform.fonts.BroadcastFontChange();
                w.ProcessMessages();
                // The file is named after its face.
                std::string name = s.fontFile.substr(s.workDir.size() + 1);
                std::string face = name.substr(0, name.size() - 4);
                for (const char* c : {kForm, ctl::Label1, ctl::Text1}) {
                    FontSpec f = w.Font(c);
                    f.face = face;
                    w.SetFont(c, f);
                }
            } else {
                s.fontFile.clear();  // nothing to remove at the finish
            }
        } catch (const Error&) {
        }
    }
    std::string fontIni = s.workDir + "\\font.ini";
    if (fs.FileExists(fontIni)) {
        try {
            std::string text;
            if (!ReadTextFile(fs, ctx.platform.system, fontIni, &text)) return;
            IniFile ini = IniFile::Parse(text);
            FontSpec form = w.Font(kForm), label1 = w.Font(ctl::Label1), text1 = w.Font(ctl::Text1);
            form.points = ini.ReadInteger("Font", "TextSize", 8);
            w.SetFont(kForm, form);
            label1.points = ini.ReadInteger("Font", "HeaderSize", 10);
            w.SetFont(ctl::Label1, label1);
            text1.points = form.points;
            w.SetFont(ctl::Text1, text1);
            form.charset = ini.ReadInteger("Font", "Charset", 1) & 0xFF;
            w.SetFont(kForm, form);
            label1.charset = form.charset;
            w.SetFont(ctl::Label1, label1);
            text1.charset = form.charset;
            w.SetFont(ctl::Text1, text1);
            FontSpec cancel = w.Font(ctl::BtnCancel);
            cancel.charset = ini.ReadInteger("Font", "Charset", 1) & 0xFF;
            w.SetFont(ctl::BtnCancel, cancel);
        } catch (const Error&) {
        }
    }
}

}  // namespace sk
