// The keyboard's ring through the controls and the words a screen reader is given.
#include "access.hpp"

#include <algorithm>
#include <iterator>

namespace orvel::player {
namespace {

constexpr int kTab = 0x09, kReturn = 0x0D, kEscape = 0x1B, kSpace = 0x20;

bool isTime(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789:") == std::string_view::npos &&
           text.find(':') != std::string_view::npos;
}

}  // namespace

std::string_view nextInRing(std::string_view from, bool backward) {
    const auto n = static_cast<std::ptrdiff_t>(std::size(kFocusRing));
    const auto at = std::find(std::begin(kFocusRing), std::end(kFocusRing), from) - std::begin(kFocusRing);
    if (at == n) return backward ? kFocusRing[n - 1] : kFocusRing[0];
    return kFocusRing[(at + (backward ? n - 1 : 1)) % n];
}

FocusKey focusKeyAction(ControlRole focused, int virtualKey, bool shift) {
    if (virtualKey == kTab) return shift ? FocusKey::Previous : FocusKey::Next;
    if (virtualKey == kEscape) return FocusKey::Hide;
    const bool pressable = focused == ControlRole::Button || focused == ControlRole::Check;
    if (pressable && (virtualKey == kSpace || virtualKey == kReturn)) return FocusKey::Press;
    // Enter on the list already plays its selected row; Space is the media keys' play/pause.
    if (focused == ControlRole::List && virtualKey == kSpace) return FocusKey::PlayPause;
    return FocusKey::None;
}

std::string seekValueText(const Controls& controls) {
    if (isTime(controls.timeText)) return controls.timeText;
    return std::to_string(controls.seekValue) + " %";
}

}  // namespace orvel::player
