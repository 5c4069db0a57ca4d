/*
 * Keeps the top bar's numbers current and turns clicks into operations of the lobby driver. A
 * currency button compares its label with the profile value on each frame. Both kinds of button
 * add their click listener on the first frame, and the listener looks up the current driver when
 * clicked, so a click with no driver does nothing.
 */
#include "lobby/LobbySceneTopBar.h"

#include "framework/data/PlayerInfo.h"
#include "lobby/LobbySceneCamera.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Controls.h"

#include <string>

using namespace platform;

void CurrencyButton::onFirstFrame() {
    auto* button = getComponent<Button>();
    if (!button) return;
    const Ref<CurrencyButton> self(this);
    button->onClick.addListener([self] {
        const CurrencyButton* b = self.get();
        LobbySceneCamera* lobby = LobbySceneCamera::Current();
        if (b && lobby) LobbySceneCamera::ShowScreen(lobby->layer_store.get(), b->StoreTab());
    });
}

void CurrencyButton::onFrame() {
    const Ref<Text>& label = Label();
    if (!label) return;
    std::string shown = std::to_string(Value());
    // The text is set only when it differs, so an unchanged value costs a comparison and no label
    // update.
    if (label->text() != shown) label->setText(std::move(shown));
}

int Button_Coin::Value() const { return PlayerInfo::Instance()->coin; }
int Button_Gem::Value() const { return PlayerInfo::Instance()->gem; }
int Button_Exp_Stone::Value() const { return PlayerInfo::Instance()->stone; }
int Button_Ticket::Value() const { return PlayerInfo::Instance()->ticket; }

void LobbySceneButton::onFirstFrame() {
    auto* button = getComponent<Button>();
    const auto& actions = LobbySceneCamera::SceneActions();
    const auto found = actions.find(action);
    if (found == actions.end()) {
        log("lobby: no scene action " + action);
        return;
    }
    if (!button) return;
    // The member function pointer is copied into the listener, so the action table is not searched
    // again on a click.
    button->onClick.addListener([op = found->second] {
        if (LobbySceneCamera* lobby = LobbySceneCamera::Current()) (lobby->*op)();
    });
}
