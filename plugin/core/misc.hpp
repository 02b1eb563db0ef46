// The class's plain members: identity texts, the plug-in kind and the empty hooks.
#pragma once

#include <cstdint>
#include <string>

namespace orvel::plugin {

std::string pluginVersion();      // "1.0.0"
std::string pluginDescription();  // "GetOpenFilename"
// True only for kind 1, the script-command kind.
bool supportsPluginType(std::int32_t request);

// Plugin_Initialize and Plugin_Terminate: nothing to set up or tear down.
void lifecycleHook();
// Menu, Fight and fightInform: this plug-in offers none of them; they answer 0.
std::int32_t menuHook(std::int32_t request);
std::int32_t fightHook(std::int32_t enemyCount, std::int32_t skillLevel, const std::string& backgroundFile,
                       std::int32_t canRun);
std::int32_t fightInformHook(std::int32_t sourcePartyIndex, std::int32_t sourceFighterIndex,
                             std::int32_t targetPartyIndex, std::int32_t targetFighterIndex, std::int32_t sourceHPLost,
                             std::int32_t sourceSMPLost, std::int32_t targetHPLost, std::int32_t targetSMPLost,
                             const std::string& strMessage, std::int32_t attackCode);

}  // namespace orvel::plugin
