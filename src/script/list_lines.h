// The lines of [Registry], [INI] and [Shortcuts] as the run reads them: each
// split into its fields in one place and read through named accessors. The
// builder's checker reads them through the same ones, so that the two agree
// on what each field is. The texts keep their variables: the run expands
// them where it uses them. (The fields stay in the split list and are named
// by their place, not copied into members: the stub pays for every copy.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sk {

// A list line's form: how many fields the run takes (a line with any other
// count is passed over) and their names, for messages.
struct ListLineForm {
    size_t fields;
    const char* names;
};

constexpr ListLineForm kRegistryForm = {6, "key*?name*?type*?data*?overwrite*?uninstall"};
constexpr ListLineForm kIniForm = {6, "file*?section*?key*?value*?overwrite*?uninstall"};
constexpr ListLineForm kShortcutForm = {
    8, "shortcut*?target*?description*?arguments*?folder*?icon*?index*?show mode"};

// The value types the run writes; any other type writes nothing.
enum class RegistryType { Sz, ExpandSz, Dword, Binary, Unknown };

// Their names as scripts write them (any letter case is taken), in the
// order of RegistryType.
inline constexpr const char* kRegistryTypeNames[] = {"REG_SZ", "REG_EXPAND_SZ", "REG_DWORD",
                                                     "REG_BINARY"};

// The fields of one line of a form.
class ListLine {
public:
    // False when the value does not have the form's number of fields; the
    // accessors of the kinds below are then not to be called.
    bool Parse(const std::string& value);
    const ListLineForm& Form() const { return form_; }
    size_t FieldCount() const { return fields_.size(); }

protected:
    explicit ListLine(const ListLineForm& form) : form_(form) {}
    const std::string& Field(size_t i) const { return fields_[i]; }
    bool Yes(size_t i) const;

private:
    const ListLineForm& form_;
    std::vector<std::string> fields_;
};

class RegistryLine : public ListLine {
public:
    RegistryLine() : ListLine(kRegistryForm) {}
    // The key up to its first backslash, as written ("" when it has none,
    // which the run takes as HKEY_CURRENT_USER), and the rest (the whole key
    // when it has no backslash); one trailing backslash is dropped first.
    std::string Root() const;
    std::string Subkey() const;
    const std::string& Name() const { return Field(1); }
    const std::string& TypeText() const { return Field(2); }  // as written
    RegistryType Type() const;
    const std::string& Data() const { return Field(3); }
    bool Overwrite() const { return Yes(4); }
    bool Uninstall() const { return Yes(5); }

private:
    std::string Path() const;
};

class IniLine : public ListLine {
public:
    IniLine() : ListLine(kIniForm) {}
    const std::string& File() const { return Field(0); }
    const std::string& Section() const { return Field(1); }
    const std::string& Key() const { return Field(2); }
    const std::string& Value() const { return Field(3); }
    bool Overwrite() const { return Yes(4); }
    bool Uninstall() const { return Yes(5); }
};

class ShortcutLine : public ListLine {
public:
    ShortcutLine() : ListLine(kShortcutForm) {}
    const std::string& Link() const { return Field(0); }
    const std::string& Target() const { return Field(1); }
    const std::string& Description() const { return Field(2); }
    const std::string& Arguments() const { return Field(3); }
    const std::string& Folder() const { return Field(4); }
    const std::string& Icon() const { return Field(5); }
    int32_t IconIndex() const;  // 0 for a field that is no number
    int ShowCommand() const;    // SW_ number: Maximize 3, Minimize 2, Hide 0, any other text 1
};

}  // namespace sk
