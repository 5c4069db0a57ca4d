/*
 * Sends the request to create a room in the chosen mode or to enter one by number. Wiring happens
 * in onCreate, and onFirstFrame then presses two of the buttons, so that the opening state comes
 * from the same handlers as a player's click. A mode click stores gameMode and moves the mark;
 * nothing is sent until create or enter is pressed.
 */
#include "lobby/Layer_CreateRoom.h"

#include "framework/core/MessageBoxManager.h"
#include "framework/data/LobbySend.h"
#include "framework/net/eProtocal.h"
#include "lobby/LobbyMatchUi.h"
#include "lobby/LobbyWidgets.h"
#include "platform/core/Log.h"
#include "platform/ui/Graphics.h"

#include <charconv>

using namespace platform;

using matchui::SendInt;

void Layer_CreateRoom::onCreate() {
    matchui::Wire(create, this, &Layer_CreateRoom::OnClick_create);
    matchui::Wire(enter, this, &Layer_CreateRoom::OnClick_enter);
    matchui::Wire(banner_create, this, &Layer_CreateRoom::OnClick_Banner_Create);
    matchui::Wire(banner_enter, this, &Layer_CreateRoom::OnClick_Banner_Enter);
    const Ref<Layer_CreateRoom> self(this);
    const std::pair<Ref<Button>, GameMode> modes[] = {
        {solo, GameMode::Solo}, {duo, GameMode::Duo}, {btn_solo_wheel, GameMode::Solo_Wheel},
        {btn_solo_wheel_random, GameMode::Solo_Wheel_Random}, {mode_moba, GameMode::Moba},
        {mode_ball, GameMode::Ball}, {mode_wagon, GameMode::Wagon},
    };
    // Each listener carries its own mode and a reference to its button; an empty button reference
    // is skipped.
    for (const auto& entry : modes)
        if (Button* b = entry.first.get())
            b->onClick.addListener([self, button = entry.first, mode = entry.second] {
                if (Layer_CreateRoom* s = self.get()) s->ChooseMode(mode, button);
            });
}

void Layer_CreateRoom::onFirstFrame() {
    // Opens the create tab and then marks the Solo_Wheel button, matching the default of gameMode.
    if (Button* b = banner_create.get()) b->onClick.invoke();
    if (Button* b = btn_solo_wheel.get()) b->onClick.invoke();
}

void Layer_CreateRoom::ChooseMode(GameMode mode, const Ref<Button>& button) {
    gameMode = mode;
    if (Button* b = button.get()) Select(*b);
}

void Layer_CreateRoom::UnSelect() {
    SceneObject* parent = grid.get();
    if (!parent) return;
    Transform& t = parent->transform();
    for (std::size_t i = t.childCount(); i-- > 0;) {
        SceneObject& child = t.child(i)->sceneObject();
        if (auto* image = child.getComponent<Image>()) image->color = {1.0f, 1.0f, 1.0f, 1.0f};
        if (auto* text = child.getComponentInChildren<Text>(true)) text->color = {0.0f, 0.0f, 0.0f, 1.0f};
    }
}

void Layer_CreateRoom::Select(Button& button) {
    // The previous choice is not remembered, so the buttons under grid are all reset before this
    // one is marked.
    UnSelect();
    button.sceneObject().getOrAddComponent<ButtonColor>()->SetColor(eButtonColor::blue);
    if (auto* text = button.sceneObject().getComponentInChildren<Text>(true)) text->color = {1.0f, 1.0f, 1.0f, 1.0f};
}

void Layer_CreateRoom::OnClick_Banner_Create() {
    matchui::Show(layer_enter, false);
    matchui::Show(layer_create, true);
}

void Layer_CreateRoom::OnClick_Banner_Enter() {
    matchui::Show(layer_create, false);
    matchui::Show(layer_enter, true);
}

void Layer_CreateRoom::OnClick_create() { SendInt(eProtocal::createRoom, static_cast<int>(gameMode)); }

void Layer_CreateRoom::OnClick_enter() {
    const std::string typed = roomNum ? roomNum->text() : std::string();
    // The number check below would refuse an empty text as well; testing it here gives it its own
    // message.
    if (typed.empty()) {
        MessageBoxManager::OneButtonSetTextDelegate("房间号不能为空。", std::string("确定"));
        return;
    }
    // The field takes digits only; anything else (or a number past the int32 range) is not a room.
    int number = 0;
    const auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), number);
    // The whole text must be used up: "12a" stops early and is refused, "99999999999" fails as out
    // of range, "-5" is read but is negative. "007" passes as 7.
    if (ec != std::errc{} || end != typed.data() + typed.size() || number < 0) {
        log("room number refused: " + typed);
        MessageBoxManager::OneButtonSetTextDelegate("房间号只能是数字。", std::string("确定"));
        return;
    }
    SendInt(eProtocal::enterRoom, number);
}
