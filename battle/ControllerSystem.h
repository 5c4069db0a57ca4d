#pragma once
// The executor of input codes: the battle loop hands it every human player's code of every input
// frame, and it calls the matching operation of that player's hero or of the battle's managers. It
// sits on the battle scene's main camera beside the battle manager. The player's hero is the entry
// heroPos + changeHero_offset of the battle's hero list; the roguelike and re-challenge commands
// act on the left camp's hero at heroPos. A position with no hero is ignored (logged), alike on
// every client.
#include "battle/InputCommand.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <string>

class BattleManager;
class Hero;

class ControllerSystem : public platform::Component, public InputCommandTarget {
public:
    std::uint16_t inputCode = 0;
    std::int32_t changeHero_offset = 0;
    // The tip last shown to the player ("已被击倒"); the battle screens draw it.
    std::string lastTip;

    // The controller system of the battle scene (on the main camera), or null.
    [[nodiscard]] static ControllerSystem* Find();

    // Executes one code for the player at battle position `heroPos`.
    void ProcessInputCommand(int cmdCode, int heroPos) { ::ProcessInputCommand(cmdCode, heroPos, *this); }
    // Moves the local control to another of the player's three adventure heroes; false when that
    // hero is knocked out (control stays where it was).
    bool ChangeControlHero(int heroPos, int index) override;

    [[nodiscard]] static platform::Vec2 DegreeToVector(int degree) noexcept { return inputcode::DegreeToVector(degree); }
    [[nodiscard]] static int VectorToDegree(platform::Vec2 v) noexcept { return inputcode::VectorToDegree(v); }

    // InputCommandTarget
    void PressButtonA(int heroPos) override;
    void PressButtonB(int heroPos) override;
    void ReleaseButtonB(int heroPos) override;
    void CancelButtonB(int heroPos) override;
    void PressButtonG(int heroPos) override;
    void ReleaseButtonG(int heroPos) override;
    void PressButtonJ(int heroPos) override;
    void PressButtonS(int heroPos) override;
    void PressButtonU(int heroPos) override;
    void PressButtonD(int heroPos) override;
    void SelectBuff(int heroPos, int slot) override;
    void LockBuff(int heroPos, int slot) override;
    void SelectWheelHero(int heroPos, UnitName hero) override;
    void BuyEquipment(int heroPos, int item) override;
    void SellEquipment(int heroPos, int item) override;
    void MobaLvUp(int heroPos, ATTR key) override;
    void Rechallenge(int heroPos) override;
    void LuckyBuff(int heroPos) override;
    void Emoji(int heroPos, int number) override;
    void AdventureChangeHero(int heroPos, int index) override;
    void ReleaseJoyStick(int heroPos) override;
    void PushJoyStick(int heroPos, platform::Vec2 v) override;

    // The hero that commands at `heroPos` act on, or null (logged) when the position holds none.
    [[nodiscard]] Hero* PlayerHero(int heroPos) const;
    [[nodiscard]] Hero* LeftCampHero(int heroPos) const;

protected:
    void onCreate() override { inputCode = 0; }

private:
    [[nodiscard]] BattleManager* battle() const;
};
