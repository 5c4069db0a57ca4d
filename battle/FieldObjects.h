#pragma once
// The field objects of the modes: falling chests and their pickups, the lane chests and their points,
// dropped items, buff points, healing springs, grass, the capture flag, the ball and the wagons.
// Everything that can change the battle runs in logic steps on the battle clock and draws from the
// world's generator at fixed points; gauges, spins and tints run once per rendered frame and are
// read by nothing. The behaviour lives in battle/modes/ beside the mode rules that step them.
#include "battle/BattleModeRules.h"
#include "battle/Unit.h"
#include "framework/core/MyBehaviour.h"
#include "framework/rules/GameMode.h"
#include "framework/rules/AttackAttribute.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

#include <map>
#include <string>
#include <vector>

class BattleManager;
class Hero;
namespace platform {
class Image;
}

// The pickups a falling chest leaves; each value's name is its template's name. `None` is chosen
// on landing.
enum class ChestItemType : int { None = 0, Cola = 1, Shield = 2, Coin = 3, Chicken = 4, Crown = 5 };
inline constexpr const char* chestItemNames[] = {"None", "Cola", "Shield", "Coin", "Chicken", "Crown"};

namespace fieldobjects {
// The component types of this file, for scene and template data.
void RegisterTypes();
// The nearest hero of `heroes` to `p` that may take a pickup: the first entry whatever its health,
// then each further living one strictly nearer in 3-D; nullptr for an empty list or a dead winner,
// or when the winner is 1.0 or farther away.
[[nodiscard]] Hero* PickupTaker(const std::vector<platform::Ref<platform::SceneObject>>& heroes, platform::Vec3 p);
// The heroes that may take chest items and buff orbs: the players' camp in the PvE modes, else all.
[[nodiscard]] const std::vector<platform::Ref<platform::SceneObject>>& PickupCandidates(const BattleManager& bm);
}

// A falling chest: it drops from `originY` and, where it lands, leaves a pickup of `itemType`.
class BattleChest : public MyBehaviour {
public:
    ChestItemType itemType = ChestItemType::None;
    platform::Ref<platform::SceneObject> mesh;  // the visible chest, lowered during the fall
    float originY = 10.0f;
    float FlyTime = 0.0f;
    bool isHitGround = false;
    bool falling = false;  // Fall() started it and it has not landed
    float height = 0.0f;   // the mesh's local height, kept here so a chest without a mesh falls too

    void Fall();
    void OnUpdate() override;  // one step of the fall on the battle clock
    void MyUpdate();           // the same on the real frame time (tutorial lessons)
    void HitGround();
    // The pickup a chest of type None holds for the landing draw r (0 to 99) in `mode`.
    [[nodiscard]] static ChestItemType ItemForDraw(int r, GameMode mode) noexcept;

private:
    void StepFall(float dt);
};

// A pickup a falling chest left: the nearest living hero within 1.0 takes it.
class ChestItem : public MyBehaviour {
public:
    ChestItemType type = ChestItemType::Cola;
    bool isReady = true;
    bool isRemove = false;
    bool isRotate = false;
    int rotateSpd = 150;

    void OnUpdate() override;
    [[nodiscard]] Hero* NearestUnit(const std::vector<platform::Ref<platform::SceneObject>>& heros) const;
    void UnitGetItem(Hero& u);

protected:
    void onFrame() override;  // the spin, for show
};

class Moba_Chest;

// A lane-mode chest point: keeps one breakable chest standing, rebuilt `cdmax` after it broke.
class Chest_Point : public Unit {
public:
    platform::Ref<platform::Image> fill;
    platform::Ref<platform::SceneObject> chest;
    bool isBig = true;
    float cd = 0.0f;
    float cdmax = 10.0f;

    void OnUpdate() override;
    void CreateChest();

protected:
    void onCreate() override;
    void onFirstFrame() override;
};

// A lane-mode chest: broken by raw base damage, it scatters dropped items.
class Moba_Chest : public Unit {
public:
    bool isBig = true;
    platform::Ref<Chest_Point> Point;

    void OnUpdate() override;
    OnHitResult OnHit(AttackAttribute aa) override;
    [[nodiscard]] std::pair<float, float> GetBodyRangeX() override;
    [[nodiscard]] float HPMax() override { return attribute.get(ATTR::HP_Max); }
    void SetBig(bool big);

protected:
    void onCreate() override;

private:
    void DropAll();
};

// The template of each ItemDropType, by value.
inline constexpr const char* itemDropNames[] = {"Coin_Drop", "Gem_Drop", "Chicken_Drop", "Cola_Drop", "Shield_Drop", "Crown_Drop"};

class Item {
public:
    // `c` dropped items of `type` burst from `t`'s position; each draws its own flight direction.
    static void Drop(BattleManager& bm, ItemDropType type, int c, const platform::Transform& t);
};

// One dropped item: it flies out, bounces off walls, lands and is taken by the nearest living hero.
class Item_Drop : public MyBehaviour {
public:
    ItemDropType type = ItemDropType::Coin_Drop;
    float FlyTime = 0.0f;
    bool isReady = false;
    bool isRemove = false;
    platform::Vec2 direct{};
    platform::Vec3 lastPos{};
    float speed = 2.0f;
    float dt = 0.0f;

    void Burst(platform::Vec3 pos);
    using MyBehaviour::OnUpdate;
    void OnUpdate(float time);
    void UnitGet(Hero& unit);
    [[nodiscard]] static BattleManager* BM();

protected:
    void onFrame() override;  // the spin, for show

private:
    void Fly(float time);
};

// A spot where an orb grows back `CD_Max` after it was taken; the orb is up when CD equals CD_Max.
class BuffPoint : public MyBehaviour {
public:
    enum class BuffPointType : int { HP = 0, SuperEnergy = 1, Armor = 2 };
    platform::Ref<BattleManager> BM;
    BuffPointType buffType = BuffPointType::HP;
    float CD = 0.0f;
    float CD_Max = 15.0f;
    platform::Ref<platform::Image> CD_Circle;
    platform::Ref<platform::SceneObject> HP, Energy, Armor;
    std::map<BuffPointType, platform::Ref<platform::SceneObject>> jungleBuffDic;
    int add = 0;
    float dt = 0.0f;

    void OnUpdate() override;
    void ResetBuff();
    [[nodiscard]] bool IsReady() const noexcept { return CD == CD_Max; }
    void SetPveAdd(int i) { add = i; }
    void NearestUnitGet(const std::vector<platform::Ref<platform::SceneObject>>& heros);

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;  // the gauge

private:
    void ShowOrb(BuffPointType t, platform::Color c);
};

// A camp's healing spring: every `dtmax` it heals the camp's heroes standing in it and hurts the others.
class BattleSpring : public Unit {
public:
    float x = 0.0f, z = 0.0f;
    float maxX = 0.0f, minX = 0.0f, maxZ = 0.0f, minZ = 0.0f;
    float dt = 0.0f;
    float dtmax = 0.1f;

    void OnUpdate() override;
    void GetPointRect();
    bool IsHeroInPoint(Hero& hero);
    void AddHeroHP();

protected:
    void onCreate() override;
    void onFirstFrame() override;
};

// One patch of tall grass under "GrassArea"; its rectangle is the bounds of `plane`'s mesh.
class GrassRect : public platform::Component {
public:
    platform::Ref<platform::SceneObject> plane;
    platform::Ref<platform::SceneObject> root;
    platform::Ref<BattleManager> bm;

    [[nodiscard]] platform::Bounds GetBounds() const;
    [[nodiscard]] bool Contains(platform::Vec3 p) const;
    void Opaque();
    void Transparent();

protected:
    void onFirstFrame() override;
    void onFrame() override;  // the patch's own transparency, for show

private:
    void Tint(float alpha);
};

// Which grass patch a hero stands in, and how it is drawn for it; sets no battle value.
class UnitInGrass : public MyBehaviour {
public:
    platform::Ref<BattleManager> bm;
    platform::Ref<platform::SceneObject> allGrass;
    int GrassIndex = -1;
    bool hasGrass = false;
    platform::Ref<GrassRect> grass;

    void OnUpdate() override;
    int InWhichGrass();
    void OnInGrass();
    void OnOutGrass();

protected:
    void onCreate() override;
};

class BattleGrass : public platform::Component {
public:
    int x = 0, z = 0;

protected:
    void onFirstFrame() override;
};

// A capture point: a camp takes it by keeping living heroes on it alone for `fillMax` steps.
class BattleFlag : public MyBehaviour {
public:
    eCamp camp = eCamp::neutral;
    platform::Ref<BattleManager> bm;
    float x = 0.0f, z = 0.0f;
    float maxX = 0.0f, minX = 0.0f, maxZ = 0.0f, minZ = 0.0f;
    platform::Ref<platform::Image> fill, fill_bg;
    bool isWarn = false;
    int fillInt_L = 0, fillInt_R = 0;
    int fillMax = 120;
    platform::Color blue, red, yellow, white;
    platform::Ref<platform::SceneObject> mr;
    float changeTime = 20.0f;
    int lastPosI = 1;
    std::vector<platform::Ref<platform::SceneObject>> leftInUnits, rightInUnits;
    float dt = 0.0f;
    std::string clothColor = "neutral";  // the cloth texture's colour name last set

    void OnUpdate() override;
    void SetCamp(eCamp c);
    void Reset();
    void SetFlagColor(const std::string& color);
    void SetPositiont(int i);
    void GetPointRect();
    [[nodiscard]] bool IsHeroInPoint(const platform::SceneObject& hero) const;
    [[nodiscard]] bool TutorUpdate(const platform::SceneObject& go) const { return IsHeroInPoint(go); }
    void AddFillAmout() {}

protected:
    void onCreate() override;
    void onFirstFrame() override;

private:
    void Capture(int& mine, int& theirs, eCamp c);
};

// The ball of the ball mode: kicked by attacks, it flies in shrinking bounces and scores when it
// comes to rest inside a goal rectangle.
class Soccer : public MyBehaviour {
public:
    platform::Ref<platform::SceneObject> goal_l, goal_r;
    platform::Ref<platform::SceneObject> mr;  // the visible ball
    float originY = 10.0f;
    bool isFall = false;
    platform::Vec2 direct{};
    bool isActive = false;
    float speed = 0.0f;
    bool isLeftGoal = false, isRightGoal = false;
    float soccer_Y_Offset = 0.3f;
    platform::Ref<BattleManager> bm;
    platform::Vec3 resetpos{};
    int BounceCnt_Max = 6;
    int BounceCnt = 0;
    bool isBounce = true;
    float FlyTime = 0.0f;
    platform::Vec3 lastPos{};
    float height = 0.0f;  // the bounce height of the last step

    void OnUpdate() override;
    void Fall();
    // A kick by `aa` from (dx, dz) away: the ball's position less the striker's.
    void HitSoccer(float dx, float dz, const AttackAttribute& aa);
    [[nodiscard]] bool IsGoal(const platform::SceneObject* rtf) const;
    void Reset();

protected:
    void onFirstFrame() override;

private:
    void MoveOnGround(float sx, float sz);
};

class WagonDestination;

// A wagon pushed along x towards its destination while pushers stand by it and no defender does.
class Wagon : public MyBehaviour {
public:
    eCamp camp = eCamp::leftCamp;
    platform::Ref<platform::SceneObject> wheel1, wheel2;
    bool isMove = false;
    platform::Ref<platform::SceneObject> destination;
    platform::Ref<BattleManager> bm;
    platform::Ref<platform::SceneObject> circle;
    platform::Vec3 circleOriginScale{1.0f, 1.0f, 1.0f};
    float circleScaleOffset = 1.0f;
    platform::Vec3 originPos{};
    bool isReach = false;
    float maxDistence = 0.0f;
    float originX = 0.0f;
    float moveSpeed = 1.5f;
    int moveHeroCount = 0;
    float xsize = 1.6f, zsize = 1.6f;

    void OnUpdate() override;
    void Reset();
    [[nodiscard]] float GetReachPercent() const;
    bool IsMove(const std::vector<platform::Ref<platform::SceneObject>>& list1,
                const std::vector<platform::Ref<platform::SceneObject>>& list2);
    [[nodiscard]] int IsInWagon(const std::vector<platform::Ref<platform::SceneObject>>& herolist) const;
    void Move(int i);
    void MoveRight();
    void MoveLeft();

protected:
    void onCreate() override;
    void onFirstFrame() override;
};

// The marker over a wagon's destination; its arrow bobs, for show.
class WagonDestination : public MyBehaviour {
public:
    platform::Ref<platform::SceneObject> arrow, circle;
    bool isUp = false;

protected:
    void onFrame() override;
};

