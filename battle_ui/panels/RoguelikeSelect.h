#pragma once
// The stages' roguelike choice screen: between rounds it shows the local hero's four offers
// (`RoguelikeBuffBar` each) with buy and lock buttons, the random boost, the round, the countdown,
// the coins and the sum of what was bought. Every choice goes out as an input command; the offers,
// prices and effects belong to the hero's RoguelikeBuffManager, and the screen only shows them.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <array>
#include <map>
#include <optional>
#include <string>

enum class ATTR;
struct sRoguelike_Buff;

// The two six-colour quality palettes, indexed by a quality, star count or level from 0 to 5.
struct RoguelikeColor {
    static constexpr std::array<platform::Color, 6> colors{{{0.25f, 0.25f, 0.25f, 1.0f},
                                                            {0.0f, 0.7f, 0.15f, 1.0f},
                                                            {0.0f, 0.65f, 0.85f, 1.0f},
                                                            {0.6f, 0.2f, 0.75f, 1.0f},
                                                            {1.0f, 0.54f, 0.12f, 1.0f},
                                                            {1.0f, 0.12f, 0.28f, 1.0f}}};
    // nullopt outside 0 to 5.
    [[nodiscard]] static std::optional<platform::Color> At(int i);
};
struct AD_Quality_Color {
    static constexpr std::array<platform::Color, 6> colors{{{0.0f, 0.0f, 0.0f, 0.5f},
                                                            {0.0f, 0.7f, 0.15f, 0.5f},
                                                            {0.0f, 0.65f, 0.85f, 0.5f},
                                                            {0.6f, 0.2f, 0.75f, 0.5f},
                                                            {1.0f, 0.54f, 0.12f, 0.5f},
                                                            {1.0f, 0.12f, 0.28f, 0.5f}}};
    [[nodiscard]] static std::optional<platform::Color> At(int i);
};

class RoguelikeBuffBar : public platform::Component {
public:
    platform::Ref<platform::Image> color;  // tinted by quality
    platform::Ref<platform::Text> positive, negative, cost, txt_quality;
    platform::Ref<platform::Button> buy, Lock;
    platform::Ref<platform::SceneObject> check;  // the bought mark
    int pos = 0;                                 // which offer, 1 to 4
    int i_cost = 0;
    bool isLock = false;

    void SetBar(const sRoguelike_Buff& buff, int i, bool b);
    void LockBuff();
    void Check();
    void UnCheck();
    // The price red while the local hero's coins fall short; each rendered frame.
    void Refresh();

protected:
    void onCreate() override;
    void onFrame() override;

private:
    void showLock();
};

class Layer_RoguelikeSelect : public platform::Component {
public:
    platform::Ref<platform::SceneObject> content;
    platform::Ref<platform::Text> time, round, coin, positive, negative, luckyTxt;
    platform::Ref<platform::Image> img_round;
    platform::Ref<RoguelikeBuffBar> bar1, bar2, bar3, bar4;
    platform::Ref<platform::Button> btn_randomBuff;

    static constexpr platform::Color warningColour{1.0f, 0.0f, 0.0f, 0.6f};

    // Fills the four bars from the hero's offers and locks.
    void ShowSelectButton(platform::SceneObject& hero);
    void SetRound(int r);
    void ShowWaring();
    // Bar i (1 to 4); other values do nothing (ShowPurchased still refreshes the sums).
    void ShowLock(int i);
    void ShowPurchased(int i);
    void RefreshUI();
    // The countdown, the coins and the random boost's caption; each rendered frame.
    void Refresh();

    // The sums of a tally: one line per raised and per lowered attribute, zeros skipped.
    [[nodiscard]] static std::pair<std::string, std::string> SummaryOf(const std::map<ATTR, float>& tally);

protected:
    void onCreate() override;
    void onEnable() override;
    void onFrame() override;

private:
    [[nodiscard]] RoguelikeBuffBar* bar(int i) const;
};
