#include "styled_controls.hpp"

#include <string>

#include "resource.h"
#include "win32/module_path.hpp"

namespace orvel::player::win32 {
namespace {

// Made once from the program's resource and kept for its life: every scope activates the same.
HANDLE styledContext() {
    static const HANDLE context = [] {
        const std::wstring program = orvel::win32::modulePath(nullptr);
        ACTCTXW c{};
        c.cbSize = sizeof c;
        c.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
        c.hModule = GetModuleHandleW(nullptr);
        c.lpResourceName = MAKEINTRESOURCEW(IDR_STYLED_CONTROLS);
        c.lpSource = program.c_str();
        return CreateActCtxW(&c);
    }();
    return context;
}

}  // namespace

StyledControls::StyledControls() {
    // Without the context (an odd system), the first controls: the same windows, unstyled.
    if (const HANDLE context = styledContext(); context != INVALID_HANDLE_VALUE)
        active_ = ActivateActCtx(context, &cookie_) != FALSE;
}

StyledControls::~StyledControls() {
    if (active_) DeactivateActCtx(0, cookie_);
}

}  // namespace orvel::player::win32
