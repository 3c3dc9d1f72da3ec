// Whether a file is a bitmap the wizard can show, apart from the window so
// that the builder and the real window use it without the headless model.
#pragma once

#include <string>

namespace sk {

// True when bytes hold a Windows bitmap that can be shown: "BM", a header
// of a known size, sane dimensions and bit depth, pixels inside the file.
bool IsLoadableBitmap(const std::string& bytes);

}  // namespace sk
