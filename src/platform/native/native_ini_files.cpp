#include "platform/native/native_ini_files.h"

#include "base/ini_document.h"
#include "base/ini_file.h"

namespace sk {
namespace {

bool ReadAll(FileSystem& fs, const std::string& path, std::string* text) {
    try {
        std::unique_ptr<InputFile> f = fs.OpenRead(path);
        text->assign(static_cast<size_t>(f->Size()), '\0');
        return text->empty() || f->ReadAt(0, &(*text)[0], text->size());
    } catch (const FileError&) {
        return false;
    }
}

bool WriteAll(FileSystem& fs, const std::string& path, const std::string& text) {
    try {
        std::unique_ptr<OutputFile> f = fs.Create(path);
        f->Write(text.data(), text.size());
        f->Close();
    } catch (const FileError&) {
        return false;
    }
    return true;
}

IniDocument Load(FileSystem& fs, const std::string& path) {
    std::string text;
    if (!fs.FileExists(path) || !ReadAll(fs, path, &text)) return IniDocument();
    return IniDocument::Parse(text);
}

}  // namespace

std::string NativeIniFiles::ReadValue(const std::string& path, const std::string& section,
                                      const std::string& key, const std::string& def) {
    return Load(fs_, path).Get(section, key, def);
}

std::vector<std::string> NativeIniFiles::SectionKeys(const std::string& path,
                                                     const std::string& section) {
    return Load(fs_, path).Keys(section);
}

bool NativeIniFiles::WriteValue(const std::string& path, const std::string& section,
                                const std::string& key, const std::string& value) {
    std::string text;
    // An existing file that cannot be read must not be replaced by one key.
    if (fs_.FileExists(path) && !ReadAll(fs_, path, &text)) return false;
    IniDocument doc = IniDocument::Parse(text);
    // A replaced key keeps its spelling in the file, as the profile functions do.
    std::string name = key;
    for (const std::string& k : doc.Keys(section)) {
        if (EqualsNoCase(k, key)) {
            name = k;
            break;
        }
    }
    doc.Set(section, name, value);
    return WriteAll(fs_, path, doc.Text());
}

template <typename Change>
bool NativeIniFiles::Edit(const std::string& path, Change change) {
    // Nothing to take out of a file that is not there.
    if (!fs_.FileExists(path)) return true;
    std::string text;
    if (!ReadAll(fs_, path, &text)) return false;
    IniDocument doc = IniDocument::Parse(text);
    if (!change(doc)) return true;
    return WriteAll(fs_, path, doc.Text());
}

bool NativeIniFiles::DeleteKey(const std::string& path, const std::string& section,
                               const std::string& key) {
    return Edit(path, [&](IniDocument& doc) { return doc.Remove(section, key); });
}

bool NativeIniFiles::DeleteSection(const std::string& path, const std::string& section) {
    return Edit(path, [&](IniDocument& doc) { return doc.RemoveSection(section); });
}

}  // namespace sk
