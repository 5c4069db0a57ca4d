#pragma once
// The per-frame side of the battle controls: once per rendered frame, while the battle runs, the
// local code gathered in the two input slots goes out (online, message 1002) or into the offline
// code of the next input frame; then the slots are cleared. The controls' widgets write the slots.
#include "battle_ui/InputCode.h"
#include "platform/core/Component.h"

class BattleManager;

class ControllerInput : public platform::Component {
public:
    inputcode::InputSlots slots;

    // One rendered frame's hand-over of the local code to the battle.
    void FrameSend(BattleManager& bm);

protected:
    void onFrame() override;
};
