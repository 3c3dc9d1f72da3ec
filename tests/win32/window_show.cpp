// Shows the wizard window on one of its pages for a while, with sample
// texts and the given pictures, so that a screenshot shows the real thing:
//   sk_window_show.exe SECONDS welcome|finish|folder|group|license|box|stdbox WIZARD.BMP HEADER.BMP
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/win32/win32_window.h"

namespace {

// The form for Quit to destroy. A timer set without a window passes its callback no data of the
// caller's, so the handle is kept here.
HWND gForm = nullptr;

// Runs on the thread that dispatches the timer message, the one that made the window;
// DestroyWindow works from no other thread.
void CALLBACK Quit(HWND, UINT, UINT_PTR, DWORD) { DestroyWindow(gForm); }

// Turns from the opening panel to the one with the page header, then shows the page within it with
// its title, subtitle and Back button. The page is the name of a control, such as P4.
void Header(sk::Win32Window& w, const char* page, const char* title, const char* text) {
    w.SetVisible("Panel1", false);
    w.SetVisible("Panel2", true);
    w.SetVisible(page, true);
    w.SetText("Text1", title);
    w.SetText("Text2", text);
    w.SetVisible("BtnBack", true);
}

}  // namespace

// The arguments come from __argc and __argv, since WinMain itself gets no split command line. All
// four must be there, even for a page that shows neither picture.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 5) return 2;
    std::string page = __argv[2];
    sk::Win32Window w;
    gForm = w.Handle("Form1");
    w.SetText("Form1", "Setup - Sample Program");
    w.LoadPicture("Image1", __argv[3]);
    w.LoadPicture("Image2", __argv[4]);
    w.SetText("Label1", "Welcome to the Sample Program Setup Wizard");
    // Finish starts from the welcome page's texts and then replaces what differs, so the order of
    // the two parts matters. The names box and stdbox match no branch and keep the opening panel
    // behind the message box.
    if (page == "welcome" || page == "finish") {
        w.SetText("Label2",
                  "This will install Sample Program 1.0 on your computer.\n\nIt is recommended "
                  "that you close all other applications before continuing.\n\nClick Next to "
                  "continue, or Cancel to exit Setup.");
        // The items must be there before one of them can be selected.
        w.SetItems("ComboLng", {"English", "Deutsch"});
        w.SetSelected("ComboLng", 0);
        if (page == "finish") {
            w.SetText("Label1", "Completing the Sample Program Setup Wizard");
            w.SetText("Label2", "Setup has finished installing Sample Program on your computer.");
            w.SetVisible("ComboLng", false);
            w.SetVisible("RadioGroup1", true);
            w.SetText("BtnNext", "&Finish");
        }
    } else if (page == "folder") {
        Header(w, "P4", "Select Destination Location", "Where should Sample Program be installed?");
        w.SetText("Label10", "Setup will install Sample Program into the following folder.");
        w.SetText("Label6",
                  "To continue, click Next. If you would like to select a different folder, click "
                  "Browse.");
        w.SetText("GroupBox1", "Destination Folder");
        w.SetText("Edit1", "C:\\Program Files\\Sample Program");
        w.SetText("Button4", "B&rowse...");
        w.SetText("LSpaceRequired", "At least 1.2 MB of free disk space is required.");
        w.SetText("LSpaceFree", "Free disk space: 2,048 MB");
    } else if (page == "group") {
        Header(w, "P5", "Select Start Menu Folder",
               "Where should Setup place the program's shortcuts?");
        w.SetText("Label3",
                  "Setup will create the program's shortcuts in the following Start Menu folder.");
        w.SetItems("ComboBox1", {"Accessories", "Games", "Sample Program"});
        // The edit part gets the name of the third item, as if the user had chosen it from the
        // list.
        w.SetText("ComboBox1", "Sample Program");
        w.SetText("CheckBox2", "Create a &desktop icon");
        w.SetChecked("CheckBox2", true);
    } else if (page == "license") {
        Header(w, "P1", "License Agreement", "Please read the following important information.");
        w.SetText("Label4", "Please read the following License Agreement.");
        // RTF counts font sizes in half points, so \fs16 is 8 points; \b and \b0 turn bold on and
        // off around the heading.
        w.SetText("RichEdit1",
                  "{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs16 \\b LICENSE\\b0\\par Use it "
                  "well.\\par}");
        w.SetText("Label11", "Do you accept all of the terms of the preceding License Agreement?");
        w.SetVisible("Label11", false);
        w.SetVisible("CheckBox1", true);
    }
    w.Show();
    // Started before the message box, so that its time counts too: the box waits in a message loop
    // of its own, which also dispatches this timer. "3" gives 3000 ms.
    SetTimer(nullptr, 0, static_cast<UINT>(std::atoi(__argv[1]) * 1000), Quit);
    if (page == "box" || page == "stdbox") {
        sk::MessageBoxRequest r;
        r.caption = "Confirm";
        r.text =
            "The file C:\\Program Files\\Sample Program\\readme.txt exists already.\n\nDo you want "
            "to replace it?";
        r.icon = sk::MsgIcon::Warning;
        // The same question as a box with "to all" answers, or with the standard three buttons.
        r.buttons = page == "box" ? sk::MsgButtons::YesNoNoAllYesAll : sk::MsgButtons::YesNoCancel;
        r.owned = true;
        w.ShowMessage(r);
    }
    return w.RunMessageLoop();
}
