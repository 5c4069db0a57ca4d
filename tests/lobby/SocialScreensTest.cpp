// The friend and chat records and screens from their templates, fed the server's messages: the
// friend list's relations, confirmations (and refused ones), deletions and the red dot, refusals,
// rows of offline friends; quick phrases in the reader's language, the new-line mark, the log's
// sides, the input limits; and replies that do not fit refused with the screens still usable.
#include "SocialFixture.h"

#include "lobby/Layer_Friend.h"
#include "lobby/Layer_RankingList.h"
#include "lobby/Layer_Talk.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "framework/core/LocalizationManager.h"

using platform::UiDriver;

namespace {

// Both prefixes end in a slash, so a child's path is appended directly.
const std::string screen = "Canvas/Layer_Friend/";
const std::string talk = "Canvas/Layer_Talk/";

// One record of the friend list. The relation is read from a's side: 1 means a asked b, 2 means b
// asked a, 3 means they are friends. The player's UID, 42, may stand on either side.
struct Entry {
    std::int32_t a, b, relation, online;
    const char* name;
};

// Builds a friend-list reply: the number of records, then seven fields for each. The sixth is 1000
// plus both UIDs, so {42, 12, 3, 0} carries 1054. The last is the level, 0 for an offline friend
// and 7 otherwise, which lets a test see a row without a level.
Bytes friendList(std::initializer_list<Entry> entries) {
    ByteStreamBuff b;
    b.Write_Int(static_cast<std::int32_t>(entries.size()));
    for (const Entry& e : entries) {
        b.Write_Int(e.a);
        b.Write_Int(e.b);
        b.Write_Int(e.relation);
        b.Write_Int(e.online);
        b.Write_UTF8String(e.name);
        b.Write_Int(1000 + e.a + e.b);
        b.Write_Int(e.relation == 3 && e.online == 0 ? 0 : 7);
    }
    return b.ToArray();
}

// An incoming request carries neither relation nor online flag: only the UID, the name and two
// numbers.
Bytes request(std::int32_t uid, const char* name) {
    ByteStreamBuff b;
    b.Write_Int(uid);
    b.Write_UTF8String(name);
    b.Write_Int(900);
    b.Write_Int(3);
    return b.ToArray();
}

// A line without a channel after its text counts as a team line; ClearTeamLines removes such
// lines. Lines of other channels add a channel number and a name.
Bytes chatLine(std::int32_t sender, const std::string& text) {
    ByteStreamBuff b;
    b.Write_Int(sender);
    b.Write_UTF8String(text);
    return b.ToArray();
}

} // namespace


// Each case delivers a list with a single record. The three tables together must then hold exactly
// one entry, which also shows that a new list replaces the previous one instead of adding to it.
TEST_F(SocialTest, TheFriendListSortsEachRelationIntoItsTable) {
    struct Case {
        Entry entry;
        FriendState state;
        int other;
    };
    // Each relation is tried with the player on either side. {42, 7, 1} is the player asking 7,
    // and {8, 42, 2} is again the player asking, seen from 8, so both belong to the sent requests.
    // {9, 42, 1} and {42, 10, 2} are the reverse. The key is the UID that is not 42.
    const Case cases[] = {
        {{42, 7, 1, 1, "我问的"}, FriendState::send, 7},
        {{8, 42, 2, 1, "我问的二"}, FriendState::send, 8},
        {{9, 42, 1, 0, "问我的"}, FriendState::recive, 9},
        {{42, 10, 2, 0, "问我的二"}, FriendState::recive, 10},
        {{11, 42, 3, 1, "好友在线"}, FriendState::confirm, 11},
        {{42, 12, 3, 0, "好友离线"}, FriendState::confirm, 12},
    };
    FriendManager& fm = *FriendManager::Instance();
    for (const Case& c : cases) {
        deliver(eProtocal::friendListResult, friendList({c.entry}));
        FriendTable& table = c.state == FriendState::send     ? fm.dicIntFriendSend
                             : c.state == FriendState::recive ? fm.dicIntFriendRecive
                                                              : fm.dicIntFriend;
        ASSERT_EQ(fm.dicIntFriend.size() + fm.dicIntFriendRecive.size() + fm.dicIntFriendSend.size(), 1u) << c.entry.name;
        ASSERT_NE(table.find(c.other), nullptr) << c.entry.name;
        EXPECT_EQ(table.find(c.other)->state, c.state) << c.entry.name;
        // Only confirmed friends are counted as online: 7 is online but merely asked, which gives
        // 0, while 11 gives 1 and the offline 12 gives 0.
        EXPECT_EQ(fm.onlineFriendCount, c.state == FriendState::confirm && c.entry.online == 1 ? 1 : 0) << c.entry.name;
        EXPECT_EQ(lobby->friendPoint->isActive(), c.state == FriendState::recive) << c.entry.name;
        // The dot is put out by hand, so that a case expecting it can pass only if its own list
        // lit it.
        lobby->friendPoint->setActive(false);
    }
}

TEST_F(SocialTest, ConfirmsDeletesAndTheRedDotFollowTheRecords) {
    // One record for each table: 9 has asked the player, 7 has been asked, and 11 is a friend who
    // is offline.
    deliver(eProtocal::friendListResult, friendList({{9, 42, 1, 1, "问我的"}, {42, 7, 1, 1, "我问的"}, {42, 11, 3, 0, "老友"}}));
    LobbySceneCamera::ShowScreen(lobby->layer_Friend.get(), "request");
    frame();
    ASSERT_EQ(rows(screen + "layer_detail/layer_request/content").size(), 1u);
    // The label counts received requests only, so the one sent to 7 is left out; it turns blank
    // once none is waiting.
    EXPECT_EQ(UiDriver::text(screen + "request/recieveCount"), "1");

    // A confirmation for an id in neither request table moves nothing, and a refused one neither.
    deliver(eProtocal::confirmFriendRequest, ints({555}));
    deliver(eProtocal::confirmFriendRequestFail, ints({9}));
    FriendManager& fm = *FriendManager::Instance();
    // The single friend is 11, and 9 still waits among the received requests, so the accept button
    // below has a row to act on.
    EXPECT_EQ(fm.dicIntFriend.size(), 1u);
    EXPECT_NE(fm.dicIntFriendRecive.find(9), nullptr);

    // Accepting sends the row's id; the server's confirmation makes a friend.
    ASSERT_TRUE(UiDriver::click(screen + "layer_detail/layer_request/content/Button_FriendRequestBar/accept"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, static_cast<int>(eProtocal::confirmFriendRequest));
    EXPECT_EQ(sent[0].second, ints({9}));
    deliver(eProtocal::confirmFriendRequest, ints({9}));
    EXPECT_EQ(fm.dicIntFriend.find(9)->state, FriendState::confirm);
    EXPECT_TRUE(rows(screen + "layer_detail/layer_request/content").empty());
    EXPECT_TRUE(UiDriver::isActive(screen + "layer_detail/layer_request/noRequest"));
    EXPECT_FALSE(lobby->friendPoint->isActive());
    EXPECT_EQ(UiDriver::text(screen + "request/recieveCount"), "");
    // The online flag of a request survives its confirmation: 9 was listed as online and 11 as
    // offline, so the count goes from 0 to 1.
    EXPECT_EQ(fm.onlineFriendCount, 1);

    // A new request shows the dot; declining it and the server's deletion hide it again.
    deliver(eProtocal::reciveFriendAdd, request(13, "新人"));
    // The request page is still shown, so the new row can be clicked without opening the page
    // again.
    EXPECT_TRUE(lobby->friendPoint->isActive());
    ASSERT_TRUE(UiDriver::click(screen + "layer_detail/layer_request/content/Button_FriendRequestBar/decline"));
    // Declining has no message of its own: it sends deleteFriend with the asker's UID, and the
    // record goes when the server's deleteFriend comes back.
    EXPECT_EQ(sent.back().first, static_cast<int>(eProtocal::deleteFriend));
    EXPECT_EQ(sent.back().second, ints({13}));
    deliver(eProtocal::deleteFriend, ints({13}));
    EXPECT_FALSE(lobby->friendPoint->isActive());
    EXPECT_TRUE(rows(screen + "layer_detail/layer_request/content").empty());
}

TEST_F(SocialTest, FriendRowsShowOnlineStateInviteAndLevel) {
    deliver(eProtocal::friendListResult, friendList({{42, 11, 3, 1, "在线的"}, {42, 12, 3, 0, "离线的"}}));
    LobbySceneCamera::ShowScreen(lobby->layer_Friend.get(), "friend");
    frame();
    const auto list = rows(screen + "layer_detail/layer_friend/content");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(textOf(list[0], "pname"), "在线的");
    EXPECT_EQ(textOf(list[0], "online"), "在线");
    EXPECT_TRUE(activeIn(list[0], "invite"));
    EXPECT_TRUE(activeIn(list[0], "lv"));
    EXPECT_EQ(textOf(list[1], "online"), "离线");
    EXPECT_FALSE(activeIn(list[1], "invite"));
    // friendList gives the online friend level 7 and the offline one level 0, and a level of 0
    // hides the whole widget.
    EXPECT_FALSE(activeIn(list[1], "lv")) << "level 0";
    EXPECT_FALSE(activeIn(list[0], "watch"));
    EXPECT_FALSE(UiDriver::isActive(screen + "layer_detail/layer_friend/nofriend"));
    // A row's info button opens the panel about that player in place of the pages.
    ASSERT_TRUE(UiDriver::click(screen + "layer_detail/layer_friend/content/Button_FriendBar/btn_info"));
    EXPECT_TRUE(UiDriver::isActive(screen + "layer_info"));
    EXPECT_FALSE(UiDriver::isActive(screen + "layer_detail"));
    // Both rows bear the same name in the path. The click reaches the first, hence the online
    // friend's name here.
    EXPECT_EQ(UiDriver::text(screen + "layer_info/name"), "在线的");
    ASSERT_TRUE(UiDriver::click(screen + "layer_info/btn_closeInfo"));
    EXPECT_TRUE(UiDriver::isActive(screen + "layer_detail/layer_friend"));

    // The friend goes offline: the shown page follows.
    deliver(eProtocal::friendOffline, ints({11}));
    // The rows are fetched again, since the pointers in list date from before the change and would
    // dangle if the page had rebuilt its rows.
    EXPECT_FALSE(activeIn(rows(screen + "layer_detail/layer_friend/content")[0], "invite"));
    EXPECT_EQ(FriendManager::Instance()->onlineFriendCount, 0);

    // Inviting from a row: the team invitation with the row's id, and the friend screen closes.
    deliver(eProtocal::friendOnline, ints({12}));
    // Cleared so that the count below covers only what the delete and invite buttons send.
    sent.clear();
    // The delete button only asks. The single message counted after the invitation shows that the
    // prompt itself sent nothing.
    ASSERT_TRUE(UiDriver::click(screen + "layer_detail/layer_friend/content/Button_FriendBar/delete"));
    ASSERT_TRUE(UiDriver::isActive("Canvas/MessageBoxTwoButton"));
    // A click by path would reach the first row, so the second row's handler is called directly.
    // That row belongs to 12, who has just come online.
    auto* second = rows(screen + "layer_detail/layer_friend/content")[1]->getComponent<Button_FriendBar>();
    second->Button_Invite();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, static_cast<int>(eProtocal::inviteFriend));
    EXPECT_EQ(sent[0].second, ints({12}));
    EXPECT_FALSE(lobby->layer_Friend->isActive());
}

TEST_F(SocialTest, RefusalsAndNameLimitsShowTheirDialogs) {
    // The refusals are shown in the lobby scene only.
    platform::Scene* ui = platform::Scenes::activeScene();
    // The fixture's scene is not named LobbyScene, so this refusal must leave no dialog behind.
    deliver(eProtocal::addFriendFailed, ints({1}));
    EXPECT_EQ(takeDialog(), std::nullopt);
    // From here on the active scene bears the lobby's name, which is what lets the refusals show.
    platform::Scenes::setActiveScene(platform::Scenes::createScene("LobbyScene"));
    struct Case {
        std::int32_t reason;
        const char* text;
    };
    // Reasons 3 and 5 share one text.
    for (const Case& c : {Case{1, "不能添加自己。"}, Case{3, "对方好友数已满。"}, Case{5, "对方好友数已满。"}, Case{0, ""}}) {
        deliver(eProtocal::addFriendFailed, ints({c.reason}));
        // takeDialog also closes the dialog, so each reason is judged by a dialog of its own and
        // not by the previous one.
        EXPECT_EQ(takeDialog(), std::optional<std::string>(c.text)) << c.reason;
    }
    // The fixture's scene becomes active again before its widgets are driven.
    platform::Scenes::setActiveScene(ui);
    LobbySceneCamera::ShowScreen(lobby->layer_Friend.get(), "add");
    frame();
    const std::string field = screen + "layer_detail/layer_addfriend/friend";
    // Ten characters are the longest name accepted. The limit counts characters and not bytes:
    // these ten take 30 bytes in UTF-8.
    ASSERT_TRUE(UiDriver::type(field, "一二三四五六七八九十"));
    ASSERT_TRUE(UiDriver::click(screen + "layer_detail/layer_addfriend/btn_add"));
    ASSERT_EQ(sent.size(), 1u);
    ByteStreamBuff body(sent[0].second);
    EXPECT_EQ(body.Read_UTF8String(), "一二三四五六七八九十");
    ASSERT_TRUE(UiDriver::type(field, "一"));  // eleven now
    ASSERT_TRUE(UiDriver::click(screen + "layer_detail/layer_addfriend/btn_add"));
    // The field keeps its text after a send and typing appends to it, so the name now has eleven
    // characters. The count stays at 1 because the dialog takes the place of the message.
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(takeDialog(), std::optional<std::string>("字数超过限制"));
}

TEST_F(SocialTest, BadFriendRepliesAreRefusedAndTheRecordsStay) {
    deliver(eProtocal::friendListResult, friendList({{42, 11, 3, 1, "老友"}}));
    // The capture must exist before the bad replies arrive, because the refusals are looked up in
    // it at the end.
    platform::LogCapture log;
    ByteStreamBuff huge;
    // The count promises 2147483647 records and not one follows, so it must not be trusted for
    // reserving memory or for looping.
    huge.Write_Int(0x7FFFFFFF);
    // Each body misses its format in its own way: a count without records, a record cut off after
    // its two UIDs, a deletion without a UID, a confirmation with four bytes too many, and a
    // request that ends after the UID.
    for (const auto& [id, body] : std::vector<std::pair<eProtocal, Bytes>>{
             {eProtocal::friendListResult, huge.ToArray()},
             {eProtocal::friendListResult, ints({1, 42, 11})},
             {eProtocal::deleteFriend, ints({})},
             {eProtocal::confirmFriendRequest, ints({11, 3})},
             {eProtocal::reciveFriendAdd, ints({13})}}) {
        deliver(id, body);
    }
    // A good list replaces the records, so a bad one has to be refused before the old ones are
    // dropped; friend 11 is still there.
    EXPECT_EQ(FriendManager::Instance()->dicIntFriend.size(), 1u);
    EXPECT_TRUE(FriendManager::Instance()->dicIntFriendRecive.empty());
    EXPECT_TRUE(log.contains("reply friendListResult refused"));
    EXPECT_TRUE(log.contains("reply deleteFriend refused"));
}

// -------------------------------------------------------------------------------------------------
// Chat

TEST_F(SocialTest, QuickPhrasesAreReadInTheReadersLanguageOnce) {
    const std::string table = "chs,cht,jpn,kor,eng\n你好,你好,こんにちは,안녕,Hello\n\n小心,小心,気をつけて,조심,Careful\n冲,衝,行け,가자,Go\n";
    // The column index starts at 0, so 4 is eng. The header row and the empty line yield no
    // phrase, which keeps the indices dense: Hello is 0, Careful 1 and Go 2.
    EXPECT_EQ(ChatManager::ReadPhrases(table, 4), (std::vector<std::string>{"Hello", "Careful", "Go"}));
    ChatManager& chat = *ChatManager::Instance();
    // The list is set directly, so that the indices below do not depend on the shipped table or
    // the current language.
    chat.list_rapidChat = ChatManager::ReadPhrases(table, 4);
    BattlePlayersInfo::Instance()->dic_UID_PlayerHeroInfo.put(7, [] {
        PlayerHeroInfo p;
        p.PlayerName = "队友";
        return p;
    }());
    // The body is the sender's UID and the phrase's index, so the words shown come from the
    // reader's own list: 2 gives Go.
    deliver(eProtocal::rapidChat, ints({7, 2}));
    ASSERT_FALSE(chat.list_chatBar.empty());
    EXPECT_EQ(chat.list_chatBar.back().content, "Go");
    EXPECT_EQ(chat.list_chatBar.back().name, "队友");
    // The lobby's one-line display is checked where it exists, otherwise the text made for it;
    // both join name and content with a spaced colon.
    EXPECT_EQ(lobby->chatLine ? lobby->chatLine->text() : chat.ShowLastChat(), "队友 : Go");
    // An index outside the list is dropped.
    deliver(eProtocal::rapidChat, ints({7, 3}));
    EXPECT_EQ(chat.list_chatBar.size(), 1u);

    // The lobby loaded the table in the current language; loading again reads nothing.
    chat.list_rapidChat = {"留着"};
    // The list is not empty, so LoadCSV must return early; reading the table would replace this
    // entry.
    chat.LoadCSV();
    EXPECT_EQ(chat.list_rapidChat, std::vector<std::string>{"留着"});
}

TEST_F(SocialTest, TheLogShowsNewLinesOrMarksThemAndPutsOwnLinesRight) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // Sides and names both hang on the UID: 42 is the player set up by the fixture, and 7 is
    // someone else.
    for (const auto& [uid, name] : {std::pair{42, "我"}, std::pair{7, "队友"}}) {
        PlayerHeroInfo p;
        p.PlayerName = name;
        bpi.dic_UID_PlayerHeroInfo.put(uid, p);
    }
    LobbySceneCamera::ShowScreen(lobby->layer_talk.get());
    frame();
    EXPECT_TRUE(UiDriver::isActive(talk + "layer_log/nolog"));
    // This switches from the log to the quick phrases. With the log out of sight, the next line
    // can only set the mark.
    ASSERT_TRUE(UiDriver::click(talk + "rapidChat"));
    deliver(eProtocal::chat, chatLine(7, "集合"));
    EXPECT_TRUE(UiDriver::isActive(talk + "chatlog/newChatPoint"));
    ASSERT_TRUE(UiDriver::click(talk + "chatlog"));
    // Opening the log clears the mark and builds the row for the line that came in meanwhile.
    EXPECT_FALSE(UiDriver::isActive(talk + "chatlog/newChatPoint"));
    EXPECT_FALSE(UiDriver::isActive(talk + "layer_log/nolog"));
    ASSERT_EQ(rows(talk + "layer_log/view/logContent").size(), 1u);

    // While the log is shown a line is added at once; the player's own line is on the right.
    deliver(eProtocal::chat, chatLine(42, "来了"));
    const auto log = rows(talk + "layer_log/view/logContent");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_FALSE(UiDriver::isActive(talk + "chatlog/newChatPoint"));
    // A row holds the parts for both sides and shows one set of them, so the hidden side is
    // checked as well.
    EXPECT_TRUE(activeIn(log[0], "leftname"));
    EXPECT_FALSE(activeIn(log[0], "rightname"));
    EXPECT_EQ(textOf(log[1], "rightname"), "我");
    EXPECT_EQ(textOf(log[1], "rightcontent"), "来了");
    EXPECT_FALSE(activeIn(log[1], "leftname"));
    // The layout needs a frame to place the added row before positions are compared.
    frame();
    // The rows are stacked: the newer one lies below.
    EXPECT_GT(log[0]->getComponent<platform::RectTransform>()->anchoredPosition.y,
              log[1]->getComponent<platform::RectTransform>()->anchoredPosition.y);

    // A new team takes the team's lines with it; other channels' lines stay.
    ByteStreamBuff world;
    // The sender 99 has no entry among the battle players. The line names its sender itself, after
    // channel 1, and that name is the one the log keeps.
    world.Write_Int(99);
    world.Write_UTF8String("世界好");
    world.Write_Int(1);
    world.Write_UTF8String("远方");
    deliver(eProtocal::chat, world.ToArray());
    // The list holds three lines here, two of the team and one of the world channel; only the
    // latter is left.
    ChatManager::Instance()->ClearTeamLines();
    ASSERT_EQ(ChatManager::Instance()->list_chatBar.size(), 1u);
    EXPECT_EQ(ChatManager::Instance()->list_chatBar[0].name, "远方");
}

TEST_F(SocialTest, SendingChecksTheTextAndTheChannel) {
    LobbySceneCamera::ShowScreen(lobby->layer_talk.get());
    frame();
    const std::string input = talk + "input";
    // Out of a team the screen opens on the world channel.
    EXPECT_EQ(UiDriver::text(talk + "channelName"), "世界");
    ASSERT_TRUE(UiDriver::click(talk + "send"));
    EXPECT_EQ(takeDialog(), std::optional<std::string>("未输入内容。"));
    // Thirty characters, 90 bytes in UTF-8, are the longest line accepted; again the limit counts
    // characters.
    const std::string thirty = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    ASSERT_TRUE(UiDriver::type(input, thirty + "一"));
    ASSERT_TRUE(UiDriver::click(talk + "send"));
    EXPECT_EQ(takeDialog(), std::optional<std::string>("字数超过限制。"));
    EXPECT_TRUE(sent.empty());
    // A refused text stays in the field and typing appends, so the 31 characters must be removed
    // before the thirty are typed.
    platform::UiDriver::find(input)->getComponent<platform::InputField>()->setText("");
    ASSERT_TRUE(UiDriver::type(input, thirty));
    ASSERT_TRUE(UiDriver::click(talk + "send"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, static_cast<int>(eProtocal::chat));
    EXPECT_EQ(sent[0].second, social::ChatBody(thirty, ChatChannel::world, ""));
    // Only a line that was sent empties the input.
    EXPECT_EQ(UiDriver::text(input), "");

    // The team channel out of a team: the text 10027, nothing sent.
    ASSERT_TRUE(UiDriver::click(talk + "channels/btn_team"));
    ASSERT_TRUE(UiDriver::type(input, "冲"));
    ASSERT_TRUE(UiDriver::click(talk + "send"));
    EXPECT_EQ(takeDialog(), LocalizationManager::GetMyLocalText(10027));
    EXPECT_EQ(sent.size(), 1u);
    // A private line names its target.
    ASSERT_TRUE(UiDriver::click(talk + "channels/btn_whisper"));
    ASSERT_TRUE(UiDriver::type(talk + "target", "听者"));
    ASSERT_TRUE(UiDriver::click(talk + "send"));
    ASSERT_EQ(sent.size(), 2u);
    // The text was typed for the refused team line. The refusal left it in the input, so it goes
    // out here without being typed again.
    EXPECT_EQ(sent[1].second, social::ChatBody("冲", ChatChannel::whisper, "听者"));
}

TEST_F(SocialTest, BadChatRepliesAreRefused) {
    platform::LogCapture log;
    ByteStreamBuff badChannel;
    badChannel.Write_Int(7);
    badChannel.Write_UTF8String("hi");
    // 9 is not a channel, although the rest of the body is well formed.
    badChannel.Write_Int(9);
    badChannel.Write_UTF8String("x");
    deliver(eProtocal::chat, badChannel.ToArray());
    // 400 characters are far beyond what the input lets a player send, so a received line of that
    // length is refused too.
    deliver(eProtocal::chat, chatLine(7, std::string(400, 'a')));
    // The sender's UID is there but the phrase's index is missing.
    deliver(eProtocal::rapidChat, ints({7}));
    // A refused reply leaves no half-read line in the list.
    EXPECT_TRUE(ChatManager::Instance()->list_chatBar.empty());
    EXPECT_TRUE(log.contains("reply chat refused"));
    EXPECT_TRUE(log.contains("reply rapidChat refused"));
}
