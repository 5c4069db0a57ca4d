// The capture flag: a camp that keeps living heroes on its rectangle alone takes it; in the lane
// mode its owners earn experience and coins every 10 s.
#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/FieldObjects.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MyTimer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"

using platform::SceneObject;

void BattleFlag::onCreate() {
    bm = BattleManager::Find();
    leftInUnits.clear();
    rightInUnits.clear();
}

void BattleFlag::onFirstFrame() {
    blue = {0.0f, 1.0f, 1.0f, 0.4f};
    red = {1.0f, 0.0f, 0.0f, 0.4f};
    yellow = {1.0f, 0.92f, 0.016f, 0.4f};
    white = {1.0f, 1.0f, 1.0f, 0.4f};
    camp = eCamp::neutral;
    GetPointRect();
}

// Builds the world rectangle that IsHeroInPoint tests, centred on the flag. The flat UI height of
// "Fill" becomes the depth along z: a size of 6 by 4 at (10, 0, 5) gives x from 7 to 13 and z from
// 3 to 7. Without that child the earlier half sizes stay in use.
void BattleFlag::GetPointRect() {
    if (platform::Transform* f = transform().find("Fill"))
        if (const auto* rect = f->sceneObject().getComponent<platform::RectTransform>()) {
            x = rect->sizeDelta.x / 2.0f;
            z = rect->sizeDelta.y / 2.0f;
        }
    const platform::Vec3 p = transform().position();
    minX = p.x - x;
    maxX = p.x + x;
    minZ = p.z - z;
    maxZ = p.z + z;
}

bool BattleFlag::IsHeroInPoint(const SceneObject& hero) const {
    const platform::Vec3 p = hero.transform().position();
    return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ;
}

// The name is kept even when there is no mesh to tint; names other than blue and red, such as
// "neutral", give white.
void BattleFlag::SetFlagColor(const std::string& color) {
    clothColor = color;
    SceneObject* cloth = mr.get();
    auto* mesh = cloth ? cloth->getComponent<platform::MeshRenderer>() : nullptr;
    if (!mesh) return;
    // The cloth's texture "banner_<colour>" stands in as its tint until flags are drawn textured.
    if (color == "blue") mesh->color = blue;
    else if (color == "red") mesh->color = red;
    else mesh->color = white;
}

// Colours are relative to the viewer, not to the camp: blue is the local player's side on either
// screen, and red is the other side.
void BattleFlag::SetCamp(eCamp c) {
    camp = c;
    const bool mine = bm && bm->MyHeroCamp == c;
    if (platform::Image* bg = fill_bg.get()) bg->color = mine ? blue : red;
    SetFlagColor(mine ? "blue" : "red");
}

void BattleFlag::Reset() {
    changeTime = 20.0f;
    camp = eCamp::neutral;
    if (platform::Image* bg = fill_bg.get()) bg->color = white;
    SetFlagColor("neutral");
}

void BattleFlag::SetPositiont(int i) {
    // The index is recorded even if no such point exists; the flag then stays where it is.
    lastPosI = i;
    if (SceneObject* point = SceneObject::find("CapturePoint/Point" + std::to_string(i)))
        transform().setPosition(point->transform().position());
    // The limits are stored as world values, so each move needs them worked out again.
    GetPointRect();
}

// Adds one update's worth of progress for the camp standing alone and wipes the other's. Progress
// counts calls, not seconds: with fillMax 100, the 25th call in a row fills a quarter and the
// 100th hands the flag over.
void BattleFlag::Capture(int& mine, int& theirs, eCamp c) {
    const bool localSide = bm && bm->MyHeroCamp == c;
    if (platform::Image* f = fill.get()) f->color = localSide ? blue : red;
    mine += 1;
    theirs = 0;
    // A fillMax of zero or less avoids the division and captures at once.
    const float share = fillMax > 0 ? static_cast<float>(mine) / static_cast<float>(fillMax) : 1.0f;
    if (platform::Image* f = fill.get()) f->setFillAmount(share);
    if (share >= 1.0f) SetCamp(c);
    if (platform::Image* bg = fill_bg.get()) bg->setFillAmount(1.0f - share);
}

void BattleFlag::OnUpdate() {
    isWarn = false;
    BattleManager* m = bm.get();
    if (!m) return;
    if (BattlePlayersInfo::Instance()->gameMode == GameMode::Moba && camp != eCamp::neutral) {
        dt += MyTimer::deltaTime();
        if (dt >= 10.0f) {
            dt = 0.0f;
            // The payout loops over a copy, so a change to the camp's list while coins are given
            // cannot upset it. Dead heroes and those away from the flag are paid too.
            const ObjectList owners = camp == eCamp::leftCamp ? m->leftCampHero : m->rightCampHero;
            for (const ObjectRef& o : owners)
                if (Hero* h = o ? o->getComponent<Hero>() : nullptr) h->AddExpCoin(20, 10);
        }
    }
    const auto living = [&](const ObjectList& heroes, std::vector<platform::Ref<SceneObject>>& out) {
        out.clear();
        for (const ObjectRef& o : heroes) {
            const Unit* u = o ? o->getComponent<Unit>() : nullptr;
            if (u && !u->isDead && IsHeroInPoint(*o)) out.push_back(o);
        }
    };
    living(m->leftCampHero, leftInUnits);
    living(m->rightCampHero, rightInUnits);
    const bool left = !leftInUnits.empty();
    const bool right = !rightInUnits.empty();
    if (left && !right) {
        Capture(fillInt_L, fillInt_R, eCamp::leftCamp);
    } else if (right && !left) {
        Capture(fillInt_R, fillInt_L, eCamp::rightCamp);
    } else if (left && right) {
        // A contested flag freezes: neither count grows or is cleared, so progress resumes once
        // one side is alone.
        isWarn = true;
        if (platform::Image* f = fill.get()) f->color = yellow;
    } else {
        // An empty rectangle loses unfinished progress, but camp is untouched, so the owner keeps
        // the flag after walking away.
        fillInt_L = 0;
        fillInt_R = 0;
        if (platform::Image* f = fill.get()) f->setFillAmount(0.0f);
        if (platform::Image* bg = fill_bg.get()) bg->setFillAmount(1.0f);
    }
}
