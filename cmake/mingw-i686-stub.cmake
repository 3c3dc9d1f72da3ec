# Cross-compiling for 32-bit Windows with Debian's MinGW-w64.
# The stub alone: the -win32 thread model needs no winpthread, which keeps
# setup.exe small. GoogleTest needs the -posix compilers of mingw-i686.cmake.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Link-time optimisation: GNU ld keeps every function of an object it links
# (its script keeps all .eh_frame, which name them all), so unused code has to
# go before it. The archives need GCC's plugin for their index; one partition
# because several lose the local copies one of them refers to.
set(CMAKE_AR i686-w64-mingw32-gcc-ar-win32)
set(CMAKE_RANLIB i686-w64-mingw32-gcc-ranlib-win32)
set(SK_STUB_COMPILE_OPTIONS -flto)
set(SK_STUB_LINK_OPTIONS -flto -flto-partition=one)
