#pragma once
// The replay panel: five buttons that set how many logic frames the replay steps per fixed step.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Controls.h"

class BattleManager;

class ReplayControl : public platform::Component {
public:
    platform::Ref<platform::Button> pause, x1, x2, x4, x8;
    platform::Ref<BattleManager> bm;

    void OnClick_Pause() { SetSpeed(0, pause); }
    void OnClick_X1() { SetSpeed(1, x1); }
    void OnClick_X2() { SetSpeed(2, x2); }
    void OnClick_X4() { SetSpeed(4, x4); }
    void OnClick_X8() { SetSpeed(8, x8); }
    void ResetButtonColor();

protected:
    void onFirstFrame() override;

private:
    void SetSpeed(int speed, const platform::Ref<platform::Button>& own);
};
