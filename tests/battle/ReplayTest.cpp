/*
 * Checks the replay file format and the folder that holds the files. The ReplayFile tests start
 * from the valid match of duel(), change one thing and send it through replayfile::write and
 * replayfile::read, which gives back either a ReplayFile or an error text. Bad values pass the
 * writer and are refused by the reader. The ReplayFolderTest tests work on real files through
 * ReplayManager: naming, the limit of ten, listing, deletion and the version check on loading.
 */
#include "battle/ReplayManager.h"
#include "platform/core/Log.h"
#include "support/PreferencesFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

namespace {

namespace fs = std::filesystem;

// The sign of the UID decides the kind of player: above 0 is a human, 0 and below a computer
// player with ai_Level 2. The other values lie inside the ranges the reader accepts, so a test can
// spoil one field and know that this field caused the refusal.
ReplayPlayer player(std::int32_t uid, std::int32_t pos, UnitName hero) {
    ReplayPlayer p;
    p.UID = uid;
    p.pos = pos;
    p.lv = 12;
    p.isCpu = uid <= 0;
    p.ai_Level = uid <= 0 ? 2 : 0;
    p.rank = 1100;
    p.PlayerName = uid > 0 ? "玩家" + std::to_string(uid) : "cpu";
    p.HeroName = hero;
    p.SkinCode = 1;
    p.ColorCode = 3;
    p.vip = 1;
    p.pveStr = "123450000000000";
    // Each slot gets a different text ("0_0", "1_0", ...), so a reader that swapped or skipped
    // slots would fail the round trip.
    for (std::size_t i = 0; i < p.hero_skin.size(); ++i) p.hero_skin[i] = std::to_string(i) + "_0";
    return p;
}

// An online solo duel: two humans, two codes per frame.
ReplayFile duel() {
    ReplayFile f;
    f.appVer = "1.2.3";
    f.resVer = "45";
    f.gameMode = 8;
    f.roomKey = 4321;
    f.NoAIPlayersCount = 2;
    f.PlayersCount = 2;
    f.players = {player(1001, 0, UnitName::Hulk), player(1002, 1, UnitName::Fencer)};
    f.date = {2024, 3, 7, 9, 5, 9};
    // The outer list is the frames, the inner one the codes of a frame, one for each human:
    // NoAIPlayersCount of 2 means two codes.
    f.frames = {{9002, 0}, {36100, 1216}, {0, 36122}};
    return f;
}

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TEST(ReplayFile, RoundTrip) {
    const ReplayFile f = duel();
    const auto back = replayfile::read(bytesOf(replayfile::write(f)));
    // The streamed std::get runs only when the assertion fails, which is when the variant holds
    // the text; on success it would throw.
    ASSERT_TRUE(std::holds_alternative<ReplayFile>(back)) << std::get<std::string>(back);
    EXPECT_EQ(std::get<ReplayFile>(back), f);

    // A string of 200 bytes needs two length bytes.
    ReplayFile longName = f;
    // The low seven bits go first with the top bit set as "more follows": 200 is 72 + 1 * 128, so
    // the bytes are 0xc8 and 0x01.
    longName.players[0].PlayerName = std::string(200, 'x');
    EXPECT_EQ(std::get<ReplayFile>(replayfile::read(bytesOf(replayfile::write(longName)))), longName);
}

TEST(ReplayFile, LayoutHeadsWithTheVersions) {
    const std::string bytes = replayfile::write(duel());
    // "1.2.3" and "45" with their lengths, then gameMode 8 and roomKey 4321 little-endian.
    EXPECT_EQ(bytes.substr(0, 17), std::string("\x05" "1.2.3" "\x02" "45" "\x08\0\0\0" "\xe1\x10\0\0", 17));
    // Header 25 bytes; each entry 4+4+4+1+4+4 + name + 16 + pveStr + 15 skins; date 24; F 4; 3x2x2.
    std::size_t entries = 0;
    for (const ReplayPlayer& p : duel().players) {
        // 21 is the fixed part before the name, 16 the four integers after it. Each added 1 is a
        // length byte, which is enough as long as the text stays under 128 bytes.
        entries += 21 + 1 + p.PlayerName.size() + 16 + 1 + p.pveStr.size();
        for (const std::string& s : p.hero_skin) entries += 1 + s.size();
    }
    // The header's 25 are the 17 bytes above plus the two player counts. The last 12 are 3 frames
    // of 2 codes of 2 bytes.
    EXPECT_EQ(bytes.size(), 25 + entries + 24 + 4 + 12);
}

TEST(ReplayFile, EveryTruncationIsRefused) {
    const std::string bytes = replayfile::write(duel());
    // Stops one short of the full size, since the whole file is valid. A cut inside the frames
    // must fail too, so the reader may not accept fewer frames than the count announces.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const auto r = replayfile::read(bytesOf(bytes.substr(0, n)));
        EXPECT_TRUE(std::holds_alternative<std::string>(r)) << "cut at " << n;
    }
}

// A named change to a valid file. The lambdas capture nothing, which lets them convert to the
// plain function pointer. The next two tests share it, the second for changes that must be
// accepted.
struct DamageCase { const char* what; void (*spoil)(ReplayFile&); };

// Each case breaks one rule: one to PlayersCount humans, matching the UIDs above 0; distinct UIDs;
// distinct positions below PlayersCount; hero, AI level, mode, level, skin and colour inside their
// ranges. For instance, turning UID 1002 into -1 leaves one human where the header says two.
TEST(ReplayFile, RostersTheBattleCannotIndexAreRefused) {
    const DamageCase cases[] = {
        {"no players", [](ReplayFile& f) { f.PlayersCount = 0; f.players.clear(); }},
        {"too many humans", [](ReplayFile& f) { f.NoAIPlayersCount = 3; }},
        {"no humans", [](ReplayFile& f) { f.NoAIPlayersCount = 0; }},
        {"human count mismatch", [](ReplayFile& f) { f.players[1].UID = -1; }},
        {"position out of range", [](ReplayFile& f) { f.players[1].pos = 2; }},
        {"repeated position", [](ReplayFile& f) { f.players[1].pos = 0; }},
        {"repeated UID", [](ReplayFile& f) { f.players[1].UID = 1001; }},
        {"unknown hero", [](ReplayFile& f) { f.players[0].HeroName = UnitName::count; }},
        {"unknown ai level", [](ReplayFile& f) { f.players[0].ai_Level = 3; }},
        {"negative ai level", [](ReplayFile& f) { f.players[1].ai_Level = -1; }},
        {"negative hero", [](ReplayFile& f) { f.players[1].HeroName = static_cast<UnitName>(-1); }},
        {"mode NoMode", [](ReplayFile& f) { f.gameMode = -1; }},
        {"mode count", [](ReplayFile& f) { f.gameMode = 26; }},
        {"mode between the battles and the tutorials", [](ReplayFile& f) { f.gameMode = 99; }},
        {"mode past the tutorials", [](ReplayFile& f) { f.gameMode = 104; }},
        {"mode lowest int", [](ReplayFile& f) { f.gameMode = std::numeric_limits<std::int32_t>::min(); }},
        {"mode highest int", [](ReplayFile& f) { f.gameMode = std::numeric_limits<std::int32_t>::max(); }},
        {"negative level", [](ReplayFile& f) { f.players[0].lv = -1; }},
        {"level of five digits", [](ReplayFile& f) { f.players[1].lv = 10000; }},
        {"level lowest int", [](ReplayFile& f) { f.players[0].lv = std::numeric_limits<std::int32_t>::min(); }},
        {"negative skin", [](ReplayFile& f) { f.players[0].SkinCode = -1; }},
        {"skin of four digits", [](ReplayFile& f) { f.players[1].SkinCode = 1000; }},
        {"negative colour", [](ReplayFile& f) { f.players[1].ColorCode = -1; }},
        {"colour highest int", [](ReplayFile& f) { f.players[0].ColorCode = std::numeric_limits<std::int32_t>::max(); }},
    };
    for (const DamageCase& c : cases) {
        // A fresh copy for each case, so damage does not add up.
        ReplayFile f = duel();
        c.spoil(f);
        EXPECT_TRUE(std::holds_alternative<std::string>(replayfile::read(bytesOf(replayfile::write(f))))) << c.what;
    }
}

// The accepting side of the limits tested above: modes 0 to 25 and 100 to 103, levels 0 to 9999,
// skins and colours 0 to 999. Widening or narrowing a range in the reader needs a change in both
// tests.
TEST(ReplayFile, EveryBattleModeAndTheEdgesOfTheRangesPlay) {
    const DamageCase cases[] = {
        {"first mode", [](ReplayFile& f) { f.gameMode = 0; }},
        {"adventure", [](ReplayFile& f) { f.gameMode = 25; }},
        {"first tutorial", [](ReplayFile& f) { f.gameMode = 100; }},
        {"last tutorial", [](ReplayFile& f) { f.gameMode = 103; }},
        {"levels 0 and 9999", [](ReplayFile& f) { f.players[0].lv = 0; f.players[1].lv = 9999; }},
        {"skin and colour 0", [](ReplayFile& f) { f.players[0].SkinCode = 0; f.players[0].ColorCode = 0; }},
        {"skin and colour 999", [](ReplayFile& f) { f.players[1].SkinCode = 999; f.players[1].ColorCode = 999; }},
        {"last hero, top ai level", [](ReplayFile& f) {
             // unitNameCount itself is refused, so the last valid hero is one below it.
             f.players[1].HeroName = static_cast<UnitName>(unitNameCount - 1);
             f.players[1].ai_Level = 2;
         }},
    };
    for (const DamageCase& c : cases) {
        ReplayFile f = duel();
        c.spoil(f);
        const auto back = replayfile::read(bytesOf(replayfile::write(f)));
        ASSERT_TRUE(std::holds_alternative<ReplayFile>(back)) << c.what << ": " << std::get<std::string>(back);
        EXPECT_EQ(std::get<ReplayFile>(back), f) << c.what;
    }
}

// Sizes read from the file must be checked against the bytes that are left before they are used to
// reserve or copy anything. The prefixed heads take the place of the first string's length: ff ff
// ff 07 claims 16777215 bytes, and eight bytes of 0x80 each say that another length byte follows.
TEST(ReplayFile, HugeCountsAndLengthsAreRefused) {
    std::string bytes = replayfile::write(duel());
    // The frame count sits 12 bytes before the end: claim two billion frames.
    std::string huge = bytes;
    // Size minus 16 is the start of the count: 4 bytes of count and 12 of frames. The new value is
    // 0x7fffffff in little-endian order.
    huge.replace(huge.size() - 16, 4, std::string("\xff\xff\xff\x7f", 4));
    EXPECT_TRUE(std::holds_alternative<std::string>(replayfile::read(bytesOf(huge))));
    // A string length that runs past the end, and one that never ends.
    for (const std::string& head : {std::string("\xff\xff\xff\x07", 4), std::string(8, '\x80')})
        EXPECT_TRUE(std::holds_alternative<std::string>(replayfile::read(bytesOf(head + bytes))));
}

TEST(ReplayFile, FramesFromTheStore) {
    // The second argument is the number of codes per frame. The number of stored entries, not the
    // highest key, sets how many frames come out, so the entry at key 3 falls away.
    const std::map<int, std::vector<int>> store = {{0, {9002, 2}}, {2, {5, 70000}}, {3, {1}}};
    const auto frames = replayfile::framesFromStore(store, 2);
    ASSERT_EQ(frames.size(), 3u);  // three stored frames: 0, 1 (missing) and 2
    EXPECT_EQ(frames[0], (std::vector<std::uint16_t>{9002, 2}));
    EXPECT_EQ(frames[1], (std::vector<std::uint16_t>{0, 0}));
    // 70000 does not fit in 16 bits (at most 65535) and becomes 0 instead of wrapping to 4464.
    EXPECT_EQ(frames[2], (std::vector<std::uint16_t>{5, 0}));
}

class ReplayFolderTest : public ::testing::Test {
protected:
    PreferencesFolder folder;
    platform::LogCapture log;
    ReplayManager manager;
    static constexpr int uid = 1001;

    // Makes files whose names differ only in the second, so file 0 is the oldest. The content is
    // no valid replay, which is enough for listing and deleting by name. Counts must stay at 60 or
    // below to give real times.
    void addFiles(int count, const fs::path& under) {
        fs::create_directories(under);
        for (int i = 0; i < count; ++i) {
            ReplayDate d{2023, 1, 1, 0, 0, i};
            std::ofstream(under / ReplayManager::ReplayFileName(d)) << "old";
        }
    }
};

TEST_F(ReplayFolderTest, NameAndFolder) {
    // The zero padding makes the order of the names the order of the dates, which is what finding
    // the oldest file relies on.
    EXPECT_EQ(ReplayManager::ReplayFileName({2024, 3, 7, 9, 5, 9}), "replay_2024_03_07_09_05_09.rpy");
    EXPECT_EQ(ReplayManager::ReplayFolder(uid), platform::files::persistentDataPath() / "1001" / "replays");
}

TEST_F(ReplayFolderTest, RecordingKeepsTenDeletingTheOldest) {
    struct Case { int before; int deleted; };
    // Recording leaves at most ten files including the new one. With 15 present, nine old ones may
    // stay, so the six oldest, seconds 0 to 5, go; with 9 present nothing has to.
    for (const Case c : {Case{0, 0}, Case{9, 0}, Case{10, 1}, Case{15, 6}}) {
        // Empties the folder so that files from the previous case do not count.
        fs::remove_all(ReplayManager::ReplayFolder(uid));
        addFiles(c.before, ReplayManager::ReplayFolder(uid));
        const auto path = manager.RecordGame(uid, duel());
        ASSERT_TRUE(path.has_value());
        const auto after = manager.GetAllReplays(uid);
        EXPECT_EQ(static_cast<int>(after.size()), std::min(c.before + 1, 10)) << c.before;
        EXPECT_EQ(after.back(), *path);  // the newest sorts last
        // The survivors are the newest of the old ones.
        for (int i = 0; i < c.deleted; ++i)
            EXPECT_FALSE(fs::exists(ReplayManager::ReplayFolder(uid) /
                                    ReplayManager::ReplayFileName({2023, 1, 1, 0, 0, i})));
    }
}

TEST_F(ReplayFolderTest, ListingReachesSubfoldersAndOnlyReplays) {
    // Must come before the next line: it creates the replay folder as the parent of "copied", and
    // an ofstream does not create folders.
    addFiles(2, ReplayManager::ReplayFolder(uid) / "copied");
    std::ofstream(ReplayManager::ReplayFolder(uid) / "notes.txt") << "x";
    EXPECT_EQ(manager.GetAllReplays(uid).size(), 2u);
    manager.DeleteAllReplays(uid);
    EXPECT_TRUE(manager.GetAllReplays(uid).empty());
    EXPECT_TRUE(fs::exists(ReplayManager::ReplayFolder(uid) / "notes.txt"));
}

// A recording without a version could not be matched on loading, so nothing is written at all.
TEST_F(ReplayFolderTest, NoVersionNoRecording) {
    ReplayFile f = duel();
    f.resVer.clear();
    EXPECT_FALSE(manager.RecordGame(uid, f).has_value());
    EXPECT_TRUE(manager.GetAllReplays(uid).empty());
}

TEST_F(ReplayFolderTest, LoadChecksVersionsAndDamage) {
    const fs::path path = *manager.RecordGame(uid, duel());
    const auto ok = manager.LoadReplay(path, "1.2.3", "45");
    EXPECT_EQ(ok.status, ReplayManager::LoadStatus::ok);
    EXPECT_EQ(ok.file, duel());

    EXPECT_EQ(manager.LoadReplay(path, "1.2.4", "45").status, ReplayManager::LoadStatus::oldVersion);
    EXPECT_TRUE(log.contains("app ver is error"));
    EXPECT_EQ(manager.LoadReplay(path, "1.2.3", "46").status, ReplayManager::LoadStatus::oldVersion);
    EXPECT_TRUE(log.contains("res ver is error"));

    const std::string bytes = replayfile::write(duel());
    // The versions at the head stay intact, so the result is damaged and not oldVersion. The three
    // missing bytes cut into the last frame. The temporary stream closes at the end of the
    // statement, before the file is read again.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 3);
    EXPECT_EQ(manager.LoadReplay(path, "1.2.3", "45").status, ReplayManager::LoadStatus::damaged);
    EXPECT_TRUE(log.contains("Cannot load Replay."));
    EXPECT_TRUE(fs::exists(path));  // a damaged file is refused, not deleted

    EXPECT_EQ(manager.LoadReplay(path.parent_path() / "gone.rpy", "1.2.3", "45").status,
              ReplayManager::LoadStatus::cannotOpen);
}

} // namespace
