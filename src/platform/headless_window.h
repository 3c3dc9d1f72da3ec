// The window model without a window: plain records built from the layout
// table, for tests and runs without a display, on either platform. It keeps
// the contract of window_model.h as the real window does. Message boxes and
// the folder picker are recorded and answered from scripts the test gives;
// the User* calls act as a user would, through the same rules as a user's
// input reaching the real window.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/window_layout.h"
#include "platform/control_state.h"
#include "platform/window_model.h"

namespace sk {

class HeadlessWindow : public WindowModel {
public:
    struct Control : ControlState {
        std::string parent;
        std::string picture;       // the file loaded into an image
        std::string richFile;      // the RTF file loaded into a rich-text view
        std::string rtf;           // and what it held
        bool plainRtf = false;     // shown without formatting (RichTextRefusal)
        bool allSelected = false;  // a field whose text the next character replaces
    };
    struct FolderRequest {
        std::string caption, startFolder;
    };

    HeadlessWindow();

    // Answers for the next message boxes, in order; a box with no answer
    // left gets the first of its buttons.
    void QueueAnswer(MsgAnswer a) { answers_.push_back(a); }
    const std::vector<MessageBoxRequest>& Messages() const { return messages_; }
    // Choices for the next folder pickers, in order (nothing: cancelled); a
    // picker with no choice left is cancelled.
    void QueueFolder(std::optional<std::string> choice) { folders_.push_back(std::move(choice)); }
    const std::vector<FolderRequest>& FolderRequests() const { return folderRequests_; }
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

    // ---- a user's input ----
    // A mouse click: a button or check box is clicked, a field takes the
    // focus; nothing happens where a user could not click.
    void UserClick(const std::string& name);
    // Clicks into a field, selects its text and types `text` over it, one
    // character at a time through UserKey.
    void UserType(const std::string& name, const std::string& text);
    // Picks item `index` of a combo box (a change) or a radio group (a click).
    void UserPick(const std::string& name, int index);
    // A key pressed where the focus is: Enter, Esc, Tab, Backspace or a
    // character, by the rules of window_keys.h.
    void UserKey(char key);

    void SetEvents(WindowEvents* events) override { events_ = events; }
    bool Has(const std::string& name) const override { return controls_.count(name) != 0; }
    std::string Text(const std::string& name) const override { return Get(name).text; }
    void SetText(const std::string& name, const std::string& text) override;
    bool Visible(const std::string& name) const override { return Get(name).visible; }
    void SetVisible(const std::string& name, bool v) override;
    bool Enabled(const std::string& name) const override { return Get(name).enabled; }
    void SetEnabled(const std::string& name, bool v) override;
    bool Checked(const std::string& name) const override { return Get(name).Checked(); }
    void SetChecked(const std::string& name, bool v) override { Mut(name).SetChecked(v); }
    std::vector<std::string> Items(const std::string& name) const override {
        return Get(name).Items();
    }
    void SetItems(const std::string& name, const std::vector<std::string>& items) override {
        Mut(name).SetItems(items);
    }
    int Selected(const std::string& name) const override { return Get(name).Selected(); }
    void SetSelected(const std::string& name, int index) override;
    int Position(const std::string& name) const override { return Get(name).Position(); }
    void SetPosition(const std::string& name, int p) override { Mut(name).SetPosition(p); }
    bool CanFocus(const std::string& name) const override;
    void SetFocus(const std::string& name) override;
    std::string Focused() const override { return focus_; }
    std::string focused() const { return focus_; }
    void Click(const std::string& name) override;
    void LoadPicture(const std::string& name, const std::string& path) override;
    FontSpec Font(const std::string& name) const override { return Get(name).Font(Get(kForm)); }
    void SetFont(const std::string& name, const FontSpec& font) override {
        Mut(name).ownFont = font;
    }
    void LoadRichText(const std::string& name, const std::string& path) override;
    void SetApplicationTitle(const std::string& title) override { applicationTitle = title; }
    MsgAnswer ShowMessage(const MessageBoxRequest& request) override;
    std::optional<std::string> BrowseForFolder(const std::string& caption,
                                               const std::string& startFolder) override;
    void ProcessMessages() override;
    void Show() override;
    void Close() override;

    // Reads the picture and rich-text files; set by the platform so paths
    // map like files do.
    std::function<bool(const std::string& path, std::string* bytes)> readFile;

private:
    Control& Mut(const std::string& name);
    // Focus on a control that can no longer take it goes to the next one
    // that can, in tab order, as the dialog manager moves it.
    void MoveFocusOn();
    void Press(const std::string& name, bool takeFocus);
    std::string NextTabStop(const std::string& from) const;
    void TypeInto(const std::string& name, char key);
    std::map<std::string, Control> controls_;
    WindowEvents* events_ = nullptr;
    std::deque<MsgAnswer> answers_;
    std::vector<MessageBoxRequest> messages_;
    std::deque<std::optional<std::string>> folders_;
    std::vector<FolderRequest> folderRequests_;
    std::string focus_;
    bool shown_ = false, closed_ = false;
};

// The text a rich-text view shows for an RTF document: groups of
// destinations left out, paragraphs ending in line feeds, escapes resolved.
std::string RtfPlainText(const std::string& rtf);

}  // namespace sk
