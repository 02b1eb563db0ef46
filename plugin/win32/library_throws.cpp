// The C++ library's own throw helpers, replaced for this DLL: the library's versions build their
// exceptions on its reference-counted string, which pulls about 50 KB of string code, random
// devices and formatting into a file that needs none of it. The exceptions keep their meaning
// where it is caught here (out of memory stays std::bad_alloc; the rest is a library fault that
// the COM guard reports with the library's own words).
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
