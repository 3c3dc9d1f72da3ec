// The wizard window as the core sees it: controls by name, their texts and
// states, message boxes, and the processing of pending window messages. The
// Win32 window implements it with real controls, the headless model with
// plain records; both keep to one contract (tests/common/window_cases.h),
// whose reference is what the real controls do. The window itself is the
// control named "Form1".
//
// - Changes made by the program raise no events; a user's action or Click()
//   does.
// - A control that is not of the kind an operation is for ignores it and
//   reads as empty: Checked is false but for a check box, Items and
//   Selected are for the two combo boxes and the radio group (a memo's
//   items are its lines), Position is for the progress bar.
// - The drop-down list takes as text only one of its items (letter case
//   ignored), which it then selects; new items leave a combo box without
//   selection and empty.
// - The keys follow platform/window_keys.h.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "platform/system.h"

namespace sk {

constexpr const char kForm[] = "Form1";

struct FontSpec {
    std::string face = "Tahoma";
    int points = 8;
    bool bold = false;
    int charset = 1;  // DEFAULT_CHARSET
    bool operator==(const FontSpec& o) const {
        return face == o.face && points == o.points && bold == o.bold && charset == o.charset;
    }
};

enum class MsgIcon { None, Error, Warning, Question, Information };
enum class MsgButtons {
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel,
    AbortRetryIgnore,
    YesNoNoAllYesAll
};
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore, YesToAll, NoToAll, Closed };

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    bool noCaption = false;  // none of its own: the system's default caption
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    int defaultButton = 0;  // 0-based among the buttons
    bool owned = false;     // owned by the wizard window, or without owner
};

// The boxes by kind; Owned and WithoutCaption say what differs.
inline MessageBoxRequest MessageBoxOf(MsgIcon icon, std::string text, std::string caption,
                                      MsgButtons buttons = MsgButtons::Ok, int defaultButton = 0) {
    MessageBoxRequest r;
    r.text = std::move(text);
    r.caption = std::move(caption);
    r.icon = icon;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return r;
}
inline MessageBoxRequest ErrorBox(std::string text, std::string caption,
                                  MsgButtons buttons = MsgButtons::Ok, int defaultButton = 0) {
    return MessageBoxOf(MsgIcon::Error, std::move(text), std::move(caption), buttons,
                        defaultButton);
}
inline MessageBoxRequest WarningBox(std::string text, std::string caption,
                                    MsgButtons buttons = MsgButtons::Ok) {
    return MessageBoxOf(MsgIcon::Warning, std::move(text), std::move(caption), buttons);
}
inline MessageBoxRequest InformationBox(std::string text, std::string caption) {
    return MessageBoxOf(MsgIcon::Information, std::move(text), std::move(caption));
}
inline MessageBoxRequest QuestionBox(std::string text, std::string caption, MsgButtons buttons,
                                     int defaultButton = 0) {
    return MessageBoxOf(MsgIcon::Question, std::move(text), std::move(caption), buttons,
                        defaultButton);
}
// Owned by the wizard window.
inline MessageBoxRequest Owned(MessageBoxRequest r) {
    r.owned = true;
    return r;
}
// With the system's default caption.
inline MessageBoxRequest WithoutCaption(MessageBoxRequest r) {
    r.caption.clear();
    r.noCaption = true;
    return r;
}

// Raised when a picture cannot be loaded.
class PictureError : public Error {
public:
    using Error::Error;
};

// What the window tells the core: the handlers of TForm1.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    virtual void OnActivate() {}
    virtual bool OnCloseQuery() { return true; }  // false keeps the window open
    virtual void OnClose() {}
    virtual void OnClick(const std::string& /*control*/) {}
    virtual void OnChange(const std::string& /*control*/) {}
    // A character typed into a control; set key to 0 to swallow it.
    virtual void OnKeyPress(const std::string& /*control*/, char& /*key*/) {}
};

class WindowModel {
public:
    virtual ~WindowModel() = default;

    virtual void SetEvents(WindowEvents* events) = 0;
    virtual bool Has(const std::string& name) const = 0;

    // Caption or text; for "Form1" the window title.
    virtual std::string Text(const std::string& name) const = 0;
    virtual void SetText(const std::string& name, const std::string& text) = 0;
    virtual bool Visible(const std::string& name) const = 0;
    virtual void SetVisible(const std::string& name, bool visible) = 0;
    virtual bool Enabled(const std::string& name) const = 0;
    virtual void SetEnabled(const std::string& name, bool enabled) = 0;
    virtual bool Checked(const std::string& name) const = 0;
    virtual void SetChecked(const std::string& name, bool checked) = 0;
    virtual std::vector<std::string> Items(const std::string& name) const = 0;
    virtual void SetItems(const std::string& name, const std::vector<std::string>& items) = 0;
    virtual int Selected(const std::string& name) const = 0;  // -1: none
    virtual void SetSelected(const std::string& name, int index) = 0;
    virtual int Position(const std::string& name) const = 0;  // a progress bar's position
    virtual void SetPosition(const std::string& name, int position) = 0;

    // Focus only goes to a control that can take it (shown and enabled, on a
    // shown parent). Focus on a control that goes away moves on.
    virtual bool CanFocus(const std::string& name) const = 0;
    virtual void SetFocus(const std::string& name) = 0;
    // The control with the keyboard focus; "" when none has it.
    virtual std::string Focused() const = 0;
    // As a user's click: the control's handler runs (a check box ticks or
    // unticks first). Only a control a user could click, shown and enabled
    // on shown and enabled parents, takes it; the others do nothing.
    virtual void Click(const std::string& name) = 0;

    // Loads a Windows bitmap file into an image control; throws PictureError.
    virtual void LoadPicture(const std::string& name, const std::string& path) = 0;
    // The font a control is drawn with. Controls without a font of their own
    // follow the window's ("Form1"); setting one gives the control its own.
    virtual FontSpec Font(const std::string& name) const = 0;
    virtual void SetFont(const std::string& name, const FontSpec& font) = 0;
    // Reads an RTF file into a rich-text view, replacing what it showed; a
    // document the control must not be given (RichTextRefusal) is shown as
    // its plain text. Throws FileError when the file cannot be read, and the
    // view keeps what it showed.
    virtual void LoadRichText(const std::string& name, const std::string& path) = 0;

    // The title of the application (the taskbar button).
    virtual void SetApplicationTitle(const std::string& title) = 0;
    virtual MsgAnswer ShowMessage(const MessageBoxRequest& request) = 0;
    // The system's folder picker over the window: caption above the folder
    // tree, startFolder chosen when it opens ("" for none). The folder the
    // user chose, or nothing when the user cancelled.
    virtual std::optional<std::string> BrowseForFolder(const std::string& caption,
                                                       const std::string& startFolder) = 0;
    virtual void ProcessMessages() = 0;
    // The same from inside the file task, which asks after every block and
    // around every file: a window may skip it when it looked at its queue
    // only a moment ago.
    virtual void ProcessMessagesIfDue() { ProcessMessages(); }
    // The panel of the page shown first: a window that makes a page's
    // controls only when the page is shown makes these before it shows.
    virtual void PreparePage(const std::string& panel) { (void)panel; }
    virtual void Show() = 0;
    virtual void Close() = 0;
};

// Gives a control the focus where it can take it: shown, enabled and made.
inline void FocusIfPossible(WindowModel& w, const std::string& name) {
    if (w.CanFocus(name)) w.SetFocus(name);
}

}  // namespace sk
