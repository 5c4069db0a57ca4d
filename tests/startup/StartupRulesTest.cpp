// The start-up's own rules: version comparison, account classes, identity numbers, name refusals and
// the JSON bodies of the account requests.
#include "startup/CreateName.h"
#include "startup/LoginScene.h"
#include "startup/RealName.h"
#include "startup/RegisterBox.h"
#include "startup/VersionCheck.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

TEST(VersionCompare, ComparesTheFirstThreePartsAsNumbers) {
    struct Case { const char* local; const char* server; int result; };
    const Case cases[] = {
        {"1.2.3", "1.2.3", 0},
        {"1.2.3", "1.3.0", 1},
        {"2.0.0", "1.9.9", 2},
        {"1.2.3", "1.2.3.1", 2},   // equal in the first three parts
        {"1.10.0", "1.9.0", 2},    // 10 > 9 as numbers, not as text
        {"1.9.0", "1.10.0", 1},
        {"1.2.3", " 1.2 . 4 ", 1},  // white space around a part
        {"1.2.3\n", "1.2.3", 2},   // not the same text, same parts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.local) + " vs " + c.server);
        EXPECT_EQ(VersionUpdater::CompareVersion(c.server, c.local), c.result);
    }
}

TEST(VersionCompare, PartsThatAreNoNumbersDoNotBreakTheComparison) {
    EXPECT_EQ(VersionUpdater::CompareVersion("x.y", "1.0.0"), 2);
    EXPECT_EQ(VersionUpdater::CompareVersion("1.0.0", ""), 1);
    EXPECT_EQ(VersionUpdater::CompareVersion("99999999999999999999.0.0", "1.0.0"), 2);  // out of range reads as 0
}

TEST(CheckAccountTest, ClassifiesPhoneNumbersAndEmailAddresses) {
    struct Case { const char* account; LoginMethod method; };
    const Case cases[] = {
        {"13800000000", LoginMethod::phone},
        {"1380000000", LoginMethod::none},    // 10 digits
        {"23800000000", LoginMethod::none},   // does not begin with 1
        {"138000000001", LoginMethod::none},  // 12 digits
        {"abc", LoginMethod::none},
        {"a@b.cn", LoginMethod::email},
        {"first.last@mail.example.com", LoginMethod::email},
        {"first_last-x@mail-host.com", LoginMethod::email},
        {"A.B@C.ORG", LoginMethod::email},      // case is ignored
        {"a..b@c.com", LoginMethod::none},      // two separators in a row
        {".a@c.com", LoginMethod::none},
        {"a@c.c", LoginMethod::none},           // one letter at the end
        {"a@c", LoginMethod::none},
        {"", LoginMethod::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        EXPECT_EQ(CheckAccount::IsAccountValid(c.account), c.method);
    }
    EXPECT_EQ(CheckAccount::IsAccountValid(std::string(300, 'a') + "@b.com"), LoginMethod::none);
}

TEST(RealNameTest, ChecksTheIdentityNumbersCheckCharacter) {
    struct Case { const char* id; bool ok; };
    const Case cases[] = {
        {"110105194912310021", false},  // the check character is X
        {"11010519491231002X", true},
        {"11010519491231002x", true},   // a lower-case x counts as X
        {"440301199001010012", true},
        {"440301199001010013", false},
        {"44030119900101001", false},   // 17 characters
        {"4403011990010100122", false},  // 19 characters
        {"44030119900101A012", false},   // a letter among the first 17
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(RealNameBox::CheckIDCard(c.id), c.ok);
    }
}

TEST(CreateNameTest, RefusesNamesInTheOrderOfItsTests) {
    struct Case { const char* name; const char* refusal; };
    const Case cases[] = {
        {"abcdefghij", ""},                      // 10 characters are sent
        {"玩家一二三四五六七八", ""},                // 10 characters of three bytes each
        {"abcdefghijk", "字数超过限制。"},
        {"abcde fghij", "字数超过限制。"},        // 11 with a space: the length comes first
        {" ", "不能含有空格。"},                    // a space, not an empty name
        {"", "不能空白。"},
        {"a*b", "不能含有星号。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Layer_CreateName::Refusal(c.name), c.refusal);
    }
}

TEST(AccountRequestBodies, AreCompactJsonInTheirOrderWithEveryValueEscaped) {
    EXPECT_EQ(RegisterBox::RegistJson("13800000000", "pw", "123456"),
              R"({"account":"13800000000","pwd":"pw","code":"123456"})");
    const std::string tricky = "a\"b\\c\n\x01";
    const auto parsed = nlohmann::json::parse(RegisterBox::RegistJson("x", tricky, "c"));
    EXPECT_EQ(parsed.at("pwd").get<std::string>(), tricky);
    EXPECT_EQ(RealNameBox::RealNameJson("77", "张三", "11010519491231002X", "a@b.cn", "0"),
              R"({"cmd":"check","uid":"77","name":"张三","id":"11010519491231002X","account":"a@b.cn","pwd":"0"})");
}
