// Checks of a setup script together with its folder: what builds without a
// word today and goes wrong on the user's computer (a flag field the setup
// reads as No, a destination outside every folder, a picture the setup
// cannot load, a page without its text, a language that is never found).
#pragma once

#include <string>
#include <vector>

#include "script_checker.h"
#include "setup_script.h"

namespace mksetup {

// CheckScript's findings and these, in the order of their lines.
std::vector<Finding> CheckProject(const SetupScript& script, const std::string& scriptDir,
                                  const CheckOptions& options = {});

// Why the setup would refuse a wizard picture at start-up (and report the
// package damaged), or empty when it loads it.
std::string PictureProblem(const std::string& bytes);

}  // namespace mksetup
