/*
 * Pins down the rules of BattlePlayersInfo, the singleton that holds a match: who plays where, the
 * codes of each frame and the bounds on values from outside. AddPlayer takes the entries,
 * AddListFrameHeroPos derives the human positions from them, and ToReplayFile and LoadReplay carry
 * the match to a file and back. Tests of random draws seed the shared generator, note the expected
 * numbers and seed it again before running the code, so the order of draws is checked too.
 * OfflineSetUp adds texts from a bundle built in memory, for matches with generated names.
 */
#include "battle/BattlePlayersInfo.h"
#include "framework/assets/AssetBundleLoader.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundleFormat.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "support/PreferencesFolder.h"

#include <gtest/gtest.h>

namespace {

using platform::Random;

// Releases the singleton before and after each test, so no roster, frame or count passes from one
// test to another.
class Roster : public ::testing::Test {
protected:
    void SetUp() override { BattlePlayersInfo::ReleaseInstance(); }
    void TearDown() override { BattlePlayersInfo::ReleaseInstance(); }
    // Asks for the instance on every call. After a ReleaseInstance in the middle of a test, a
    // reference kept from before would no longer be the current match.
    static BattlePlayersInfo& bpi() { return *BattlePlayersInfo::Instance(); }
    // Sets only the UID and the position. The constructor fills the rest and draws random numbers
    // while doing so, which matters in tests that seed the generator.
    static PlayerHeroInfo entry(int uid, int pos) {
        PlayerHeroInfo p;
        p.UID = uid;
        p.pos = pos;
        return p;
    }
    platform::LogCapture log{true};
};

// With 1 or 3 players the positions tested are all in the left camp. With 2 or 4 the lower half is
// left and the upper half right: of four, positions 0 and 1 against 2 and 3.
TEST_F(Roster, CampsByPositionAndCount) {
    struct Case { int players; int pos; eCamp camp; };
    const Case cases[] = {
        {1, 0, eCamp::leftCamp}, {3, 0, eCamp::leftCamp}, {3, 2, eCamp::leftCamp},
        {2, 0, eCamp::leftCamp}, {2, 1, eCamp::rightCamp},
        {4, 1, eCamp::leftCamp}, {4, 2, eCamp::rightCamp}, {4, 3, eCamp::rightCamp},
    };
    for (const Case& c : cases) {
        bpi().PlayersCount = c.players;
        EXPECT_EQ(bpi().GetPlayerCamp(c.pos, c.players), c.camp) << c.players << " players, pos " << c.pos;
    }
}

TEST_F(Roster, FramePositionsAreTheHumansInPositionOrder) {
    bpi().PlayersCount = 5;
    // Inserted out of position order: the walk goes by position.
    for (auto [uid, pos] : {std::pair{-2, 4}, {0, 1}, {12, 3}, {-1, 2}, {11, 0}}) bpi().AddPlayer(entry(uid, pos));
    // Must follow the AddPlayer calls, as it walks the roster. UIDs 11 and 12 are the humans, at
    // positions 0 and 3; UIDs of 0 and below are left out.
    bpi().AddListFrameHeroPos();
    EXPECT_EQ(bpi().list_frameHeroPos, (std::vector<int>{0, 3}));
    ASSERT_NE(bpi().GetPHIbyPos(3), nullptr);
    EXPECT_EQ(bpi().GetPHIbyPos(3)->UID, 12);
    // Unknown positions and UIDs give null, so callers have to check before they use the entry.
    EXPECT_EQ(bpi().GetPHIbyPos(7), nullptr);
    EXPECT_EQ(bpi().GetPHIbyUID(99), nullptr);
    // The roster keeps insertion order; a replaced entry keeps its place.
    PlayerHeroInfo again = entry(0, 1);
    again.rank = 5;
    // UID 0 is already second in the roster. The new entry takes over that slot with rank 5 and is
    // not appended.
    bpi().AddPlayer(again);
    std::vector<int> uids;
    for (const auto& [uid, phi] : bpi().dic_UID_PlayerHeroInfo) uids.push_back(uid);
    EXPECT_EQ(uids, (std::vector<int>{-2, 0, 12, -1, 11}));
    EXPECT_EQ(bpi().GetPHIbyUID(0)->rank, 5);
}

// The test makes the 16 draws by hand, rewinds to the same seed and constructs an entry. Adding,
// removing or reordering a draw in the constructor would shift every later number for a given
// seed.
TEST_F(Roster, ConstructionDrawsSixteenNumbersColourFirst) {
    Random::initState(77);
    const int colour = Random::range(0, 4);
    std::vector<int> skins;
    for (int i = 0; i < 15; ++i) skins.push_back(Random::range(0, 4));
    const std::uint32_t after = Random::next();
    Random::initState(77);
    const PlayerHeroInfo p;
    EXPECT_EQ(p.ColorCode, colour);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(p.hero_skin[static_cast<std::size_t>(i)], "0_" + std::to_string(skins[static_cast<std::size_t>(i)]));
    // Equal only if the constructor took exactly 16 numbers, no more and no fewer.
    EXPECT_EQ(Random::next(), after);
    EXPECT_EQ(p.SkinCode, 0);
}

// Each value moves by a random step: the step is subtracted if the result stays above the floor,
// and added otherwise. Rank 1100 with a step of 150 would give 950, so it becomes 1250; level 1
// with a step of 4 would give -3, so it becomes 5.
TEST_F(Roster, AdjustmentKeepsRankAboveAThousandAndLevelAboveOne) {
    struct Case { int rank, lv; };
    for (const Case c : {Case{1100, 1}, Case{5000, 30}, Case{900, 3}, Case{1000, 2}}) {
        for (int seed = 1; seed <= 40; ++seed) {
            Random::initState(seed);
            // The rank's step is drawn before the level's; swapping the two would change both
            // results.
            const int a = Random::range(-200, 200);
            const int b = Random::range(-5, 5);
            PlayerHeroInfo p = entry(-1, 1);
            p.rank = c.rank;
            p.lv = c.lv;
            // Has to come after entry(), whose constructor draws from the same generator, or the
            // adjustment would see other numbers than a and b.
            Random::initState(seed);
            BattlePlayersInfo::AdjustAILvRank(p);
            EXPECT_EQ(p.rank, c.rank - a > 1000 ? c.rank - a : c.rank + a);
            EXPECT_EQ(p.lv, c.lv - b > 1 ? c.lv - b : c.lv + b);
        }
    }
}

// Five are offered: the second Spear is dropped as a duplicate, Boxer and Hulk fill the line-up,
// and Monk finds it full.
TEST_F(Roster, LineUpHoldsThreeDistinctHeroes) {
    PlayerHeroInfo p;
    for (UnitName un : {UnitName::Spear, UnitName::Spear, UnitName::Boxer, UnitName::Hulk, UnitName::Monk})
        p.AddWheelHero(un);
    ASSERT_EQ(p.List_wheelHeros.size(), 3u);
    EXPECT_EQ(p.List_wheelHeros[0].name, UnitName::Spear);
    EXPECT_EQ(p.List_wheelHeros[2].name, UnitName::Hulk);
    EXPECT_EQ(p.List_wheelHeros[1].skin, 0);
}

// Several modes share a map, and two maps share a display name, so neither step can be turned
// round to find the mode. A map without a display name gives an empty text.
TEST_F(Roster, MapNamesAndModes) {
    struct Case { GameMode mode; MapName map; const char* display; };
    const Case cases[] = {
        {GameMode::Ball, MapName::BattleScene_Ball, "球场"},
        {GameMode::Wagon, MapName::BattleScene_Wagon, "矿场"},
        {GameMode::Solo, MapName::BattleScene_Solo, "竞技场"},
        {GameMode::Standard, MapName::BattleScene_Solo, "竞技场"},
        {GameMode::BasicTutor, MapName::BattleScene_Solo, "竞技场"},
        {GameMode::Duo, MapName::BattleScene_Duo, ""},
        {GameMode::Moba, MapName::BattleScene_Moba, "古战场"},
        {GameMode::PVE_3, MapName::BattleScene_PVE, "竞技场"},
        {GameMode::PVE_Solo_Limit, MapName::BattleScene_PVE, "竞技场"},
        {GameMode::PVE_Solo_2, MapName::BattleScene_Solo, "竞技场"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapOfMode(c.mode), c.map) << static_cast<int>(c.mode);
        // GetMapName reads gameMap and not the mode, so the map has to be assigned first.
        bpi().gameMap = MapOfMode(c.mode);
        EXPECT_EQ(bpi().GetMapName(), c.display);
    }
    // A number outside the named maps also gives an empty text.
    bpi().gameMap = static_cast<MapName>(9);
    EXPECT_EQ(bpi().GetMapName(), "");
}

// Clears both the roster by UID and the index from position to UID, which have to stay in step,
// and sets the room number and master to -1 for "none". The game mode stays.
TEST_F(Roster, ResetKeepsTheMatchButForgetsTeamAndRoom) {
    bpi().AddPlayer(entry(5, 0));
    bpi().list_TeamUIDs = {1, 2};
    bpi().roomNum = 3;
    bpi().gameMode = GameMode::Moba;
    bpi().Reset();
    EXPECT_TRUE(bpi().dic_UID_PlayerHeroInfo.empty());
    EXPECT_TRUE(bpi().dic_pos_uid.empty());
    EXPECT_TRUE(bpi().list_TeamUIDs.empty());
    EXPECT_EQ(bpi().roomNum, -1);
    EXPECT_EQ(bpi().roomMasterUID, -1);
    EXPECT_EQ(bpi().gameMode, GameMode::Moba);
}

// A second set of codes for frame 4 is ignored, so a frame that arrives twice cannot change what
// was stored. A frame not yet stored gives null.
TEST_F(Roster, FrameStoreKeepsTheFirstEntry) {
    bpi().AddFrameData(4, {1, 2});
    bpi().AddFrameData(4, {3, 4});
    ASSERT_NE(bpi().GetFrameData(4), nullptr);
    EXPECT_EQ(*bpi().GetFrameData(4), (std::vector<int>{1, 2}));
    EXPECT_EQ(bpi().GetFrameData(5), nullptr);
}

TEST_F(Roster, Md5IsLowercaseHex) {
    EXPECT_EQ(BattlePlayersInfo::GetMD5WithString("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

// Accepts 1 to 16 players with 0 to that many humans. This is looser than the replay reader, which
// refuses a match without humans.
TEST_F(Roster, CountsFromOutsideAreBounded) {
    struct Case { int noAi, players; bool ok; };
    for (const Case c : {Case{2, 2, true}, Case{0, 1, true}, Case{1, 3, true}, Case{16, 16, true}, Case{0, 0, false},
                         Case{3, 2, false}, Case{-1, 2, false}, Case{2, 17, false}, Case{1, -5, false}})
        EXPECT_EQ(BattlePlayersInfo::ValidPlayerCounts(c.noAi, c.players), c.ok) << c.noAi << "/" << c.players;
}

// The talent text must be exactly 15 digits and a skin two small numbers around one underscore;
// anything else becomes "" or "0_0". Both functions see every input, as text valid for one is not
// valid for the other. A bad value is replaced whole and never repaired in part.
TEST_F(Roster, TextsFromOutsideAreBounded) {
    struct Case { std::string_view in; std::string talent; std::string skin; };
    const Case cases[] = {
        {"123450000000000", "123450000000000", "0_0"},
        {"1_0", "", "1_0"},
        {"12_3", "", "12_3"},
        {"", "", "0_0"},
        {"1_", "", "0_0"},
        {"_1", "", "0_0"},
        {"1_2_3", "", "0_0"},
        {"-1_0", "", "0_0"},
        {"99999_0", "", "0_0"},
        {"12345000000000", "", "0_0"},      // 14 digits
        {"1234500000000000", "", "0_0"},    // 16 digits
        {"12345000000000x", "", "0_0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BattlePlayersInfo::BoundedTalent(c.in), c.talent) << c.in;
        EXPECT_EQ(BattlePlayersInfo::BoundedSkin(c.in), c.skin) << c.in;
    }
    // Vip levels run from 0 to 15; outside values fall to 0 and not to the nearest limit, so 16
    // gives 0.
    for (auto [v, out] : {std::pair{0LL, 0}, {15LL, 15}, {16LL, 0}, {-1LL, 0}, {1LL << 40, 0}})
        EXPECT_EQ(BattlePlayersInfo::BoundedVip(v), out) << v;
    // Names: bad bytes replaced, at most 64 bytes, never cut inside a character.
    const std::string longName(70, 'a');
    EXPECT_EQ(BattlePlayersInfo::BoundedName(longName).size(), 64u);
    std::string han;
    for (int i = 0; i < 30; ++i) han += "名";  // 3 bytes each: 90 bytes
    // 64 bytes would hold 21 characters of 3 bytes and one byte of the next, so the cut moves back
    // to 63.
    EXPECT_EQ(BattlePlayersInfo::BoundedName(han).size(), 63u);
    EXPECT_EQ(BattlePlayersInfo::BoundedName("ab\xff"), "ab\xef\xbf\xbd");
}

// The text is level, vip, talents and then one skin for each of 15 heroes, separated by commas.
TEST_F(Roster, InfoTextFillsLevelVipTalentsAndSkins) {
    std::string text = "12,3,000000000000001";
    for (int i = 0; i < 15; ++i) text += "," + std::to_string(i % 4) + "_" + std::to_string(i % 3);
    PlayerHeroInfo p;
    p.HeroName = UnitName::Hulk;  // index 7: "3_1"
    // The hero has to be set before this call, because it picks the skin to wear. For index 7 the
    // loop wrote 7 % 4 and 7 % 3, "3_1", which gives SkinCode 3 and ColorCode 1.
    BattlePlayersInfo::ApplyInfoText(p, text);
    EXPECT_EQ(p.lv, 12);
    EXPECT_EQ(p.vip, 3);
    EXPECT_EQ(p.pveStr, "000000000000001");
    EXPECT_EQ(p.hero_skin[7], "3_1");
    EXPECT_EQ(p.SkinCode, 3);
    EXPECT_EQ(p.ColorCode, 1);

    struct Case { std::string text; int lv; int vip; std::string talent; };
    const Case cases[] = {
        {"", 1, 0, ""},
        {"abc,99,xyz", 1, 0, ""},
        {"0,-3", 1, 0, ""},
        {"7", 7, 0, ""},
        {"99999999999,2", 1, 2, ""},
    };
    // Each field falls back by itself: in "99999999999,2" the level is too large and becomes 1,
    // yet the vip of 2 is kept. A level of 0 also becomes 1, and missing fields take their
    // defaults.
    for (const Case& c : cases) {
        PlayerHeroInfo q;
        q.HeroName = UnitName::Spear;
        BattlePlayersInfo::ApplyInfoText(q, c.text);
        EXPECT_EQ(q.lv, c.lv) << c.text;
        EXPECT_EQ(q.vip, c.vip) << c.text;
        EXPECT_EQ(q.pveStr, c.talent) << c.text;
        EXPECT_EQ(q.SkinCode, 0) << c.text;
    }
}

TEST_F(Roster, ReplayRoundTripRebuildsTheMatch) {
    bpi().localAppVer = "1.0";
    bpi().resVer = "7";
    bpi().gameMode = GameMode::Solo;
    bpi().roomKey = 321;
    bpi().PlayersCount = 2;
    bpi().NoAIPlayersCount = 1;
    PlayerHeroInfo me = entry(9, 0);
    me.Camp = eCamp::leftCamp;
    me.HeroName = UnitName::Tachi;
    me.PlayerName = "我";
    PlayerHeroInfo ai = entry(-1, 1);
    ai.isCpu = true;
    ai.Camp = eCamp::rightCamp;
    ai.HeroName = UnitName::Monk;
    bpi().AddPlayer(me);
    bpi().AddPlayer(ai);
    bpi().AddListFrameHeroPos();
    bpi().AddFrameData(0, {0});
    bpi().AddFrameData(1, {2});
    bpi().AddFrameData(3, {36100});  // frame 2 missing: three stored frames are frames 0 to 2
    // The three stored entries become frames 0 to 2. Frame 2 was never stored and is written as 0,
    // while the code 36100 at key 3 does not reach the file.
    const std::string bytes = replayfile::write(bpi().ToReplayFile(ReplayDate{2024, 3, 7, 9, 5, 9}));
    auto read = replayfile::read({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_TRUE(std::holds_alternative<ReplayFile>(read)) << std::get<std::string>(read);

    // Starts from an empty instance, so everything checked below was restored by LoadReplay.
    BattlePlayersInfo::ReleaseInstance();
    bpi().LoadReplay(std::get<ReplayFile>(read));
    EXPECT_EQ(bpi().gameMode, GameMode::Solo);
    EXPECT_EQ(bpi().roomKey, 321);
    // LoadReplay derives this list itself; nothing here calls AddListFrameHeroPos after loading.
    EXPECT_EQ(bpi().list_frameHeroPos, std::vector<int>{0});
    ASSERT_NE(bpi().GetPHIbyPos(1), nullptr);
    EXPECT_EQ(bpi().GetPHIbyPos(1)->HeroName, UnitName::Monk);
    EXPECT_EQ(bpi().GetPHIbyPos(1)->Camp, eCamp::rightCamp);
    EXPECT_EQ(bpi().GetPHIbyPos(0)->PlayerName, "我");
    ASSERT_EQ(bpi().Dic_Frame_Data.size(), 3u);
    EXPECT_EQ(*bpi().GetFrameData(1), std::vector<int>{2});
    EXPECT_EQ(*bpi().GetFrameData(2), std::vector<int>{0});
}

// The computer players' names come from the text "chn_name" and pass the word filter.
class OfflineSetUp : public Roster {
protected:
    // The loader is replaced after the roster's own set-up and gets a bundle holding just the name
    // list and the word filter, so these tests need no game content on disk.
    void SetUp() override {
        Roster::SetUp();
        AssetBundleLoader::ReleaseInstance();
        const std::string names = "张王李赵";
        const std::string words = "badword";
        std::vector<platform::assets::AssetEntry> texts = {
            {"chn_name", platform::assets::AssetKind::Text, {names.begin(), names.end()}},
            {"sensitive", platform::assets::AssetKind::Text, {words.begin(), words.end()}},
        };
        AssetBundleLoader::Instance()->AB_texts =
            platform::assets::AssetBundle::loadFromMemory(platform::assets::writeBundle(texts), "test texts");
    }
    // Releases the loader first, so that the small test bundle is not left for later tests.
    void TearDown() override {
        AssetBundleLoader::ReleaseInstance();
        Roster::TearDown();
    }
    PreferencesFolder prefs;
};

TEST_F(OfflineSetUp, LocalPlayerFirstThenComputerPlayersAlikeForOneKey) {
    const std::vector<UnitName> heroes{UnitName::Spear, UnitName::Boxer, UnitName::Hulk, UnitName::Monk};
    // The number of heroes sets the number of players, and each hero goes to the position of its
    // index. Without a list of computer positions, the local player, UID 3, takes position 0 and
    // the others are computer players.
    bpi().SetUpOffline(GameMode::Standard, heroes, 555, 3, "me");
    ASSERT_EQ(bpi().PlayersCount, 4);
    EXPECT_EQ(bpi().NoAIPlayersCount, 1);
    EXPECT_FALSE(bpi().isBattleOnline);
    EXPECT_EQ(bpi().list_frameHeroPos, std::vector<int>{0});
    EXPECT_EQ(bpi().GetPHIbyPos(0)->UID, 3);
    EXPECT_FALSE(bpi().GetPHIbyPos(0)->isCpu);
    std::vector<std::string> names;
    for (int p = 1; p < 4; ++p) {
        const PlayerHeroInfo* phi = bpi().GetPHIbyPos(p);
        ASSERT_NE(phi, nullptr);
        EXPECT_TRUE(phi->isCpu);
        EXPECT_LE(phi->UID, 0);
        EXPECT_EQ(phi->HeroName, heroes[static_cast<std::size_t>(p)]);
        EXPECT_FALSE(phi->PlayerName.empty());
        names.push_back(phi->PlayerName);
    }
    EXPECT_EQ(bpi().GetPHIbyPos(1)->Camp, eCamp::leftCamp);
    EXPECT_EQ(bpi().GetPHIbyPos(2)->Camp, eCamp::rightCamp);
    // The same room key, 555, must give the same names again, even in an instance that already
    // holds a match. names starts at position 1, hence the index p - 1.
    bpi().SetUpOffline(GameMode::Standard, heroes, 555, 3, "me");
    for (int p = 1; p < 4; ++p) EXPECT_EQ(bpi().GetPHIbyPos(p)->PlayerName, names[static_cast<std::size_t>(p - 1)]);
}

// The flags are by position. The local player takes the first seat not given to the computer, and
// further open seats get the next UIDs as humans. The seat list follows the UIDs and not isCpu:
// with four computers, position 0 still has UID 3 and counts as the one human.
TEST_F(OfflineSetUp, ChosenComputerPositionsLeaveTheOthersAsHumanSeats) {
    const std::vector<UnitName> heroes{UnitName::Spear, UnitName::Boxer, UnitName::Hulk, UnitName::Monk};
    struct Case {
        std::vector<bool> computers;
        std::vector<int> seats;  // positions of UID above 0, the local player's first
        std::vector<bool> cpu;
    };
    const Case cases[] = {
        {{true, false, true, false}, {1, 3}, {true, false, true, false}},
        {{false, false, false, false}, {0, 1, 2, 3}, {false, false, false, false}},
        // Every position a computer: the local player's entry stays at 0, steered by the computer.
        {{true, true, true, true}, {0}, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        bpi().SetUpOffline(GameMode::Standard, heroes, 555, 3, "me", c.computers);
        EXPECT_EQ(bpi().list_frameHeroPos, c.seats);
        EXPECT_EQ(bpi().NoAIPlayersCount, static_cast<int>(c.seats.size()));
        EXPECT_EQ(bpi().GetPHIbyPos(c.seats[0])->UID, 3);
        EXPECT_EQ(bpi().GetPHIbyPos(c.seats[0])->PlayerName, "me");
        for (int p = 0; p < 4; ++p) EXPECT_EQ(bpi().GetPHIbyPos(p)->isCpu, c.cpu[static_cast<std::size_t>(p)]) << p;
    }
    // The last case has no second seat. UID 4 from the earlier cases must be gone, which shows
    // that each set-up replaces the roster.
    EXPECT_EQ(bpi().GetPHIbyUID(4), nullptr);
    bpi().SetUpOffline(GameMode::Standard, heroes, 555, 3, "me", {true, false, true, false});
    EXPECT_EQ(bpi().GetPHIbyPos(3)->UID, 4) << "the second seat";
}

// Each character of the list takes 3 bytes in UTF-8. Picking by byte would give fragments, and
// fifty draws make it likely that such an error shows.
TEST_F(OfflineSetUp, ChineseNamesAreWholeCharactersOfTheList) {
    for (int i = 0; i < 50; ++i) {
        const std::string c = bpi().Chn_name();
        EXPECT_TRUE(c == "张" || c == "王" || c == "李" || c == "赵") << c;
    }
}

} // namespace
