// Shows the layout of a setup package and checks its trailer and every
// cabinet, test-extracting each one.
#pragma once

#include <cstdio>
#include <string>

namespace mksetup {

// Prints the layout to out; throws BuildError saying why the package is
// damaged.
void ListPackage(const std::string& path, std::FILE* out);

}  // namespace mksetup
