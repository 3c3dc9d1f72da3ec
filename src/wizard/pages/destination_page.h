// The size and free-space figures of the destination page.
#pragma once

#include <cstdint>
#include <string>

#include "setup/setup_context.h"

namespace sk {

// "4.90 MB", "1.00 KB", "1023 Byte(s)": the unit by the whole quotient, two
// decimals with the user's decimal separator.
std::string FormatByteSize(SetupContext& ctx, int64_t bytes);

// The bytes free to this user on the drive (quotas counted); 0 when the
// system cannot tell.
int64_t GetDriveFreeSpace(SetupContext& ctx, char drive);

}  // namespace sk
