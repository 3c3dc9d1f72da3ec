/* The floor of the install benchmark: the least a Win32 program does to
 * write a payload's files (a folder of 100 files at a time, each file made,
 * written in one call and closed), with no archive, no decompression and no
 * bookkeeping. Bytes come from memory, so that only the writing is timed.
 *   plain_writer FOLDER FILES BYTES_PER_FILE */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const char* root = argv[1];
    int files = atoi(argv[2]);
    DWORD size = (DWORD)strtoul(argv[3], NULL, 10);
    char* bytes = (char*)malloc(size ? size : 1);
    if (!bytes) return 3;
    for (DWORD i = 0; i < size; ++i) bytes[i] = (char)(i * 7 + (i >> 9));
    char path[MAX_PATH];
    CreateDirectoryA(root, NULL);
    for (int i = 0; i < files; ++i) {
        if (i % 100 == 0) {
            snprintf(path, sizeof path, "%s\\d%02d", root, i / 100);
            CreateDirectoryA(path, NULL);
        }
        snprintf(path, sizeof path, "%s\\d%02d\\f%04d.bin", root, i / 100, i);
        HANDLE h =
            CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h == INVALID_HANDLE_VALUE) return 4;
        DWORD n = 0;
        if (size && (!WriteFile(h, bytes, size, &n, NULL) || n != size)) return 5;
        CloseHandle(h);
    }
    return 0;
}
