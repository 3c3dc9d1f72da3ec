// The last word of a program that faults: an access violation in a system
// DLL (a rich-text control given what it cannot take), or abort(). Such an
// end would otherwise leave the work folder behind and an exit code that a
// script may read as one of the documented ones.
#pragma once

#include <string>

namespace sk {

// Installs the handler of unhandled exceptions and of SIGABRT, which removes
// the watched work folder and ends the process with code.
void InstallCrashExit(int code);

// The work folder the handler removes while *created is true: the system
// calls the handler without context, so this is the one thing the process
// keeps for it. Only a folder named as the setup names them (QSTMP and three
// digits, in the temporary folder) is ever removed. Null stops the watch.
void WatchWorkFolder(const std::string* folder, const bool* created);

}  // namespace sk
