// The default terminate handler of libstdc++ demangles the type of the
// exception it reports, which drags 46 KB of demangler into the stub. An
// uncaught exception is a bug either way; end without the report.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
