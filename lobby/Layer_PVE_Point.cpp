/*
 * Shows two lists that share the page, talents and heroes, and fills each from BattlePlayersInfo
 * when its button is pressed. Opening one list hides the other and rebuilds its rows from scratch.
 * A talent click is checked by PveProgress, then saved, then redrawn, so the row never shows a
 * level that was refused. A hero click asks first and then sends the hero with its stored skin;
 * the row itself stays as it is. The count of unspent stars is recomputed each frame instead of
 * being pushed by the rows.
 */
#include "lobby/Layer_PVE_Point.h"

#include "battle/BattlePlayersInfo.h"
#include "battle/modes/PveProgress.h"
#include "battle_ui/hud/Widgets.h"
#include "battle_ui/panels/RoguelikeSelect.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/PvePointSingleton.h"
#include "framework/data/TextTable.h"
#include "lobby/Layer_GameMode.h"
#include "lobby/LobbyMatch.h"
#include "lobby/LobbyMatchUi.h"
#include "lobby/LobbyWidgets.h"
#include "lobby/ScreenRows.h"
#include "lobby/ScreenText.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <stdexcept>

using namespace platform;
using matchui::Show;
using matchui::Wire;

namespace {

// Serves both as the number of star images and as the highest talent level, so the two have to
// change together.
constexpr int starCount = 5;

// Star k of `grid` (0 to 4) lit for k below `lv`.
void ShowStarSprites(const Ref<SceneObject>& grid, int lv) {
    SceneObject* g = grid.get();
    if (!g) return;
    Transform& stars = g->transform();
    // The childCount test lets a grid with fewer than five images work. With lv 3, images 0 to 2
    // get "star-1" and images 3 and 4 get "star-0"; a level of 0 or less leaves all of them unlit.
    for (std::size_t k = 0; k < static_cast<std::size_t>(starCount) && k < stars.childCount(); ++k)
        hud::setSprite(stars.child(k)->sceneObject().getComponent<Image>(), static_cast<int>(k) < lv ? "star-1" : "star-0");
}

void Tint(Image* image, int level) {
    if (!image) return;
    // A level that has no colour leaves the image with the one it already had.
    if (const auto c = RoguelikeColor::At(level)) image->color = *c;
}

// The tips of the talent check appear on the game-mode screen that holds the page.
void ShowTip(const Component& from, const std::string& tip) {
    // Climbs from the row through its parents and stops at the first object that has a
    // Layer_GameMode. Outside such a screen the tip goes to the object named "Canvas", and without
    // that one no tip is shown.
    for (Transform* t = &from.transform(); t; t = t->parent())
        if (t->sceneObject().getComponent<Layer_GameMode>()) return AutoTips::Set(*t, tip);
    if (SceneObject* canvas = SceneObject::find("Canvas")) AutoTips::Set(canvas->transform(), tip);
}

// The stored skin text of a hero ("skin_colour"); a text that does not read is skin 0, colour 0.
std::pair<int, int> StoredSkin(UnitName hero) {
    const std::string text = PlayerPrefsManager::GetHeroSkin(hero);
    const std::vector<std::string_view> parts = tables::split(text, "_");
    // Exactly two non-negative numbers are accepted: "2_1" gives skin 2, colour 1, while "2",
    // "2_x" and "-1_0" all fall through to the log line and {0, 0}.
    if (parts.size() == 2) {
        const auto skin = tables::parseInteger(parts[0]);
        const auto color = tables::parseInteger(parts[1]);
        if (skin && color && *skin >= 0 && *color >= 0) return {static_cast<int>(*skin), static_cast<int>(*color)};
    }
    log("hero skin \"" + text + "\" of " + std::string(toString(hero)) + " not read: skin 0");
    return {0, 0};
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Talent row
//-----------------------------------------------------------------------------

void Bar_PVE_Point::onFirstFrame() {
    Wire(btn_add, this, &Bar_PVE_Point::OnClick_Add);
    Wire(btn_subtract, this, &Bar_PVE_Point::OnClick_Subtract);
}

void Bar_PVE_Point::SetBar(ePvePoint pname, int i) {
    // The name has to be stored before SetLv, which looks the talent up by PointName; otherwise a
    // new row would show the text of the default talent.
    PointName = pname;
    SetLv(i);
    Unlock();
    if (SceneObject* cover = img_lock.get()) Tint(cover->getComponent<Image>(), 0);
}

// Redraws the row for level i without saving anything; the click handlers save on their own before
// they call it.
void Bar_PVE_Point::SetLv(int i) {
    lv = i;
    Tint(getComponent<Image>(), i);
    const PvePointSingleton& talents = *PvePointSingleton::Instance();
    if (const auto it = talents.dic_name_point.find(PointName); it != talents.dic_name_point.end()) {
        screentext::Set(txt_title, it->second.title);
        try {
            // The info index is one below the level: level 3 asks for 2, and level 0 asks for -1.
            // The clamp keeps a level above 5 at index 4. If the table still has no such text, the
            // exception is logged and the stars below are drawn all the same.
            screentext::Set(txt_info, talents.GetInfoString(PointName, std::clamp(lv, 0, starCount) - 1));
        } catch (const std::out_of_range& e) {
            log(std::string("talent text not shown: ") + e.what());
        }
    } else {
        log("no talent " + std::string(toString(PointName)) + " in the table \"pvepoint\"");
    }
    ShowStarSprites(grid, lv);
}

void Bar_PVE_Point::OnClick_Add() {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    std::string tip;
    // The check sees the step (+1 here, -1 in OnClick_Subtract) and the current level, and fills
    // `tip` for a refusal. It has to come before `lv` is changed.
    if (!PveProgress::IsAddPointLegal(bpi, 1, lv, tip)) return ShowTip(*this, tip);
    // Keeps the level within 0 to 5 together with the max in OnClick_Subtract, so a row at 5 stays
    // at 5 even if the check lets the step pass.
    lv = std::min(lv + 1, starCount);
    PveProgress::Save_PVE_Point(bpi, PointName, lv);
    SetLv(lv);
}

void Bar_PVE_Point::OnClick_Subtract() {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    std::string tip;
    if (!PveProgress::IsAddPointLegal(bpi, -1, lv, tip)) return ShowTip(*this, tip);
    lv = std::max(lv - 1, 0);
    PveProgress::Save_PVE_Point(bpi, PointName, lv);
    SetLv(lv);
}

// Cover and content are opposites: Unlock and Lock each set both, so the two are not shown
// together.
void Bar_PVE_Point::Unlock() {
    Show(img_lock, false);
    Show(attr, true);
}

void Bar_PVE_Point::Lock() {
    Show(img_lock, true);
    Show(attr, false);
}

//-----------------------------------------------------------------------------
// [SECTION] Hero row
//-----------------------------------------------------------------------------

void Bar_PVE_Hero_Lock::onFirstFrame() {
    if (Button* b = getComponent<Button>())
        b->onClick.addListener([self = Ref<Bar_PVE_Hero_Lock>(this)] {
            if (Bar_PVE_Hero_Lock* bar = self.get()) bar->ShowBox();
        });
}

void Bar_PVE_Hero_Lock::SetHero(UnitName uname, int lv) {
    unitname = uname;
    if (SceneObject* holder = root.get()) {
        // The old portrait is removed first, since GetPrefab adds the new one as a child and
        // repeated calls would stack them. If the portrait cannot be loaded, the stars and the
        // background colour are still set.
        screentext::ClearChildren(root);
        const std::string portrait = "Img_" + std::string(toString(uname)) + "_0";
        if (SceneObject* img = AssetBundleLoader::Instance()->GetPrefab(portrait, &holder->transform(), false))
            img->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
    }
    ShowStarSprites(star_grid, lv);
    Tint(txtBg.get(), lv);
}

void Bar_PVE_Hero_Lock::ShowBox() {
    // The box can outlive the row, because refreshing the page clears the rows. The answer
    // therefore goes through a Ref and does nothing once the row is gone.
    MessageBoxManager::TwoButtonSetTextDelegate("是否要更换英雄？", "否", "是", {}, [self = Ref<Bar_PVE_Hero_Lock>(this)] {
        if (Bar_PVE_Hero_Lock* bar = self.get()) bar->ChangeHero();
    }, "");
}

void Bar_PVE_Hero_Lock::ChangeHero() {
    // The skin is read when the player confirms, so the latest stored choice is sent.
    const auto [skin, color] = StoredSkin(unitname);
    LobbyMatch::SendChangeHeroAndSkin(unitname, skin, color);
}

//-----------------------------------------------------------------------------
// [SECTION] The page
//-----------------------------------------------------------------------------

void Layer_PVE_Point::onCreate() {
    Wire(btn_pve_hero_lock, this, &Layer_PVE_Point::OnClick_btn_pve_hero_lock);
    Wire(btn_pve_add_point, this, &Layer_PVE_Point::OnClick_btn_pve_add_point);
}

void Layer_PVE_Point::onFrame() {
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // Earned stars minus spent ones: 12 earned and 5 spent shows 7.
    screentext::Set(txt_all_point, std::to_string(bpi.pve_points - bpi.add_points));
}

void Layer_PVE_Point::OnClick_btn_pve_add_point() {
    Show(scrollview_pve_point, true);
    Show(scrollview_pve_hero, false);
    Refresh_PVE_Point();
}

void Layer_PVE_Point::Refresh_PVE_Point() {
    screentext::ClearChildren(content_pve_point);
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // t is both the talent's enum value and its index in pve_add_point, so the two orders must
    // agree. A row that cannot be made ends the loop, as the next ones would use the same
    // template.
    for (int t = 0; t < pvePointCount; ++t) {
        Bar_PVE_Point* bar = screenrows::MakeRow<Bar_PVE_Point>(content_pve_point, "Bar_PVE_Point");
        if (!bar) break;
        bar->SetBar(static_cast<ePvePoint>(t), bpi.pve_add_point[static_cast<std::size_t>(t)]);
    }
}

void Layer_PVE_Point::OnClick_btn_pve_hero_lock() {
    Show(scrollview_pve_hero, true);
    Show(scrollview_pve_point, false);
    Refresh_PVE_Hero_Lock();
}

void Layer_PVE_Point::Refresh_PVE_Hero_Lock() {
    screentext::ClearChildren(content_hero_lock);
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // Works like the talent list: h is the UnitName value and the index in hero_locks, whose entry
    // becomes the number of lit stars.
    for (int h = 0; h < unitNameCount; ++h) {
        Bar_PVE_Hero_Lock* bar = screenrows::MakeRow<Bar_PVE_Hero_Lock>(content_hero_lock, "Bar_PVE_Hero_Lock");
        if (!bar) break;
        bar->SetHero(static_cast<UnitName>(h), bpi.hero_locks[static_cast<std::size_t>(h)]);
    }
}
