// Registration: the class and ProgID as a table of keys, written by one function, removed by one.
// Machine-wide, the type library goes through the system's own registration (which also routes
// the interface to the automation marshaller); per user, its keys are part of the table, since
// the system's per-user form is not honoured everywhere.
#include <windows.h>
#include <oleauto.h>

#include <string>

#include "com_owners.hpp"
#include "ids.hpp"
#include "module.hpp"
#include "pathfinch_ids.h"
#include "registration.hpp"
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
constexpr wchar_t kAutomationMarshaller[] = L"{00020424-0000-0000-C000-000000000046}";
#ifdef _WIN64
#define FINCH_SYSKIND L"win64"
#else
#define FINCH_SYSKIND L"win32"
#endif

// Below the classes root. "{clsid}", "{iid}", "{libid}", "{module}", "{folder}" and "{version}"
// (the type library's) are filled in when written.
struct Entry {
    const wchar_t* key;
    const wchar_t* name;  // null: the key's default value
    const wchar_t* value;
};
constexpr Entry kClassEntries[] = {
    {L"CLSID\\{clsid}", nullptr, kProgId},
    {L"CLSID\\{clsid}\\InprocServer32", nullptr, L"{module}"},
    {L"CLSID\\{clsid}\\InprocServer32", L"ThreadingModel", L"Apartment"},
    {L"CLSID\\{clsid}\\ProgID", nullptr, kProgId},
    {L"CLSID\\{clsid}\\VERSION", nullptr, L"{version}"},
    {L"CLSID\\{clsid}\\TypeLib", nullptr, L"{libid}"},
    {L"CLSID\\{clsid}\\Programmable", nullptr, nullptr},
    {kProgId, nullptr, kProgId},
    {L"" PATHFINCH_PROGID L"\\Clsid", nullptr, L"{clsid}"},
};
// What the system's type library registration writes, for the per-user classes root.
constexpr Entry kTypeLibEntries[] = {
    {L"TypeLib\\{libid}\\{version}", nullptr, L"Pathfinch"},
    {L"TypeLib\\{libid}\\{version}\\FLAGS", nullptr, L"0"},
    {L"TypeLib\\{libid}\\{version}\\HELPDIR", nullptr, L"{folder}"},
    {L"TypeLib\\{libid}\\{version}\\409\\" FINCH_SYSKIND, nullptr, L"{module}"},
    {L"Interface\\{iid}", nullptr, L"_clsPathfinch"},
    {L"Interface\\{iid}\\ProxyStubClsid", nullptr, kAutomationMarshaller},
    {L"Interface\\{iid}\\ProxyStubClsid32", nullptr, kAutomationMarshaller},
    {L"Interface\\{iid}\\TypeLib", nullptr, L"{libid}"},
    {L"Interface\\{iid}\\TypeLib", L"Version", L"{version}"},
};

std::wstring fill(std::wstring text) {
    std::wstring module = modulePath();
    std::wstring folder = module.substr(0, module.find_last_of(L'\\') + 1);
    const std::pair<std::wstring, std::wstring> fields[] = {
        {L"{clsid}", guidText(CLSID_clsPathfinch)}, {L"{iid}", guidText(IID__clsPathfinch)},
        {L"{libid}", guidText(LIBID_Pathfinch)},    {L"{module}", std::move(module)},
        {L"{folder}", std::move(folder)}, {L"{version}", FINCHPLUG_TYPELIB_VERSION_TEXT},
    };
    for (const auto& [field, value] : fields)
        for (size_t at = text.find(field); at != std::wstring::npos; at = text.find(field, at + value.size()))
            text.replace(at, field.size(), value);
    return text;
}

HRESULT writeEntry(HKEY root, const Entry& e) {
    UniqueRegKey key;
    LSTATUS s = ::RegCreateKeyExW(root, fill(e.key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                  nullptr, key.receive(), nullptr);
    if (s != ERROR_SUCCESS) return HRESULT_FROM_WIN32(s);
    if (!e.value) return S_OK;
    const std::wstring value = fill(e.value);
    s = ::RegSetValueExW(key.get(), e.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    return HRESULT_FROM_WIN32(s);
}

template <size_t N>
HRESULT writeEntries(HKEY root, const Entry (&entries)[N]) {
    for (const Entry& e : entries) {
        const HRESULT hr = writeEntry(root, e);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// The ProgID may have been taken over by another server since: only ours is removed.
bool progIdIsOurs(HKEY root) {
    wchar_t value[64] = {};
    DWORD size = sizeof value;
    const std::wstring key = std::wstring(kProgId) + L"\\Clsid";
    if (::RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) return true;
    return _wcsicmp(value, guidText(CLSID_clsPathfinch).c_str()) == 0;
}

HRESULT removeTree(HKEY root, const std::wstring& key) {
    const LSTATUS s = ::RegDeleteTreeW(root, key.c_str());
    return s == ERROR_SUCCESS || s == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(s);
}

HRESULT removeClass(HKEY root) {
    HRESULT result = removeTree(root, fill(L"CLSID\\{clsid}"));
    if (progIdIsOurs(root)) {
        const HRESULT hr = removeTree(root, kProgId);
        if (SUCCEEDED(result)) result = hr;
    }
    return result;
}

HRESULT removeTypeLibEntries(HKEY root) {
    HRESULT result = removeTree(root, fill(L"TypeLib\\{libid}\\{version}"));
    ::RegDeleteKeyW(root, fill(L"TypeLib\\{libid}").c_str());  // only when no other version is left
    const HRESULT hr = removeTree(root, fill(L"Interface\\{iid}"));
    return SUCCEEDED(result) ? hr : result;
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
    UniqueRegKey registered;
    const std::wstring key = fill(L"TypeLib\\{libid}\\{version}");
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, registered.receive()) != ERROR_SUCCESS)
        return S_OK;  // nothing to remove
    ComPtr<ITypeLib> library;
    HRESULT hr = loadOwnTypeLib(library);
    if (FAILED(hr)) return hr;
    TLIBATTR* attr = nullptr;
    hr = library->GetLibAttr(&attr);
    if (FAILED(hr)) return hr;
    const SYSKIND kind = attr->syskind;
    library->ReleaseTLibAttr(attr);
    hr = ::UnRegisterTypeLib(LIBID_Pathfinch, FINCHPLUG_TYPELIB_MAJOR, FINCHPLUG_TYPELIB_MINOR, FINCHPLUG_TYPELIB_LCID,
                             kind);
    return hr == TYPE_E_REGISTRYACCESS ? S_OK : hr;  // not registered: nothing to remove
}

HRESULT unregisterMachine() {
    HRESULT result = unregisterTypeLib();
    const HRESULT hr = removeClass(HKEY_CLASSES_ROOT);
    return SUCCEEDED(result) ? hr : result;
}

HRESULT registerMachine() {
    HRESULT hr = writeEntries(HKEY_CLASSES_ROOT, kClassEntries);
    if (SUCCEEDED(hr)) hr = registerTypeLib();
    if (FAILED(hr)) unregisterMachine();  // leave nothing half-written
    return hr;
}

HRESULT openUserClasses(UniqueRegKey& key) {
    const LSTATUS s = ::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes", 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_ALL_ACCESS, nullptr, key.receive(), nullptr);
    return HRESULT_FROM_WIN32(s);
}

HRESULT unregisterUser() {
    UniqueRegKey root;
    HRESULT hr = openUserClasses(root);
    if (FAILED(hr)) return hr;
    const HRESULT typeLib = removeTypeLibEntries(root.get());
    hr = removeClass(root.get());
    // A user's classes may hold nothing else: the parents the registration made go when empty.
    for (const wchar_t* parent : {L"CLSID", L"TypeLib", L"Interface"}) ::RegDeleteKeyW(root.get(), parent);
    return SUCCEEDED(typeLib) ? hr : typeLib;
}

HRESULT registerUser() {
    UniqueRegKey root;
    HRESULT hr = openUserClasses(root);
    if (FAILED(hr)) return hr;
    // The type library must load from this file before anything points at it.
    ComPtr<ITypeLib> library;
    hr = loadOwnTypeLib(library);
    if (SUCCEEDED(hr)) hr = writeEntries(root.get(), kClassEntries);
    if (SUCCEEDED(hr)) hr = writeEntries(root.get(), kTypeLibEntries);
    if (FAILED(hr)) unregisterUser();
    return hr;
}

// "user" in any case: per user; empty: machine-wide, as DllRegisterServer.
bool isUserScope(const wchar_t* text) { return text && _wcsicmp(text, L"user") == 0; }
bool isMachineScope(const wchar_t* text) { return !text || !*text; }

}  // namespace

HRESULT registerServer(bool install) { return install ? registerMachine() : unregisterMachine(); }

HRESULT installServer(bool install, const wchar_t* scope) {
    if (isUserScope(scope)) return install ? registerUser() : unregisterUser();
    if (isMachineScope(scope)) return registerServer(install);
    return E_INVALIDARG;
}

}  // namespace orvel::plugin::win32
