// The class's plain members.
#include "core/misc.hpp"

#include "orvel_version.h"

namespace orvel::plugin {

// Answers identity and capability questions with constants and gives the hooks empty bodies, so
// nothing here keeps state or depends on call order.
std::string pluginVersion() { return FINCHPLUG_PLUGIN_VERSION; }

std::string pluginDescription() { return "GetOpenFilename"; }

// Only 1 yields true; 2 and 4 answer the same as the default, which also covers 0 and negative
// requests.
bool supportsPluginType(std::int32_t request) {
    switch (request) {
    case 1:
        return true;  // script commands
    case 2:
        return false;  // menu
    case 4:
        return false;  // fights
    default:
        return false;
    }
}

void lifecycleHook() {}

std::int32_t menuHook(std::int32_t) { return 0; }

std::int32_t fightHook(std::int32_t, std::int32_t, const std::string&, std::int32_t) { return 0; }

std::int32_t fightInformHook(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                             std::int32_t, std::int32_t, const std::string&, std::int32_t) {
    return 0;
}

}  // namespace orvel::plugin
