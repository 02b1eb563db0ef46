// High contrast: while the user asks for it the window is drawn in the system's colours without
// the skin, and the skin comes back when the mode ends.
#include "player_window.hpp"

namespace orvel::player::win32 {

void PlayerWindow::readHighContrast() {
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof hc;
    highContrast_ = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

// The mode or one of its colours changed: the body is composed again and every control redrawn.
void PlayerWindow::onColoursChanged() {
    readHighContrast();
    for (SkinScrollBar* bar : {&seekBar_, &listBar_}) bar->setSystemColours(highContrast_);
    composeBackBuffer();
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

COLORREF PlayerWindow::textColour() const { return highContrast_ ? GetSysColor(COLOR_BTNTEXT) : RGB(255, 255, 255); }

}  // namespace orvel::player::win32
