// Message boxes: MessageBoxA for the standard button sets, and a dialog of
// the same look and class (#32770) for Yes / No / No to All / Yes to All.
#pragma once

#include <windows.h>

#include "platform/window_model.h"

namespace sk {

// owner may be null; a box without owner still keeps the thread's other
// windows disabled while it is open, as MB_TASKMODAL does.
MsgAnswer Win32MessageBox(HWND owner, const MessageBoxRequest& request);

}  // namespace sk
