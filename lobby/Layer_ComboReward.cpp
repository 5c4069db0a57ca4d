/*
 * Lets the player choose among the combo rewards and keeps up to three equipped.
 * SV_AD_Combo_Reward builds a row for each reward found in the table and reports clicks through
 * its callback to Layer_ComboReward, which remembers the choice and relabels the equip button.
 * Equipping changes the shared list in BattlePlayersInfo, then the check mark of the row, then the
 * saved preference. With three already equipped, a second panel asks which one to give up.
 */
#include "lobby/Layer_ComboReward.h"

#include "battle/BattlePlayersInfo.h"
#include "battle/modes/PveProgress.h"
#include "framework/core/PlayerPrefsManager.h"
#include "lobby/MetaScreens.h"
#include "platform/core/Log.h"

#include <algorithm>

using platform::Ref;

namespace {

// Returns the live list of the match state, not a copy; changes through it take effect there at
// once, and SaveComboReward() reads them back.
std::vector<AD_Combo_Reward>& Equipped() { return BattlePlayersInfo::Instance()->ad_combo_rewards; }
bool IsEquipped(AD_Combo_Reward cr) { return std::ranges::find(Equipped(), cr) != Equipped().end(); }
void Shown(const Ref<platform::Image>& i, bool shown) {
    if (platform::Image* image = i.get()) image->sceneObject().setActive(shown);
}

} // namespace

Button_AD_Combo_Reward* MakeComboRewardRow(AD_Combo_Reward cr, const Ref<platform::SceneObject>& parent) {
    const auto& table = ComboRewardSingleton::Instance()->dic_reward;
    const auto it = table.find(cr);
    if (it == table.end()) {
        platform::log("combo reward " + std::to_string(static_cast<int>(cr)) + " is not in the table");
        return nullptr;
    }
    platform::SceneObject* made = meta::Make("Button_AD_Combo_Reward", parent);
    auto* row = made ? made->getComponent<Button_AD_Combo_Reward>() : nullptr;
    if (!row) return nullptr;
    // Row() finds a row by this value; one left at the default count would not be found and could
    // not be checked later.
    row->reward = cr;
    row->Set(it->second);
    return row;
}

void Button_AD_Combo_Reward::onCreate() {
    Shown(img_check, false);
    Shown(img_light, false);
}

void Button_AD_Combo_Reward::Set(const sComboReward& scr) {
    sCR = scr;
    meta::SetText(txt_combo, std::to_string(scr.req));
    meta::SetText(txt_lv, std::to_string(scr.lv));
}

void Button_AD_Combo_Reward::Check() { Shown(img_check, true); }
void Button_AD_Combo_Reward::UnCheck() { Shown(img_check, false); }
void Button_AD_Combo_Reward::Light() { Shown(img_light, true); }
void Button_AD_Combo_Reward::UnLight() { Shown(img_light, false); }

void SV_AD_Combo_Reward::onCreate() {
    // Runs before the loop because the check marks below are read from the list in this same
    // object.
    PveProgress::GetComboReward(*BattlePlayersInfo::Instance());
    meta::ClearChildren(content);
    const Ref<SV_AD_Combo_Reward> self(this);
    platform::Button* first = nullptr;
    for (int k = 0; k < static_cast<int>(AD_Combo_Reward::count); ++k) {
        const auto cr = static_cast<AD_Combo_Reward>(k);
        Button_AD_Combo_Reward* row = MakeComboRewardRow(cr, content);
        if (!row) continue;
        if (IsEquipped(cr)) row->Check();
        auto* b = row->getComponent<platform::Button>();
        if (!b) continue;
        const Ref<Button_AD_Combo_Reward> me(row);
        b->onClick.addListener([self, me, cr] {
            SV_AD_Combo_Reward* s = self.get();
            if (!s) return;
            // The old row is darkened before the new one is lit, so a second click on the same row
            // leaves it lit.
            if (Button_AD_Combo_Reward* prev = s->prev_btn.get()) prev->UnLight();
            s->prev_btn = me;
            if (Button_AD_Combo_Reward* r = me.get()) r->Light();
            if (s->callback) s->callback(cr);
        });
        if (!first) first = b;
    }
    // Starts with the first row selected. The click works without a callback too, in case none is
    // assigned yet.
    if (first) first->onClick.invoke();
}

Button_AD_Combo_Reward* SV_AD_Combo_Reward::Row(AD_Combo_Reward cr) const {
    platform::SceneObject* c = content.get();
    if (!c) return nullptr;
    for (std::size_t k = 0; k < c->transform().childCount(); ++k)
        if (auto* row = c->transform().child(k)->sceneObject().getComponent<Button_AD_Combo_Reward>(); row && row->reward == cr)
            return row;
    return nullptr;
}

void SV_AD_Combo_Reward::CheckReward(AD_Combo_Reward cr) {
    if (Button_AD_Combo_Reward* row = Row(cr)) row->Check();
}
void SV_AD_Combo_Reward::UnCheckReward(AD_Combo_Reward cr) {
    if (Button_AD_Combo_Reward* row = Row(cr)) row->UnCheck();
}

void Layer_ComboReward::onCreate() {
    meta::Show(layer_replace, false);
    const Ref<Layer_ComboReward> self(this);
    if (platform::Button* b = btn_lvUp.get())
        b->onClick.addListener([self] {
            if (Layer_ComboReward* s = self.get()) meta::Show(s->layer_lvUp, true);
        });
    meta::Wire(btn_equip, self, &Layer_ComboReward::OnClick_EquipReward);
    if (SV_AD_Combo_Reward* sv = sv_ad_combo_reward.get())
        sv->callback = [self](AD_Combo_Reward cr) {
            if (Layer_ComboReward* s = self.get()) s->Callback_selectComboReward(cr);
        };
}

void Layer_ComboReward::Label(const char* text) {
    platform::Button* b = btn_equip.get();
    if (!b || b->transform().childCount() == 0) return;
    if (auto* t = b->transform().child(0)->sceneObject().getComponent<platform::Text>()) t->setText(text);
}

void Layer_ComboReward::Callback_selectComboReward(AD_Combo_Reward cr) {
    // The caption names what the next press will do: remove for an equipped reward, equip for one
    // that is not.
    Label(IsEquipped(cr) ? "移除" : "装备");
    selectReward = cr;
}

void Layer_ComboReward::OnClick_EquipReward() {
    SV_AD_Combo_Reward* sv = sv_ad_combo_reward.get();
    std::vector<AD_Combo_Reward>& list = Equipped();
    if (IsEquipped(selectReward)) {
        std::erase(list, selectReward);
        if (sv) sv->UnCheckReward(selectReward);
        SaveComboReward();
        Label("装备");
        return;
    }
    // Nothing is equipped yet when the list is full: the panel offers the current rewards, and
    // Replace() makes the change once one is clicked.
    if (list.size() >= 3) {
        meta::Show(layer_replace, true);
        meta::ClearChildren(grid_replace);
        const Ref<Layer_ComboReward> self(this);
        for (AD_Combo_Reward rn : list) {
            Button_AD_Combo_Reward* row = MakeComboRewardRow(rn, grid_replace);
            if (auto* b = row ? row->getComponent<platform::Button>() : nullptr)
                b->onClick.addListener([self, rn] {
                    if (Layer_ComboReward* s = self.get()) s->Replace(rn);
                });
        }
        return;
    }
    list.push_back(selectReward);
    if (sv) sv->CheckReward(selectReward);
    SaveComboReward();
    Label("移除");
}

void Layer_ComboReward::Replace(AD_Combo_Reward rn) {
    SV_AD_Combo_Reward* sv = sv_ad_combo_reward.get();
    std::vector<AD_Combo_Reward>& list = Equipped();
    // From {a, b, c} with d selected, clicking b gives {a, c, d}. If the clicked reward is itself
    // the selected one, it is erased and added back, and unchecking before checking leaves its
    // mark on.
    if (sv) sv->UnCheckReward(rn);
    std::erase(list, rn);
    // The panel was made for the list of that moment; the reward shown may have been equipped since.
    if (!IsEquipped(selectReward)) list.push_back(selectReward);
    SaveComboReward();
    if (sv) sv->CheckReward(selectReward);
    Label("移除");
    meta::Show(layer_replace, false);
}

void Layer_ComboReward::SaveComboReward() {
    std::string text;
    // Writes the enum values separated by commas, in list order: values 2, 5 and 7 give "2,5,7",
    // an empty list gives an empty text. Renumbering the enum would change the meaning of what is
    // stored.
    for (AD_Combo_Reward cr : Equipped()) text += (text.empty() ? "" : ",") + std::to_string(static_cast<int>(cr));
    PlayerPrefsManager::SetString(PlayerPrefsType::ad_combo_reward, text);
}
