// Linked into the stub and the uninstaller only. Two parts of libstdc++ cost far more than they
// give a setup program of this size:
// - the default terminate handler demangles the type of the exception it
//   reports (46 KB of demangler); an uncaught exception is a bug either way;
// - the library's own throws (length_error and the like) build their
//   std::logic_error on the copy-on-write string (40 KB); they throw the
//   setup's ProgramError instead, which, as a mistake of the program, goes
//   through the step edges to the top.
#include <bits/functexcept.h>
#include <cxxabi.h>

#include <cstdlib>
#include <new>
#include <string>

#include <windows.h>

#include "base/error.h"

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

// Only the main thread throws (the one other thread, which readies the
// display, makes a single system call), so the exception globals that
// libstdc++ keeps per thread, through emulated TLS and its key destructors
// (2 KB), are one record here: the Itanium ABI's __cxa_eh_globals. A throw
// on a second thread ends the program rather than share the record.
namespace __cxxabiv1 {
struct __cxa_eh_globals {
    void* caughtExceptions;
    unsigned int uncaughtExceptions;
};
extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept {
    static __cxa_eh_globals globals;
    static const DWORD owner = GetCurrentThreadId();
    if (GetCurrentThreadId() != owner) std::abort();
    return &globals;
}
extern "C" __cxa_eh_globals* __cxa_get_globals_fast() noexcept { return __cxa_get_globals(); }
}  // namespace __cxxabiv1

namespace std {
void __throw_bad_alloc() { throw std::bad_alloc(); }
void __throw_bad_array_new_length() { throw std::bad_array_new_length(); }
void __throw_logic_error(const char* what) { sk::Raise<sk::ProgramError>(what); }
void __throw_length_error(const char* what) { sk::Raise<sk::ProgramError>(what); }
void __throw_out_of_range_fmt(const char* what, ...) { sk::Raise<sk::ProgramError>(what); }
}  // namespace std

#if defined(__clang__)
// Built with clang (cmake/clang-i686-stub.cmake): on i686 clang leaves out an
// empty argument (an iterator tag) that GCC passes, so the two compilers'
// code must never call each other's std::string members. libstdc++, built by
// GCC, holds a copy of std::string whose inline members the linker would
// share with ours; with the string instantiated here that copy is never
// linked (the build checks it).
template class std::basic_string<char>;
template class std::basic_string<wchar_t>;  // the wide system calls' texts
#endif
