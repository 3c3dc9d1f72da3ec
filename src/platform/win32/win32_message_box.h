// The window's modal boxes. Message boxes: MessageBoxA for the standard
// button sets, and a dialog of the same look and class (#32770) for Yes /
// No / No to All / Yes to All. The folder picker: SHBrowseForFolderA.
#pragma once

#include <windows.h>

#include "platform/window_model.h"

namespace sk {

// owner may be null; a box without owner still keeps the thread's other
// windows disabled while it is open, as MB_TASKMODAL does.
MsgAnswer Win32MessageBox(HWND owner, const MessageBoxRequest& request);

// Rooted at the desktop, file-system folders only, the caption above the
// tree and startFolder chosen when not empty; nothing when cancelled (or
// when the choice is no folder of the file system).
std::optional<std::string> Win32BrowseForFolder(HWND owner, const std::string& caption,
                                                const std::string& startFolder);

}  // namespace sk
