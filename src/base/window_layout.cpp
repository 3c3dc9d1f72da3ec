#include "base/window_layout.h"

namespace sk {

const std::vector<ControlSpec>& WizardLayout() {
    using K = ControlKind;
    static const std::vector<ControlSpec> kLayout = {
        // The picture frame: language, welcome and finish pages.
        {"Panel1", "Form1", K::Panel, 0, 0, 500, 314, "", kWhite, 0},
        {"Image1", "Panel1", K::Image, 0, 0, 500, 314, "", 0, 0},
        {"Label1", "Panel1", K::Label, 178, 18, 308, 71, "", kWordWrap | kTransparent | kBold, 10},
        {"Label2", "Panel1", K::Label, 178, 88, 308, 209, "", kWordWrap | kTransparent, 0},
        {"ComboLng", "Panel1", K::ComboList, 178, 110, 308, 21, "", 0, 0},
        {"CheckLaunchFile", "Panel1", K::CheckBox, 178, 184, 308, 17, "", kHidden | kWhite, 0},
        {"CheckViewReadme", "Panel1", K::CheckBox, 178, 208, 308, 17, "", kHidden | kWhite, 0},
        {"CheckCustomRun", "Panel1", K::CheckBox, 178, 232, 308, 17, "", kHidden | kWhite, 0},
        {"RadioGroup1", "Panel1", K::RadioGroup, 178, 184, 308, 73,
         "Yes, I want to restart my computer now.\nNo, I will restart my computer later.",
         kHidden | kWhite, 0},

        // The header frame and its page panels.
        {"Panel2", "Form1", K::Panel, 0, 0, 500, 314, "", kHidden, 0},
        {"Band", "Panel2", K::Panel, 0, 0, 500, 58, "", kWhite, 0},
        {"Image2", "Band", K::Image, 1, 1, 498, 55, "", kTransparent, 0},
        {"Text1", "Band", K::Label, 24, 5, 409, 20, "", kTransparent | kCenterV | kBold, 8},
        {"Text2", "Band", K::Label, 40, 26, 393, 30, "", kTransparent | kWordWrap, 0},
        {"BandLine", "Panel2", K::Line, 0, 58, 500, 2, "", 0, 0},

        {"P1", "Panel2", K::Panel, 0, 65, 500, 240, "", kHidden, 0},
        {"Label4", "P1", K::Label, 40, 8, 420, 33, "", kWordWrap, 0},
        {"RichEdit1", "P1", K::RichEdit, 40, 48, 420, 161, "", kReadOnly | kVScroll, 0},
        {"Label11", "P1", K::Label, 40, 213, 420, 26, "", kWordWrap | kCenterV, 0},
        {"CheckBox1", "P1", K::CheckBox, 40, 220, 420, 18, "I accept the agreement", kHidden, 0},

        {"P2", "Panel2", K::Panel, 0, 65, 500, 240, "", kHidden, 0},
        {"Label18", "P2", K::Label, 40, 8, 420, 25, "", kWordWrap, 0},
        {"RichEdit2", "P2", K::RichEdit, 40, 40, 420, 193, "", kReadOnly | kVScroll, 0},

        {"P3", "Panel2", K::Panel, 0, 65, 500, 240, "", kHidden, 0},
        {"Label5", "P3", K::Label, 40, 8, 420, 27, "", kWordWrap, 0},
        {"LUser", "P3", K::Label, 40, 40, 0, 0, "", kAutoSize, 0},
        {"EUser", "P3", K::Edit, 40, 56, 420, 21, "", 0, 0},
        {"LCompany", "P3", K::Label, 40, 88, 0, 0, "", kAutoSize, 0},
        {"ECompany", "P3", K::Edit, 40, 104, 420, 21, "", 0, 0},
        {"LCustomInfo", "P3", K::Label, 40, 136, 0, 0, "", kAutoSize, 0},
        {"ECustomInfo", "P3", K::Edit, 40, 152, 420, 21, "", 0, 0},

        {"P4", "Panel2", K::Panel, 0, 65, 500, 240, "", kHidden, 0},
        {"Image5", "P4", K::Image, 40, 8, 37, 37, "", kTransparent, 0},
        {"Label10", "P4", K::Label, 96, 10, 361, 39, "", kWordWrap | kCenterV, 0},
        {"Label6", "P4", K::Label, 40, 56, 420, 33, "", kWordWrap, 0},
        {"GroupBox1", "P4", K::GroupBox, 40, 96, 420, 63, "", 0, 0},
        {"Edit1", "GroupBox1", K::Edit, 15, 24, 304, 21, "", 0, 0},
        {"Button4", "GroupBox1", K::Button, 331, 23, 75, 23, "", 0, 0},
        {"LSpaceRequired", "P4", K::Label, 40, 200, 420, 13, "", 0, 0},
        {"LSpaceFree", "P4", K::Label, 40, 224, 420, 13, "", 0, 0},

        {"P5", "Panel2", K::Panel, 0, 65, 500, 240, "", kHidden, 0},
        {"Image3", "P5", K::Image, 40, 8, 45, 39, "", kTransparent, 0},
        {"Label3", "P5", K::Label, 96, 5, 361, 44, "", kWordWrap | kCenterV, 0},
        {"ComboBox1", "P5", K::ComboEdit, 40, 64, 420, 21, "", 0, 0},
        {"CheckBox2", "P5", K::CheckBox, 40, 96, 420, 17, "", 0, 0},
        {"CheckBox3", "P5", K::CheckBox, 40, 144, 420, 17, "", kHidden, 0},
        {"CheckBox4", "P5", K::CheckBox, 40, 176, 420, 17, "", kHidden, 0},
        {"CheckBox5", "P5", K::CheckBox, 40, 208, 420, 17, "", kHidden, 0},

        {"P6", "Panel2", K::Panel, 0, 65, 500, 240, "", kHidden, 0},
        {"Label7", "P6", K::Label, 40, 8, 420, 49, "", kWordWrap | kCenterV, 0},
        {"Memo1", "P6", K::Memo, 40, 64, 420, 169, "", kReadOnly | kButtonFace, 0},

        {"P7", "Panel2", K::Panel, 0, 65, 500, 240, "", kHidden, 0},
        {"LTask", "P7", K::Label, 40, 8, 420, 13, "", 0, 0},
        {"LFile", "P7", K::Label, 40, 32, 449, 13, "File", 0, 0},
        {"ProgressBar1", "P7", K::ProgressBar, 40, 56, 420, 17, "", 0, 0},

        // Below the pages.
        {"Separator", "Form1", K::Line, 0, 314, 500, 2, "", 0, 0},
        {"BtnBack", "Form1", K::Button, 256, 328, 75, 23, "< &Back", kHidden, 0},
        {"BtnNext", "Form1", K::Button, 331, 328, 75, 23, "&Next >", 0, 0},
        {"BtnCancel", "Form1", K::Button, 415, 328, 75, 23, "Cancel", 0, 0},
    };
    return kLayout;
}

const ControlSpec* FindControlSpec(const std::string& name) {
    for (const ControlSpec& c : WizardLayout())
        if (name == c.name) return &c;
    return nullptr;
}

int ControlId(const std::string& name) {
    const std::vector<ControlSpec>& all = WizardLayout();
    for (size_t i = 0; i < all.size(); ++i)
        if (name == all[i].name) return 1000 + static_cast<int>(i);
    return -1;
}

std::vector<std::string> TextLines(const std::string& s) {
    std::vector<std::string> out;
    for (size_t pos = 0; pos <= s.size();) {
        size_t nl = s.find('\n', pos);
        if (nl == std::string::npos) nl = s.size();
        out.push_back(s.substr(pos, nl - pos));
        pos = nl + 1;
    }
    return out;
}

}  // namespace sk
