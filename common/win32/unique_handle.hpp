// One owning RAII template for Win32 handles; each alias names its own invalid value and closer.
#pragma once

#include <windows.h>

#include <utility>

namespace orvel::win32 {

template <typename T, T Invalid, auto Close>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(T h) noexcept : h_(h) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, Invalid)) {}
    UniqueHandle& operator=(UniqueHandle&& o) noexcept {
        if (this != &o) reset(std::exchange(o.h_, Invalid));
        return *this;
    }
    ~UniqueHandle() { reset(); }

    [[nodiscard]] T get() const noexcept { return h_; }
    [[nodiscard]] explicit operator bool() const noexcept { return h_ != Invalid; }
    T release() noexcept { return std::exchange(h_, Invalid); }
    void reset(T h = Invalid) noexcept {
        if (h_ != Invalid) Close(h_);
        h_ = h;
    }
    // For out-parameters: drops what is owned, then lends the slot.
    T* receive() noexcept {
        reset();
        return &h_;
    }

private:
    T h_ = Invalid;
};

namespace detail {
inline void closeHandle(HANDLE h) noexcept { ::CloseHandle(h); }
inline void freeLibrary(HMODULE h) noexcept { ::FreeLibrary(h); }
inline void findClose(HANDLE h) noexcept { ::FindClose(h); }
inline void regCloseKey(HKEY h) noexcept { ::RegCloseKey(h); }
inline void deleteObject(HGDIOBJ h) noexcept { ::DeleteObject(h); }
inline void deleteDc(HDC h) noexcept { ::DeleteDC(h); }
inline void destroyIcon(HICON h) noexcept { ::DestroyIcon(h); }
}  // namespace detail

// Process, thread, event and mutex handles use nullptr; file and find handles use INVALID_HANDLE_VALUE.
using UniqueKernelHandle = UniqueHandle<HANDLE, nullptr, detail::closeHandle>;
using UniqueModule = UniqueHandle<HMODULE, nullptr, detail::freeLibrary>;
using UniqueRegKey = UniqueHandle<HKEY, nullptr, detail::regCloseKey>;
using UniqueGdiObject = UniqueHandle<HGDIOBJ, nullptr, detail::deleteObject>;
using UniqueDc = UniqueHandle<HDC, nullptr, detail::deleteDc>;
using UniqueIcon = UniqueHandle<HICON, nullptr, detail::destroyIcon>;

// INVALID_HANDLE_VALUE is not a constant expression, so these two compare through a wrapper.
template <auto Close>
class UniqueInvalidableHandle {
public:
    UniqueInvalidableHandle() = default;
    explicit UniqueInvalidableHandle(HANDLE h) noexcept : h_(h) {}
    UniqueInvalidableHandle(const UniqueInvalidableHandle&) = delete;
    UniqueInvalidableHandle& operator=(const UniqueInvalidableHandle&) = delete;
    UniqueInvalidableHandle(UniqueInvalidableHandle&& o) noexcept : h_(o.release()) {}
    UniqueInvalidableHandle& operator=(UniqueInvalidableHandle&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    ~UniqueInvalidableHandle() { reset(); }

    [[nodiscard]] HANDLE get() const noexcept { return h_; }
    [[nodiscard]] explicit operator bool() const noexcept { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE release() noexcept { return std::exchange(h_, INVALID_HANDLE_VALUE); }
    void reset(HANDLE h = INVALID_HANDLE_VALUE) noexcept {
        if (h_ != INVALID_HANDLE_VALUE) Close(h_);
        h_ = h;
    }

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

using UniqueFile = UniqueInvalidableHandle<detail::closeHandle>;
using UniqueFind = UniqueInvalidableHandle<detail::findClose>;

}  // namespace orvel::win32
