// The pages' own steps: each page's set-up, run by ShowPage when it lands on
// the page after the common steps, fills the page's controls and names the
// control that gets the focus (nullptr: the focus stays where it is);
// ShowPage then shows the frame and gives the focus. ShowPage sets a header
// page's title and subtitle from its row; each page reads its texts from
// its row's language section. Pages 5 to 7 also have
// the check made when the user leaves them with Next (false keeps the page).
// The pages' handlers sit beside them in each page's file.
#pragma once

#include "setup/setup_context.h"

namespace sk {

struct PageSpec;

// Text number index of a section of the language file, its variables
// expanded: what a page shows.
std::string PageText(SetupContext& ctx, const char* section, int index);

const char* SetUpLanguagePage(SetupContext& ctx, const PageSpec& page);
const char* SetUpWelcomePage(SetupContext& ctx, const PageSpec& page);
const char* SetUpLicensePage(SetupContext& ctx, const PageSpec& page);
const char* SetUpReadmePage(SetupContext& ctx, const PageSpec& page);
const char* SetUpUserInfoPage(SetupContext& ctx, const PageSpec& page);
bool LeaveUserInfoPage(SetupContext& ctx);
const char* SetUpDestinationPage(SetupContext& ctx, const PageSpec& page);
bool LeaveDestinationPage(SetupContext& ctx);
const char* SetUpProgramGroupPage(SetupContext& ctx, const PageSpec& page);
bool LeaveProgramGroupPage(SetupContext& ctx);
const char* SetUpReadyPage(SetupContext& ctx, const PageSpec& page);
const char* SetUpInstallingPage(SetupContext& ctx, const PageSpec& page);
const char* SetUpFinishPage(SetupContext& ctx, const PageSpec& page);

// The handlers of the pages' controls.
void ComboLngChange(SetupContext& ctx);               // the user picked another language
void ComboLngKeyPress(SetupContext& ctx, char& key);  // Enter acts as Next
void CheckBox1Click(SetupContext& ctx);               // the agreement ticked or unticked
void Button4Click(SetupContext& ctx);                 // Browse
void Edit1KeyPress(SetupContext& ctx, char& key);     // Enter acts as Next
void CheckBox2Click(SetupContext& ctx);               // no program group
// The finish choices: a click only moves the focus to Finish; the finish
// actions read the ticks.
void FocusNext(SetupContext& ctx);

// The program group page's list, filled once at start-up.
void FillProgramGroupList(SetupContext& ctx);

}  // namespace sk
