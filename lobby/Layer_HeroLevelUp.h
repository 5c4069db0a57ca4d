#pragma once
// The hero level-up screen of the adventure: recruits a hero or raises its stars with hero pieces,
// and raises its level with stones. The lobby server decides each upgrade (upHeroStar 10110,
// upHeroLv 10111); the screen changes the records when the reply comes, and only while it is shown.
#include "lobby/AdventureHeroes.h"

class Piece_Hero;

class Layer_HeroLevelUp : public AD_UpgradeScreen {
public:
    Layer_HeroLevelUp();
    platform::Ref<SV_AD_Hero> sv_hero;
    platform::Ref<platform::SceneObject> root_hero;
    platform::Ref<Piece_Hero> piece;
    platform::Ref<platform::Button> btn_back_layer_upLv;
    UnitName selectHero = UnitName::SwordMaster;

    void CallBack(UnitName un);
    void Callback_upHeroStar(const Bytes& body) { Callback_upStar(body); }
    void Callback_upHeroLv(const Bytes& body) { Callback_upLv(body); }

protected:
    void onCreate() override;
    void onEnable() override;
    [[nodiscard]] int Shown() const override { return static_cast<int>(selectHero); }
    void RefreshList() override;
};
