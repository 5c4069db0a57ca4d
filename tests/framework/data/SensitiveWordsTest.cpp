/*
 * Checks how names are tested and masked against the word list. The first two tests supply their
 * own list through useTables, the others read the built one. IsValid and GetValidString search
 * differently, so both the result and the logged word are compared.
 */
#include "TablesFixture.h"

#include "framework/data/SensitiveWords.h"
#include "platform/core/Log.h"

TEST_F(TablesTest, LongestContainedWordIsMasked) {
    useTables({{"sensitive", "AB、ABC、XY"}});
    SensitiveWords words;
    platform::LogCapture log;
    // ABC wins although AB stands first in the list. One word is masked per call, in all its
    // places, so XY stays.
    EXPECT_EQ(words.GetValidString("ABCXY"), "***XY");
    EXPECT_EQ(words.GetValidString("ABC-ABC"), "***-***");
    EXPECT_EQ(words.GetValidString("clean"), "clean");
    EXPECT_TRUE(log.contains("包含敏感词汇:ABC,需要进行替换"));
    log.clear();
    EXPECT_FALSE(words.IsValid("ABCXY"));
    // IsValid stops at the first match in list order, here AB.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"包含敏感词汇:AB"});
    log.clear();
    EXPECT_TRUE(words.IsValid("clean"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"随机名字合格"});
}

TEST_F(TablesTest, WordListEdges) {
    useTables({{"sensitive", "坏人、、坏蛋\n"}});
    SensitiveWords words;
    EXPECT_TRUE(words.IsValid("好人"));              // the empty word never matches
    // The doubled separator yields an empty word, which is kept in the list.
    EXPECT_EQ(words.words.size(), 3u);
    EXPECT_TRUE(words.IsValid("坏蛋"));              // the last word holds the line feed
    EXPECT_FALSE(words.IsValid("坏蛋\n"));
    EXPECT_EQ(words.GetValidString("大坏人"), "大**");  // masks count UTF-16 units
    EXPECT_EQ(words.GetValidString("😀坏人"), "😀**");
}

TEST_F(TablesTest, TheAuthoredWordListLoads) {
    useBuiltTables();
    SensitiveWords words;
    EXPECT_FALSE(words.IsValid("我是管理员"));
    EXPECT_TRUE(words.IsValid("剑圣"));
}

TEST_F(TablesTest, TheNamePoolIsOneCharacterPerCodePoint) {
    useBuiltTables();
    const auto pool = AssetBundleLoader::Instance()->GetText("chn_name");
    ASSERT_TRUE(pool);
    EXPECT_GT(pool->text().size(), 300u);
    EXPECT_EQ(pool->text().find_first_of(",\n\r "), std::string_view::npos);
    EXPECT_EQ(pool->text().find("、"), std::string_view::npos);
}
