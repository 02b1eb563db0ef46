// Finds this DLL's folder and loads a neighbour from there.
#include "beside.hpp"

#include <cstring>

namespace dralvex {

HMODULE loadBesideThisModule(const char* name) {
    HMODULE self = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&loadBesideThisModule), &self))
        return nullptr;
    char path[MAX_PATH + 64];
    DWORD n = GetModuleFileNameA(self, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH || std::strlen(name) > 60) return nullptr;
    char* slash = std::strrchr(path, '\\');
    std::strcpy(slash ? slash + 1 : path, name);
    return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace dralvex
