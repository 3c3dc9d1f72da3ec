#include "engine/installation.h"

namespace sk {

// Not written yet: the line is passed over.
void WriteRegistryEntry(SetupContext&, const std::string&) {}

}  // namespace sk
