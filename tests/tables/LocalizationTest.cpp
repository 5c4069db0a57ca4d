/*
 * Checks LocalizationManager's lookups, first on the shipped table and then on small tables
 * written to a temporary folder. The manager keeps its table in static state and loads it at a
 * lookup, so the fixture resets it around each test and useLocalization has to run before the
 * first lookup.
 */
#include "TablesFixture.h"

#include "framework/core/LocalizationManager.h"
#include "platform/core/Log.h"

#include <unistd.h>

namespace fs = std::filesystem;

class LocalizationTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        LocalizationManager::Reset();
    }
    void TearDown() override {
        // Drops the table this test loaded and points the path back at the build's folder, so the
        // next test does not look in the folder deleted below.
        LocalizationManager::Reset();
        platform::files::setStreamingAssetsPath(fs::path(CLIENT_BINARY_DIR) / "StreamingAssets");
        // Empty when the test never called useLocalization, so there is nothing to delete.
        if (!folder.empty()) fs::remove_all(folder);
        TablesTest::TearDown();
    }
    void useLocalization(std::string_view text) {
        // The process id keeps test processes running at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("localization-test-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ASSERT_TRUE(platform::files::writeAtomically(folder / "localization.txt", text));
        platform::files::setStreamingAssetsPath(folder);
    }
    fs::path folder;
};

TEST_F(LocalizationTest, TheShippedTableAnswersInEveryLanguage) {
    // Language numbers follow the table's column order chs, cht, jpn, kor, eng, so 3 picks the
    // Korean text.
    const std::pair<int, std::string> confirm[] = {{0, "确定"}, {1, "確定"}, {2, "OK"}, {3, "확인"}, {4, "OK"}};
    for (const auto& [language, text] : confirm) {
        setLanguage(language);
        EXPECT_EQ(LocalizationManager::Confirm(), text);
    }
    setLanguage(0);
    EXPECT_EQ(LocalizationManager::Cancel(), "取消");
    EXPECT_EQ(LocalizationManager::GetLocalDynamicText(10146, "3"), "Lv.3");
    // A plain lookup leaves the {0} mark in place; only GetLocalDynamicText fills it.
    EXPECT_EQ(LocalizationManager::GetLocalText(LocalizationLanguage::eng, 10013), "Friends online: {0}");
    // count lies past the last language and gives no text.
    EXPECT_EQ(LocalizationManager::GetLocalText(LocalizationLanguage::count, 10068), std::nullopt);
    EXPECT_EQ(LocalizationManager::GetMyLocalText(99999), std::nullopt);
    EXPECT_TRUE(LocalizationManager::IsAvalibleLanguage());
}

TEST_F(LocalizationTest, DynamicTextAndHalfWidthComma) {
    useLocalization("id,chs,cht,jpn,kor,eng\n1,得到{0}个{0},b,c,d,e\n2,no mark,b,c,d,e\n");
    // Every {0} is filled, not just the first; a text without a mark comes back unchanged.
    EXPECT_EQ(LocalizationManager::GetLocalDynamicText(1, "3"), "得到3个3");
    EXPECT_EQ(LocalizationManager::GetLocalDynamicText(2, "3"), "no mark");
    EXPECT_EQ(LocalizationManager::GetLocalDynamicText(3, "3"), std::nullopt);
    for (int language = 0; language < 5; ++language) {
        setLanguage(language);
        // The full-width comma becomes an ASCII one for languages 3 and 4 (kor, eng) and stays for
        // 0 to 2.
        EXPECT_EQ(LocalizationManager::ChangeHalfWidthComma("a，b"), language >= 3 ? "a,b" : "a，b") << language;
    }
}

TEST_F(LocalizationTest, BadRowsAreReportedOnceAndSkipped) {
    // Rows are counted from 1 after the header, so "2,short,b" is row 2 and the second id 1 is row
    // 4. The spaces around 5 and its seventh cell are accepted.
    useLocalization("id,chs,cht,jpn,kor,eng\n"
                    "1,one,b,c,d,e\n"
                    "2,short,b\n"
                    "x3,not a number,b,c,d,e\n"
                    "1,again,b,c,d,e\n"
                    "4,,b,c,d,e\r\n"
                    " 5 ,five,b,c,d,e,extra\n");
    platform::LogCapture log;
    EXPECT_EQ(LocalizationManager::GetMyLocalText(1), "one");
    EXPECT_EQ(LocalizationManager::GetMyLocalText(4), "");  // an empty text is a text
    // Rows end at the line feed alone, so a carriage return stays in the last cell.
    EXPECT_EQ(LocalizationManager::GetLocalText(LocalizationLanguage::eng, 4), "e\r");
    EXPECT_EQ(LocalizationManager::GetMyLocalText(5), "five");
    EXPECT_EQ(LocalizationManager::GetMyLocalText(2), std::nullopt);
    // The first row with an id wins over its duplicate, and this repeated lookup adds no further
    // reports to the three below.
    EXPECT_EQ(LocalizationManager::GetMyLocalText(1), "one");
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_TRUE(log.contains("row 2 skipped, fewer than six cells"));
    EXPECT_TRUE(log.contains("row 3 skipped, the id is not a number"));
    EXPECT_TRUE(log.contains("row 4 skipped, the id appears twice"));
}

TEST_F(LocalizationTest, AMissingTableIsReportedOnceAndTriedAgain) {
    useLocalization("");
    // Only the file goes; the streaming path still points at the folder, so the lookups find no
    // table.
    fs::remove(folder / "localization.txt");
    platform::LogCapture log;
    EXPECT_EQ(LocalizationManager::GetMyLocalText(1), std::nullopt);
    EXPECT_EQ(LocalizationManager::GetMyLocalText(1), std::nullopt);
    EXPECT_EQ(log.lines().size(), 1u);
    // No Reset comes in between: a failed load is tried again at the next lookup. The header "h"
    // shows that its cells are not checked.
    ASSERT_TRUE(platform::files::writeAtomically(folder / "localization.txt", "h\n1,one,b,c,d,e\n"));
    EXPECT_EQ(LocalizationManager::GetMyLocalText(1), "one");
}
