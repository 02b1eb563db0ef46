// Picture areas: the core draws into its pixel buffers; these windows only show them.
#include "picture_area.hpp"

#include <algorithm>

namespace orvel::player::win32 {
namespace {

constexpr int kW = PixelBuffer::kWidth;
constexpr int kH = PixelBuffer::kHeight;

// A colour as the core keeps it (red in the low byte) as a 32-bit DIB pixel (blue in the low byte).
std::uint32_t dibPixel(Color c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

}  // namespace

bool PictureArea::registerClass(HINSTANCE instance) { return registerControlClass(instance, kClassName); }

void PictureArea::attach(HWND window) {
    window_ = window;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kW;
    info.bmiHeader.biHeight = -kH;  // top-down, like the core's rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc_.reset(CreateCompatibleDC(nullptr));
    bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    bits_ = static_cast<std::uint32_t*>(bits);
    if (dc_ && bitmap_) selection_ = orvel::win32::SelectedObject(dc_.get(), bitmap_.get());
    if (bits_) std::fill(bits_, bits_ + kW * kH, 0u);
    bind(window, *this);
}

void PictureArea::show(const PixelBuffer& buffer) {
    if (!bits_) return;
    GdiFlush();  // the DIB is written directly: finish any drawing still queued on it
    for (int i = 0; i < kW * kH; ++i) bits_[i] = dibPixel(buffer.pixels[static_cast<std::size_t>(i)]);
    background_ = dibPixel(buffer.background);
    InvalidateRect(window_, nullptr, FALSE);
}

void PictureArea::paint(HDC dc, const RECT& client) const {
    // Outside the 76 x 26 surface (only before start-up sizes the area) the background shows.
    const COLORREF back = RGB((background_ >> 16) & 0xFF, (background_ >> 8) & 0xFF, background_ & 0xFF);
    if (client.right > kW || client.bottom > kH) {
        const orvel::win32::UniqueGdiObject brush(CreateSolidBrush(back));
        RECT right{kW, 0, client.right, client.bottom}, below{0, kH, kW, client.bottom};
        FillRect(dc, &right, static_cast<HBRUSH>(brush.get()));
        FillRect(dc, &below, static_cast<HBRUSH>(brush.get()));
    }
    if (!dc_) return;
    // At 96 DPI the surface is the client area; at more it is stretched over it.
    if (client.right == kW && client.bottom == kH) BitBlt(dc, 0, 0, kW, kH, dc_.get(), 0, 0, SRCCOPY);
    else StretchBlt(dc, 0, 0, client.right, client.bottom, dc_.get(), 0, 0, kW, kH, SRCCOPY);
}

// Before attach (or after the window's end) the area is black.
void PictureArea::paintWindow(HWND w, const PictureArea* self) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT client{};
    GetClientRect(w, &client);
    if (self) self->paint(dc, client);
    else FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(w, &ps);
}

LRESULT PictureArea::windowMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (LRESULT answer = 0; front_.answers(window_, msg, wp, lp, answer)) return answer;
    if (msg == WM_PAINT) {
        paintWindow(window_, this);
        return 0;
    }
    return msg == WM_ERASEBKGND ? 1 : DefWindowProcW(window_, msg, wp, lp);  // painted whole in WM_PAINT
}

LRESULT PictureArea::unboundMessage(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        paintWindow(w, nullptr);
        return 0;
    }
    return msg == WM_ERASEBKGND ? 1 : DefWindowProcW(w, msg, wp, lp);
}

void PictureArea::unbound() {
    selection_.reset();
    window_ = nullptr;
}

}  // namespace orvel::player::win32
