#include "script/list_lines.h"

#include "base/ascii.h"
#include "base/ini_file.h"

namespace sk {

bool ListLine::Parse(const std::string& value) {
    fields_ = SplitFields(value, "*?");
    return fields_.size() == form_.fields;
}

bool ListLine::Yes(size_t i) const { return IsYes(fields_[i]); }

std::string RegistryLine::Path() const {
    std::string path = Field(0);
    if (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

std::string RegistryLine::Root() const {
    const std::string path = Path();
    const size_t cut = path.find('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string RegistryLine::Subkey() const {
    const std::string path = Path();
    const size_t cut = path.find('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

RegistryType RegistryLine::Type() const {
    for (size_t i = 0; i < sizeof kRegistryTypeNames / sizeof kRegistryTypeNames[0]; ++i)
        if (EqualsNoCase(TypeText(), kRegistryTypeNames[i])) return static_cast<RegistryType>(i);
    return RegistryType::Unknown;
}

int32_t ShortcutLine::IconIndex() const {
    int32_t index = 0;
    return IniFile::ParseInteger(Field(6), &index) ? index : 0;
}

int ShortcutLine::ShowCommand() const {
    const std::string mode = UpperAscii(Field(7));
    if (mode == "MAXIMIZE") return 3;
    if (mode == "MINIMIZE") return 2;
    if (mode == "HIDE") return 0;
    return 1;
}

}  // namespace sk
