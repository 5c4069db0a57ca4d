#pragma once
// The currency buttons of the lobby's top bar: each shows its value of the player's profile every
// frame and opens the store on its page.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphics.h"

#include <string>
#include <string_view>

class CurrencyButton : public platform::Component {
protected:
    // The value shown, and the store tab the click presses.
    [[nodiscard]] virtual int Value() const = 0;
    [[nodiscard]] virtual std::string_view StoreTab() const = 0;
    [[nodiscard]] virtual const platform::Ref<platform::Text>& Label() const = 0;
    void onFirstFrame() override;
    void onFrame() override;
};

class Button_Coin : public CurrencyButton {
public:
    platform::Ref<platform::Text> coin;
protected:
    int Value() const override;
    std::string_view StoreTab() const override { return "coin"; }
    const platform::Ref<platform::Text>& Label() const override { return coin; }
};

class Button_Gem : public CurrencyButton {
public:
    platform::Ref<platform::Text> gem;
protected:
    int Value() const override;
    std::string_view StoreTab() const override { return "gem"; }
    const platform::Ref<platform::Text>& Label() const override { return gem; }
};

class Button_Exp_Stone : public CurrencyButton {
public:
    platform::Ref<platform::Text> stone;
protected:
    int Value() const override;
    std::string_view StoreTab() const override { return "gem"; }
    const platform::Ref<platform::Text>& Label() const override { return stone; }
};

class Button_Ticket : public CurrencyButton {
public:
    platform::Ref<platform::Text> ticket;
protected:
    int Value() const override;
    std::string_view StoreTab() const override { return "ticket"; }
    const platform::Ref<platform::Text>& Label() const override { return ticket; }
};

// A button of the lobby scene wired to the driver's operation named `action` (Button_Store,
// Button_Task, ...) when it is first active. An unknown name is logged and wires nothing.
class LobbySceneButton : public platform::Component {
public:
    std::string action;

protected:
    void onFirstFrame() override;
};
