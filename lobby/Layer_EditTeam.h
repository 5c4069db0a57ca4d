#pragma once
// The adventure team editor: one to three recruited heroes in three slots, picked, reordered and
// removed through the hero picker, and stored at once in the player's "adventure_heroes".
#include "lobby/AdventureHeroes.h"

class Layer_EditTeam : public platform::Component {
public:
    platform::Ref<SV_AD_Hero> sv_hero;
    platform::Ref<platform::Button> root_head_1, root_head_2, root_head_3;
    platform::Ref<platform::Text> title;
    int selectHeadInt = 0;
    UnitName selectHero = UnitName::SwordMaster;

    void SelectHero(int i);
    void CallBack_SelectHero(UnitName un);
    void Callback_remove();
    void Swap(int i1, int i2);
    void RefreshSelectHeroes();
    void SaveSelectHeroes();

protected:
    void onCreate() override;
    void onEnable() override;

private:
    void Tip(const std::string& text);
    [[nodiscard]] platform::Button* Slot(int i) const;
};
