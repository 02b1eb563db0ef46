// One owning RAII template for Win32 handles; each alias names its handle type, its invalid
// value and its closer through a small traits struct.
#pragma once

#include <windows.h>

#include <utility>

namespace orvel::win32 {

// Traits: `type`, `invalid()` (a function, since INVALID_HANDLE_VALUE is no constant
// expression) and `close(type)`.
template <typename Traits>
class UniqueHandle {
public:
    using Type = typename Traits::type;

    UniqueHandle() = default;
    explicit UniqueHandle(Type h) noexcept : h_(h) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& o) noexcept : h_(o.release()) {}
    UniqueHandle& operator=(UniqueHandle&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    ~UniqueHandle() { reset(); }

    [[nodiscard]] Type get() const noexcept { return h_; }
    [[nodiscard]] explicit operator bool() const noexcept { return h_ != Traits::invalid(); }
    Type release() noexcept { return std::exchange(h_, Traits::invalid()); }
    void reset(Type h = Traits::invalid()) noexcept {
        if (h_ != Traits::invalid()) Traits::close(h_);
        h_ = h;
    }
    // For out-parameters: drops what is owned, then lends the slot.
    Type* receive() noexcept {
        reset();
        return &h_;
    }

private:
    Type h_ = Traits::invalid();
};

namespace detail {
template <typename T, auto Close>
struct NullInvalid {
    using type = T;
    static type invalid() noexcept { return nullptr; }
    static void close(type h) noexcept { Close(h); }
};
template <auto Close>
struct InvalidHandleValue {
    using type = HANDLE;
    static type invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(type h) noexcept { Close(h); }
};
inline void closeHandle(HANDLE h) noexcept { ::CloseHandle(h); }
inline void freeLibrary(HMODULE h) noexcept { ::FreeLibrary(h); }
inline void findClose(HANDLE h) noexcept { ::FindClose(h); }
inline void regCloseKey(HKEY h) noexcept { ::RegCloseKey(h); }
inline void deleteObject(HGDIOBJ h) noexcept { ::DeleteObject(h); }
inline void deleteDc(HDC h) noexcept { ::DeleteDC(h); }
inline void destroyIcon(HICON h) noexcept { ::DestroyIcon(h); }
inline void globalFree(HGLOBAL h) noexcept { ::GlobalFree(h); }
inline void localFree(void* p) noexcept { ::LocalFree(p); }
// The lock is owned through the pointer GlobalLock gave, so a failed lock owns nothing.
inline void globalUnlock(void* p) noexcept { ::GlobalUnlock(::GlobalHandle(p)); }
// GetDC(nullptr): the screen's DC is released, not deleted.
inline void releaseScreenDc(HDC h) noexcept { ::ReleaseDC(nullptr, h); }
}  // namespace detail

// Process, thread, event and mutex handles use nullptr; file and find handles use INVALID_HANDLE_VALUE.
using UniqueKernelHandle = UniqueHandle<detail::NullInvalid<HANDLE, detail::closeHandle>>;
using UniqueModule = UniqueHandle<detail::NullInvalid<HMODULE, detail::freeLibrary>>;
using UniqueRegKey = UniqueHandle<detail::NullInvalid<HKEY, detail::regCloseKey>>;
using UniqueGdiObject = UniqueHandle<detail::NullInvalid<HGDIOBJ, detail::deleteObject>>;
using UniqueDc = UniqueHandle<detail::NullInvalid<HDC, detail::deleteDc>>;
using UniqueIcon = UniqueHandle<detail::NullInvalid<HICON, detail::destroyIcon>>;
using UniqueGlobal = UniqueHandle<detail::NullInvalid<HGLOBAL, detail::globalFree>>;
using UniqueGlobalLock = UniqueHandle<detail::NullInvalid<void*, detail::globalUnlock>>;
using UniqueScreenDc = UniqueHandle<detail::NullInvalid<HDC, detail::releaseScreenDc>>;
using UniqueFile = UniqueHandle<detail::InvalidHandleValue<detail::closeHandle>>;
using UniqueFind = UniqueHandle<detail::InvalidHandleValue<detail::findClose>>;

// Any other handle whose invalid value is null, closed by the function `Close` (a library's
// context, say): `using UniqueThing = UniqueNullable<Thing*, thing_free>;`.
template <typename T, auto Close>
using UniqueNullable = UniqueHandle<detail::NullInvalid<T, Close>>;

// Memory the system allocated for the caller with LocalAlloc (FormatMessage's buffer, an argv).
template <typename T>
using UniqueLocal = UniqueHandle<detail::NullInvalid<T, detail::localFree>>;

}  // namespace orvel::win32
