#pragma once
// Small components a developer places in a scene to inspect models, effects, input and hero
// positions. The game's own scenes and code do not rely on them.
#include "battle/BattleManager.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/ImGuiPass.h"
#include "platform/ui/Graphics.h"

#include <string>
#include <string_view>
#include <vector>

// Logs the vertex and normal totals of the model meshes below its object.
class ModelNormal : public platform::Component {
protected:
    void onFirstFrame() override;
};

// On an object with a particle system, for an owner that steps it like a battle object.
class ParticleTest : public platform::Component {
public:
    // The system forward by one battle step, with its children, without restarting.
    void OnUpdate();
};

// Shows the name of the last key or button that went down.
class PlayerJoystickClass : public platform::render::ImmediateGui {
public:
    std::string currentButton;
    void onGui() override;

protected:
    void onFrame() override;
};

// Shows where the battle's first two heroes stand: "x;z" of their local positions.
class ShowHeroPosition : public platform::Component {
public:
    platform::Ref<platform::Text> pos1, pos2;
    platform::Ref<BattleManager> battle;

protected:
    void onFirstFrame() override;
    void onFrame() override;
};

// Finds the battle; its texts are left as the scene sets them.
class UI_ShowAllPlayersPos : public platform::Component {
public:
    std::vector<platform::Ref<platform::Text>> postexts;
    platform::Ref<BattleManager> bm;

protected:
    void onFirstFrame() override;
};

namespace devscenes {
// The name of each key code of the input system in the order of its enumeration: the keyboard's
// keys, then the gamepad buttons (of any pad). Empty past the end.
[[nodiscard]] std::string_view keyCodeName(int code);
[[nodiscard]] int keyCodeCount();
void RegisterTypes();
} // namespace devscenes
