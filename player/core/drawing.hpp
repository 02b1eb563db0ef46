// CommonDrawing: the picture-area operations on an off-screen pixel surface.
#pragma once

#include <array>
#include <cstdint>

namespace orvel::player {

// A colour as the system keeps it: red in the low byte, then green, then blue.
using Color = std::uint32_t;

// Components above 255 count as 255, below 0 as 0.
Color rgb(int red, int green, int blue);
// The 16-colour palette; any other index is black.
Color paletteColor(int index);

// A picture area's drawing surface: 76 x 26 pixels, row-major from the top left.
struct PixelBuffer {
    static constexpr int kWidth = 76;
    static constexpr int kHeight = 26;
    Color background = 0;
    std::array<Color, kWidth * kHeight> pixels{};
};

// Drawing outside the surface is clipped.
void pictureClear(PixelBuffer& surface);
void pictureSetPixel(PixelBuffer& surface, int x, int y, Color color);
// Black outside the surface.
Color pictureGetPixel(const PixelBuffer& surface, int x, int y);
// From (x1, y1) up to, and not including, (x2, y2).
void pictureLine(PixelBuffer& surface, int x1, int y1, int x2, int y2, Color color);
void pictureRectangle(PixelBuffer& surface, int x1, int y1, int x2, int y2, Color color);
void pictureFilledRectangle(PixelBuffer& surface, int x1, int y1, int x2, int y2, Color color);

}  // namespace orvel::player
