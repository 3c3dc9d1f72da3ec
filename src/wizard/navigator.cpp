#include "wizard/navigator.h"

#include "setup/work_folder.h"
#include "startup/unpacking.h"

namespace sk {

void FormClose(SetupContext& ctx) {
    RemoveSetupFont(ctx);
    RemoveWorkFolder(ctx);
}

}  // namespace sk
