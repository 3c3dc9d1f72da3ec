# The stub with clang and lld for 32-bit MinGW-w64, against the headers, the
# libstdc++ and the libgcc of Debian's -win32 thread model GCC, so that it is
# the program cmake/mingw-i686-stub.cmake builds, only smaller: link-time
# optimisation drops the functions nothing calls, which GNU ld keeps (its
# script keeps every .eh_frame, and an object's .eh_frame names all its
# functions), and lld drops the unused members of libstdc++'s COMDAT groups.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SK_MINGW_TRIPLE i686-w64-mingw32)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${SK_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${SK_MINGW_TRIPLE})
set(CMAKE_RC_COMPILER ${SK_MINGW_TRIPLE}-windres)
# Archives of bitcode need an index that knows their symbols.
find_program(CMAKE_AR NAMES llvm-ar REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib REQUIRED)

# clang cannot find Debian's GCC by itself (it does not read "12-win32" as a
# version), so it is named here: through -B and -L its libraries and its
# crtbegin.o/crtend.o, which register the DWARF unwind tables with libgcc's
# unwinder; below, its C++ headers.
execute_process(COMMAND ${SK_MINGW_TRIPLE}-gcc-win32 -print-libgcc-file-name
                OUTPUT_VARIABLE SK_MINGW_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(SK_MINGW_GCC_DIR "${SK_MINGW_LIBGCC}" DIRECTORY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -B${SK_MINGW_GCC_DIR} -L${SK_MINGW_GCC_DIR} -Wno-unused-command-line-argument")

# The rest is read at every configure (src/CMakeLists.txt adds it after the
# build type's flags), so that a change here reaches a build folder made
# before it.
# GCC's C++ headers, and what GCC itself defines for this target and libstdc++
# was built with: type_info compares out of line, operator new aligns to 16.
set(SK_STUB_COMPILE_OPTIONS "")
foreach(option -nostdinc++ -isystem${SK_MINGW_GCC_DIR}/include/c++
               -isystem${SK_MINGW_GCC_DIR}/include/c++/${SK_MINGW_TRIPLE}
               -isystem${SK_MINGW_GCC_DIR}/include/c++/backward
               -D__GXX_TYPEINFO_EQUALITY_INLINE=0 -D__GXX_MERGED_TYPEINFO_NAMES=0 -fnew-alignment=16)
  list(APPEND SK_STUB_COMPILE_OPTIONS $<$<COMPILE_LANGUAGE:CXX>:${option}>)
endforeach()
list(APPEND SK_STUB_COMPILE_OPTIONS
  # libgcc unwinds with DWARF tables on i686; said outright so that no
  # other default of clang can slip in.
  -fdwarf-exceptions
  # A frame pointer costs a few bytes a function but spares the unwind
  # tables a rule for every push.
  -fno-omit-frame-pointer
  # No C function unwinds: an exception could not pass a Windows DLL's frames
  # (libgcc's unwinder has no tables for them), so a call to the system or
  # the C runtime needs no landing pad, and a function that makes only such
  # calls no unwind table (3 KB).
  "SHELL:-Xclang -fexternc-nounwind"
  -flto -fwhole-program-vtables -fvirtual-function-elimination
  # clang's -Os inlines far more than GCC's; its -Oz gives the smaller program.
  -Oz)
# Code generation happens at the link, so its options go there, for the
# uninstaller too.
set(SK_STUB_CODEGEN_LINK_OPTIONS
  # Arguments stored with mov, not push: in a function with a landing pad,
  # every call after a push sequence carries a DW_CFA_GNU_args_size in
  # .eh_frame (LLVM writes one at each call, changed or not), which costs
  # three times what the longer movs do (18 KB of unwind tables against
  # 14 KB of code).
  -Wl,-mllvm,-no-x86-call-frame-opt
  # Functions that compile to the same code kept once (the others jump to it).
  -Wl,-mllvm,-enable-merge-functions)
# Where lld's defaults differ from GNU ld's in a way a user could notice, the
# program keeps GNU ld's: Windows version 4.0 in the headers (Windows picks
# some window frame metrics by it), a 2 MB stack, no Terminal Server flag.
set(SK_STUB_LINK_OPTIONS
  -flto -fwhole-program-vtables -fvirtual-function-elimination
  -Wl,--major-os-version,4,--minor-os-version,0
  -Wl,--major-subsystem-version,4,--minor-subsystem-version,0
  -Wl,--stack,0x200000
  -Wl,--disable-tsaware
  ${SK_STUB_CODEGEN_LINK_OPTIONS})

set(CMAKE_FIND_ROOT_PATH /usr/${SK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
