// Checks a setup script before it is packaged: what the setup would read in
// another way than its author meant (an unknown key, a flag that is no flag,
// a list line the setup passes over) is reported with its line, and where a
// known name is close, with that name.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "setup_script.h"

namespace mksetup {

struct Finding {
    enum Level { kError, kWarning } level = kError;
    int line = 0;  // 0: the script as a whole
    std::string message;
    // Not a setup script at all: --lax does not let it through.
    bool fatal = false;
};

struct CheckOptions {
    bool lax = false;                      // errors reported as warnings
    std::vector<std::string> allowedKeys;  // further [Setup] keys to accept
};

std::vector<Finding> CheckScript(const SetupScript& script, const CheckOptions& options = {});

// Prints the findings to err; throws BuildError when one is an error, or
// with strict when there is any.
void ReportFindings(const std::string& file, const std::vector<Finding>& findings, bool strict,
                    std::FILE* err);

// "setup.ini:12: error: ..."
std::string FormatFinding(const std::string& file, const Finding& f);

// The sections a script may hold, and the [Setup] keys that other building
// tools write and the setup carries unread; the reference's test reads them.
const std::vector<std::string>& KnownSections();
const std::vector<std::string>& CarriedKeys();

// Edits (insert, delete, replace), letter case ignored.
size_t EditDistance(const std::string& a, const std::string& b);

// The candidate nearest to name when it is near enough to be a slip; empty
// otherwise. The work is bounded by the candidates' lengths, whatever the
// name's: cells, when given, is increased by the distance cells it filled.
std::string Nearest(const std::string& name, const std::vector<std::string>& candidates,
                    size_t* cells = nullptr);

}  // namespace mksetup
