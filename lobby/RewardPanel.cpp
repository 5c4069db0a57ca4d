/*
 * Fills the reward bars of an adventure stage and builds the icons in them. Grid_Reward::Set reads
 * the stage's star count and table row, splits the reward text and passes the pieces to
 * ShowFirstReward or ShowChanceReward, which switch the bars and call CreateIcon. CreateIcon picks
 * a template from the kind at the front of the reward id, and the icon component then sets its own
 * picture and count. Widgets are reached through Ref fields that are tested on each use, so a
 * missing one skips its own step and the rest goes on.
 */
#include "lobby/RewardPanel.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/InterfaceHelpers.h"
#include "framework/data/AdventureManager.h"
#include "framework/data/TextTable.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/render/AssetDecode.h"

using namespace platform;

namespace {

void show(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* object = o.get()) object->setActive(on);
}

void setText(const Ref<Text>& t, const std::string& s) {
    if (Text* text = t.get()) text->setText(s);
}

// Text that does not parse as an integer counts as 0, so the icon is still made and shows "0".
int countOf(std::string_view text) { return tables::parseInteger(text).value_or(0); }

// Answers nullptr both when the template gives no object and when the object lacks a T, so callers
// need a single test before Set. In the second case the object itself stays under `tf`.
template <class T>
T* makeIcon(const char* templateName, Transform& tf) {
    SceneObject* o = AssetBundleLoader::Instance()->GetPrefabPosZero(templateName, &tf);
    return o ? o->getComponent<T>() : nullptr;
}

} // namespace

// Outside adventure mode this undoes a Set made before the first frame, since Hide then switches
// the bars off again.
void Grid_Reward::onFirstFrame() {
    // On the result screen of an adventure stage the bars stay as the result handler set them.
    if (BattlePlayersInfo::Instance()->gameMode != GameMode::Adventure) Hide();
}

// Switches only the bars off; icons already made stay under their roots until CreateIcon next
// empties the place.
void Grid_Reward::Hide() {
    show(bar_first_reward, false);
    show(bar_chance_reward, false);
    show(bar_3stars_reward, false);
}

// A stage with no stars yet shows its first-clear reward, written "id:count"; one with stars shows
// the chance drop, written "id:percent:count". So "roll_0:5" gives the id "roll_0" and the count
// 5.
void Grid_Reward::Set(int c, int l) {
    AdventureManager& adventure = *AdventureManager::Instance();
    const int stars = adventure.GetChapterLevelStar(c, l);
    const sAdventureLevel* row = adventure.GetAdventureLevel(c, l);
    if (!row) {
        log("no adventure stage " + std::to_string(c) + "-" + std::to_string(l) + " to show the rewards of");
        // The bars keep whatever state they had, so a caller that reuses the panel may still see
        // the previous stage's.
        return;
    }
    if (stars > 0) {
        const std::vector<std::string_view> parts = tables::split(row->chance_reward, ":");
        // With another number of parts nothing is called, and the first-clear and chance bars stay
        // as they were.
        if (parts.size() == 3) ShowChanceReward(std::string(parts[0]), std::string(parts[1]), countOf(parts[2]));
    } else {
        const std::vector<std::string_view> parts = tables::split(row->first_reward, ":");
        if (parts.size() == 2) ShowFirstReward(std::string(parts[0]), countOf(parts[1]));
    }
    // Independent of the branch above: with 1 or 2 stars this bar stands beside the chance drop,
    // and at 3 it goes.
    show(bar_3stars_reward, stars < 3);
}

// The first-clear and chance bars exclude each other: whichever method shows one hides the other.
// The three-star bar is left to Set and Hide.
void Grid_Reward::ShowFirstReward(const std::string& reward, int cnt) {
    show(bar_first_reward, true);
    show(bar_chance_reward, false);
    if (SceneObject* root = root_first_reward.get()) CreateIcon(reward, cnt, root->transform());
}

void Grid_Reward::ShowChanceReward(const std::string& reward, const std::string& chance, int cnt) {
    // The percent may carry its own sign ("10%" in the adventure table); the caption shows one.
    const std::string percent = chance.ends_with('%') ? chance.substr(0, chance.size() - 1) : chance;
    // Both "10%" and "10" end up as "10%概率掉落", because the sign is cut first and added back here.
    setText(txt_chance_reward, percent + "%概率掉落");
    show(bar_first_reward, false);
    show(bar_chance_reward, true);
    if (SceneObject* root = root_chance_reward.get()) CreateIcon(reward, cnt, root->transform());
}

// Uses the same bar and root as ShowChanceReward but a caption without a percent, so a later call
// of either replaces the other's text and icon.
void Grid_Reward::GetChanceReward(const std::string& reward, int cnt) {
    setText(txt_chance_reward, "掉落获得");
    show(bar_first_reward, false);
    show(bar_chance_reward, true);
    if (SceneObject* root = root_chance_reward.get()) CreateIcon(reward, cnt, root->transform());
}

void Grid_Reward::CreateIcon(const std::string& reward, int cnt, Transform& tf) {
    // Must come before the icon is made, as it would otherwise destroy the new one too.
    MyStaticFunction::DestroyChildImmediate(tf);
    const std::vector<std::string_view> parts = tables::split(reward, "_");
    const std::string_view kind = parts.empty() ? std::string_view() : parts[0];
    // Only the first part matters for this kind, so an id with no name after it still gets its
    // icon.
    if (kind == "roll") {
        if (auto* icon = makeIcon<Roll_Piece>("Roll_Piece", tf)) icon->Set(cnt);
        return;
    }
    if (kind != "ad" && kind != "eq") return;  // no icon for another kind
    // The name is everything after the second "_": item names hold underscores of their own
    // ("blade3_blood"), which a cut at the next "_" would break.
    std::string_view name;
    // The 2 stands for the two underscores passed over. For "eq_1_blade3_blood" the cut is at 2 +
    // 1 + 2 = 5, which leaves "blade3_blood"; an id of fewer than three parts leaves the name
    // empty.
    if (parts.size() >= 3) name = std::string_view(reward).substr(parts[0].size() + parts[1].size() + 2);
    if (kind == "ad") {
        const auto hero = enumFromName<UnitName>(name);
        if (!hero) return log("reward " + reward + " names no hero");
        if (auto* icon = makeIcon<Piece_Hero>("Piece_Hero", tf)) icon->Set(*hero, cnt);
    } else {
        const auto item = enumFromName<Equipment>(name);
        if (!item) return log("reward " + reward + " names no equipment");
        if (auto* icon = makeIcon<Piece_Equipment>("Piece_Equipment", tf)) icon->Set(*item, cnt);
    }
}

void Piece_Hero::Set(UnitName un, int c) {
    ChangeHero(un);
    SetCount(c);
}

// The hero picture is an object of its own, made from the template "Img_", the hero's name and
// "_0". The old picture goes first and the result is not checked, so a template that yields
// nothing leaves the root empty while SetCount still writes the number.
void Piece_Hero::ChangeHero(UnitName un) {
    SceneObject* r = root.get();
    if (!r) return;
    MyStaticFunction::DestroyChildImmediate(r->transform());
    (void)AssetBundleLoader::Instance()->GetPrefabPosZero("Img_" + std::string(toString(un)) + "_0", &r->transform());
}

void Piece_Hero::SetCount(int i) { setText(txt_count, std::to_string(i)); }
void Piece_Hero::HideTxt() { show(bg_txt, false); }

void Piece_Equipment::Set(Equipment eq, int c) {
    ChangeImg(eq);
    SetCount(c);
}

// Unlike the hero icon, this swaps the sprite of an Image already in the template. When the
// texture is not found the image keeps its former sprite, and Set still writes the count.
void Piece_Equipment::ChangeImg(Equipment eq) {
    Image* image = img.get();
    if (!image) return;
    const std::string name = "moba_" + std::string(toString(eq));
    const auto asset = AssetBundleLoader::Instance()->GetTexture(name);
    if (!asset) return log("no sprite " + name);
    std::shared_ptr<const Texture2D> pixels = render::textureOf(asset);
    // The cast only drops the const for Sprite::create; the sprite is given the same shared
    // texture, not a copy of the pixels.
    image->overrideSprite = Sprite::create(std::const_pointer_cast<Texture2D>(pixels), {0.5f, 0.5f}, name);
}

void Piece_Equipment::SetCount(int i) { setText(txt_count, std::to_string(i)); }
void Piece_Equipment::HideTxt() { show(bg_txt, false); }

void Roll_Piece::Set(int i) { setText(txt_cnt, std::to_string(i)); }

namespace rewardpanel {

// The last three names are also the template names CreateIcon asks makeIcon for, so a rename has
// to be made in both places.
void RegisterTypes() {
    using assets::ComponentRegistry;
    ComponentRegistry::define<Grid_Reward>("Grid_Reward")
        .presentation()
        .field("bar_first_reward", &Grid_Reward::bar_first_reward)
        .field("bar_chance_reward", &Grid_Reward::bar_chance_reward)
        .field("bar_3stars_reward", &Grid_Reward::bar_3stars_reward)
        .field("txt_chance_reward", &Grid_Reward::txt_chance_reward)
        .field("root_first_reward", &Grid_Reward::root_first_reward)
        .field("root_chance_reward", &Grid_Reward::root_chance_reward);
    ComponentRegistry::define<Piece_Hero>("Piece_Hero")
        .presentation()
        .field("txt_count", &Piece_Hero::txt_count)
        .field("root", &Piece_Hero::root)
        .field("bg_txt", &Piece_Hero::bg_txt);
    ComponentRegistry::define<Piece_Equipment>("Piece_Equipment")
        .presentation()
        .field("txt_count", &Piece_Equipment::txt_count)
        .field("img", &Piece_Equipment::img)
        .field("bg_txt", &Piece_Equipment::bg_txt);
    ComponentRegistry::define<Roll_Piece>("Roll_Piece").presentation().field("txt_cnt", &Roll_Piece::txt_cnt);
}

} // namespace rewardpanel
