// The window's controls, each named once: the one list SK_CONTROLS holds a
// row a control (its name, its parent, its kind, its geometry within the
// parent's client area, its first text, its flags and its font size: see
// window_layout.h), in the order that numbers them. The layout table
// (window_layout.cpp), the constants below and kAll are made from it. Code
// names a control through the constants, so that a slip is a compile error.
#pragma once

// X(name, parent, kind, x, y, width, height, text, flags, font points); the
// window itself, Form1, is no row: the rows name it as their parent. A radio
// group's text is its items, one a line; item 0 starts selected. Font points
// 0: the window's font.
#define SK_CONTROLS(X)                                                                   \
    /* The picture frame: language, welcome and finish pages. */                         \
    X(Panel1, Form1, Panel, 0, 0, 500, 314, "", kWhite, 0)                               \
    X(Image1, Panel1, Image, 0, 0, 500, 314, "", 0, 0)                                   \
    X(Label1, Panel1, Label, 178, 18, 308, 71, "", kWordWrap | kTransparent | kBold, 10) \
    X(Label2, Panel1, Label, 178, 88, 308, 209, "", kWordWrap | kTransparent, 0)         \
    X(ComboLng, Panel1, ComboList, 178, 110, 308, 21, "", 0, 0)                          \
    X(CheckLaunchFile, Panel1, CheckBox, 178, 184, 308, 17, "", kHidden | kWhite, 0)     \
    X(CheckViewReadme, Panel1, CheckBox, 178, 208, 308, 17, "", kHidden | kWhite, 0)     \
    X(CheckCustomRun, Panel1, CheckBox, 178, 232, 308, 17, "", kHidden | kWhite, 0)      \
    X(RadioGroup1, Panel1, RadioGroup, 178, 184, 308, 73,                                \
      "Yes, I want to restart my computer now.\n"                                        \
      "No, I will restart my computer later.",                                           \
      kHidden | kWhite, 0)                                                               \
                                                                                         \
    /* The header frame and its page panels. */                                          \
    X(Panel2, Form1, Panel, 0, 0, 500, 314, "", kHidden, 0)                              \
    X(Band, Panel2, Panel, 0, 0, 500, 58, "", kWhite, 0)                                 \
    X(Image2, Band, Image, 1, 1, 498, 55, "", kTransparent, 0)                           \
    X(Text1, Band, Label, 24, 5, 409, 20, "", kTransparent | kCenterV | kBold, 8)        \
    X(Text2, Band, Label, 40, 26, 393, 30, "", kTransparent | kWordWrap, 0)              \
    X(BandLine, Panel2, Line, 0, 58, 500, 2, "", 0, 0)                                   \
                                                                                         \
    X(P1, Panel2, Panel, 0, 65, 500, 240, "", kHidden, 0)                                \
    X(Label4, P1, Label, 40, 8, 420, 33, "", kWordWrap, 0)                               \
    X(RichEdit1, P1, RichEdit, 40, 48, 420, 161, "", kReadOnly | kVScroll, 0)            \
    X(Label11, P1, Label, 40, 213, 420, 26, "", kWordWrap | kCenterV, 0)                 \
    X(CheckBox1, P1, CheckBox, 40, 220, 420, 18, "I accept the agreement", kHidden, 0)   \
                                                                                         \
    X(P2, Panel2, Panel, 0, 65, 500, 240, "", kHidden, 0)                                \
    X(Label18, P2, Label, 40, 8, 420, 25, "", kWordWrap, 0)                              \
    X(RichEdit2, P2, RichEdit, 40, 40, 420, 193, "", kReadOnly | kVScroll, 0)            \
                                                                                         \
    X(P3, Panel2, Panel, 0, 65, 500, 240, "", kHidden, 0)                                \
    X(Label5, P3, Label, 40, 8, 420, 27, "", kWordWrap, 0)                               \
    X(LUser, P3, Label, 40, 40, 0, 0, "", kAutoSize, 0)                                  \
    X(EUser, P3, Edit, 40, 56, 420, 21, "", 0, 0)                                        \
    X(LCompany, P3, Label, 40, 88, 0, 0, "", kAutoSize, 0)                               \
    X(ECompany, P3, Edit, 40, 104, 420, 21, "", 0, 0)                                    \
    X(LCustomInfo, P3, Label, 40, 136, 0, 0, "", kAutoSize, 0)                           \
    X(ECustomInfo, P3, Edit, 40, 152, 420, 21, "", 0, 0)                                 \
                                                                                         \
    X(P4, Panel2, Panel, 0, 65, 500, 240, "", kHidden, 0)                                \
    X(Image5, P4, Image, 40, 8, 37, 37, "", kTransparent, 0)                             \
    X(Label10, P4, Label, 96, 10, 361, 39, "", kWordWrap | kCenterV, 0)                  \
    X(Label6, P4, Label, 40, 56, 420, 33, "", kWordWrap, 0)                              \
    X(GroupBox1, P4, GroupBox, 40, 96, 420, 63, "", 0, 0)                                \
    X(Edit1, GroupBox1, Edit, 15, 24, 304, 21, "", 0, 0)                                 \
    X(Button4, GroupBox1, Button, 331, 23, 75, 23, "", 0, 0)                             \
    X(LSpaceRequired, P4, Label, 40, 200, 420, 13, "", 0, 0)                             \
    X(LSpaceFree, P4, Label, 40, 224, 420, 13, "", 0, 0)                                 \
                                                                                         \
    X(P5, Panel2, Panel, 0, 65, 500, 240, "", kHidden, 0)                                \
    X(Image3, P5, Image, 40, 8, 45, 39, "", kTransparent, 0)                             \
    X(Label3, P5, Label, 96, 5, 361, 44, "", kWordWrap | kCenterV, 0)                    \
    X(ComboBox1, P5, ComboEdit, 40, 64, 420, 21, "", 0, 0)                               \
    X(CheckBox2, P5, CheckBox, 40, 96, 420, 17, "", 0, 0)                                \
    X(CheckBox3, P5, CheckBox, 40, 144, 420, 17, "", kHidden, 0)                         \
    X(CheckBox4, P5, CheckBox, 40, 176, 420, 17, "", kHidden, 0)                         \
    X(CheckBox5, P5, CheckBox, 40, 208, 420, 17, "", kHidden, 0)                         \
                                                                                         \
    X(P6, Panel2, Panel, 0, 65, 500, 240, "", kHidden, 0)                                \
    X(Label7, P6, Label, 40, 8, 420, 49, "", kWordWrap | kCenterV, 0)                    \
    X(Memo1, P6, Memo, 40, 64, 420, 169, "", kReadOnly | kButtonFace, 0)                 \
                                                                                         \
    X(P7, Panel2, Panel, 0, 65, 500, 240, "", kHidden, 0)                                \
    X(LTask, P7, Label, 40, 8, 420, 13, "", 0, 0)                                        \
    X(LFile, P7, Label, 40, 32, 449, 13, "File", 0, 0)                                   \
    X(ProgressBar1, P7, ProgressBar, 40, 56, 420, 17, "", 0, 0)                          \
                                                                                         \
    /* Below the pages. */                                                               \
    X(Separator, Form1, Line, 0, 314, 500, 2, "", 0, 0)                                  \
    X(BtnBack, Form1, Button, 256, 328, 75, 23, "< &Back", kHidden, 0)                   \
    X(BtnNext, Form1, Button, 331, 328, 75, 23, "&Next >", 0, 0)                         \
    X(BtnCancel, Form1, Button, 415, 328, 75, 23, "Cancel", 0, 0)

namespace sk {
namespace ctl {

inline constexpr char Form1[] = "Form1";
#define SK_CONTROL_CONSTANT(name, ...) inline constexpr char name[] = #name;
SK_CONTROLS(SK_CONTROL_CONSTANT)
#undef SK_CONTROL_CONSTANT

// Every name above but Form1, in table order.
#define SK_CONTROL_NAME(name, ...) name,
inline constexpr const char* kAll[] = {SK_CONTROLS(SK_CONTROL_NAME)};
#undef SK_CONTROL_NAME

}  // namespace ctl
}  // namespace sk
