// The pages' own steps: each page's set-up, run by ShowPage when it lands on
// the page after the common steps, fills the page's controls and names the
// control that gets the focus (nullptr: the focus stays where it is);
// ShowPage then shows the frame and gives the focus. Pages 5 to 7 also have
// the check made when the user leaves them with Next (false keeps the page).
// The pages' handlers sit beside them in each page's file.
#pragma once

#include "setup/setup_context.h"

namespace sk {

// Text number index of a section of the language file, its variables
// expanded: what a page shows.
std::string PageText(SetupContext& ctx, const char* section, int index);

const char* SetUpLanguagePage(SetupContext& ctx);
const char* SetUpWelcomePage(SetupContext& ctx);
const char* SetUpLicensePage(SetupContext& ctx);
const char* SetUpReadmePage(SetupContext& ctx);
const char* SetUpUserInfoPage(SetupContext& ctx);
bool LeaveUserInfoPage(SetupContext& ctx);
const char* SetUpDestinationPage(SetupContext& ctx);
bool LeaveDestinationPage(SetupContext& ctx);
const char* SetUpProgramGroupPage(SetupContext& ctx);
bool LeaveProgramGroupPage(SetupContext& ctx);
const char* SetUpReadyPage(SetupContext& ctx);
const char* SetUpInstallingPage(SetupContext& ctx);
const char* SetUpFinishPage(SetupContext& ctx);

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
