#include "platform/headless_window.h"

#include <cstdint>
#include <cstring>
#include "base/error.h"

#include "base/window_layout.h"

namespace sk {

namespace {

const char* KindName(ControlKind k) {
    switch (k) {
        case ControlKind::Panel: return "Panel";
        case ControlKind::Image: return "Image";
        case ControlKind::Label: return "Label";
        case ControlKind::Button: return "Button";
        case ControlKind::CheckBox: return "CheckBox";
        case ControlKind::RadioGroup: return "RadioGroup";
        case ControlKind::Edit: return "Edit";
        case ControlKind::ComboList: return "ComboList";
        case ControlKind::ComboEdit: return "ComboEdit";
        case ControlKind::GroupBox: return "GroupBox";
        case ControlKind::Memo: return "Memo";
        case ControlKind::RichEdit: return "RichEdit";
        case ControlKind::ProgressBar: return "ProgressBar";
        case ControlKind::Line: return "Line";
    }
    return "?";
}

uint32_t U32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
}

}  // namespace

bool IsLoadableBitmap(const std::string& b) {
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return false;
    uint32_t pixels = U32(b, 10), header = U32(b, 14);
    if (header != 12 && header != 40 && header != 52 && header != 56 && header != 108 && header != 124) return false;
    if (14 + header > b.size()) return false;
    int64_t w, h;
    int bits;
    if (header == 12) {
        w = static_cast<unsigned char>(b[18]) | (static_cast<unsigned char>(b[19]) << 8);
        h = static_cast<unsigned char>(b[20]) | (static_cast<unsigned char>(b[21]) << 8);
        bits = static_cast<unsigned char>(b[24]);
    } else {
        w = static_cast<int32_t>(U32(b, 18));
        h = static_cast<int32_t>(U32(b, 22));
        bits = static_cast<unsigned char>(b[28]);
    }
    if (h < 0) h = -h;
    if (w <= 0 || h <= 0 || w > 32768 || h > 32768) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    int64_t row = ((w * bits + 31) / 32) * 4;
    return pixels < b.size() && static_cast<int64_t>(b.size() - pixels) >= row * h;
}

HeadlessWindow::HeadlessWindow() {
    Control form;
    form.kind = "Form";
    form.text = "Setup";
    form.visible = false;
    form.ownFont = FontSpec{};
    controls_[kForm] = form;
    for (const ControlSpec& s : WizardLayout()) {
        Control c;
        c.kind = KindName(s.kind);
        c.parent = s.parent;
        c.visible = !(s.flags & kHidden);
        c.enabled = !(s.flags & kDisabled);
        if (s.kind == ControlKind::RadioGroup) {
            std::string t = s.text;
            for (size_t pos = 0; pos <= t.size();) {
                size_t nl = t.find('\n', pos);
                if (nl == std::string::npos) nl = t.size();
                c.items.push_back(t.substr(pos, nl - pos));
                pos = nl + 1;
            }
            c.selected = 0;
        } else {
            c.text = s.text;
        }
        if (s.fontPoints) c.ownFont = FontSpec{"Tahoma", s.fontPoints, (s.flags & kBold) != 0, 1};
        controls_[s.name] = c;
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

void HeadlessWindow::SetItems(const std::string& name, const std::vector<std::string>& items) {
    Control& c = Mut(name);
    c.items = items;
    if (c.selected >= static_cast<int>(items.size())) c.selected = -1;
}

void HeadlessWindow::SetSelected(const std::string& name, int index) {
    Control& c = Mut(name);
    c.selected = index >= 0 && index < static_cast<int>(c.items.size()) ? index : -1;
    if (c.kind == "ComboList" || c.kind == "ComboEdit") c.text = c.selected >= 0 ? c.items[c.selected] : "";
}

bool HeadlessWindow::CanFocus(const std::string& name) const {
    for (std::string n = name; !n.empty() && n != kForm;) {
        const Control& c = Get(n);
        if (!c.visible || !c.enabled) return false;
        n = c.parent;
    }
    return true;
}

void HeadlessWindow::SetFocus(const std::string& name) {
    if (CanFocus(name)) focus_ = name;
}

void HeadlessWindow::Click(const std::string& name) {
    Control& c = Mut(name);
    if (c.kind == "CheckBox") c.checked = !c.checked;
    if (events_) events_->OnClick(name);
}

void HeadlessWindow::LoadPicture(const std::string& name, const std::string& path) {
    std::string bytes;
    if (!readFile || !readFile(path, &bytes)) throw PictureError("cannot open the picture " + path);
    if (!IsLoadableBitmap(bytes)) throw PictureError("not a readable bitmap: " + path);
    Mut(name).picture = path;
}

FontSpec HeadlessWindow::Font(const std::string& name) const {
    const Control& c = Get(name);
    return c.ownFont ? *c.ownFont : *Get(kForm).ownFont;
}

void HeadlessWindow::SetFont(const std::string& name, const FontSpec& font) { Mut(name).ownFont = font; }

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
        case MsgButtons::OkCancel: return MsgAnswer::Ok;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
        case MsgButtons::YesNoNoAllYesAll: return MsgAnswer::Yes;
        case MsgButtons::RetryCancel: return MsgAnswer::Retry;
        case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
    }
    return MsgAnswer::Ok;
}

void HeadlessWindow::ProcessMessages() {
    if (onProcessMessages) onProcessMessages();
}

void HeadlessWindow::Show() {
    shown_ = true;
    Mut(kForm).visible = true;
    if (events_) events_->OnActivate();
}

void HeadlessWindow::Close() {
    if (closed_) return;
    if (events_ && !events_->OnCloseQuery()) return;
    if (events_) events_->OnClose();
    closed_ = true;
    Mut(kForm).visible = false;
}

}  // namespace sk
