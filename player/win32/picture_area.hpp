// A picture area: a child window with a sunken border whose surface is an off-screen 76 x 26
// image, repainted from it; the core's pixel buffer is copied in whenever it changes.
#pragma once

#include <windows.h>

#include <cstdint>

#include "drawing.hpp"
#include "win32/gdi_scope.hpp"
#include "win32/unique_handle.hpp"
#include "front_proc.hpp"
#include "win32/window.hpp"

namespace orvel::player::win32 {

class PictureArea : orvel::win32::Window<PictureArea> {
public:
    static bool registerClass(HINSTANCE instance);
    static constexpr const wchar_t* kClassName = L"OrvelPicture";

    // The window is created by the caller with kClassName; this object must outlive it.
    void attach(HWND window);
    HWND window() const { return window_; }
    void show(const PixelBuffer& buffer);
    // Its owner's procedure, asked first about every message (the accessible answers).
    void setFront(FrontProc front) { front_ = front; }

private:
    friend Window;
    LRESULT windowMessage(UINT msg, WPARAM wp, LPARAM lp);
    void unbound();
    static LRESULT unboundMessage(HWND w, UINT msg, WPARAM wp, LPARAM lp);
    static void paintWindow(HWND w, const PictureArea* self);
    void paint(HDC dc, const RECT& client) const;

    HWND window_ = nullptr;
    FrontProc front_;
    orvel::win32::UniqueGdiObject bitmap_;
    orvel::win32::UniqueDc dc_;  // destroyed after the selection ends, before the bitmap
    orvel::win32::SelectedObject selection_;
    std::uint32_t* bits_ = nullptr;
    std::uint32_t background_ = 0;
};

}  // namespace orvel::player::win32
