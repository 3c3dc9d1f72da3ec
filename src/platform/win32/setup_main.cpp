// Entry of the setup program. Start-up proper arrives with the wizard; for
// now the entry only proves the program starts with its manifest.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
