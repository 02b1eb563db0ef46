// Replaces the C++ library's verbose terminate handler, which demangles the exception's type
// name for a console these programs do not have; the demangler alone is tens of KB of every
// shipped file. Shells guard their entry points, so reaching it is a fault either way.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
