// DllRegisterServer and DllUnregisterServer: the class and ProgID as a table of keys, the type
// library through the system's own registration (which also routes the interface to the
// automation marshaller).
#include <windows.h>
#include <oleauto.h>

#include <string>

#include "com_owners.hpp"
#include "error_info.hpp"
#include "module.hpp"
#include "pathfinch_ids.h"
#include "pathfinch_object.hpp"
#include "version.h"
#include "win32/unique_handle.hpp"

namespace orvel::plugin::win32 {
namespace {

using orvel::win32::UniqueRegKey;

std::wstring guidText(const GUID& g) {
    wchar_t text[40] = {};
    ::StringFromGUID2(g, text, 40);
    return text;
}

constexpr wchar_t kProgId[] = L"" PATHFINCH_PROGID;

// Under HKEY_CLASSES_ROOT. "{clsid}", "{libid}" and "{module}" are filled in when written.
struct Entry {
    const wchar_t* key;
    const wchar_t* name;  // null: the key's default value
    const wchar_t* value;
};
constexpr Entry kEntries[] = {
    {L"CLSID\\{clsid}", nullptr, kProgId},
    {L"CLSID\\{clsid}\\InprocServer32", nullptr, L"{module}"},
    {L"CLSID\\{clsid}\\InprocServer32", L"ThreadingModel", L"Apartment"},
    {L"CLSID\\{clsid}\\ProgID", nullptr, kProgId},
    {L"CLSID\\{clsid}\\VERSION", nullptr, L"1.0"},
    {L"CLSID\\{clsid}\\TypeLib", nullptr, L"{libid}"},
    {L"CLSID\\{clsid}\\Programmable", nullptr, nullptr},
    {kProgId, nullptr, kProgId},
    {L"" PATHFINCH_PROGID L"\\Clsid", nullptr, L"{clsid}"},
};
// What unregistration removes, each with everything below it.
constexpr const wchar_t* kRoots[] = {L"CLSID\\{clsid}", kProgId};

std::wstring fill(std::wstring text) {
    const std::pair<std::wstring, std::wstring> fields[] = {
        {L"{clsid}", guidText(pathfinchClassId())},
        {L"{libid}", guidText(pathfinchLibraryId())},
        {L"{module}", modulePath()},
    };
    for (const auto& [field, value] : fields)
        for (size_t at = text.find(field); at != std::wstring::npos; at = text.find(field, at + value.size()))
            text.replace(at, field.size(), value);
    return text;
}

HRESULT writeEntry(const Entry& e) {
    UniqueRegKey key;
    LSTATUS s = ::RegCreateKeyExW(HKEY_CLASSES_ROOT, fill(e.key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_SET_VALUE, nullptr, key.receive(), nullptr);
    if (s != ERROR_SUCCESS) return HRESULT_FROM_WIN32(s);
    if (!e.value) return S_OK;
    const std::wstring value = fill(e.value);
    s = ::RegSetValueExW(key.get(), e.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    return HRESULT_FROM_WIN32(s);
}

// The ProgID may have been taken over by another server since: only ours is removed.
bool progIdIsOurs() {
    wchar_t value[64] = {};
    LONG size = sizeof value;
    const std::wstring key = std::wstring(kProgId) + L"\\Clsid";
    if (::RegQueryValueW(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS) return true;
    return _wcsicmp(value, guidText(pathfinchClassId()).c_str()) == 0;
}

HRESULT removeRoot(const wchar_t* root) {
    if (root == kProgId && !progIdIsOurs()) return S_OK;
    const LSTATUS s = ::RegDeleteTreeW(HKEY_CLASSES_ROOT, fill(root).c_str());
    return s == ERROR_SUCCESS || s == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(s);
}

HRESULT loadOwnTypeLib(ComPtr<ITypeLib>& library) {
    return ::LoadTypeLibEx(modulePath().c_str(), REGKIND_NONE, library.receive());
}

HRESULT registerTypeLib() {
    ComPtr<ITypeLib> library;
    HRESULT hr = loadOwnTypeLib(library);
    if (FAILED(hr)) return hr;
    std::wstring path = modulePath();
    return ::RegisterTypeLib(library.get(), path.data(), nullptr);
}

HRESULT unregisterTypeLib() {
    ComPtr<ITypeLib> library;
    HRESULT hr = loadOwnTypeLib(library);
    if (FAILED(hr)) return hr;
    TLIBATTR* attr = nullptr;
    hr = library->GetLibAttr(&attr);
    if (FAILED(hr)) return hr;
    const SYSKIND kind = attr->syskind;
    library->ReleaseTLibAttr(attr);
    hr = ::UnRegisterTypeLib(pathfinchLibraryId(), FINCHPLUG_TYPELIB_MAJOR, FINCHPLUG_TYPELIB_MINOR,
                             FINCHPLUG_TYPELIB_LCID, kind);
    return hr == TYPE_E_REGISTRYACCESS ? S_OK : hr;  // not registered: nothing to remove
}

HRESULT unregisterAll() {
    HRESULT result = unregisterTypeLib();
    for (const wchar_t* root : kRoots) {
        const HRESULT hr = removeRoot(root);
        if (SUCCEEDED(result)) result = hr;
    }
    return result;
}

}  // namespace
}  // namespace orvel::plugin::win32

using namespace orvel::plugin::win32;

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
    return guarded([] {
        for (const Entry& e : kEntries) {
            const HRESULT hr = writeEntry(e);
            if (FAILED(hr)) {
                unregisterAll();  // leave nothing half-written
                return hr;
            }
        }
        const HRESULT hr = registerTypeLib();
        if (FAILED(hr)) unregisterAll();
        return hr;
    });
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
    return guarded([] { return unregisterAll(); });
}
