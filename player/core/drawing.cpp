// CommonDrawing: the picture-area operations on an off-screen pixel surface.
#include "drawing.hpp"

#include <algorithm>
#include <cstdlib>

namespace orvel::player {
namespace {

int component(int v) { return std::clamp(v, 0, 255); }

// The entries use the Color layout, with blue in the high byte, so 0xFF0000 at index 9 is blue and
// not red.
constexpr std::array<Color, 16> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

}  // namespace

// Clamping comes before the shifts, so a large component cannot spill into its neighbour: rgb(300,
// 128, 0) is 0x0080FF.
Color rgb(int red, int green, int blue) {
    return static_cast<Color>(component(red)) | static_cast<Color>(component(green)) << 8 |
           static_cast<Color>(component(blue)) << 16;
}

Color paletteColor(int index) { return index >= 0 && index < 16 ? kPalette[index] : 0; }

void pictureClear(PixelBuffer& surface) { surface.pixels.fill(surface.background); }

// The bounds test is the clipping that the line and rectangle functions rely on; they pass
// coordinates outside the surface and expect them to be ignored.
void pictureSetPixel(PixelBuffer& surface, int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= PixelBuffer::kWidth || y >= PixelBuffer::kHeight) return;
    surface.pixels[static_cast<std::size_t>(y * PixelBuffer::kWidth + x)] = color;
}

Color pictureGetPixel(const PixelBuffer& surface, int x, int y) {
    if (x < 0 || y < 0 || x >= PixelBuffer::kWidth || y >= PixelBuffer::kHeight) return 0;
    return surface.pixels[static_cast<std::size_t>(y * PixelBuffer::kWidth + x)];
}

void pictureLine(PixelBuffer& surface, int x1, int y1, int x2, int y2, Color color) {
    // Bresenham, stopping short of the end point as the system's own lines do.
    const long dx = std::labs(long{x2} - x1), dy = -std::labs(long{y2} - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    long err = dx + dy;
    long x = x1, y = y1;
    // A line wholly to one side of the surface is dropped here, which saves stepping through
    // points that would all be clipped.
    if (std::max(x1, x2) < 0 || std::max(y1, y2) < 0 || std::min(x1, x2) >= PixelBuffer::kWidth ||
        std::min(y1, y2) >= PixelBuffer::kHeight)
        return;
    // One step for each pixel along the longer axis, the end point left out. From (0, 0) to (3, 1)
    // that is three steps, drawing (0, 0), (1, 0) and (2, 1). Equal end points draw nothing.
    const long limit = dx > -dy ? dx : -dy;
    for (long step = 0; step < limit; ++step) {
        pictureSetPixel(surface, static_cast<int>(x), static_cast<int>(y), color);
        // Taken once before err changes, so both tests judge the same error. When both hold, the
        // step is diagonal.
        const long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Both corners belong to the outline, unlike the end point of a line. Only the running coordinate
// is limited to the surface; an edge that lies outside is clipped away and not moved to the
// border.
void pictureRectangle(PixelBuffer& surface, int x1, int y1, int x2, int y2, Color color) {
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    for (int x = std::max(left, 0); x <= std::min(right, PixelBuffer::kWidth - 1); ++x) {
        pictureSetPixel(surface, x, top, color);
        pictureSetPixel(surface, x, bottom, color);
    }
    for (int y = std::max(top, 0); y <= std::min(bottom, PixelBuffer::kHeight - 1); ++y) {
        pictureSetPixel(surface, left, y, color);
        pictureSetPixel(surface, right, y, color);
    }
}

// Limiting all four sides first keeps the loops within the surface whatever the coordinates. A
// rectangle wholly outside leaves an empty range, such as x from 80 to 75, and draws nothing.
void pictureFilledRectangle(PixelBuffer& surface, int x1, int y1, int x2, int y2, Color color) {
    const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), PixelBuffer::kWidth - 1);
    const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), PixelBuffer::kHeight - 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) pictureSetPixel(surface, x, y, color);
}

}  // namespace orvel::player
