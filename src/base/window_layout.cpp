#include "base/window_layout.h"

#include "base/control_names.h"

namespace sk {

const std::vector<ControlSpec>& WizardLayout() {
#define SK_CONTROL_ROW(name, parent, kind, x, y, w, h, text, flags, points) \
    {ctl::name, ctl::parent, ControlKind::kind, x, y, w, h, text, flags, points},
    static const std::vector<ControlSpec> kLayout = {SK_CONTROLS(SK_CONTROL_ROW)};
#undef SK_CONTROL_ROW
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
