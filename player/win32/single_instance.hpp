// One player at a time: a second start hands its arguments to the running window (WM_COPYDATA,
// UTF-16 paths) and ends without showing a window of its own.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "win32/unique_handle.hpp"

namespace orvel::player::win32 {

// Marks a WM_COPYDATA block as a hand-over, so that other senders' data is not taken for one.
inline constexpr ULONG_PTR kHandOverTag = 0x4F524C33;

// The arguments as one block: each UTF-16 text followed by its NUL.
std::wstring packArguments(const std::vector<std::wstring>& arguments);
// std::nullopt when the block is not a whole number of NUL-ended texts.
std::optional<std::vector<std::wstring>> unpackArguments(const void* data, std::size_t bytes);

class SingleInstance {
public:
    // True when this process is the first player of the session. Otherwise the arguments have
    // been given to the running one (made absolute here, where they were meant), which comes
    // to the front, and this process should end.
    bool claim(const std::vector<std::wstring>& arguments);

private:
    orvel::win32::UniqueKernelHandle mutex_;
};

}  // namespace orvel::player::win32
