// TEMPORARY until the window services land: not to be committed.
#include "base/control_names.h"
#include "wizard/pages/pages.h"
namespace sk {
const char* SetUpLicensePage(SetupContext&) { return ctl::BtnNext; }
const char* SetUpReadmePage(SetupContext&) { return ctl::BtnNext; }
const char* SetUpDestinationPage(SetupContext&) { return ctl::BtnNext; }
bool LeaveDestinationPage(SetupContext&) { return true; }
void CheckBox1Click(SetupContext&) {}
void Button4Click(SetupContext&) {}
void Edit1KeyPress(SetupContext&, char&) {}
}  // namespace sk
