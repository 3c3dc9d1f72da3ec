// The program group page's list: the script's default group, and the same
// group inside each folder of the Programs menu.
#pragma once

#include "setup/setup_context.h"

namespace sk {

void FillProgramGroupList(SetupContext& ctx);

}  // namespace sk
