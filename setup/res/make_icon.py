"""Draws the launcher's icon: a dark box with a downward arrow into an open tray."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "cmake"))
from ico import blend, write_ico  # noqa: E402


def draw(x: int, y: int, size: int):
    u, v = (x + 0.5) / size, (y + 0.5) / size
    clear = (0, 0, 0, 0)
    # rounded square body with a vertical gradient
    inset, radius = 0.06, 0.18
    dx = max(inset + radius - u, 0, u - (1 - inset - radius))
    dy = max(inset + radius - v, 0, v - (1 - inset - radius))
    if dx * dx + dy * dy > radius * radius:
        return clear
    body = blend((38, 52, 92, 255), (14, 18, 36, 255), v)
    # tray: a U shape at the bottom
    in_tray = (0.22 <= u <= 0.78 and 0.70 <= v <= 0.80) or \
              ((0.22 <= u <= 0.30 or 0.70 <= u <= 0.78) and 0.56 <= v <= 0.80)
    # arrow: shaft and head pointing down into the tray
    in_shaft = 0.44 <= u <= 0.56 and 0.16 <= v <= 0.46
    in_head = 0.40 <= v <= 0.64 and abs(u - 0.5) <= (0.64 - v) * 1.1
    if in_shaft or in_head:
        return blend((120, 230, 140, 255), (40, 170, 80, 255), v * 1.4)
    if in_tray:
        return (210, 220, 235, 255)
    return body


# PNG-compressed images: the bitmap form alone would be a third of this small program.
write_ico(sys.argv[1], draw, png=True)
