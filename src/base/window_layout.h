// The controls of the wizard window: kind, parent, geometry (left, top,
// width, height within the parent's client area), initial text and state.
// Both window implementations build themselves from this one table, made
// from the list of control_names.h.
#pragma once

#include <string>
#include <vector>

namespace sk {

enum class ControlKind {
    Panel,  // a frame; the page panels P1..P7 and the two picture frames
    Image,  // a bitmap, stretched to the control
    Label,  // static text
    Button,
    CheckBox,
    RadioGroup,  // a group of radio buttons; items are its buttons
    Edit,        // single line
    ComboList,   // drop-down list without free text
    ComboEdit,   // editable combo box
    GroupBox,    // titled frame
    Memo,        // multi-line, read-only
    RichEdit,    // read-only rich text
    ProgressBar,
    Line,  // a two-pixel etched line
};

enum ControlFlags : unsigned {
    kHidden = 1u << 0,
    kDisabled = 1u << 1,
    kWordWrap = 1u << 2,
    kTransparent = 1u << 3,  // drawn over the picture behind it
    kCenterV = 1u << 4,      // text vertically centred
    kBold = 1u << 5,
    kWhite = 1u << 6,  // white background
    kReadOnly = 1u << 7,
    kVScroll = 1u << 8,
    kAutoSize = 1u << 9,     // a label sized to its text (width and height 0)
    kButtonFace = 1u << 10,  // button-face background
};

struct ControlSpec {
    const char* name;
    const char* parent;  // "Form1" for the window's client area
    ControlKind kind;
    int x, y, w, h;
    const char* text;  // a radio group's items, one per line; item 0 starts selected
    unsigned flags;
    int fontPoints;  // 0: the window's font
};

constexpr int kClientWidth = 500;
constexpr int kClientHeight = 362;

const std::vector<ControlSpec>& WizardLayout();
const ControlSpec* FindControlSpec(const std::string& name);
// A control's stable id (1000 + its index in the table), or -1. Tests driving
// the window from another process address controls by it.
int ControlId(const std::string& name);

// The lines of a control's text (a list's items, a memo's lines), split at
// line feeds; a last empty line counts.
std::vector<std::string> TextLines(const std::string& s);

}  // namespace sk
