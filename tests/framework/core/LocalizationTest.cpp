/*
 * Checks the lookup of translated texts and the label component that shows them.
 * LocalizationManager keeps its table for the whole process and loads it on a lookup, from
 * localization.txt under the current streaming assets path. A test with its own table therefore
 * writes the file and redirects the path before its first lookup, and Reset keeps one test's table
 * from reaching the next. The label tests build on the same fixture and add a scene, since labels
 * change their text as frames pass.
 */
#include "framework/data/TablesFixture.h"

#include "framework/core/GameLanguage.h"
#include "framework/core/LocalizationManager.h"
#include "framework/core/LocalizationText.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "support/TempFolder.h"

#include <optional>

namespace fs = std::filesystem;

class LocalizationTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        LocalizationManager::Reset();
    }
    // The path goes back to the built assets before the temporary folder is dropped, so it never
    // points at a deleted folder. The base fixture is torn down last, in the reverse of the set-up
    // order.
    void TearDown() override {
        LocalizationManager::Reset();
        platform::files::setStreamingAssetsPath(fs::path(CLIENT_BINARY_DIR) / "StreamingAssets");
        folder.reset();
        TablesTest::TearDown();
    }
    // Call this before the first lookup of a test: it swaps the file and the path but does not
    // drop a table that is already loaded. A failed write ends only this helper, not the calling
    // test.
    void useLocalization(std::string_view text) {
        folder.emplace("localization-test");
        ASSERT_TRUE(platform::files::writeAtomically(folder->path / "localization.txt", text));
        platform::files::setStreamingAssetsPath(folder->path);
    }
    // Empty in tests that read the shipped table; when filled, it keeps the folder alive until
    // TearDown.
    std::optional<TempFolder> folder;
};

TEST_F(LocalizationTest, TheShippedTableAnswersInEveryLanguage) {
    // The language numbers follow the table's columns: chs, cht, jpn, kor, eng. So 0 reads the
    // first text column and 4 the last.
    const std::pair<int, std::string> confirm[] = {{0, "确定"}, {1, "確定"}, {2, "OK"}, {3, "확인"}, {4, "OK"}};
    for (const auto& [language, text] : confirm) {
        setLanguage(language);
        EXPECT_EQ(LocalizationManager::Confirm(), text);
    }
    setLanguage(0);
    EXPECT_EQ(LocalizationManager::Cancel(), "取消");
    EXPECT_EQ(LocalizationManager::GetLocalDynamicText(10146, "3"), "Lv.3");
    // A plain lookup in a named language ignores the stored one and returns the {0} mark unfilled.
    EXPECT_EQ(LocalizationManager::GetLocalText(LocalizationLanguage::eng, 10013), "Friends online: {0}");
    // count is one past the last language and gives no text instead of reading beyond the row.
    EXPECT_EQ(LocalizationManager::GetLocalText(LocalizationLanguage::count, 10068), std::nullopt);
    EXPECT_EQ(LocalizationManager::GetMyLocalText(99999), std::nullopt);
    EXPECT_TRUE(LocalizationManager::IsAvalibleLanguage());
}

TEST_F(LocalizationTest, DynamicTextAndHalfWidthComma) {
    useLocalization("id,chs,cht,jpn,kor,eng\n1,得到{0}个{0},b,c,d,e\n2,no mark,b,c,d,e\n");
    // Every {0} in the text is replaced, not just the first. A text without the mark comes back
    // unchanged, and an unknown id gives no text.
    EXPECT_EQ(LocalizationManager::GetLocalDynamicText(1, "3"), "得到3个3");
    EXPECT_EQ(LocalizationManager::GetLocalDynamicText(2, "3"), "no mark");
    EXPECT_EQ(LocalizationManager::GetLocalDynamicText(3, "3"), std::nullopt);
    for (int language = 0; language < 5; ++language) {
        setLanguage(language);
        // Korean and English, numbers 3 and 4, get the half-width comma; the other three keep the
        // full-width one.
        EXPECT_EQ(LocalizationManager::ChangeHalfWidthComma("a，b"), language >= 3 ? "a,b" : "a，b") << language;
    }
}

TEST_F(LocalizationTest, BadRowsAreReportedOnceAndSkipped) {
    // Rows are numbered after the header, so the short row is row 2 and the repeated id is row 4.
    // The last row shows what is tolerated: spaces around the id and a surplus seventh cell.
    useLocalization("id,chs,cht,jpn,kor,eng\n"
                    "1,one,b,c,d,e\n"
                    "2,short,b\n"
                    "x3,not a number,b,c,d,e\n"
                    "1,again,b,c,d,e\n"
                    "4,,b,c,d,e\r\n"
                    " 5 ,five,b,c,d,e,extra\n");
    // The table is loaded by the first lookup below, so the capture must start before it to see
    // the messages about bad rows.
    platform::LogCapture log;
    EXPECT_EQ(LocalizationManager::GetMyLocalText(1), "one");
    EXPECT_EQ(LocalizationManager::GetMyLocalText(4), "");  // an empty text is a text
    // Rows are split at the line feed alone, so a carriage return stays at the end of the last
    // cell.
    EXPECT_EQ(LocalizationManager::GetLocalText(LocalizationLanguage::eng, 4), "e\r");
    EXPECT_EQ(LocalizationManager::GetMyLocalText(5), "five");
    EXPECT_EQ(LocalizationManager::GetMyLocalText(2), std::nullopt);
    // The first row with an id wins over a later one. Asking again must not repeat the reports,
    // which the count of three lines below confirms.
    EXPECT_EQ(LocalizationManager::GetMyLocalText(1), "one");
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_TRUE(log.contains("row 2 skipped, fewer than six cells"));
    EXPECT_TRUE(log.contains("row 3 skipped, the id is not a number"));
    EXPECT_TRUE(log.contains("row 4 skipped, the id appears twice"));
}

TEST_F(LocalizationTest, AMissingTableIsReportedOnceAndTriedAgain) {
    useLocalization("");
    // Writing the table and then deleting it leaves the path on a real folder that simply lacks
    // the file.
    fs::remove(folder->path / "localization.txt");
    platform::LogCapture log;
    EXPECT_EQ(LocalizationManager::GetMyLocalText(1), std::nullopt);
    EXPECT_EQ(LocalizationManager::GetMyLocalText(1), std::nullopt);
    EXPECT_EQ(log.lines().size(), 1u);
    // There is no Reset here: a failed load is not remembered as an empty table, so the next
    // lookup finds the new file. The first line is skipped as a header whatever it says.
    ASSERT_TRUE(platform::files::writeAtomically(folder->path / "localization.txt", "h\n1,one,b,c,d,e\n"));
    EXPECT_EQ(LocalizationManager::GetMyLocalText(1), "one");
}

class LocalizationTextTest : public LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        // The labels are created as scene objects, so a scene has to exist before a test makes
        // one.
        platform::Scenes::createScene("LocalizationTextTest");
    }
    // A label whose template text is "template", with its LocalizationText set to `id` before creation.
    static std::pair<platform::Text*, LocalizationText*> label(std::int32_t id) {
        auto* object = platform::SceneObject::create("Label");
        object->setActive(false);
        auto* text = object->addComponent<platform::Text>();
        text->setText("template");
        auto* localization = object->addComponent<LocalizationText>();
        localization->Text = text;
        localization->LanguageID = id;
        object->setActive(true);
        return {text, localization};
    }
};

// The text shown on creation (chs) and after each frame in the stored language; an id without a text,
// or with an empty one, keeps what the widget showed.
TEST_F(LocalizationTextTest, CreationShowsChsThenEachFrameTheStoredLanguage) {
    useLocalization("id,chs,cht,jpn,kor,eng\n1,一,壹,いち,일,one\n2,二,貳,,,\n");
    const struct {
        const char* what;
        std::int32_t id;
        const char* created;
        const char* eng;  // after a frame in eng
        const char* jpn;  // after the next frame in jpn
    } cases[] = {
        {"a text in every language", 1, "一", "one", "いち"},
        {"an id missing from the table keeps the template's text", 9, "template", "template", "template"},
        {"an empty text keeps what the widget shows", 2, "二", "二", "二"},
    };
    for (const auto& c : cases) {
        // Set anew in each round, because the previous one ended in Japanese. The label must still
        // show the chs text when created, although English is stored.
        setLanguage(4);
        const auto [text, localization] = label(c.id);
        EXPECT_EQ(text->text(), c.created) << c.what;
        platform::Engine::step(0.016f);
        EXPECT_EQ(text->text(), c.eng) << c.what;
        setLanguage(2);
        platform::Engine::step(0.016f);
        EXPECT_EQ(text->text(), c.jpn) << c.what;
    }
}

TEST_F(LocalizationTextTest, ModifiedPropertiesShowTheNewIdAtOnceAndAMissingWidgetIsNoFault) {
    useLocalization("id,chs,cht,jpn,kor,eng\n1,一,壹,いち,일,one\n2,二,貳,に,이,two\n");
    setLanguage(4);
    const auto [text, localization] = label(1);
    localization->LanguageID = 2;
    // This call applies the new id at once, in chs as on creation; the stored language takes over
    // with the next frame.
    localization->OnModifiedProperties();
    EXPECT_EQ(text->text(), "二");
    platform::Engine::step(0.016f);
    EXPECT_EQ(text->text(), "two");

    // Without a widget the frame must pass without a crash, and the detached text keeps what it
    // last showed.
    localization->Text = nullptr;
    platform::Engine::step(0.016f);
    EXPECT_EQ(text->text(), "two");
    EXPECT_NE(GameLanguage::Instance(), nullptr);  // the empty singleton exists to be asked for
}
