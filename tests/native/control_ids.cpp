// Prints every control of the window with the id by which a program in
// another process addresses it, one "Name 1000" a line in table order: the
// Wine tests take the ids from the program instead of reading its sources.
#include <cstdio>

#include "base/window_layout.h"

int main() {
    for (const sk::ControlSpec& c : sk::WizardLayout())
        std::printf("%s %d\n", c.name, sk::ControlId(c.name));
    return 0;
}
