// [Sources] entries that name a folder or a pattern ("dist/", "dist/**",
// "docs/*.html|!old*.html") on a [Files] line whose destination is a folder
// ("<InstallDir>\bin\"): expanded when the package is built into one
// ordinary [Files] and [Sources] line per file found, so that the setup and
// the package format see nothing new.
#pragma once

#include <string>
#include <vector>

#include "script_checker.h"
#include "setup_script.h"

namespace mksetup {

// Whether a [Sources] value names more than one file: a wildcard (* or ?),
// a trailing "/", or exclusions after "|".
bool IsSourcePattern(const std::string& source);

// The script with every pattern line expanded, the [Files] lines numbered
// anew without gaps in the order of their keys; the script itself when no
// line is a pattern. Each new line keeps the number of the line it came
// from, so that later errors name the line the packager wrote. Throws
// BuildError naming the line for an empty match or a file that cannot be
// packaged; notes (a file named by two lines) go to findings.
SetupScript ExpandSources(const SetupScript& script, const std::string& scriptDir,
                          std::vector<Finding>* findings);

// The rules of one pattern segment: * and ? within a name, no "/".
bool MatchName(const std::string& pattern, const std::string& name);

}  // namespace mksetup
