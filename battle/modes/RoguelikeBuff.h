#pragma once
// The roguelike shop of the PvE stages: between rounds every left-camp hero gets four random attribute
// offers to buy, lock or re-roll, and a lucky bonus for 200 coins. RoguelikeBuffSingleton holds the
// table "roguelikeattr" and draws offers; RoguelikeBuffManager on each hero holds its offers, its
// locks and the tally of what it bought. Every draw comes from the world's shared generator inside a
// logic frame, so all clients and the replay roll the same shops.
#include "framework/core/Singleton.h"
#include "framework/rules/HeroEnums.h"
#include "platform/core/Component.h"

#include <map>
#include <string_view>
#include <vector>

class Hero;
class BattleManager;
enum class RoguelikeCall;

// One table row: `max` is the value at grade 5 (0 or 1: a fixed bonus), `cost` the price at grade 5.
struct sRoguelike_Attr {
    ATTR attr = ATTR::count;
    int max = 0;
    int cost = 0;
    int quality = 0;
};

// One offer: up to two raised attributes and one lowered one; ATTR::count marks an empty part.
struct sRoguelike_Buff {
    int cost = 0;
    int quality = 0;
    ATTR posi1 = ATTR::count;
    int posi1_value = 0;
    ATTR posi2 = ATTR::count;
    int posi2_value = 0;
    ATTR nega1 = ATTR::count;
    int nega1_value = 0;
    friend bool operator==(const sRoguelike_Buff&, const sRoguelike_Buff&) = default;
};

class RoguelikeBuffSingleton : public Singleton<RoguelikeBuffSingleton> {
public:
    RoguelikeBuffSingleton();  // reads the table; a failure is logged

    static constexpr int luckyCost = 200;

    std::vector<sRoguelike_Attr> list_attr;
    std::vector<sRoguelike_Attr> list_attr_negetive;
    std::vector<sRoguelike_Attr> list_attr_attack;
    std::vector<ATTR> list_tmp;

    // Reads the bundled table (throws tables::TableError); LoadTable reads a given text.
    void LoadCSV();
    void LoadTable(std::string_view text);

    [[nodiscard]] sRoguelike_Buff GetRandomBuff(const Hero& hero);
    // Charges the hero 200 coins and raises one random attribute; nothing below 200 coins.
    void GetLuckyBuff(Hero& hero, std::map<ATTR, float>& tally);

    // The value and price of a raised part of grade g (both the row's own for a fixed bonus).
    [[nodiscard]] static std::pair<int, int> RaisedValue(const sRoguelike_Attr& row, int g) noexcept;
    // The lowered value and the price reduction of a lowered part at the offer's grade g.
    [[nodiscard]] static std::pair<int, int> LoweredValue(const sRoguelike_Attr& row, int g) noexcept;
    // Attributes that only the matching talents provide are never drawn for a hero without them.
    [[nodiscard]] static bool IsExcluded(ATTR attr, const Hero& hero);

private:
    // Draws rows of `pool` until one fits; a pool no row fits gives nullptr (logged) instead of
    // drawing for ever.
    const sRoguelike_Attr* drawRow(const std::vector<sRoguelike_Attr>& pool, const Hero* excludeFor);
};

class RoguelikeBuffManager : public platform::Component {
public:
    sRoguelike_Buff buff1, buff2, buff3, buff4;
    bool isLock1 = false, isLock2 = false, isLock3 = false, isLock4 = false;
    std::map<ATTR, float> attribute;  // the tally of everything bought

    static constexpr int slotCount = 4;
    // Slot i (1 to 4) and its lock; callers check the range.
    [[nodiscard]] sRoguelike_Buff& buff(int i);
    [[nodiscard]] bool& isLock(int i);

    void GetNewRandomBuff();
    void AISelect();
    // Slots outside 1 to 4 (peer input) are ignored with a log line.
    void SelectBuff(int i);
    void LockBuff(int i);
    void LuckyBuff();
    void AddBuff(const sRoguelike_Buff& srb);
    void ChangeAttr(ATTR attr, int num);
    // The rebirth spends a bought rebirth charge: true when the tally held one.
    bool SpendReborn();

    [[nodiscard]] BattleManager* BM() const;
    [[nodiscard]] Hero* HeroOf() const;

private:
    // The local hero's screen hears what its shop executed.
    void tellPanel(RoguelikeCall call, int slot) const;
};
