// Finds this DLL's folder and loads a neighbour from there.
#include "beside.hpp"

#include <string>

#include "win32/module_path.hpp"
#include "win32/wide.hpp"

namespace dralvex {

HMODULE loadBesideThisModule(const char* name) {
    HMODULE self = orvel::win32::moduleOf(reinterpret_cast<const void*>(&loadBesideThisModule));
    if (!self) return nullptr;
    const std::wstring folder = orvel::win32::moduleFolder(self);
    if (folder.empty()) return nullptr;
    const std::wstring path = folder + L'\\' + orvel::win32::widen(name);
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace dralvex
