// Tracker modules through the decoder library, which is bound at run time from libxmp.dll
// beside this DLL (it is LGPL and ships as its own file).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "decoder.hpp"
#include "win32/unique_handle.hpp"

namespace dralvex {

// Binds libxmp.dll once; false when it is missing or lacks a function, and then every
// openModule answers null. Not from DllMain: loader lock.
bool bindModuleLibrary();

// The module in the disk file `path` (8-bit system code page), ready at its start; null when
// it is not a module or of zero length.
std::unique_ptr<Decoder> openModule(const char* path);
// The same from an opened file, read whole into memory (a packed module is not unpacked).
std::unique_ptr<Decoder> openModule(orvel::win32::UniqueFile file);

// A module's song name (the library's bytes, as stored) and length, read without playing it.
struct ModuleFacts {
    std::string name;
    int lengthMs = -1;
};
// Nothing when the file is not a module the library loads (or is too large to read for this).
std::optional<ModuleFacts> readModuleFacts(orvel::win32::UniqueFile file);

}  // namespace dralvex
