#pragma once
// The 16-bit input code that carries one player's action of one input frame to every client:
// code = command + 100 x argument. Commands 0 to 12 carry a stick direction (1 to 360 degrees
// clockwise from up, 0 no change, 361 released); commands 13 to 22 carry an argument of their own.
//
// Codes come from peers and replay files, so the executor checks every code before it indexes
// anything, and answers a bad one the same way on every client: ignored, with a log line.
#include "framework/core/EnumNameTable.h"
#include "framework/rules/HeroEnums.h"
#include "framework/core/UnitName.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <optional>

enum class eInput {
    battle_noInput = 0, battle_joyStick = 1, battle_pressA = 2, battle_pressB = 3, battle_releaseB = 4,
    battle_cancelB = 5, battle_pressG = 6, battle_releaseG = 7, battle_pressJ = 8, battle_pressS = 9,
    battle_releaseS = 10, battle_pressU = 11, battle_pressD = 12, battle_Roguelike_buy = 13,
    battle_Roguelike_lock = 14, battle_selectWheelHero = 15, battle_buyEquipment = 16,
    battle_sellEquipment = 17, battle_mobaLvUp = 18, battle_rechallenge = 19, battle_randomBuff = 20,
    battle_emoji = 21, battle_adventure_changeHero = 22,
};

inline constexpr std::string_view inputNames[] = {
    "battle_noInput", "battle_joyStick", "battle_pressA", "battle_pressB", "battle_releaseB",
    "battle_cancelB", "battle_pressG", "battle_releaseG", "battle_pressJ", "battle_pressS",
    "battle_releaseS", "battle_pressU", "battle_pressD", "battle_Roguelike_buy", "battle_Roguelike_lock",
    "battle_selectWheelHero", "battle_buyEquipment", "battle_sellEquipment", "battle_mobaLvUp",
    "battle_rechallenge", "battle_randomBuff", "battle_emoji", "battle_adventure_changeHero",
};
template <>
struct EnumNameTable<eInput> : GaplessEnumNames<eInput, std::size(inputNames), inputNames> {};
[[nodiscard]] constexpr std::string_view toString(eInput e) noexcept { return enumName(e); }

namespace inputcode {

inline constexpr int lastDirectionCommand = 12;   // 0 to 12 carry a stick direction
inline constexpr int lastCommand = 22;
inline constexpr int releaseDegree = 361;          // the stick was let go
inline constexpr int releaseCode = 36100;          // a release with no command
inline constexpr int maxCode = lastCommand + 100 * releaseDegree;  // 36122
inline constexpr int emojiCount = 6;               // eEmoji values without `count`
inline constexpr int equipmentCount = 50;          // Equipment values without `count`
inline constexpr int adventureSlots = 3;

[[nodiscard]] constexpr int commandOf(int code) noexcept { return code % 100; }
[[nodiscard]] constexpr int argumentOf(int code) noexcept { return code / 100; }
// The code of a command and its argument, taken modulo 65536 as the encoder sends it.
[[nodiscard]] constexpr std::uint16_t encode(int command, int argument) noexcept {
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(command + 100 * argument) & 0xFFFFu);
}

// A code that passed the checks: `command` 0 to 99, `argument` in the range of its command.
struct Decoded {
    int command = 0;
    int argument = 0;
    friend bool operator==(const Decoded&, const Decoded&) = default;
};

// The code split and checked; nullopt (with a log line) for a code no client writes: above 36122,
// negative, or a command 13 to 22 with an argument outside its range. Code 0 decodes to {0, 0}.
// Commands 23 to 99 are no commands: they pass, and only their stick part is executed.
[[nodiscard]] std::optional<Decoded> decode(int code);

// The unit stick vector of a direction, each component cut to two decimals; the zero vector for 0,
// 361 and anything out of 1 to 360. The same bits on every client: the 360 values are a table
// built once from correctly rounded single-precision sines and cosines.
[[nodiscard]] platform::Vec2 DegreeToVector(int degree) noexcept;
// The stick direction of a vector, for the controls (not part of the lockstep).
[[nodiscard]] int VectorToDegree(platform::Vec2 v) noexcept;

} // namespace inputcode

// What executing a code calls; every operation does nothing unless overridden, so a target names
// only what it takes. `heroPos` is the player's battle position as the loop gives it; the
// implementation finds the hero (with its control offset, or the left camp's hero for the roguelike
// and re-challenge commands) and the managers. Arguments arrive checked.
class InputCommandTarget {
public:
    virtual ~InputCommandTarget() = default;
    virtual void PressButtonA(int heroPos) {}
    virtual void PressButtonB(int heroPos) {}
    virtual void ReleaseButtonB(int heroPos) {}
    virtual void CancelButtonB(int heroPos) {}
    virtual void PressButtonG(int heroPos) {}
    virtual void ReleaseButtonG(int heroPos) {}
    virtual void PressButtonJ(int heroPos) {}
    virtual void PressButtonS(int heroPos) {}
    virtual void PressButtonU(int heroPos) {}
    virtual void PressButtonD(int heroPos) {}
    virtual void SelectBuff(int heroPos, int slot) {}      // slot 1 to 4
    virtual void LockBuff(int heroPos, int slot) {}        // slot 1 to 4
    virtual void SelectWheelHero(int heroPos, UnitName hero) {}
    virtual void BuyEquipment(int heroPos, int item) {}    // 0 to 49
    virtual void SellEquipment(int heroPos, int item) {}   // 0 to 49
    virtual void MobaLvUp(int heroPos, ATTR key) {}        // moba_lv_a to moba_lv_g
    virtual void Rechallenge(int heroPos) {}
    virtual void LuckyBuff(int heroPos) {}
    virtual void Emoji(int heroPos, int number) {}         // 0 to 5
    virtual void AdventureChangeHero(int heroPos, int index) {}  // 0 to 2
    virtual void ReleaseJoyStick(int heroPos) {}
    virtual void PushJoyStick(int heroPos, platform::Vec2 v) {}
    // Moves the local control to the adventure hero `index` of the player at heroPos without the
    // command's checks (a knocked-out hero hands over); false when that hero cannot take it.
    virtual bool ChangeControlHero(int heroPos, int index) { return false; }
};

// Executes one code for the player at `heroPos`: the command's operation first, then (commands 0 to
// 12 and the non-commands 23 to 99) the stick part: a release, a push, or nothing for a code below 100.
void ProcessInputCommand(int cmdCode, int heroPos, InputCommandTarget& target);
