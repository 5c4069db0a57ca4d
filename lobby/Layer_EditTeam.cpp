/*
 * Edits the hero team held in BattlePlayersInfo's ad_heroes. A click on a slot sets selectHeadInt,
 * and the picker's callbacks then place a hero in that slot or remove one from it. After a change
 * the slots are redrawn from the list and the list is written to the preferences. The team has no
 * gaps: heroes fill the slots from the left, and a slot index at or past the list's size means an
 * empty slot.
 */
#include "lobby/Layer_EditTeam.h"

#include "battle/BattlePlayersInfo.h"
#include "battle/modes/PveProgress.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/HeroStrength.h"
#include "lobby/LobbyWidgets.h"
#include "lobby/MetaScreens.h"

#include <algorithm>

using platform::Ref;

void Layer_EditTeam::onCreate() {
    const Ref<Layer_EditTeam> self(this);
    for (int i = 0; i < 3; ++i)
        if (platform::Button* b = Slot(i))
            b->onClick.addListener([self, i] {
                if (Layer_EditTeam* s = self.get()) s->SelectHero(i);
            });
    // Has to follow the loop above: the click runs the listener just added, which selects slot 0
    // and its outline.
    if (platform::Button* first = Slot(0)) first->onClick.invoke();
    if (SV_AD_Hero* sv = sv_hero.get()) {
        sv->callback = [self](UnitName un) {
            if (Layer_EditTeam* s = self.get()) s->CallBack_SelectHero(un);
        };
        sv->callback_remove = [self] {
            if (Layer_EditTeam* s = self.get()) s->Callback_remove();
        };
    }
}

void Layer_EditTeam::onEnable() {
    // Comes before the redraw, which reads the team from ad_heroes.
    PveProgress::GetAdventure3Heros(*BattlePlayersInfo::Instance());
    RefreshSelectHeroes();
}

// An index other than 0 or 1 gives the third slot, so callers keep to 0 to 2.
platform::Button* Layer_EditTeam::Slot(int i) const {
    const Ref<platform::Button>& b = i == 0 ? root_head_1 : i == 1 ? root_head_2 : root_head_3;
    return b.get();
}

void Layer_EditTeam::Tip(const std::string& text) { AutoTips::Set(sceneObject().transform(), text); }

void Layer_EditTeam::SelectHero(int i) {
    selectHeadInt = i;
    for (int k = 0; k < 3; ++k)
        if (platform::Button* b = Slot(k))
            if (auto* outline = b->getComponent<platform::Outline>()) outline->setEnabled(k == i);
    meta::SetText(title, "请选择" + std::to_string(i) + "号位的英雄。");
}

void Layer_EditTeam::RefreshSelectHeroes() {
    const std::vector<UnitName>& team = BattlePlayersInfo::Instance()->ad_heroes;
    for (int i = 0; i < 3; ++i) {
        platform::Button* b = Slot(i);
        platform::Transform* root = b ? b->transform().find("root") : nullptr;
        if (!root) continue;
        const Ref<platform::SceneObject> slot(&root->sceneObject());
        // UnitName::count stands for "no hero" and marks a slot past the end of the team.
        adgrowth::Portrait(slot, i < static_cast<int>(team.size()) ? team[static_cast<std::size_t>(i)] : UnitName::count);
    }
}

void Layer_EditTeam::CallBack_SelectHero(UnitName un) {
    // Stored before the check, so selectHero also holds a hero that is then turned down.
    selectHero = un;
    const auto h = static_cast<std::size_t>(un);
    // The range test must come first, as it guards the array index; a negative value turns into a
    // huge one and fails it too. Zero stars means not recruited.
    if (h >= static_cast<std::size_t>(unitNameCount) || HeroStrength::Instance()->arr_hero_stars[h] == 0) {
        Tip("未招募该英雄。");
        return;
    }
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    std::vector<UnitName>& team = bpi.ad_heroes;
    const int s = selectHeadInt;
    // The slot that already holds the hero, or -1.
    int at = -1;
    for (int k = 0; k < 3; ++k)
        if (PveProgress::GetHero(bpi, k) == un) {
            at = k;
            break;
        }
    // With team A, B, C and slot 0 selected, picking C swaps slots 0 and 2 and gives C, B, A. A
    // new hero replaces the one in the selected slot. It is appended only when that slot is empty,
    // so the team can't grow past three.
    if (at == s) Tip("已选择该英雄。");
    else if (at >= 0) Swap(std::min(at, s), std::max(at, s));
    else if (s < static_cast<int>(team.size())) team[static_cast<std::size_t>(s)] = un;
    else team.push_back(un);  // an empty slot: the hero joins at the end
    RefreshSelectHeroes();
    SaveSelectHeroes();
}

void Layer_EditTeam::Swap(int i1, int i2) {
    std::vector<UnitName>& team = BattlePlayersInfo::Instance()->ad_heroes;
    // Reached when the hero is already in the team but the selected slot is empty: there is
    // nothing to swap with, and the order stays.
    if (i1 >= static_cast<int>(team.size()) || i2 >= static_cast<int>(team.size()) || i1 < 0 || i2 < 0) {
        Tip("已选择该英雄。");
        return;
    }
    std::swap(team[static_cast<std::size_t>(i1)], team[static_cast<std::size_t>(i2)]);
}

void Layer_EditTeam::Callback_remove() {
    std::vector<UnitName>& team = BattlePlayersInfo::Instance()->ad_heroes;
    if (team.size() <= 1) {
        Tip("至少一个英雄。");
        return;
    }
    const auto s = static_cast<std::size_t>(selectHeadInt);
    // An empty selected slot removes the last hero instead: with A, B and slot 2 selected, B goes.
    // Otherwise the heroes behind the removed one move up.
    team.erase(s < team.size() ? team.begin() + static_cast<std::ptrdiff_t>(s) : team.end() - 1);
    RefreshSelectHeroes();
    SaveSelectHeroes();
}

// Writes the enum numbers joined by commas, such as "0,4,7", the form
// Layer_GameMode::GetAdventure3Heros parses. Renumbering UnitName would change the meaning of
// stored teams.
void Layer_EditTeam::SaveSelectHeroes() {
    std::string text;
    for (UnitName un : BattlePlayersInfo::Instance()->ad_heroes)
        text += (text.empty() ? "" : ",") + std::to_string(static_cast<int>(un));
    PlayerPrefsManager::SetString(PlayerPrefsType::adventure_heroes, text);
}
