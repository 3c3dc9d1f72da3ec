#include "platform/headless_window.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/ascii.h"
#include "base/error.h"
#include "base/rich_text_limits.h"
#include "base/text_encoding.h"
#include "platform/bitmap_check.h"
#include "platform/window_keys.h"

namespace sk {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    c = LowerAscii(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Groups that hold no text of the document.
bool IsDestination(const std::string& word) {
    static const char* const kWords[] = {"fonttbl",
                                         "colortbl",
                                         "stylesheet",
                                         "info",
                                         "pict",
                                         "header",
                                         "headerl",
                                         "headerr",
                                         "footer",
                                         "footerl",
                                         "footerr",
                                         "object",
                                         "listtable",
                                         "listoverridetable",
                                         "rsidtbl",
                                         "generator",
                                         "fldinst",
                                         "themedata",
                                         "colorschememapping",
                                         "latentstyles",
                                         "datastore"};
    for (const char* w : kWords)
        if (word == w) return true;
    return false;
}

bool IsTextField(const HeadlessWindow::Control& c) {
    return c.Is(ControlKind::Edit) || c.Is(ControlKind::ComboEdit);
}
bool IsPressable(const HeadlessWindow::Control& c) {
    return c.Is(ControlKind::Button) || c.Is(ControlKind::CheckBox);
}

// The controls the dialog manager stops at on Tab (WS_TABSTOP).
bool IsTabStop(const HeadlessWindow::Control& c) {
    if (!c.row) return false;
    switch (c.row->kind) {
        case ControlKind::Button:
        case ControlKind::CheckBox:
        case ControlKind::Edit:
        case ControlKind::ComboList:
        case ControlKind::ComboEdit:
        case ControlKind::Memo:
        case ControlKind::RichEdit:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string RtfPlainText(const std::string& rtf) {
    struct Group {
        bool skip;
        int uc;  // the stand-ins that follow a \u character
    };
    std::vector<Group> groups{{false, 1}};
    std::string out;
    int standIns = 0;
    bool groupStart = false;
    auto emit = [&](char c) {
        if (groups.back().skip) return;
        if (standIns > 0) {
            --standIns;
            return;
        }
        out += c;
    };
    for (size_t i = 0; i < rtf.size();) {
        const char c = rtf[i++];
        const bool atStart = groupStart;
        groupStart = false;
        if (c == '{') {
            groups.push_back(groups.back());
            groupStart = true;
        } else if (c == '}') {
            if (groups.size() > 1) groups.pop_back();
            standIns = 0;
        } else if (c == '\r' || c == '\n') {
            // Line breaks of the file are no text.
        } else if (c != '\\') {
            emit(c);
        } else if (i < rtf.size() && !IsAsciiLetter(rtf[i])) {
            const char d = rtf[i++];
            if (d == '\'') {
                int hi = i < rtf.size() ? HexDigit(rtf[i]) : -1,
                    lo = i + 1 < rtf.size() ? HexDigit(rtf[i + 1]) : -1;
                if (hi >= 0 && lo >= 0) {
                    emit(static_cast<char>(hi * 16 + lo));
                    i += 2;
                }
            } else if (d == '*') {
                groups.back().skip = true;
            } else if (d == '~') {
                emit('\xA0');
            } else if (d == '_') {
                emit('-');
            } else if (d == '\r' || d == '\n') {
                emit('\n');
            } else if (d != '-') {
                emit(d);  // \\ \{ \}
            }
        } else {
            std::string word;
            while (i < rtf.size() && IsAsciiLetter(rtf[i])) word += rtf[i++];
            bool negative = i < rtf.size() && rtf[i] == '-';
            if (negative) ++i;
            long num = 0;
            bool hasNum = false;
            while (i < rtf.size() && IsDigit(rtf[i])) {
                // A number of any length: its value stops growing, nothing overflows.
                if (num < 100000000) num = num * 10 + (rtf[i] - '0');
                ++i;
                hasNum = true;
            }
            if (negative) num = -num;
            if (i < rtf.size() && rtf[i] == ' ') ++i;
            if (word == "bin" && hasNum && num > 0) {
                i += static_cast<size_t>(num);
            } else if (atStart && IsDestination(word)) {
                groups.back().skip = true;
            } else if (word == "par" || word == "line") {
                emit('\n');
            } else if (word == "tab") {
                emit('\t');
            } else if (word == "uc" && hasNum) {
                groups.back().uc = static_cast<int>(num);
            } else if (word == "u" && hasNum) {
                long u = num < 0 ? num + 65536 : num;
                emit(u < 128 ? static_cast<char>(u) : '?');
                standIns = groups.back().uc;
            }
        }
    }
    // Its bytes are of the document's code page (Windows-1252, as for \ansi).
    return Cp1252ToUtf8(out);
}

HeadlessWindow::HeadlessWindow() {
    controls_[kForm].Start(nullptr);
    for (const ControlSpec& s : WizardLayout()) {
        Control& c = controls_[s.name];
        c.Start(&s);
        c.parent = s.parent;
    }
}

const HeadlessWindow::Control& HeadlessWindow::Get(const std::string& name) const {
    auto it = controls_.find(name);
    if (it == controls_.end()) throw ProgramError("no control named " + name);
    return it->second;
}

HeadlessWindow::Control& HeadlessWindow::Mut(const std::string& name) {
    auto it = controls_.find(name);
    if (it == controls_.end()) throw ProgramError("no control named " + name);
    return it->second;
}

void HeadlessWindow::SetText(const std::string& name, const std::string& text) {
    Control& c = Mut(name);
    c.allSelected = false;
    c.SetText(text);
}

void HeadlessWindow::SetVisible(const std::string& name, bool v) {
    if (name == kForm) {
        if (v) return Show();
        Mut(name).visible = false;
        return;
    }
    Mut(name).visible = v;
    if (!v) MoveFocusOn();
}

void HeadlessWindow::SetEnabled(const std::string& name, bool v) {
    Mut(name).enabled = v;
    if (!v) MoveFocusOn();
}

void HeadlessWindow::SetSelected(const std::string& name, int index) {
    Control& c = Mut(name);
    if (!HasItems(c)) return;
    c.SetSelected(index);
    c.allSelected = false;
}

bool HeadlessWindow::CanFocus(const std::string& name) const {
    const Control* c = &Get(name);
    if (name == kForm) return c->visible && c->enabled;
    for (; c->row; c = &Get(c->parent))
        if (!c->visible || !c->enabled) return false;
    return true;
}

void HeadlessWindow::SetFocus(const std::string& name) {
    if (!CanFocus(name)) return;
    focus_ = name == kForm ? "" : name;
}

std::string HeadlessWindow::NextTabStop(const std::string& from) const {
    const std::vector<ControlSpec>& table = WizardLayout();
    size_t at = table.size();
    for (size_t i = 0; i < table.size(); ++i)
        if (from == table[i].name) at = i;
    for (size_t n = 1; n <= table.size(); ++n) {
        const ControlSpec& s = table[(at + n) % table.size()];
        if (IsTabStop(Get(s.name)) && CanFocus(s.name)) return s.name;
    }
    return "";
}

void HeadlessWindow::MoveFocusOn() {
    if (!focus_.empty() && !CanFocus(focus_)) focus_ = NextTabStop(focus_);
}

void HeadlessWindow::Click(const std::string& name) { Press(name, true); }

void HeadlessWindow::Press(const std::string& name, bool takeFocus) {
    if (name != kForm) {
        if (!CanFocus(name)) return;
        Control& c = Mut(name);
        if (c.Is(ControlKind::CheckBox)) c.checked = !c.checked;
        // A click on a button in sight takes the focus there, as the mouse
        // does; a key press leaves it.
        if (takeFocus && IsPressable(c) && shown_ && !closed_) focus_ = name;
    }
    if (events_) events_->OnClick(name);
}

void HeadlessWindow::LoadPicture(const std::string& name, const std::string& path) {
    Control& c = Mut(name);
    if (!c.Is(ControlKind::Image)) throw ProgramError(name + " is not an image");
    std::string bytes;
    if (!readFile || !readFile(path, &bytes)) throw PictureError("cannot open the picture " + path);
    if (!IsLoadableBitmap(bytes)) throw PictureError("not a readable bitmap: " + path);
    c.picture = path;
}

void HeadlessWindow::LoadRichText(const std::string& name, const std::string& path) {
    Control& c = Mut(name);
    if (!c.Is(ControlKind::RichEdit)) throw ProgramError(name + " is not a rich edit");
    std::string bytes;
    if (!readFile || !readFile(path, &bytes)) throw FileError("cannot open " + path);
    c.richFile = path;
    c.rtf = bytes;
    c.plainRtf = !RichTextRefusal(bytes).empty();
    bytes.resize(std::min(bytes.size(), kRichTextMaxBytes));
    if (bytes.compare(0, 2, "{\\") == 0 || c.plainRtf) {
        c.text = LineFeeds(RtfPlainText(bytes));
    } else {
        // No RTF: the control shows the file's text, UTF-8 (marked or valid)
        // as it is, any other from the ANSI code page.
        if (StartsWithUtf8Bom(bytes))
            bytes.erase(0, 3);
        else if (!IsValidUtf8(bytes))
            bytes = Cp1252ToUtf8(bytes);
        c.text = LineFeeds(bytes);
    }
}

MsgAnswer HeadlessWindow::ShowMessage(const MessageBoxRequest& request) {
    messages_.push_back(request);
    if (onMessage) onMessage(request);
    if (!answers_.empty()) {
        MsgAnswer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    switch (request.buttons) {
        case MsgButtons::Ok:
        case MsgButtons::OkCancel:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
        case MsgButtons::YesNoNoAllYesAll:
            return MsgAnswer::Yes;
        case MsgButtons::RetryCancel:
            return MsgAnswer::Retry;
        case MsgButtons::AbortRetryIgnore:
            return MsgAnswer::Abort;
    }
    return MsgAnswer::Ok;
}

std::optional<std::string> HeadlessWindow::BrowseForFolder(const std::string& caption,
                                                           const std::string& startFolder) {
    folderRequests_.push_back({caption, startFolder});
    if (folders_.empty()) return std::nullopt;
    std::optional<std::string> choice = folders_.front();
    folders_.pop_front();
    return choice;
}

void HeadlessWindow::ProcessMessages() {
    if (onProcessMessages) onProcessMessages();
}

void HeadlessWindow::Show() {
    Control& form = Mut(kForm);
    if (form.visible) return;
    shown_ = true;
    form.visible = true;
    // Activation puts the focus back, or on the first control that takes it.
    if (focus_.empty() || !CanFocus(focus_)) focus_ = NextTabStop("");
    if (events_) events_->OnActivate();
}

void HeadlessWindow::Close() {
    if (closed_) return;
    if (events_ && !events_->OnCloseQuery()) return;
    if (events_) events_->OnClose();
    closed_ = true;
    Mut(kForm).visible = false;
}

// ---- a user's input ------------------------------------------------------------

void HeadlessWindow::UserClick(const std::string& name) {
    if (name == kForm || !CanFocus(name)) return;
    const Control& c = Get(name);
    if (IsPressable(c)) {
        focus_ = name;
        Click(name);
    } else if (IsTabStop(c)) {
        focus_ = name;
    }
}

void HeadlessWindow::UserType(const std::string& name, const std::string& text) {
    UserClick(name);
    if (focus_ != name) return;
    Mut(name).allSelected = true;
    if (text.empty()) return UserKey(kKeyBack);
    for (char k : text) UserKey(k);
}

void HeadlessWindow::UserPick(const std::string& name, int index) {
    if (!CanFocus(name)) return;
    Control& c = Mut(name);
    if (!HasItems(c) || index < 0 || index >= static_cast<int>(c.items.size())) return;
    focus_ = name;
    if (index == c.selected) return;
    SetSelected(name, index);
    if (!events_) return;
    if (IsCombo(c))
        events_->OnChange(name);
    else
        events_->OnClick(name);
}

void HeadlessWindow::UserKey(char key) {
    if (key == kKeyTab) {
        focus_ = NextTabStop(focus_);
        return;
    }
    KeyTarget t = RouteKey(key, focus_.empty() ? nullptr : Get(focus_).row);
    if (t.route == KeyRoute::Button) return Press(t.button, false);
    if (focus_.empty()) return;
    const Control& c = Get(focus_);
    if (IsPressable(c)) {
        if (key == ' ') Press(focus_, false);
        return;
    }
    if (!TakesKeyPress(c.row->kind)) return;
    const std::string name = focus_;
    // The handler's key is one character: the bytes of a letter beyond
    // ASCII (UTF-8) go to the field as typed, as on the real window.
    if (events_ && static_cast<unsigned char>(key) < 0x80) events_->OnKeyPress(name, key);
    if (key != 0) TypeInto(name, key);
}

// What a control does with a character that reached it.
void HeadlessWindow::TypeInto(const std::string& name, char key) {
    Control& c = Mut(name);
    const std::string before = c.text;
    if (c.Is(ControlKind::ComboList)) {
        // The list moves to the next item starting with the letter.
        if (static_cast<unsigned char>(key) < ' ' || c.items.empty()) return;
        int n = static_cast<int>(c.items.size());
        for (int step = 1; step <= n; ++step) {
            int i = ((c.selected < 0 ? -1 : c.selected) + step) % n;
            if (!c.items[i].empty() && LowerAscii(c.items[i][0]) == LowerAscii(key)) {
                if (i == c.selected) return;
                SetSelected(name, i);
                if (events_) events_->OnChange(name);
                return;
            }
        }
        return;
    }
    if (!IsTextField(c)) return;
    if (key == kKeyBack) {
        if (c.allSelected)
            c.text.clear();
        else if (!c.text.empty())
            c.text.pop_back();
    } else if (static_cast<unsigned char>(key) >= ' ') {
        if (c.allSelected) c.text.clear();
        c.text += key;
    } else {
        return;  // Enter and other control characters change no field
    }
    c.allSelected = false;
    if (IsCombo(c)) c.selected = -1;  // typed text is no choice from the list
    if (c.text != before && events_) events_->OnChange(name);
}

}  // namespace sk
