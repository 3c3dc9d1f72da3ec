// What the wizard window sizes to the display and to its controls: fonts
// made at the display's resolution, pictures stretched to their image's size.
#pragma once

#include <windows.h>

#include "platform/window_model.h"

namespace sk {
namespace win32ui {

// A font of f's points at the display's pixels per inch.
HFONT MakeFont(const FontSpec& f);

// The picture stretched to an image's size, made once per picture and size.
struct ScaledPicture {
    HBITMAP bitmap = nullptr;  // the picture itself when of the image's size
    int w = 0, h = 0;
    COLORREF key = 0;  // the colour a transparent picture leaves out
};

// The picture at w x h from the cache, made there when missing; null when it
// cannot be. `keyed`: a transparent picture, whose key colour is not blended.
HBITMAP Scale(HBITMAP picture, bool keyed, int w, int h, ScaledPicture& cache);
// Frees the cached copy (never the picture itself).
void DropScaled(HBITMAP picture, ScaledPicture& cache);

}  // namespace win32ui
}  // namespace sk
