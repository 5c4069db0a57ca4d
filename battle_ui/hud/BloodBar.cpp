/*
 * Draws the health bars over heroes and other units, and the circle at a hero's feet. SetUnit
 * links a bar and its unit in both directions and brings the bar up to date at once. From then on
 * each step copies the unit's attributes into fills, rebuilds the health ticks when the health has
 * changed, places the bar over the unit and shows it only while the unit lives. Hero bars advance
 * through OnUpdate, which a caller must run, while unit bars and the circle step themselves every
 * frame. White fills trail behind the real ones to show what was just lost.
 */
#include "battle_ui/hud/BloodBar.h"

#include "battle/BattlePlayersInfo.h"
#include "battle/HeroSetup.h"
#include "battle_ui/hud/BarIcons.h"
#include "battle_ui/hud/HeroAnchor.h"
#include "battle_ui/hud/ScreenPoint.h"
#include "fighters/Buffs.h"
#include "fighters/Elements.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/EnumNameTable.h"
#include "framework/core/MyTimer.h"
#include "framework/data/HeadManager.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

using platform::SceneObject;
using platform::Vec3;

namespace {

constexpr platform::Color green{0.0f, 1.0f, 0.0f, 1.0f};
constexpr float heroRaise = 0.15f;
constexpr float hunterUltimateRaise = 0.28f;

// The templates of the debuff icons by buff name 1 to 6.
constexpr const char* buffIconTemplates[] = {"UI_BuffIcon_Assassin", "UI_BuffIcon_Sickle", "UI_BuffIcon_Hammer",
                                             "UI_BuffIcon_Spear", "UI_BuffIcon_DrillMaster", "UI_BuffIcon_Fencer"};

[[nodiscard]] float attr(const Unit& u, ATTR key) { return u.attribute.get(key); }

// a / b, 0 where b is not above 0 (a unit without that attribute).
[[nodiscard]] float ratio(float a, float b) { return b > 0.0f ? a / b : 0.0f; }

// A missing image or rectangle counts as width 0, which puts all health ticks at the same spot.
[[nodiscard]] float widthOf(const hud::ImageRef& image) {
    const platform::Image* i = image.get();
    const auto* rect = i ? i->getComponent<platform::RectTransform>() : nullptr;
    return rect ? rect->rect().width : 0.0f;
}

[[nodiscard]] bool isAdventure() { return BattlePlayersInfo::Instance()->gameMode == GameMode::Adventure; }

// The set-up every bar shares on creation: under "BloodBarLayer" at scale 1, the tick parent found.
void setUpBar(platform::Component& bar, hud::ObjectRef& scaleMark, float& bloodWidth, const hud::ImageRef& hp) {
    bloodWidth = widthOf(hp);
    if (SceneObject* layer = SceneObject::find("BloodBarLayer")) bar.transform().setParent(&layer->transform(), true);
    if (!scaleMark)
        if (platform::Transform* t = bar.transform().find("HP_White/ScaleMark")) scaleMark = &t->sceneObject();
    // Scale and position are set after the change of parent, so the bar starts from known values
    // whatever that change did to them.
    bar.transform().setLocalScale(Vec3::one());
    bar.transform().setLocalPosition(Vec3{});
}

// A trailing white fill: it falls toward `fill` by (gap x factor + floor) x step, or equals it.
void trail(const hud::ImageRef& white, float fill, float factor, float floor, float step) {
    platform::Image* w = white.get();
    if (!w) return;
    // With white at 0.8, fill at 0.5, factor 1, floor 0.05 and step 0.1, white falls by (0.3 +
    // 0.05) x 0.1 to 0.765. The floor keeps it moving when the gap is tiny. A step that lands
    // below the fill is put right by the next call, and a rising fill is matched at once.
    const float gap = w->fillAmount() - fill;
    w->setFillAmount(gap > 0.0f ? w->fillAmount() - (gap * factor + floor) * step : fill);
}

} // namespace

namespace hud {

void RebuildTicks(SceneObject* scaleMark, float fill, float width, float currHP, float oneMark) {
    if (!scaleMark) return;
    // The old ticks go before the checks, so a unit without health is left with none.
    clearChildren(scaleMark);
    if (!(currHP > 0.0f) || !(oneMark > 0.0f)) return;
    // Health of 1250 with a mark every 500 gives 2 ticks. At fill 0.5 and width 100 they stand at
    // 0.5 x 100 x 500 / 1250 = 20 and at 40, inside the filled part of 50. With health an exact
    // multiple of the mark, the last tick falls on the end of the fill.
    const int count = static_cast<int>(std::floor(currHP / oneMark));
    for (int i = 1; i <= count; ++i) {
        SceneObject* tick = AssetBundleLoader::Instance()->GetPrefab("BloodScaleMark", &scaleMark->transform(), false);
        if (!tick) return;
        tick->transform().setLocalScale(Vec3::one());
        const float x = fill * width * (oneMark * static_cast<float>(i) / currHP);
        if (auto* rect = tick->getComponent<platform::RectTransform>()) {
            rect->sizeDelta = {2.0f, 10.0f};
            rect->anchoredPosition = {x, 0.0f};
        } else {
            tick->transform().setLocalPosition(Vec3{x, 0.0f, 0.0f});
        }
    }
}

void PlaceAbove(SceneObject& widget, Vec3 anchor, float share) {
    // Without a screen point for the anchor, the widget keeps its last place.
    if (const std::optional<Vec3> p = raisedScreenPoint(anchor, share)) placeAtScreen(widget, {p->x, p->y});
}

} // namespace hud

//-----------------------------------------------------------------------------
// [SECTION] BloodBar
//-----------------------------------------------------------------------------

void BloodBar::onCreate() {
    setUpBar(*this, scaleMark, bloodWidth, HP);
    hud::clearChildren(root_element.get(), true);
}

void BloodBar::onFirstFrame() {
    transform().setLocalRotation(platform::Quat::identity());
    // Adventure mode shows hero bars without health ticks.
    if (isAdventure()) hud::setShown(scaleMark, false);
}

void BloodBar::SetUnit(SceneObject* hero) {
    unit = hero ? hero->getComponent<Unit>() : nullptr;
    SetColor(green);
    if (Unit* h = unit.get()) {
        h->bloodbar = &sceneObject();
        // Stepping here gives the bar its fill, ticks and place without waiting for the first
        // OnUpdate.
        StepHealth(*h);
    }
}

void BloodBar::SetColor(platform::Color c) {
    if (platform::Image* i = HP.get()) i->color = c;
}

void BloodBar::StepHealth(Unit& hero) {
    const float hp = attr(hero, ATTR::HP);
    // The fill has to be set before the ticks are rebuilt, because their spacing is taken from it.
    hud::setFill(HP, ratio(hp, hero.HPMax()));
    // Rebuilding clears and creates objects, so it is done only when the health differs from the
    // last value seen.
    if (hp != CurrHP) {
        CurrHP = hp;
        const platform::Image* fill = HP.get();
        hud::RebuildTicks(scaleMark.get(), fill ? fill->fillAmount() : 0.0f, bloodWidth, CurrHP, OneMarkHP);
    }
    const bool hunter = hudanchor::IsHunterUltimate(hero.sceneObject());
    hud::PlaceAbove(sceneObject(), hudanchor::BodyAnchor(hero.sceneObject()), hunter ? hunterUltimateRaise : heroRaise);
    // Every step decides the visibility anew, so a bar hidden by SetInvisible comes back at the
    // next step of a living hero.
    sceneObject().setActive(!hero.isDead);
}

void BloodBar::OnUpdate() {
    if (Unit* h = unit.get()) StepHealth(*h);
}

void BloodBar::ShowBuffIcon(const Buff* debuff, bool isCreate) {
    if (!debuff || !isCreate) return;
    const int name = static_cast<int>(debuff->buffName);
    // Names 1 to 6 pick entries 0 to 5 of the template table: name 3 gives "UI_BuffIcon_Hammer".
    // Any other buff has no icon here.
    if (name < 1 || name > 6) return;
    SceneObject* row = root_buff.get();
    SceneObject* icon = AssetBundleLoader::Instance()->GetPrefab(buffIconTemplates[name - 1], row ? &row->transform() : nullptr, false);
    if (!icon) return;
    icon->transform().setLocalScale(Vec3::one());
    // The icon only watches the buff and removes itself once the buff no longer exists.
    if (auto* i = icon->getComponent<UI_BloodBar_BuffIcon>()) i->debuff = debuff->weak_from_this();
}

void BloodBar::RemoveAllBuffIcon() { hud::clearChildren(root_buff.get()); }

void BloodBar::AddElement(ElementManager* em, Element el, int c, ReactionType rt, int fromEndIndex) {
    SceneObject* row = root_element.get();
    if (!row) return;
    for (int k = 0; k < c; ++k) {
        SceneObject* icon = AssetBundleLoader::Instance()->GetPrefab("UI_BuffIcon_Element", &row->transform(), false);
        if (!icon) break;
        icon->transform().setLocalPosition(Vec3{});
        if (auto* i = icon->getComponent<UI_BloodBar_ElementIcon>()) i->Set(el, em);
    }
    // Reaction types 1 to 3 mark one icon more than their number as reacting; other values only
    // add the new icons.
    const int reacting = static_cast<int>(rt);
    if (reacting < 1 || reacting > 3) return;
    std::vector<UI_BloodBar_ElementIcon*> icons;
    // Collected after the new icons were added, so these count as the last ones in the row.
    for (std::size_t k = 0; k < row->transform().childCount(); ++k)
        if (auto* i = row->transform().child(k)->sceneObject().getComponent<UI_BloodBar_ElementIcon>()) icons.push_back(i);
    const int n = static_cast<int>(icons.size());
    if (fromEndIndex < 0 || fromEndIndex >= n) return;
    int marked = 0;
    // Counts back from the end: with 5 icons, fromEndIndex 1 and type 2, marking starts at index 3
    // and takes 3, 2 and 1. It stops early at the start of the row when there are too few. A
    // marked icon plays its animation and then destroys itself.
    for (int k = n - fromEndIndex - 1; k >= 0 && marked < reacting + 1; --k, ++marked) icons[k]->isReaction = true;
}

void BloodBar::RemoveAllElementIcon() { hud::clearChildren(root_element.get()); }

void BloodBar::SetInvisible() { sceneObject().setActive(false); }

void BloodBar::SetVisible() {
    const Unit* h = unit.get();
    // A dead unit's bar stays hidden; a bar without a unit may be shown.
    if (!h || !h->isDead) sceneObject().setActive(true);
}

//-----------------------------------------------------------------------------
// [SECTION] BloodBar_Hero
//-----------------------------------------------------------------------------

void BloodBar_Hero::onCreate() {
    BloodBar::onCreate();
    hud::setShown(LevelRect, false);
}

void BloodBar_Hero::onFirstFrame() {
    BloodBar::onFirstFrame();
    const Unit* h = unit.get();
    // A hero without armour starts with an empty white armour fill, so no trail is seen draining
    // at the start.
    if (platform::Image* w = AM_White.get(); w && h && !(attr(*h, ATTR::Armor) > 0.0f)) w->setFillAmount(0.0f);
    if (const platform::Image* p = enPoint1.get()) {
        // The template's colour of the first point serves for full points, and the same colour at
        // half alpha for the others.
        orange1 = p->color;
        orange2 = platform::Color{orange1.r, orange1.g, orange1.b, 0.5f};
    }
    hud::setShown(img_emoji, false);
}

void BloodBar_Hero::onFrame() {
    if (!(dt_emoji > 0.0f)) return;
    // Counted in unscaled time, so slowing the game down does not keep an emoji up longer.
    dt_emoji -= platform::Time::unscaledDeltaTime();
    if (!(dt_emoji > 0.0f)) hud::setShown(img_emoji, false);
}

void BloodBar_Hero::OnUpdate() {
    Unit* h = unit.get();
    if (!h) return;
    // Health comes first, and the energy and armour fills follow, because StepWhiteFills below
    // chases the values they leave in the images.
    StepHealth(*h);
    // A unit that is not a Hero skips gems and energy; the rest of the bar still works for it.
    if (const Hero* hero = dynamic_cast<const Hero*>(h)) {
        hud::setText(gemCnt, std::to_string(hero->GemCount));
        hud::setFill(EN, ratio(attr(*h, ATTR::EN), hero->ENMax()));
    }
    hud::setFill(expCircle, ratio(attr(*h, ATTR::Exp), attr(*h, ATTR::ExpNeed)));
    hud::setText(level, hud::shortNumber(attr(*h, ATTR::Level)));
    // Armour is shown as a share of 100, so 50 fills half of the bar.
    hud::setFill(AM, attr(*h, ATTR::Armor) / 100.0f);
    StepWhiteFills();
    StepSpecialEnergy(attr(*h, ATTR::SEN), static_cast<int>(attr(*h, ATTR::SENCount)));
}

void BloodBar_Hero::StepWhiteFills() {
    const float step = MyTimer::deltaTime();
    const auto fillOf = [](const hud::ImageRef& i) { return i ? i->fillAmount() : 0.0f; };
    trail(AM_White, fillOf(AM), 2.0f, 0.2f, step);
    // Comparing with exactly 0 works because the trail ends by taking over the fill itself; the
    // background thus stays until the white part has drained too.
    hud::setShown(AM_BG, fillOf(AM_White) != 0.0f);
    trail(HP_White, fillOf(HP), 1.0f, 0.05f, step);
    trail(EN_White, fillOf(EN), 1.0f, 0.1f, step);
}

void BloodBar_Hero::StepSpecialEnergy(float sen, int count) {
    // A count outside 0 to 3 leaves the points as they were last drawn.
    if (count < 0 || count > 3) return;
    const float part = sen / 100.0f;
    platform::Image* points[] = {enPoint1.get(), enPoint2.get(), enPoint3.get()};
    for (int k = 0; k < 3; ++k) {
        platform::Image* p = points[k];
        if (!p) continue;
        const bool full = k < count;
        // With count 1 and sen 40 the three points fill to 1, 0.4 and 0. At count 3 all are full
        // and the partial charge isn't shown.
        p->setFillAmount(full ? 1.0f : k == count ? part : 0.0f);
        // Full points shine; the one filling and the empty ones are faint, as are all three while
        // the first fills. Two full points leave the third faint too.
        p->color = full ? orange1 : orange2;
    }
}

void BloodBar_Hero::SetPlayerName(const std::string& name) { hud::setText(playerName, name); }
void BloodBar_Hero::ShowLevel() { hud::setShown(LevelRect, true); }
void BloodBar_Hero::ShowGem() { hud::setShown(gem, true); }
void BloodBar_Hero::HideGem() { hud::setShown(gem, false); }
void BloodBar_Hero::ShowCrown() { hud::setShown(Crown, true); }
void BloodBar_Hero::HideCrown() { hud::setShown(Crown, false); }
void BloodBar_Hero::ShowFlag(bool b) { hud::setShown(Flag, b); }

void BloodBar_Hero::ShowEmoji(int i) {
    platform::Image* image = img_emoji.get();
    if (!image) return;
    // The number comes from a player's input: one outside the table shows nothing.
    if (i < 0 || i >= static_cast<int>(eEmoji::count)) return;
    hud::setSprite(image, enumName(static_cast<eEmoji>(i)));
    image->sceneObject().setActive(true);
    // A new emoji replaces the one on show and gets the full time again.
    dt_emoji = emojiSeconds;
}

//-----------------------------------------------------------------------------
// [SECTION] BloodBar_Unit and HeroCircle
//-----------------------------------------------------------------------------

void BloodBar_Unit::onCreate() { setUpBar(*this, scaleMark, bloodWidth, HP); }

void BloodBar_Unit::onFirstFrame() { transform().setLocalRotation(platform::Quat::identity()); }

void BloodBar_Unit::onFrame() { Step(platform::Time::unscaledDeltaTime()); }

void BloodBar_Unit::SetUnit(SceneObject* obj, eUnitType type) {
    unit = obj ? obj->getComponent<Unit>() : nullptr;
    // Types not named here keep the offset the bar already had.
    if (type == eUnitType::tower || type == eUnitType::chest) offsetScale = 0.25f;
    if (type == eUnitType::soldier) offsetScale = 0.12f;
    OneMarkHP = 500.0f;
    SetColor(green);
    if (Unit* u = unit.get()) u->bloodbar = &sceneObject();
    // A step of no time sets fill, ticks and place, but does not let a white fill that is ahead
    // drain yet.
    Step(0.0f);
}

void BloodBar_Unit::SetColor(platform::Color c) {
    if (platform::Image* i = HP.get()) i->color = c;
}

void BloodBar_Unit::SetInvisible() { sceneObject().setActive(false); }

void BloodBar_Unit::SetVisible() {
    const Unit* u = unit.get();
    if (!u || !u->isDead) sceneObject().setActive(true);
}

void BloodBar_Unit::Step(float dt) {
    Unit* u = unit.get();
    if (!u) return;
    const float fill = ratio(attr(*u, ATTR::HP), attr(*u, ATTR::HP_Max));
    // Runs before the new fill is set, so white chases the fill of the previous step.
    trail(HP_White, HP ? HP->fillAmount() : fill, 1.0f, 0.05f, dt);
    hud::setFill(HP, fill);
    const float hp = attr(*u, ATTR::HP);
    if (hp != CurrHP) {
        CurrHP = hp;
        hud::RebuildTicks(scaleMark.get(), fill, bloodWidth, CurrHP, OneMarkHP);
    }
    // Measured from the unit's own position, where hero bars use a body anchor.
    hud::PlaceAbove(sceneObject(), u->transform().position(), offsetScale);
    sceneObject().setActive(!u->isDead);
}

void HeroCircle::SetHero(SceneObject* h) {
    hero = h;
    // Only a HeroSetup is told about its circle; for other objects the circle simply follows.
    if (auto* setup = h ? dynamic_cast<HeroSetup*>(h->getComponent<Unit>()) : nullptr) setup->SetBottomCircle(&sceneObject());
    Step();
}

void HeroCircle::Step() {
    const SceneObject* h = hero.get();
    if (!h) return;
    // The circle follows the pelvis sideways, except during the hunter's ultimate, when the
    // object's own x is used. Depth is always the object's, and the height is fixed, so the circle
    // does not rise with the hero.
    const float x = hudanchor::IsHunterUltimate(*h) ? h->transform().position().x : hudanchor::Pelvis(*h).x;
    transform().setPosition(Vec3{x, 0.001f, h->transform().position().z});
}

void HeroCircle::onLateFrame() { Step(); }
