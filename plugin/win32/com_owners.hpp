// Move-only owners for COM interface pointers, BSTRs, VARIANTs and EXCEPINFOs, the reference
// count of our own COM objects, and UTF-8 <-> UTF-16 at the COM boundary (the core speaks UTF-8
// only).
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>

#include "win32/wide.hpp"

namespace orvel::plugin::win32 {

template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes a new reference; use attach() to adopt one already counted.
    explicit ComPtr(T* p) noexcept : p_(p) {
        if (p_) p_->AddRef();
    }
    ComPtr(const ComPtr& o) noexcept : ComPtr(o.p_) {}
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ComPtr& operator=(ComPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~ComPtr() { reset(); }

    static ComPtr attach(T* p) noexcept {
        ComPtr c;
        c.p_ = p;
        return c;
    }
    void reset() noexcept {
        if (T* p = std::exchange(p_, nullptr)) p->Release();
    }
    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    T* detach() noexcept { return std::exchange(p_, nullptr); }
    // For out-parameters: releases what is held, then lends the slot.
    T** receive() noexcept {
        reset();
        return &p_;
    }
    void** receiveVoid() noexcept { return reinterpret_cast<void**>(receive()); }

private:
    T* p_ = nullptr;
};

class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::wstring_view s) : b_(::SysAllocStringLen(s.data(), static_cast<UINT>(s.size()))) {}
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& o) noexcept : b_(std::exchange(o.b_, nullptr)) {}
    Bstr& operator=(Bstr&& o) noexcept {
        if (this != &o) {
            ::SysFreeString(b_);
            b_ = std::exchange(o.b_, nullptr);
        }
        return *this;
    }
    ~Bstr() { ::SysFreeString(b_); }

    BSTR get() const noexcept { return b_; }
    BSTR detach() noexcept { return std::exchange(b_, nullptr); }
    // The one slot a by-reference BSTR argument points at; it stays owned by this object.
    BSTR* slot() noexcept { return &b_; }
    BSTR* receive() noexcept {
        ::SysFreeString(std::exchange(b_, nullptr));
        return &b_;
    }

private:
    BSTR b_ = nullptr;
};

class Variant {
public:
    Variant() noexcept { ::VariantInit(&v_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { ::VariantClear(&v_); }

    VARIANT* get() noexcept { return &v_; }
    const VARIANT* get() const noexcept { return &v_; }
    VARIANT* receive() noexcept {
        ::VariantClear(&v_);
        return &v_;
    }

private:
    VARIANT v_;
};

// What a failed IDispatch::Invoke filled in; its strings go with it.
class ExcepInfo {
public:
    ExcepInfo() = default;
    ExcepInfo(const ExcepInfo&) = delete;
    ExcepInfo& operator=(const ExcepInfo&) = delete;
    ~ExcepInfo() {
        ::SysFreeString(e_.bstrSource);
        ::SysFreeString(e_.bstrDescription);
        ::SysFreeString(e_.bstrHelpFile);
    }

    EXCEPINFO* get() noexcept { return &e_; }
    // The whole record, its deferred part filled in first (only after DISP_E_EXCEPTION).
    const EXCEPINFO& filled() {
        if (auto fill = std::exchange(e_.pfnDeferredFillIn, nullptr)) fill(&e_);
        return e_;
    }

private:
    EXCEPINFO e_{};
};

// The reference count of one of our COM objects: born with one reference, deleted by the last
// Release. Interlocked: a free-threaded client may count from several threads.
template <typename Derived>
class RefCounted {
public:
    ULONG addRef() noexcept { return static_cast<ULONG>(::InterlockedIncrement(&refs_)); }
    ULONG release() noexcept {
        const LONG n = ::InterlockedDecrement(&refs_);
        if (n == 0) delete static_cast<Derived*>(this);
        return static_cast<ULONG>(n);
    }

protected:
    RefCounted() = default;
    ~RefCounted() = default;

private:
    LONG refs_ = 1;
};

// UTF-8 <-> UTF-16 as every shell converts (invalid sequences become U+FFFD), plus a BSTR's.
using orvel::win32::narrow;
using orvel::win32::widen;

inline std::string narrow(BSTR b) { return narrow(std::wstring_view(b ? b : L"", ::SysStringLen(b))); }

inline Bstr toBstr(std::string_view s) { return Bstr(widen(s)); }

}  // namespace orvel::plugin::win32
