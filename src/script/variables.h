// The built-in variables, the expansion of texts, and the formatting of
// message texts. Texts of the language file and the script are data: they
// are never handed to a printf-style formatter.
#pragma once

#include <string>
#include <vector>

#include "base/error.h"

#include "setup/setup_context.h"

namespace sk {

class FormatError : public Error {
public:
    using Error::Error;
};

// The 52 names, brackets included, in the order ExpandVariables tries them.
const std::vector<std::string>& VariableNames();

// The value of one built-in variable (letter case ignored), with one
// trailing backslash removed. Errors of its sources propagate; an unknown
// name is a ProgramError.
std::string GetVariableValue(SetupContext& ctx, const std::string& name);

// Replaces the built-in variables in table order, then the first
// environment variable written "<%NAME%>", and "<#>" by a line break, but
// not in the values of the variables of typed fields (<InstallDir>,
// <UserName>, ...). Never fails.
std::string ExpandVariables(SetupContext& ctx, const std::string& text);

// The whole value of an environment variable; empty when unset.
std::string ReadEnvironmentVariable(SetupContext& ctx, const std::string& name);

// Replaces the one "%s" by the argument and "%%" by "%", and "<#>" by a
// line break outside the argument. Any other conversion, or a second "%s",
// raises FormatError.
std::string FormatMessageText(const std::string& format, const std::string& argument);
// The same; a format it cannot take is shown whole, with separator and the
// argument after it.
std::string FormatOrAppend(const std::string& format, const std::string& argument,
                           const char* separator);

// Every occurrence of what in text, letter case ignored, replaced by with.
std::string ReplaceAllNoCase(const std::string& text, const std::string& what,
                             const std::string& with);

}  // namespace sk
