/*
 * Supplies the shared upgrade screen AD_UpgradeScreen with everything that is particular to
 * heroes. The table `heroes` hands the base class the request ids, accessors into the HeroStrength
 * records and the reply readers. A choice in the hero list arrives in CallBack, which stores it in
 * selectHero and redraws; Shown then gives that hero to the base class.
 */
#include "lobby/Layer_HeroLevelUp.h"

#include "framework/core/EnumNameTable.h"
#include "framework/data/HeroStrength.h"
#include "lobby/MetaScreens.h"
#include "lobby/RewardPanel.h"

using platform::Ref;

namespace {

// Indexes come from UnitName values or checked replies; the modulo keeps a stray one inside.
std::size_t At(int i) { return static_cast<std::size_t>(i) % static_cast<std::size_t>(unitNameCount); }
HeroStrength& Hs() { return *HeroStrength::Instance(); }

// The int& accessors give the base class the HeroStrength entries themselves, so a write through
// them changes the record. Each lambda fetches the singleton when it is called, not when this
// constant is built.
const AD_UpgradeScreen::Kind heroes{
    eProtocal::upHeroStar,
    eProtocal::upHeroLv,
    "招募",
    [](int i) { return enumName(static_cast<UnitName>(At(i))); },
    [](int i) -> int& { return Hs().arr_hero_stars[At(i)]; },
    [](int i) -> int& { return Hs().arr_hero_pieces[At(i)]; },
    [](int i) -> int& { return Hs().arr_hero_lv[At(i)]; },
    [](int i) { return Hs().GetHeroPieceNeed(static_cast<UnitName>(At(i))); },
    [] { return Hs().max_hero_lv; },
    []() -> const std::map<int, int>& { return Hs().dic_hero_lv_all_req; },
    []() -> const std::map<int, int>& { return Hs().dic_hero_lv_req; },
    &adgrowth::ReadHeroStar,
    &adgrowth::ReadHeroLv,
};

} // namespace

Layer_HeroLevelUp::Layer_HeroLevelUp() : AD_UpgradeScreen(heroes) {}

void Layer_HeroLevelUp::onCreate() {
    const Ref<Layer_HeroLevelUp> self(this);
    if (SV_AD_Hero* sv = sv_hero.get())
        sv->callback = [self](UnitName un) {
            if (Layer_HeroLevelUp* s = self.get()) s->CallBack(un);
        };
    WireButtons();
    if (platform::Button* b = btn_back_layer_upLv.get())
        b->onClick.addListener([self] {
            if (Layer_HeroLevelUp* s = self.get()) meta::Show(s->layer_upLv, false);
        });
}

void Layer_HeroLevelUp::onEnable() {
    // The hero is chosen before the base class enables, so its set-up already finds a valid
    // selectHero.
    CallBack(UnitName::SwordMaster);
    AD_UpgradeScreen::onEnable();
}

void Layer_HeroLevelUp::CallBack(UnitName un) {
    // `count` is not a hero; refusing it here leaves the previous choice and its display in place.
    if (un == UnitName::count) return;
    selectHero = un;
    RefreshLvStar();
    adgrowth::Portrait(root_hero, un);
    if (Piece_Hero* p = piece.get()) {
        p->ChangeHero(un);
        p->HideTxt();
    }
}

void Layer_HeroLevelUp::RefreshList() {
    if (SV_AD_Hero* sv = sv_hero.get()) sv->RefreshContent();
}
