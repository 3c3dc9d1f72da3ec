// The window contract (platform/window_model.h) as one behaviour suite,
// held by both windows: natively on HeadlessWindow, under Wine on
// Win32Window. A driver gives the suite its window and a user's hands:
//
//   struct Driver {
//       sk::WindowModel& Window();
//       void Settle();                        // let pending messages run
//       void UserClick(const std::string& control);
//       void UserType(const std::string& control, const std::string& text);
//       void UserPick(const std::string& control, int index);
//       void UserKey(char key);               // where the focus is
//       std::string WriteFile(const std::string& name, const std::string& bytes);
//       std::string MissingFile();
//       std::string ExistingFolder();         // as the folder picker gives it back
//       // The picker opened by `open`, chosen (OK on its start folder) or
//       // cancelled; the caption it showed lands in *caption.
//       std::optional<std::string> Pick(bool choose, std::string* caption,
//                                       const std::function<std::optional<std::string>()>& open);
//       // The box shown by `show`, answered with the button of `answer`.
//       sk::MsgAnswer Answer(sk::MsgAnswer answer, const std::function<sk::MsgAnswer()>& show);
//   };
//
// SK_WINDOW_CONTRACT(Prefix, Driver) instantiates the suite.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/control_names.h"
#include "base/window_layout.h"
#include "platform/window_keys.h"
#include "platform/window_model.h"

namespace sk_test {

namespace ctl = sk::ctl;
using Strings = std::vector<std::string>;

// Runs one set of googletest cases against a window, driving it through its WindowModel calls and
// through the Driver's imitated user, then comparing the state read back and the events raised.
// The fixture holds the Driver and an EventLog, which SetUp registers with the window before a
// test body starts. Handlers append one line per event, so tests clear the log just before the
// step they judge. The keys and clicks hooks let a test answer an event as a program would. Focus
// and user input depend on what is in sight, so tests call Show, and often ShowPage, first.
struct EventLog : sk::WindowEvents {
    Strings log;
    // The answer OnCloseQuery gives; a test sets it to false to keep the window open.
    bool allowClose = true;
    // Called after the key is logged, so the log keeps the key as it arrived even when the hook
    // changes it: a '*' set to 0 still reads "key Edit1 42".
    std::function<void(const std::string&, char&)> keys;
    std::function<void(const std::string&)> clicks;
    void OnActivate() override { log.push_back("activate"); }
    bool OnCloseQuery() override {
        log.push_back("closequery");
        return allowClose;
    }
    void OnClose() override { log.push_back("close"); }
    void OnClick(const std::string& c) override {
        log.push_back("click " + c);
        // An empty std::function throws when called, so the hook is tested first; most tests leave
        // it unset.
        if (clicks) clicks(c);
    }
    void OnChange(const std::string& c) override { log.push_back("change " + c); }
    void OnKeyPress(const std::string& c, char& key) override {
        // The cast keeps bytes from 128 up positive where char is signed: 0xE9 is logged as 233,
        // not -23, which would slip past the "below 128" check in the language test.
        log.push_back("key " + c + " " + std::to_string(static_cast<unsigned char>(key)));
        if (keys) keys(c, key);
    }
    // Matches whole lines only: "click Btn" does not count "click BtnNext".
    size_t Count(const std::string& e) const { return std::count(log.begin(), log.end(), e); }
    bool Saw(const std::string& e) const { return Count(e) > 0; }
};

// A 24-bit Windows bitmap of one colour.
inline std::string SolidBitmap(int w, int h) {
    // A bitmap row is padded to a multiple of four bytes: a width of 4 gives 12 bytes as it is, a
    // width of 5 needs 15 and gets 16.
    int row = (w * 3 + 3) / 4 * 4;
    // 54 is the 14-byte file header plus the 40-byte info header. The fill value makes all three
    // colour bytes of a pixel equal, so the picture is a plain grey and its row order does not
    // matter. A 4 by 4 picture takes 54 + 48 = 102 bytes.
    std::string b(54 + static_cast<size_t>(row * h), '\x40');
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<uint32_t>(b.size()), 4);
    put(6, 0, 4);
    // Pixels start right after the two headers, since a 24-bit bitmap needs no colour table; this
    // must agree with the 54 in the buffer's size.
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(w), 4);
    put(22, static_cast<uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(30, 0, 24);
    return b;
}

// A template, so that the same test bodies run for each driver type. The base class then depends
// on the parameter, which is why the tests reach its members through this->.
template <class Driver>
class WindowContract : public ::testing::Test {
protected:
    // The window is given a pointer to the fixture's own log. Googletest builds a new fixture for
    // each test, so no events carry over from one test to the next.
    void SetUp() override { W().SetEvents(&ev); }
    sk::WindowModel& W() { return d.Window(); }
    void Show() {
        W().Show();
        // Lets the messages that showing causes run now, so that "activate" is in the log before
        // the test goes on or clears it.
        d.Settle();
    }
    // One page of the header frame in sight, as the wizard shows it.
    void ShowPage(const char* page) {
        // All seven pages are hidden first, so a second call in the same test replaces the page
        // instead of adding one. The page's frame, Panel2, has to be visible as well, or the
        // page's controls could not take clicks or focus.
        for (const char* p : {ctl::P1, ctl::P2, ctl::P3, ctl::P4, ctl::P5, ctl::P6, ctl::P7})
            W().SetVisible(p, false);
        W().SetVisible(ctl::Panel1, false);
        W().SetVisible(ctl::Panel2, true);
        W().SetVisible(page, true);
        d.Settle();
    }
    void Focus(const char* control) {
        W().SetFocus(control);
        d.Settle();
        // A failed ASSERT leaves only this helper, not the calling test; the failure is recorded
        // and the test runs on.
        ASSERT_EQ(W().Focused(), control);
    }
    Driver d;
    EventLog ev;
};

// Declares the suite with its driver types still open: the bodies below are compiled for a driver
// only when SK_WINDOW_CONTRACT names one.
TYPED_TEST_SUITE_P(WindowContract);

TYPED_TEST_P(WindowContract, StartsAsTheTableSaysAndKnowsOnlyItsControls) {
    sk::WindowModel& w = this->W();
    for (const sk::ControlSpec& s : sk::WizardLayout()) {
        // Names the control in a failure message, since the same checks run for each row of the
        // table.
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(w.Has(s.name));
        // Visible gives the control's own flag, not whether it can be seen: the window itself is
        // still hidden here, as checked below, yet controls without kHidden report true.
        EXPECT_EQ(w.Visible(s.name), !(s.flags & sk::kHidden));
        EXPECT_EQ(w.Enabled(s.name), !(s.flags & sk::kDisabled));
        EXPECT_FALSE(w.Checked(s.name));
        // A radio group is passed over here; its choices are checked through Items below.
        if (s.kind != sk::ControlKind::RadioGroup) {
            EXPECT_EQ(w.Text(s.name), s.text);
        }
    }
    EXPECT_EQ(w.Text(ctl::Form1), "Setup");
    EXPECT_FALSE(w.Visible(ctl::Form1));
    EXPECT_EQ(w.Items(ctl::RadioGroup1), (Strings{"Yes, I want to restart my computer now.",
                                                  "No, I will restart my computer later."}));
    // The two kinds start differently: the radio group on its first choice, the language list on
    // none.
    EXPECT_EQ(w.Selected(ctl::RadioGroup1), 0);
    EXPECT_EQ(w.Selected(ctl::ComboLng), -1);
    EXPECT_TRUE(w.Has(ctl::Form1));
    // The caption of a choice is not a name: the choices belong to the group and are not controls
    // of their own.
    EXPECT_FALSE(w.Has("Yes, I want to restart my computer now."));
    // An unknown name throws, for reading and clicking alike, so a misspelt control cannot pass
    // for an empty one.
    EXPECT_THROW(w.Text("NoSuchControl"), sk::ProgramError);
    EXPECT_THROW(w.Click("NoSuchControl"), sk::ProgramError);
    EXPECT_TRUE(this->ev.log.empty());
}

TYPED_TEST_P(WindowContract, ChangesByTheProgramRaiseNoEvents) {
    sk::WindowModel& w = this->W();
    this->Show();
    this->ShowPage(ctl::P5);
    // Drops the "activate" that showing raised; from here the log can hold only what the setters
    // cause.
    this->ev.log.clear();
    w.SetText(ctl::ComboBox1, "Games");
    w.SetItems(ctl::ComboBox1, {"Accessories", "Games"});
    w.SetSelected(ctl::ComboBox1, 1);
    w.SetText(ctl::ComboBox1, "My Program");
    w.SetChecked(ctl::CheckBox2, true);
    w.SetItems(ctl::ComboLng, {"English", "Deutsch"});
    w.SetSelected(ctl::ComboLng, 1);
    w.SetText(ctl::ComboLng, "English");
    w.SetText(ctl::EUser, "Ann");
    w.SetText(ctl::Edit1, "C:\\Apps");
    w.SetSelected(ctl::RadioGroup1, 1);
    w.SetItems(ctl::RadioGroup1, {"Now", "Later"});
    w.SetPosition(ctl::ProgressBar1, 30);
    w.SetText(ctl::Memo1, "Destination:\n   C:\\Apps");
    // Notifications may be waiting as messages, so they are let through before the log is judged.
    this->d.Settle();
    // The text after << is evaluated only when the check fails, that is, when the log has a first
    // entry to show.
    EXPECT_TRUE(this->ev.log.empty()) << this->ev.log[0];
}

// Start-up fills in pages long before they show, in this order.
TYPED_TEST_P(WindowContract, APageShowsEveryChangeMadeWhileItWasHidden) {
    sk::WindowModel& w = this->W();
    w.SetText(ctl::EUser, "Ann");
    w.SetEnabled(ctl::ECompany, false);
    w.SetVisible(ctl::LCustomInfo, false);
    w.SetItems(ctl::ComboBox1, {"Accessories", "Games"});
    // Selecting the item puts "Games" in the field; the SetText that follows replaces it, so the
    // page must later show "My Program". In the opposite order the selection would win.
    w.SetSelected(ctl::ComboBox1, 1);
    w.SetText(ctl::ComboBox1, "My Program");
    w.SetVisible(ctl::CheckBox3, true);
    w.SetChecked(ctl::CheckBox3, true);
    w.SetText(ctl::CheckBox5, "Open .txt files");
    w.SetVisible(ctl::CheckBox5, true);
    // Shown and hidden again before the page is ever seen: the last call counts, and the text set
    // earlier survives both.
    w.SetVisible(ctl::CheckBox5, false);
    this->Show();
    this->ShowPage(ctl::P5);
    EXPECT_EQ(w.Items(ctl::ComboBox1), (Strings{"Accessories", "Games"}));
    EXPECT_EQ(w.Text(ctl::ComboBox1), "My Program");
    EXPECT_TRUE(w.Visible(ctl::CheckBox3));
    EXPECT_TRUE(w.Checked(ctl::CheckBox3));
    EXPECT_FALSE(w.Visible(ctl::CheckBox5));
    EXPECT_EQ(w.Text(ctl::CheckBox5), "Open .txt files");
    EXPECT_FALSE(w.Visible(ctl::CheckBox4));
    this->ShowPage(ctl::P3);
    EXPECT_EQ(w.Text(ctl::EUser), "Ann");
    EXPECT_TRUE(w.Visible(ctl::EUser));
    EXPECT_FALSE(w.Enabled(ctl::ECompany));
    EXPECT_FALSE(w.Visible(ctl::LCustomInfo));
    // Hiding the label leaves the field beside it alone, so a caller has to hide the two
    // separately.
    EXPECT_TRUE(w.Visible(ctl::ECustomInfo));
}

TYPED_TEST_P(WindowContract, TheLanguageListTakesOnlyItsItemsAsText) {
    sk::WindowModel& w = this->W();
    w.SetItems(ctl::ComboLng, {"English", "Deutsch"});
    EXPECT_EQ(w.Items(ctl::ComboLng), (Strings{"English", "Deutsch"}));
    // Filling the list chooses nothing; a caller that wants a choice must make it afterwards.
    EXPECT_EQ(w.Selected(ctl::ComboLng), -1);
    EXPECT_EQ(w.Text(ctl::ComboLng), "");
    w.SetText(ctl::ComboLng, "deutsch");  // letter case ignored
    EXPECT_EQ(w.Selected(ctl::ComboLng), 1);
    EXPECT_EQ(w.Text(ctl::ComboLng), "Deutsch");
    w.SetText(ctl::ComboLng, "Klingon");  // not an item: the choice stays
    EXPECT_EQ(w.Text(ctl::ComboLng), "Deutsch");
    w.SetSelected(ctl::ComboLng, 0);
    EXPECT_EQ(w.Text(ctl::ComboLng), "English");
    w.SetSelected(ctl::ComboLng, -1);
    EXPECT_EQ(w.Selected(ctl::ComboLng), -1);
    EXPECT_EQ(w.Text(ctl::ComboLng), "");
    // A choice is made first so that its loss can be seen. Index 1 is "Deutsch" in the new list
    // too, yet the choice goes, unlike in a radio group.
    w.SetSelected(ctl::ComboLng, 1);
    w.SetItems(ctl::ComboLng, {"English", "Deutsch", "Français"});  // new items: no choice
    EXPECT_EQ(w.Selected(ctl::ComboLng), -1);
    EXPECT_EQ(w.Text(ctl::ComboLng), "");
}

TYPED_TEST_P(WindowContract, TheEditableComboBoxTakesAnyText) {
    sk::WindowModel& w = this->W();
    w.SetItems(ctl::ComboBox1, {"Accessories", "Games"});
    w.SetSelected(ctl::ComboBox1, 1);
    EXPECT_EQ(w.Text(ctl::ComboBox1), "Games");
    w.SetText(ctl::ComboBox1, "My Program");
    EXPECT_EQ(w.Text(ctl::ComboBox1), "My Program");
    // Text set by the program is not added to the list.
    EXPECT_EQ(w.Items(ctl::ComboBox1), (Strings{"Accessories", "Games"}));
    w.SetSelected(ctl::ComboBox1, 0);
    EXPECT_EQ(w.Text(ctl::ComboBox1), "Accessories");
    // New items clear the field's text as well as the choice, so a caller sets the text after the
    // items, never before.
    w.SetItems(ctl::ComboBox1, {"Tools"});
    EXPECT_EQ(w.Selected(ctl::ComboBox1), -1);
    EXPECT_EQ(w.Text(ctl::ComboBox1), "");
}

TYPED_TEST_P(WindowContract, EachControlKeepsOnlyWhatItsKindHolds) {
    sk::WindowModel& w = this->W();
    // On a known control of the wrong kind SetChecked is ignored without an exception, unlike a
    // call with an unknown name.
    for (const char* c : {ctl::BtnNext, ctl::EUser, ctl::RadioGroup1, ctl::Label2, ctl::ComboLng}) {
        SCOPED_TRACE(c);
        w.SetChecked(c, true);
        EXPECT_FALSE(w.Checked(c));
        w.Click(c);
        EXPECT_FALSE(w.Checked(c));
    }
    w.SetChecked(ctl::CheckBox2, true);
    EXPECT_TRUE(w.Checked(ctl::CheckBox2));
    for (const char* c : {ctl::EUser, ctl::Label2, ctl::BtnNext}) {
        SCOPED_TRACE(c);
        // Setters that do not fit the kind do nothing, and the getters give their neutral values:
        // no items, -1 and 0.
        w.SetItems(c, {"a", "b"});
        EXPECT_EQ(w.Items(c), Strings{});
        w.SetSelected(c, 1);
        EXPECT_EQ(w.Selected(c), -1);
        w.SetPosition(c, 10);
        EXPECT_EQ(w.Position(c), 0);
    }
    w.SetPosition(ctl::ProgressBar1, 42);
    EXPECT_EQ(w.Position(ctl::ProgressBar1), 42);
    // A position is held within 0 to 100: 150 becomes 100 and -5 becomes 0.
    w.SetPosition(ctl::ProgressBar1, 150);
    EXPECT_EQ(w.Position(ctl::ProgressBar1), 100);
    w.SetPosition(ctl::ProgressBar1, -5);
    EXPECT_EQ(w.Position(ctl::ProgressBar1), 0);

    w.SetItems(ctl::RadioGroup1, {"Now", "Later", "Never"});
    EXPECT_EQ(w.Selected(ctl::RadioGroup1), 0);  // the choice stays while it is there
    // Index 2 is the last of three choices. With only two left it no longer exists, and the choice
    // becomes -1 rather than moving to the nearest one.
    w.SetSelected(ctl::RadioGroup1, 2);
    w.SetItems(ctl::RadioGroup1, {"Now", "Later"});
    EXPECT_EQ(w.Selected(ctl::RadioGroup1), -1);
    // An index past the end leaves nothing chosen; it is not pulled back to the last choice as a
    // progress position would be.
    w.SetSelected(ctl::RadioGroup1, 5);
    EXPECT_EQ(w.Selected(ctl::RadioGroup1), -1);
}

TYPED_TEST_P(WindowContract, AMemoShowsLinesAndARichTextViewItsFile) {
    sk::WindowModel& w = this->W();
    // Line ends come back as "\n" whatever went in, and the one at the end opens an empty third
    // line in Items. Going the other way, two items are joined by a single "\n" with none at the
    // end.
    w.SetText(ctl::Memo1, "Destination:\r\n   C:\\App\n");
    EXPECT_EQ(w.Text(ctl::Memo1), "Destination:\n   C:\\App\n");
    EXPECT_EQ(w.Items(ctl::Memo1), (Strings{"Destination:", "   C:\\App", ""}));
    w.SetItems(ctl::Memo1, {"one", "two"});
    EXPECT_EQ(w.Text(ctl::Memo1), "one\ntwo");

    const std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "\\f0\\fs16 Hello {\\b world}\\par Caf\\'e9 {\\*\\unknown hidden}\\{1\\}\\tab end}";
    // The font and colour tables and the unknown \* group must not show, while the bold group
    // keeps its text. \par gives a new line, \'e9 gives é, the escaped braces stay as characters
    // and \tab gives a tab.
    w.LoadRichText(ctl::RichEdit1, this->d.WriteFile("license.rtf", rtf));
    EXPECT_EQ(w.Text(ctl::RichEdit1), "Hello world\nCaf\u00E9 {1}\tend");
    // A file that cannot be read leaves the view as it was.
    EXPECT_THROW(w.LoadRichText(ctl::RichEdit1, this->d.MissingFile()), sk::FileError);
    EXPECT_EQ(w.Text(ctl::RichEdit1), "Hello world\nCaf\u00E9 {1}\tend");
    // The file is readable; it is the control's kind that is refused, hence ProgramError and not
    // FileError.
    EXPECT_THROW(w.LoadRichText(ctl::Memo1, this->d.WriteFile("readme.rtf", rtf)),
                 sk::ProgramError);
    // A document the control cannot take shows as its plain text, taken as
    // text even where it reads "{\rtf".
    const std::string deep =
        "{\\rtf1\\ansi " + std::string(40, '{') + "\\{\\\\rtf1 deep" + std::string(40, '}') + "}";
    // In the file the innermost text is \{\\rtf1 deep, which reads as {\rtf1 deep. Were that
    // result parsed as rich text again, the brace would open a group and \rtf1 would vanish as a
    // control word.
    w.LoadRichText(ctl::RichEdit1, this->d.WriteFile("deep.rtf", deep));
    EXPECT_EQ(w.Text(ctl::RichEdit1), "{\\rtf1 deep");

    // A good bitmap on the wrong kind of control is a ProgramError. For a picture control, a bad
    // file and a missing one both give PictureError, where rich text reports a missing file as
    // FileError.
    EXPECT_THROW(w.LoadPicture(ctl::Label1, this->d.WriteFile("a.bmp", SolidBitmap(4, 4))),
                 sk::ProgramError);
    EXPECT_THROW(w.LoadPicture(ctl::Image1, this->d.WriteFile("b.bmp", "not a picture")),
                 sk::PictureError);
    EXPECT_THROW(w.LoadPicture(ctl::Image1, this->d.MissingFile()), sk::PictureError);
    EXPECT_NO_THROW(w.LoadPicture(ctl::Image1, this->d.WriteFile("c.bmp", SolidBitmap(4, 4))));
}

TYPED_TEST_P(WindowContract, AClickReachesTheHandlerOnlyWhereAUserCouldClick) {
    sk::WindowModel& w = this->W();
    w.Click(ctl::BtnNext);  // the window not yet shown, as in a silent run
    EXPECT_EQ(this->ev.log, Strings{"click BtnNext"});
    this->Show();
    this->ev.log.clear();
    w.SetVisible(ctl::CheckLaunchFile, true);
    // One call does all that a mouse click would: it toggles the box, moves the focus and tells
    // the handler.
    w.Click(ctl::CheckLaunchFile);
    EXPECT_TRUE(w.Checked(ctl::CheckLaunchFile));
    EXPECT_EQ(w.Focused(), ctl::CheckLaunchFile);  // as the mouse does
    w.Click(ctl::BtnCancel);
    EXPECT_EQ(this->ev.log, (Strings{"click CheckLaunchFile", "click BtnCancel"}));

    this->ev.log.clear();
    w.SetEnabled(ctl::BtnNext, false);
    w.Click(ctl::BtnNext);    // disabled
    w.Click(ctl::BtnBack);    // hidden
    w.Click(ctl::CheckBox2);  // on a hidden page
    // The box's own flags stay on; disabling the panel that holds it is enough to stop the click.
    w.SetEnabled(ctl::Panel1, false);
    w.Click(ctl::CheckLaunchFile);  // on a disabled page
    this->d.Settle();
    EXPECT_TRUE(this->ev.log.empty()) << this->ev.log[0];
    EXPECT_FALSE(w.Checked(ctl::CheckBox2));
    // A refused click changes no state either: the box keeps the mark from the first click.
    EXPECT_TRUE(w.Checked(ctl::CheckLaunchFile));

    w.SetEnabled(ctl::Panel1, true);
    w.SetVisible(ctl::RadioGroup1, true);
    w.Click(ctl::RadioGroup1);
    EXPECT_EQ(this->ev.log, Strings{"click RadioGroup1"});
}

TYPED_TEST_P(WindowContract, FocusGoesOnlyWhereAUserCouldPutItAndMovesOnWhenItGoes) {
    sk::WindowModel& w = this->W();
    w.SetFocus(ctl::BtnCancel);  // before the window shows: taken when it does
    this->Show();
    EXPECT_EQ(w.Focused(), ctl::BtnCancel);
    EXPECT_FALSE(w.CanFocus(ctl::EUser));  // its page is hidden
    // A focus that cannot be given is ignored without an exception and stays where it was.
    w.SetFocus(ctl::EUser);
    EXPECT_EQ(w.Focused(), ctl::BtnCancel);
    EXPECT_FALSE(w.CanFocus(ctl::BtnBack));

    this->ShowPage(ctl::P3);
    EXPECT_TRUE(w.CanFocus(ctl::EUser));
    this->Focus(ctl::EUser);
    w.SetEnabled(ctl::EUser, false);  // on to the next field
    EXPECT_FALSE(w.CanFocus(ctl::EUser));
    EXPECT_EQ(w.Focused(), ctl::ECompany);
    // ECompany holds the focus and its own flags do not change; hiding the page around it is
    // enough to send the focus on to BtnNext.
    w.SetVisible(ctl::P3, false);  // out of the page that goes
    EXPECT_EQ(w.Focused(), ctl::BtnNext);
    EXPECT_TRUE(w.CanFocus(ctl::Form1));
}

TYPED_TEST_P(WindowContract, EnterPressesTheFocusedButtonOrTheDefaultOne) {
    sk::WindowModel& w = this->W();
    w.SetVisible(ctl::CheckLaunchFile, true);
    this->Show();
    this->Focus(ctl::CheckLaunchFile);
    this->ev.log.clear();
    this->d.UserKey(sk::kKeyEnter);
    // A check box does not use Enter, so the key presses the default button and the box stays
    // unmarked.
    EXPECT_EQ(this->ev.log, Strings{std::string("click ") + sk::kDefaultButton});
    EXPECT_EQ(w.Focused(), ctl::CheckLaunchFile);  // pressed by key, the focus stays
    EXPECT_FALSE(w.Checked(ctl::CheckLaunchFile));

    // A focused button takes Enter itself, ahead of the default one.
    this->Focus(ctl::BtnCancel);
    this->ev.log.clear();
    this->d.UserKey(sk::kKeyEnter);
    EXPECT_EQ(this->ev.log, Strings{"click BtnCancel"});

    // With the default button disabled Enter has no effect: no other button steps in for it.
    w.SetEnabled(ctl::BtnNext, false);
    this->Focus(ctl::CheckLaunchFile);
    this->ev.log.clear();
    this->d.UserKey(sk::kKeyEnter);
    EXPECT_TRUE(this->ev.log.empty()) << this->ev.log[0];
}

TYPED_TEST_P(WindowContract, EnterInTheLanguageListOrTheFolderFieldGoesToItsHandler) {
    sk::WindowModel& w = this->W();
    w.SetItems(ctl::ComboLng, {"English", "Deutsch"});
    w.SetSelected(ctl::ComboLng, 0);
    this->Show();
    this->Focus(ctl::ComboLng);
    this->ev.log.clear();
    this->d.UserKey(sk::kKeyEnter);  // a handler that leaves it: nothing else happens
    EXPECT_EQ(this->ev.log, Strings{"key ComboLng 13"});
    EXPECT_EQ(w.Text(ctl::ComboLng), "English");

    // The wizard's handlers swallow it and click Next.
    this->ev.keys = [&](const std::string&, char& key) {
        if (key != sk::kKeyEnter) return;
        // Zero marks the key as used up. The event was logged before this hook ran and the click
        // happens inside it, so the log reads "key Edit1 13", then "click BtnNext".
        key = 0;
        w.Click(ctl::BtnNext);
    };
    this->ShowPage(ctl::P4);
    w.SetText(ctl::Edit1, "C:\\Apps");
    this->Focus(ctl::Edit1);
    this->ev.log.clear();
    this->d.UserKey(sk::kKeyEnter);
    EXPECT_EQ(this->ev.log, (Strings{"key Edit1 13", "click BtnNext"}));
    EXPECT_EQ(w.Focused(), ctl::BtnNext);  // clicked as the mouse does

    this->ShowPage(ctl::P3);  // any other field: the default button, pressed by key
    this->Focus(ctl::EUser);
    this->ev.log.clear();
    this->d.UserKey(sk::kKeyEnter);
    // There is no "key EUser 13" line: in this field Enter never reaches the key handler, so the
    // hook above does not run and the focus is not moved by its Click.
    EXPECT_EQ(this->ev.log, Strings{"click BtnNext"});
    EXPECT_EQ(w.Focused(), ctl::EUser);
    EXPECT_EQ(w.Text(ctl::Edit1), "C:\\Apps");
}

TYPED_TEST_P(WindowContract, EscIsCancelWhereverTheFocusIs) {
    sk::WindowModel& w = this->W();
    w.SetItems(ctl::ComboLng, {"English"});
    this->Show();
    for (const char* c : {ctl::ComboLng, ctl::BtnNext}) {
        SCOPED_TRACE(c);
        this->Focus(c);
        this->ev.log.clear();
        this->d.UserKey(sk::kKeyEsc);
        // No key line appears even for the language list, which does get Enter: Esc is turned into
        // the click before the key handler could see it.
        EXPECT_EQ(this->ev.log, Strings{"click BtnCancel"});
        EXPECT_EQ(w.Focused(), c);
    }
    // Esc counts as a click on BtnCancel, so it does nothing once that button is hidden.
    w.SetVisible(ctl::BtnCancel, false);
    this->ev.log.clear();
    this->d.UserKey(sk::kKeyEsc);
    EXPECT_TRUE(this->ev.log.empty()) << this->ev.log[0];
}

TYPED_TEST_P(WindowContract, TypingPassesTheKeyHandlerAndChangesTheField) {
    sk::WindowModel& w = this->W();
    this->Show();
    this->ShowPage(ctl::P4);
    w.SetText(ctl::Edit1, "C:\\Program Files\\Old");
    // The key is passed by reference: zero drops the character, another value replaces it.
    this->ev.keys = [](const std::string&, char& key) {
        if (key == '*') key = 0;
        if (key == '/') key = '\\';
    };
    this->ev.log.clear();
    // Typing replaces the old folder. Five keys arrive: '/' turns into a backslash and '*' is
    // dropped, which leaves four characters and so four change events.
    this->d.UserType(ctl::Edit1, "D:/a*");
    EXPECT_EQ(w.Text(ctl::Edit1), "D:\\a");
    EXPECT_EQ(w.Focused(), ctl::Edit1);
    EXPECT_EQ(this->ev.Count("key Edit1 42"), 1u);
    EXPECT_EQ(this->ev.Count("change Edit1"), 4u);  // one per character that arrived
    // Backspace removes the 'a' and is reported as a change like any typed character.
    this->d.UserKey(sk::kKeyBack);
    EXPECT_EQ(w.Text(ctl::Edit1), "D:\\");
    ASSERT_FALSE(this->ev.log.empty());
    EXPECT_EQ(this->ev.log.back(), "change Edit1");

    w.SetEnabled(ctl::Edit1, false);  // as an earlier installation fixes the folder
    this->ev.log.clear();
    // A disabled field gets neither the keys nor the changes, so both kinds of line must be
    // missing.
    this->d.UserType(ctl::Edit1, "E:");
    EXPECT_EQ(w.Text(ctl::Edit1), "D:\\");
    EXPECT_TRUE(this->ev.log.empty()) << this->ev.log[0];

    this->ShowPage(ctl::P5);
    w.SetItems(ctl::ComboBox1, {"Accessories", "Games"});
    w.SetSelected(ctl::ComboBox1, 1);
    this->d.UserType(ctl::ComboBox1, "Tools");
    EXPECT_EQ(w.Text(ctl::ComboBox1), "Tools");
    EXPECT_EQ(this->ev.Count("key ComboBox1 84"), 1u);
    ASSERT_FALSE(this->ev.log.empty());
    EXPECT_EQ(this->ev.log.back(), "change ComboBox1");
}

// Texts are UTF-8 across the window: any language's letters come back as
// they went in, typed ones too, which the key handler (ASCII keys) does not see.
TYPED_TEST_P(WindowContract, TextsOfAnyLanguageComeBackAsTheyWereGiven) {
    sk::WindowModel& w = this->W();
    const std::string mixed = "Установка – Ωμέγα 日本語 Café 𝄞";  // the last beyond 16 bits
    for (const char* name : {ctl::Form1, ctl::Label1, ctl::BtnNext, ctl::CheckBox2, ctl::GroupBox1,
                             ctl::Edit1, ctl::ComboBox1}) {
        // The control's name is added to make each text different, so a text that landed in the
        // wrong control would be noticed.
        w.SetText(name, mixed + " " + name);
        EXPECT_EQ(w.Text(name), mixed + " " + name);
    }
    const Strings languages = {"English", "Русский", "日本語", "Ελληνικά"};
    w.SetItems(ctl::ComboLng, languages);
    EXPECT_EQ(w.Items(ctl::ComboLng), languages);
    w.SetText(ctl::ComboLng, "日本語");
    EXPECT_EQ(w.Selected(ctl::ComboLng), 2);
    EXPECT_EQ(w.Text(ctl::ComboLng), "日本語");
    w.SetItems(ctl::RadioGroup1, {"Да, сейчас", "Όχι, αργότερα"});
    EXPECT_EQ(w.Items(ctl::RadioGroup1), (Strings{"Да, сейчас", "Όχι, αργότερα"}));
    w.SetItems(ctl::Memo1, {"Ελληνικά:", "\t中文"});
    EXPECT_EQ(w.Text(ctl::Memo1), "Ελληνικά:\n\t中文");
    // A plain text in the rich view: UTF-8 with its mark or without, and
    // one in the ANSI code page (Windows-1252 here).
    w.LoadRichText(ctl::RichEdit1, this->d.WriteFile("l.rtf", "\xEF\xBB\xBFЛицензия 日本\r\nÉté"));
    EXPECT_EQ(w.Text(ctl::RichEdit1), "Лицензия 日本\nÉté");
    w.LoadRichText(ctl::RichEdit1, this->d.WriteFile("m.rtf", "Άδεια"));
    EXPECT_EQ(w.Text(ctl::RichEdit1), "Άδεια");
    // The bytes FC DF are not valid UTF-8, which is how this text is told from the one before; in
    // Windows-1252 they are ü and ß.
    w.LoadRichText(ctl::RichEdit1, this->d.WriteFile("n.rtf", "Gr\xFC\xDF"));
    EXPECT_EQ(w.Text(ctl::RichEdit1), "Grüß");

    this->Show();
    this->ShowPage(ctl::P4);
    w.SetText(ctl::Edit1, "");
    this->ev.log.clear();
    this->d.UserType(ctl::Edit1, "D:\\Ωμέγα 日本");
    EXPECT_EQ(w.Text(ctl::Edit1), "D:\\Ωμέγα 日本");
    for (const std::string& line : this->ev.log) {
        // Only key lines end in a number; std::stoi would throw on the "Edit1" of a change line.
        if (line.compare(0, 4, "key ") != 0) continue;
        EXPECT_LT(std::stoi(line.substr(line.rfind(' ') + 1)), 128) << line;
    }
    // Shows that ASCII keys did reach the handler; without it the loop above would also pass with
    // no key lines at all.
    EXPECT_EQ(this->ev.Count("key Edit1 68"), 1u);  // D

    std::string caption;
    EXPECT_EQ(this->d.Pick(
                  false, &caption,
                  [&] { return w.BrowseForFolder("Папка · 文件夹:", this->d.ExistingFolder()); }),
              std::nullopt);
    EXPECT_EQ(caption, "Папка · 文件夹:");
}

TYPED_TEST_P(WindowContract, PickingAnItemSelectsItAndTellsTheHandler) {
    sk::WindowModel& w = this->W();
    w.SetItems(ctl::ComboLng, {"English", "Deutsch"});
    w.SetSelected(ctl::ComboLng, 0);
    w.SetVisible(ctl::RadioGroup1, true);
    this->Show();
    this->ev.log.clear();
    this->d.UserPick(ctl::ComboLng, 1);
    EXPECT_EQ(w.Selected(ctl::ComboLng), 1);
    EXPECT_EQ(w.Text(ctl::ComboLng), "Deutsch");
    // The list reports a pick as a change, the radio group below as a click, so a handler has to
    // listen for the right one.
    EXPECT_EQ(this->ev.log, Strings{"change ComboLng"});
    EXPECT_EQ(w.Focused(), ctl::ComboLng);

    this->ev.log.clear();
    this->d.UserPick(ctl::RadioGroup1, 1);
    this->d.UserPick(ctl::RadioGroup1, 1);  // chosen already: no click
    EXPECT_EQ(w.Selected(ctl::RadioGroup1), 1);
    EXPECT_EQ(this->ev.log, Strings{"click RadioGroup1"});
    EXPECT_EQ(w.Focused(), ctl::RadioGroup1);

    // On a disabled group the pick neither moves the choice nor raises an event.
    w.SetEnabled(ctl::RadioGroup1, false);
    this->ev.log.clear();
    this->d.UserPick(ctl::RadioGroup1, 0);
    EXPECT_EQ(w.Selected(ctl::RadioGroup1), 1);
    EXPECT_TRUE(this->ev.log.empty()) << this->ev.log[0];
}

TYPED_TEST_P(WindowContract, TabSpaceAndTheMouseWorkAsInADialog) {
    sk::WindowModel& w = this->W();
    w.SetItems(ctl::ComboLng, {"English"});
    this->Show();
    this->Focus(ctl::ComboLng);
    this->d.UserKey(sk::kKeyTab);
    EXPECT_EQ(w.Focused(), ctl::BtnNext);  // nothing else on the page takes it
    this->d.UserKey(sk::kKeyTab);
    EXPECT_EQ(w.Focused(), ctl::BtnCancel);

    w.SetVisible(ctl::CheckLaunchFile, true);
    this->Focus(ctl::CheckLaunchFile);
    this->ev.log.clear();
    // Space toggles the box with a single click event; the mouse click further down then takes the
    // mark off again.
    this->d.UserKey(' ');
    EXPECT_TRUE(w.Checked(ctl::CheckLaunchFile));
    EXPECT_EQ(this->ev.log, Strings{"click CheckLaunchFile"});

    this->ev.log.clear();
    this->d.UserClick(ctl::CheckLaunchFile);
    EXPECT_FALSE(w.Checked(ctl::CheckLaunchFile));
    this->d.UserClick(ctl::BtnCancel);
    EXPECT_EQ(w.Focused(), ctl::BtnCancel);
    // Clicks on a disabled and on a hidden button leave no trace, so the log still holds just the
    // two earlier ones.
    w.SetEnabled(ctl::BtnNext, false);
    this->d.UserClick(ctl::BtnNext);
    this->d.UserClick(ctl::BtnBack);
    EXPECT_EQ(this->ev.log, (Strings{"click CheckLaunchFile", "click BtnCancel"}));
}

TYPED_TEST_P(WindowContract, ShowActivatesOnceAndCloseAsksTheHandlerFirst) {
    sk::WindowModel& w = this->W();
    this->Show();
    // Showing a window already in sight must not activate it again, or start-up work tied to that
    // event would run twice.
    this->Show();
    EXPECT_TRUE(w.Visible(ctl::Form1));
    EXPECT_EQ(this->ev.log, Strings{"activate"});
    // A refusal ends the close after the question: no "close" event follows and the window stays
    // visible.
    this->ev.allowClose = false;
    w.Close();
    EXPECT_TRUE(w.Visible(ctl::Form1));
    EXPECT_EQ(this->ev.log, (Strings{"activate", "closequery"}));
    this->ev.allowClose = true;
    w.Close();
    EXPECT_FALSE(w.Visible(ctl::Form1));
    EXPECT_EQ(this->ev.log, (Strings{"activate", "closequery", "closequery", "close"}));
    // A window already closed is not asked again, so the log keeps its four lines.
    w.Close();
    EXPECT_EQ(this->ev.log.size(), 4u);
}

// A type of its own, unrelated to std::exception, so that the test can be satisfied only by the
// exception its handler threw.
struct Boom {};

TYPED_TEST_P(WindowContract, AnExceptionFromAHandlerLeavesThroughTheCallThatLedThere) {
    sk::WindowModel& w = this->W();
    this->Show();
    this->ev.clicks = [](const std::string&) { throw Boom{}; };
    EXPECT_THROW(w.Click(ctl::BtnNext), Boom);
    // Without the reset the second click would throw as well. Both clicks are counted because
    // OnClick logs before it calls the hook.
    this->ev.clicks = nullptr;
    w.Click(ctl::BtnNext);  // and the window goes on
    EXPECT_EQ(this->ev.Count("click BtnNext"), 2u);
}

TYPED_TEST_P(WindowContract, FontsFollowTheWindowUnlessAControlHasItsOwn) {
    sk::WindowModel& w = this->W();
    EXPECT_EQ(w.Font(ctl::Label2), (sk::FontSpec{"Tahoma", 8, false, 1}));
    EXPECT_EQ(w.Font(ctl::Label1), (sk::FontSpec{"Tahoma", 10, true, 1}));
    EXPECT_EQ(w.Font(ctl::Text1), (sk::FontSpec{"Tahoma", 8, true, 1}));
    const sk::FontSpec courier{"Courier New", 12, false, 204};
    // Label2 has no font of its own and follows the window at once; Label1 has one and keeps it.
    w.SetFont(ctl::Form1, courier);
    EXPECT_EQ(w.Font(ctl::Form1), courier);
    EXPECT_EQ(w.Font(ctl::Label2), courier);
    EXPECT_EQ(w.Font(ctl::Label1), (sk::FontSpec{"Tahoma", 10, true, 1}));
    // From now on Label2 has its own font, so the next change to the window's font passes it by
    // while BtnNext follows.
    w.SetFont(ctl::Label2, {"Arial", 9, true, 0});
    w.SetFont(ctl::Form1, {"Tahoma", 8, false, 1});
    EXPECT_EQ(w.Font(ctl::Label2), (sk::FontSpec{"Arial", 9, true, 0}));
    EXPECT_EQ(w.Font(ctl::BtnNext), (sk::FontSpec{"Tahoma", 8, false, 1}));
}

TYPED_TEST_P(WindowContract, TheFolderPickerGivesTheChoiceOrNothing) {
    sk::WindowModel& w = this->W();
    this->Show();
    const std::string folder = this->d.ExistingFolder();
    auto open = [&] { return w.BrowseForFolder("Select application folder:", folder); };
    std::string caption;
    // OK is pressed on the start folder, so the answer must equal it exactly; that is why the
    // driver supplies the folder in the picker's own spelling.
    EXPECT_EQ(this->d.Pick(true, &caption, open), std::optional<std::string>(folder));
    EXPECT_EQ(caption, "Select application folder:");
    // Cancelling gives no value at all, which a caller can tell from an empty path.
    EXPECT_EQ(this->d.Pick(false, &caption, open), std::nullopt);
    EXPECT_TRUE(w.Visible(ctl::Form1));
}

TYPED_TEST_P(WindowContract, AMessageBoxGivesTheUsersAnswer) {
    sk::WindowModel& w = this->W();
    this->Show();
    sk::MessageBoxRequest r;
    r.caption = "Exit Setup";
    r.text = "Are you sure you want to abort the installation?";
    r.icon = sk::MsgIcon::Question;
    r.buttons = sk::MsgButtons::YesNo;
    r.defaultButton = 1;
    r.owned = true;
    // Both answers are tried, so a window that gave the same one whatever the user pressed would
    // fail one of the rounds.
    for (sk::MsgAnswer a : {sk::MsgAnswer::No, sk::MsgAnswer::Yes})
        EXPECT_EQ(this->d.Answer(a, [&] { return w.ShowMessage(r); }), a);
}

// A new test has to be added to this list too: googletest compares the names with the tests
// defined above and stops with an error when they differ.
REGISTER_TYPED_TEST_SUITE_P(
    WindowContract, StartsAsTheTableSaysAndKnowsOnlyItsControls, ChangesByTheProgramRaiseNoEvents,
    APageShowsEveryChangeMadeWhileItWasHidden, TheLanguageListTakesOnlyItsItemsAsText,
    TheEditableComboBoxTakesAnyText, EachControlKeepsOnlyWhatItsKindHolds,
    AMemoShowsLinesAndARichTextViewItsFile, AClickReachesTheHandlerOnlyWhereAUserCouldClick,
    FocusGoesOnlyWhereAUserCouldPutItAndMovesOnWhenItGoes,
    EnterPressesTheFocusedButtonOrTheDefaultOne,
    EnterInTheLanguageListOrTheFolderFieldGoesToItsHandler, EscIsCancelWhereverTheFocusIs,
    TypingPassesTheKeyHandlerAndChangesTheField, TextsOfAnyLanguageComeBackAsTheyWereGiven,
    PickingAnItemSelectsItAndTellsTheHandler, TabSpaceAndTheMouseWorkAsInADialog,
    ShowActivatesOnceAndCloseAsksTheHandlerFirst,
    AnExceptionFromAHandlerLeavesThroughTheCallThatLedThere,
    FontsFollowTheWindowUnlessAControlHasItsOwn, TheFolderPickerGivesTheChoiceOrNothing,
    AMessageBoxGivesTheUsersAnswer);

}  // namespace sk_test

// Use it at global scope, outside any namespace, because it opens sk_test itself to reach the
// suite. Driver is looked up from inside sk_test, so one that lives elsewhere needs its full name.
// Prefix goes into the test names and keeps the instances apart.
#define SK_WINDOW_CONTRACT(Prefix, Driver)                                            \
    namespace sk_test {                                                               \
    INSTANTIATE_TYPED_TEST_SUITE_P(Prefix, WindowContract, ::testing::Types<Driver>); \
    }
