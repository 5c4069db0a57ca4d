#include "battle_ui/InputCode.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace inputcode;

namespace {

// Records every call as one line, so a test reads the whole effect of a code.
struct FakeHeroes : InputCommandTarget {
    std::vector<std::string> calls;
    void note(std::string s) { calls.push_back(std::move(s)); }
    void PressButtonA(int p) override { note("A " + std::to_string(p)); }
    void PressButtonB(int p) override { note("B " + std::to_string(p)); }
    void ReleaseButtonB(int p) override { note("releaseB " + std::to_string(p)); }
    void CancelButtonB(int p) override { note("cancelB " + std::to_string(p)); }
    void PressButtonG(int p) override { note("G " + std::to_string(p)); }
    void ReleaseButtonG(int p) override { note("releaseG " + std::to_string(p)); }
    void PressButtonJ(int p) override { note("J " + std::to_string(p)); }
    void PressButtonS(int p) override { note("S " + std::to_string(p)); }
    void PressButtonU(int p) override { note("U " + std::to_string(p)); }
    void PressButtonD(int p) override { note("D " + std::to_string(p)); }
    void SelectBuff(int p, int s) override { note("buy buff " + std::to_string(s)); }
    void LockBuff(int p, int s) override { note("lock buff " + std::to_string(s)); }
    void SelectWheelHero(int p, UnitName h) override { note("wheel " + std::string(toString(h))); }
    void BuyEquipment(int p, int i) override { note("buy " + std::to_string(i)); }
    void SellEquipment(int p, int i) override { note("sell " + std::to_string(i)); }
    void MobaLvUp(int p, ATTR k) override { note("lvup " + std::string(toString(k))); }
    void Rechallenge(int p) override { note("rechallenge"); }
    void LuckyBuff(int p) override { note("lucky"); }
    void Emoji(int p, int n) override { note("emoji " + std::to_string(n)); }
    void AdventureChangeHero(int p, int i) override { note("change " + std::to_string(i)); }
    void ReleaseJoyStick(int p) override { note("release " + std::to_string(p)); }
    void PushJoyStick(int p, platform::Vec2 v) override {
        note("push " + std::to_string(v.x) + " " + std::to_string(v.y));
    }
};

std::vector<std::string> run(int code, int heroPos = 0) {
    platform::LogCapture quiet;
    FakeHeroes f;
    ProcessInputCommand(code, heroPos, f);
    return f.calls;
}

using Calls = std::vector<std::string>;

struct ExecCase { int code; Calls want; };

TEST(InputCode, ExecutesCommandThenStick) {
    const ExecCase cases[] = {
        {0, {}},
        {2, {"A 0"}},                                        // no direction: the stick stays
        {9002, {"A 0", "push 1.000000 0.000000"}},
        {36102, {"A 0", "release 0"}},                       // the command first, then the release
        {36100, {"release 0"}},
        {9000, {"push 1.000000 0.000000"}},
        {36000, {"push 0.000000 1.000000"}},
        {9010, {"push 1.000000 0.000000"}},                  // releaseS does nothing itself
        {18004, {"releaseB 0", "push 0.000000 -1.000000"}},
        {1216, {"buy 12"}},                                  // an argument, not a direction
        {4917, {"sell 49"}},
        {11118, {"lvup moba_lv_a"}},
        {11618, {"lvup moba_lv_g"}},
        {1415, {"wheel Fencer"}},
        {413, {"buy buff 4"}},
        {114, {"lock buff 1"}},
        {9919, {"rechallenge"}},                             // re-challenge ignores its argument
        {20, {"lucky"}},
        {521, {"emoji 5"}},
        {222, {"change 2"}},
        {9050, {"push 1.000000 0.000000"}},                  // no command: its stick part only
    };
    for (const ExecCase& c : cases) EXPECT_EQ(run(c.code), c.want) << c.code;
    EXPECT_EQ(run(9003, 2), (Calls{"B 2", "push 1.000000 0.000000"}));
}

TEST(InputCode, OutOfRangeCodesAreIgnoredWithALogLine) {
    // Arguments no operation can take, and codes above the largest (36122) that no client writes.
    for (int code : {5016, 13, 513, 1514, 1515, 11018, 11718, 621, 322, 36122, 36123, 36150, 36200, 65535, -1}) {
        platform::LogCapture log;
        FakeHeroes f;
        ProcessInputCommand(code, 0, f);
        EXPECT_TRUE(f.calls.empty()) << code;
        EXPECT_EQ(log.lines().size(), 1u) << code;
    }
    EXPECT_EQ(decode(36112), (Decoded{12, 361}));  // a release with the last stick command
}

struct VecCase { int degree; float x, y; };

TEST(InputCode, DegreeToVectorIsCutToTwoDecimals) {
    const VecCase cases[] = {
        {90, 1.0f, 0.0f}, {180, 0.0f, -1.0f}, {270, -1.0f, 0.0f}, {360, 0.0f, 1.0f},
        {1, 0.01f, 0.99f}, {45, 0.7f, 0.7f}, {30, 0.49f, 0.86f},  // cos 60 lies just below 0.5
        {135, 0.7f, -0.7f}, {225, -0.7f, -0.7f}, {315, -0.7f, 0.7f}, {359, -0.01f, 0.99f},
        {0, 0.0f, 0.0f}, {361, 0.0f, 0.0f}, {-90, 0.0f, 0.0f}, {500, 0.0f, 0.0f},
    };
    for (const VecCase& c : cases) {
        const platform::Vec2 v = DegreeToVector(c.degree);
        EXPECT_EQ(v.x, c.x) << c.degree;
        EXPECT_EQ(v.y, c.y) << c.degree;
    }
}

TEST(InputCode, VectorToDegree) {
    const VecCase cases[] = {{90, 1.0f, 0.0f}, {360, 0.0f, 1.0f}, {270, -1.0f, 0.0f}, {180, 0.0f, -1.0f},
                             {0, 0.0f, 0.0f}, {27, 1.0f, 2.0f}};
    for (const VecCase& c : cases) EXPECT_EQ(VectorToDegree({c.x, c.y}), c.degree) << c.x << "," << c.y;
    // Every whole direction of the table survives the way back to within the two-decimal cut.
    for (int d = 1; d <= 360; ++d) EXPECT_NEAR(VectorToDegree(DegreeToVector(d)), d, 1) << d;
}

TEST(InputCode, SlotsBuildTheFramesCode) {
    InputSlots s;
    s.writeStick(90);
    s.InputControl(eInput::battle_pressA, 0);
    EXPECT_EQ(s.build(), 9002);
    s.clear();
    s.InputControl(eInput::battle_pressA, 0);
    EXPECT_EQ(s.build(), 2);
    s.clear();
    s.writeStick(releaseDegree);
    EXPECT_EQ(s.build(), releaseCode);
    s.clear();
    // A command with its own argument is not overwritten by a later stick write.
    s.InputControl(eInput::battle_buyEquipment, 12);
    s.writeStick(180);
    s.InputControl(eInput::battle_joyStick, 270);
    EXPECT_EQ(s.build(), 1216);
    s.releaseJoy = true;
    EXPECT_EQ(s.build(), releaseCode);
    EXPECT_FALSE(s.releaseJoy);
    EXPECT_EQ(encode(22, 361), 36122);
}

struct MergeCase { int pending, front, back, want; };

TEST(InputCode, OfflineMerge) {
    const MergeCase cases[] = {
        {9000, 0, 2, 2},          // the new direction 0 replaces 90
        {36100, 180, 0, 36100},   // a pending release stays a release
        {1216, 90, 2, 1216},      // a pending command with an argument is kept
        {2, 180, 0, 18002},       // a pending button keeps, with the new direction
        {0, 12, 16, 1216},        // a new command with its argument
        {9000, 180, 3, 18003},
        {36103, 90, 2, 36103},    // release with a button: the release stays
    };
    for (const MergeCase& c : cases)
        EXPECT_EQ(MergeOfflineInput(c.pending, c.front, c.back), c.want) << c.pending << " + " << c.back;
}

} // namespace
