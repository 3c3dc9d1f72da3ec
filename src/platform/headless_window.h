// The window model without a window: plain records built from the layout
// table, for tests and runs without a display, on either platform. Message
// boxes are recorded and answered from a script the test gives.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_model.h"

namespace sk {

class HeadlessWindow : public WindowModel {
public:
    struct Control {
        std::string kind;
        std::string parent;
        std::string text;
        bool visible = true, enabled = true, checked = false;
        std::vector<std::string> items;
        int selected = -1;
        int position = 0;
        std::optional<FontSpec> ownFont;
        std::string picture;  // the file loaded into an image
    };

    HeadlessWindow();

    // Answers for the next message boxes, in order; a box with no answer
    // left gets the first of its buttons.
    void QueueAnswer(MsgAnswer a) { answers_.push_back(a); }
    const std::vector<MessageBoxRequest>& Messages() const { return messages_; }
    // Called whenever pending messages are processed: a test's hook for
    // things that happen "meanwhile", such as the user pressing Cancel.
    std::function<void()> onProcessMessages;
    // Called with each message box before it is answered: what the user does
    // while a box is open.
    std::function<void(const MessageBoxRequest&)> onMessage;
    bool shown() const { return shown_; }
    bool closed() const { return closed_; }
    const Control& Get(const std::string& name) const;
    std::string applicationTitle;

    void SetEvents(WindowEvents* events) override { events_ = events; }
    bool Has(const std::string& name) const override { return controls_.count(name) != 0; }
    std::string Text(const std::string& name) const override { return Get(name).text; }
    void SetText(const std::string& name, const std::string& text) override { Mut(name).text = text; }
    bool Visible(const std::string& name) const override { return Get(name).visible; }
    void SetVisible(const std::string& name, bool v) override { Mut(name).visible = v; }
    bool Enabled(const std::string& name) const override { return Get(name).enabled; }
    void SetEnabled(const std::string& name, bool v) override { Mut(name).enabled = v; }
    bool Checked(const std::string& name) const override { return Get(name).checked; }
    void SetChecked(const std::string& name, bool v) override { Mut(name).checked = v; }
    std::vector<std::string> Items(const std::string& name) const override { return Get(name).items; }
    void SetItems(const std::string& name, const std::vector<std::string>& items) override;
    int Selected(const std::string& name) const override { return Get(name).selected; }
    void SetSelected(const std::string& name, int index) override;
    int Position(const std::string& name) const override { return Get(name).position; }
    void SetPosition(const std::string& name, int p) override { Mut(name).position = p; }
    bool CanFocus(const std::string& name) const override;
    void SetFocus(const std::string& name) override;
    std::string focused() const { return focus_; }
    void Click(const std::string& name) override;
    void LoadPicture(const std::string& name, const std::string& path) override;
    FontSpec Font(const std::string& name) const override;
    void SetFont(const std::string& name, const FontSpec& font) override;
    void SetApplicationTitle(const std::string& title) override { applicationTitle = title; }
    MsgAnswer ShowMessage(const MessageBoxRequest& request) override;
    void ProcessMessages() override;
    void Show() override;
    void Close() override;

    // Reads the picture files; set by the platform so paths map like files do.
    std::function<bool(const std::string& path, std::string* bytes)> readFile;

private:
    Control& Mut(const std::string& name);
    std::map<std::string, Control> controls_;
    WindowEvents* events_ = nullptr;
    std::deque<MsgAnswer> answers_;
    std::vector<MessageBoxRequest> messages_;
    std::string focus_;
    bool shown_ = false, closed_ = false;
};

// True when bytes hold a Windows bitmap that can be shown: "BM", a header
// of a known size, sane dimensions and bit depth, pixels inside the file.
bool IsLoadableBitmap(const std::string& bytes);

}  // namespace sk
