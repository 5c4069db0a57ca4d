#include "battle_ui/ControllerInput.h"

#include "battle/BattleManager.h"
#include "battle/BattleNet.h"

namespace {

// Modes whose controls stay live outside the start countdown too: the PvE waves and the duels of
// rotation, lanes and limits.
bool alwaysLive(GameMode m) {
    const int v = static_cast<int>(m);
    return (v >= 9 && v <= 13) || (v >= 21 && v <= 24);
}

} // namespace

void ControllerInput::onFrame() {
    if (auto* bm = getComponent<BattleManager>()) FrameSend(*bm);
}

void ControllerInput::FrameSend(BattleManager& bm) {
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    if (!bm.isReady && !alwaysLive(bpi.gameMode)) return;
    const std::uint16_t code = slots.build();
    if (code != 0 && !bpi.isReplay) {
        // Offline merges the code that online would send, so a release forced by releaseJoy (36100)
        // reaches the battle as it does online.
        if (bpi.isBattleOnline) bm.Net().SendInput(code);
        else
            bm.offLineInput = static_cast<std::uint16_t>(inputcode::MergeOfflineInput(
                bm.offLineInput, inputcode::argumentOf(code), inputcode::commandOf(code)));
    }
    slots.clear();
}
