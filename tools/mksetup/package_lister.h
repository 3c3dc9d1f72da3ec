// Shows the layout of a setup package and checks its trailer and every
// cabinet, test-extracting each one.
#pragma once

#include <cstdio>
#include <string>

namespace mksetup {

// Prints the layout to out; throws BuildError saying why the package is
// damaged. A packaged script without the UTF-8 mark is read in codepage, as
// the setup reads it in the system's.
void ListPackage(const std::string& path, std::FILE* out, int codepage = 1252);

}  // namespace mksetup
