// The C++ library's own throw helpers, replaced for the files that link this object: the library's
// versions build their exceptions on its reference-counted string, which pulls 50 to 80 KB of
// string code, random devices and formatting into files that need none of it. The exceptions keep
// their meaning where they are caught (out of memory stays std::bad_alloc; the rest is a library
// fault, reported by the plug-in's COM guard with the library's own words; the player catches none).
#include <bits/functexcept.h>

#include <exception>
#include <new>

namespace {

class LibraryFault final : public std::exception {
public:
    explicit LibraryFault(const char* what) noexcept : what_(what) {}
    const char* what() const noexcept override { return what_; }

private:
    const char* what_;  // the library passes literals
};

}  // namespace

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
// A string or vector asked to exceed its largest size: no memory would hold it either.
void __throw_length_error(const char*) { throw bad_alloc(); }
void __throw_logic_error(const char* what) { throw LibraryFault(what); }
void __throw_out_of_range_fmt(const char* format, ...) { throw LibraryFault(format); }

}  // namespace std
