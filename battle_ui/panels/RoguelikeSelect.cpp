/*
 * Shows a hero's shop offers and sends the player's choices as input commands. Clicks change
 * nothing on the screen directly: the bars alter only when ShowLock or ShowPurchased is called
 * afterwards. ShowSelectButton fills the bars through SetBar, which also resets what an earlier
 * purchase left. Prices, coins and countdown are polled every frame, whereas the bought sums are
 * rebuilt only on enabling, on a purchase or through RefreshUI.
 */
#include "battle_ui/panels/RoguelikeSelect.h"

#include "battle/BattleManager.h"
#include "battle/modes/RoguelikeBuff.h"
#include "battle_ui/panels/PanelCommon.h"
#include "fighters/Hero.h"
#include "framework/core/LocalizationManager.h"
#include "framework/core/MyFloat.h"
#include "framework/data/ATTRSingleton.h"

#include <sstream>

using platform::SceneObject;

namespace {

constexpr platform::Color red{1.0f, 0.0f, 0.0f, 1.0f};
constexpr int qualityTextBase = 10186;

void setText(const platform::Ref<platform::Text>& t, const std::string& s) {
    if (platform::Text* text = t.get()) text->setText(s);
}

void setColour(const platform::Ref<platform::Text>& t, platform::Color c) {
    if (platform::Text* text = t.get()) text->color = c;
}

void setShown(platform::SceneObject* o, bool shown) {
    if (o) o->setActive(shown);
}

// A tally's value as the sums show it: whole numbers without a decimal point.
std::string valueText(float v) {
    // Default stream formatting drops trailing zeros and keeps six significant digits: 12.0 gives
    // 12 and 0.25 gives 0.25.
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string line(ATTR a, int value) {
    return ATTRSingleton::Instance()->GetLanguage(a) + " " + std::to_string(value) + "\n";
}

// Without a local hero the purse counts as 0, so any price above 0 shows red.
float localCoins() {
    const Hero* h = panels::LocalHero();
    return h ? h->attribute.get(ATTR::Coin) : 0.0f;
}

} // namespace

// The range check comes before the cast, since a negative index would turn into a huge unsigned
// one. 5 is the last valid index; -1 and 6 give nullopt.
std::optional<platform::Color> RoguelikeColor::At(int i) {
    if (i < 0 || i >= static_cast<int>(colors.size())) return std::nullopt;
    return colors[static_cast<std::size_t>(i)];
}

std::optional<platform::Color> AD_Quality_Color::At(int i) {
    if (i < 0 || i >= static_cast<int>(colors.size())) return std::nullopt;
    return colors[static_cast<std::size_t>(i)];
}

// [SECTION] One offer

void RoguelikeBuffBar::onCreate() {
    // The listeners hold a reference to the bar and read pos at the click, so SetBar can assign
    // another slot without binding the buttons again.
    const platform::Ref<RoguelikeBuffBar> self(this);
    if (auto* b = buy.get())
        b->onClick.addListener([self] {
            if (const RoguelikeBuffBar* bar = self.get()) panels::SendCommand(eInput::battle_Roguelike_buy, bar->pos);
        });
    if (auto* b = Lock.get())
        b->onClick.addListener([self] {
            if (const RoguelikeBuffBar* bar = self.get()) panels::SendCommand(eInput::battle_Roguelike_lock, bar->pos);
        });
}

void RoguelikeBuffBar::SetBar(const sRoguelike_Buff& buff, int i, bool b) {
    // Bars are reused between breaks, so the bought mark has to go and the buttons have to return
    // before the new offer shows.
    UnCheck();
    // A quality below 1 or above 5 leaves the image's present tint.
    if (buff.quality >= 1)
        if (const std::optional<platform::Color> c = RoguelikeColor::At(buff.quality); c && color)
            color->color = *c;
    isLock = b;
    showLock();
    pos = i;
    std::string raised;
    // ATTR::count marks an unused effect. With both unused the text becomes empty, which also
    // clears the previous offer's lines.
    if (buff.posi1 != ATTR::count) raised += line(buff.posi1, buff.posi1_value);
    if (buff.posi2 != ATTR::count) raised += line(buff.posi2, buff.posi2_value);
    setText(positive, raised);
    setText(negative, buff.nega1 != ATTR::count ? line(buff.nega1, buff.nega1_value) : std::string{});
    // Kept as a number because Refresh compares it with the coins each frame.
    i_cost = buff.cost;
    setText(cost, std::to_string(buff.cost));
    // Quality 3 looks up text 10189; an id without a text leaves the label empty.
    setText(txt_quality, LocalizationManager::GetMyLocalText(qualityTextBase + buff.quality).value_or(""));
}

// Flips the state rather than setting it, so it must be called once per lock change, starting from
// the state SetBar took from the shop.
void RoguelikeBuffBar::LockBuff() {
    isLock = !isLock;
    showLock();
}

void RoguelikeBuffBar::showLock() {
    platform::Button* b = Lock.get();
    if (auto* caption = b ? b->sceneObject().getComponentInChildren<platform::Text>(true) : nullptr)
        caption->setText(isLock ? "已锁" : "锁定");
}

// Hiding both buttons keeps a bought offer from being bought or locked again from this bar until
// UnCheck.
void RoguelikeBuffBar::Check() {
    setShown(check.get(), true);
    if (auto* b = buy.get()) setShown(&b->sceneObject(), false);
    if (auto* b = Lock.get()) setShown(&b->sceneObject(), false);
}

void RoguelikeBuffBar::UnCheck() {
    setShown(check.get(), false);
    if (auto* b = buy.get()) setShown(&b->sceneObject(), true);
    if (auto* b = Lock.get()) setShown(&b->sceneObject(), true);
}

void RoguelikeBuffBar::onFrame() { Refresh(); }

void RoguelikeBuffBar::Refresh() {
    // Exactly enough coins counts as affordable: 30 coins against a price of 30 shows white.
    setColour(cost, localCoins() >= static_cast<float>(i_cost) ? platform::Color::white() : red);
}

// [SECTION] The panel

void Layer_RoguelikeSelect::onCreate() {
    if (auto* b = btn_randomBuff.get()) b->onClick.addListener([] { panels::SendCommand(eInput::battle_randomBuff, 0); });
}

void Layer_RoguelikeSelect::onEnable() { RefreshUI(); }

void Layer_RoguelikeSelect::onFrame() { Refresh(); }

void Layer_RoguelikeSelect::Refresh() {
    const BattleManager* bm = panels::Battle();
    // Adds 1 before truncating, so 4.3 shows 5. Below zero this differs from CountdownText: -0.5
    // shows 0 here and 1 there. Without a battle the last text stays.
    if (bm) setText(time, std::to_string(MyFloat::truncateToInt32(bm->ReadyTime + 1.0f)));
    const float coins = localCoins();
    setText(coin, valueText(coins));
    setColour(luckyTxt, coins >= static_cast<float>(RoguelikeBuffSingleton::luckyCost) ? platform::Color::white() : red);
}

// Slots count from 1, as in the commands and the shop; any other number gives nullptr, which the
// callers skip.
RoguelikeBuffBar* Layer_RoguelikeSelect::bar(int i) const {
    switch (i) {
    case 1: return bar1.get();
    case 2: return bar2.get();
    case 3: return bar3.get();
    case 4: return bar4.get();
    default: return nullptr;
    }
}

// The loop follows the shop's slotCount, and a slot without a bar is passed over. Each bar
// receives its slot number as pos, which its commands later send back.
void Layer_RoguelikeSelect::ShowSelectButton(SceneObject& hero) {
    auto* shop = hero.getComponent<RoguelikeBuffManager>();
    if (!shop) return;
    for (int k = 1; k <= RoguelikeBuffManager::slotCount; ++k)
        if (RoguelikeBuffBar* b = bar(k)) b->SetBar(shop->buff(k), k, shop->isLock(k));
}

void Layer_RoguelikeSelect::SetRound(int r) { setText(round, "第" + std::to_string(r) + "关"); }

void Layer_RoguelikeSelect::ShowWaring() {
    if (auto* image = img_round.get()) image->color = warningColour;
    setText(round, "精英强敌来袭！！！");
}

void Layer_RoguelikeSelect::ShowLock(int i) {
    if (RoguelikeBuffBar* b = bar(i)) b->LockBuff();
}

// The sums come from the shop's own tally, so a purchase shows in them only if it was entered
// there before this call.
void Layer_RoguelikeSelect::ShowPurchased(int i) {
    if (RoguelikeBuffBar* b = bar(i)) b->Check();
    RefreshUI();
}

void Layer_RoguelikeSelect::RefreshUI() {
    const Hero* h = panels::LocalHero();
    const auto* shop = h ? h->getComponent<RoguelikeBuffManager>() : nullptr;
    // With no hero or no shop the empty tally yields two empty strings, which clears both texts.
    const auto [raised, lowered] = SummaryOf(shop ? shop->attribute : std::map<ATTR, float>{});
    setText(positive, raised);
    setText(negative, lowered);
}

// Lines follow the map's key order. A value of 12 becomes "name +12" in the first string and -3
// becomes "name -3" in the second; only the plus is added by hand, as the number brings its own
// minus.
std::pair<std::string, std::string> Layer_RoguelikeSelect::SummaryOf(const std::map<ATTR, float>& tally) {
    std::string raised, lowered;
    for (const auto& [attr, value] : tally) {
        const std::string name = ATTRSingleton::Instance()->GetLanguage(attr);
        if (value > 0.0f) raised += name + " +" + valueText(value) + "\n";
        else if (value < 0.0f) lowered += name + " " + valueText(value) + "\n";
    }
    return {raised, lowered};
}
