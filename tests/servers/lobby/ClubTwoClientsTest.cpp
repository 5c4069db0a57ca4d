// Two game clients, each in its own game world, on one lobby server process: a club founded on one
// is listed on the other, joined there, and both then see it with both members; a line said on the
// club channel of the chat screen reaches the other member; the member invited from its row;
// dissolved while the member's screen is hidden, it is gone from that screen when shown again.
#include "ClubClient.h"

#include "lobby/ChatManager.h"
#include "platform/core/Log.h"

using namespace platform;

namespace {

std::vector<std::string> memberNames(ClubClient& c) {
    return c.In([&] {
        std::vector<std::string> names;
        for (SceneObject* row : c.Rows("layer_club_info/list/content"))
            names.push_back(row->getComponent<Button_ClubMember>()->playername->text());
        return names;
    });
}

}  // namespace

TEST(ClubLobbyTwoClientsTest, AClubCreatedAndJoinedIsSeenByBoth) {
    LogCapture quiet{true};
    ClubServer server;
    for (const auto& [account, coins, name] :
         {std::tuple{"13500000001", 1000, "阿强"}, std::tuple{"13500000002", 0, "小美"}}) {
        ClubServer::Player p = server.login(account);
        server.setProfile(p.uid, coins, name);
    }
    ClubClient founder(server, "13500000001");
    ClubClient joiner(server, "13500000002");

    founder.Open();
    ASSERT_TRUE(founder.Pump([&] { return founder.Active("layer_find"); }));
    ASSERT_TRUE(founder.Click("btn_create"));
    founder.Type("layer_club_create/clubname", "星火战队");
    founder.Type("layer_club_create/clubinfo", "周末一起打");
    ASSERT_TRUE(founder.Click("layer_club_create/btn_confirm"));
    founder.Confirm("是否创建战队？", "确定");
    ASSERT_TRUE(founder.Pump([&] { return founder.Text("layer_club_info/cname") == "星火战队"; }));
    const int cid = founder.In([] { return PlayerInfo::Instance()->cid; });
    EXPECT_GT(cid, 0);
    EXPECT_EQ(memberNames(founder), (std::vector<std::string>{"阿强"}));

    // The other client finds it among the recommended clubs and joins it.
    joiner.Open();
    ASSERT_TRUE(joiner.Pump([&] { return joiner.Rows("layer_find/list/Content").size() == 1; }));
    joiner.In([&] { joiner.Rows("layer_find/list/Content")[0]->getComponent<Button>()->onClick.invoke(); });
    EXPECT_EQ(joiner.Text("layer_find/detail/clubName"), "星火战队");
    EXPECT_EQ(joiner.Text("layer_find/detail/clubInfo"), "周末一起打");
    ASSERT_TRUE(joiner.Click("layer_find/detail/btn_enter"));
    joiner.Confirm("要加入该战队吗？", "加入");
    ASSERT_TRUE(joiner.Pump([&] { return memberNames(joiner).size() == 2; }));
    EXPECT_EQ(joiner.In([] { return PlayerInfo::Instance()->cid; }), cid);
    EXPECT_EQ(memberNames(joiner), (std::vector<std::string>{"阿强", "小美"}));
    EXPECT_TRUE(joiner.Active("layer_club_info/leave"));

    // The founder's screen, shown again, asks for the club and sees the new member.
    founder.In([&] { founder.lobby->layer_Club->setActive(false); });
    founder.Open();
    ASSERT_TRUE(founder.Pump([&] { return memberNames(founder).size() == 2; }));
    EXPECT_EQ(memberNames(founder), (std::vector<std::string>{"阿强", "小美"}));
    EXPECT_EQ(founder.Text("layer_club_info/cname"), "星火战队");
    founder.In([&] {
        const auto rows = founder.Rows("layer_club_info/list/content");
        EXPECT_TRUE(rows[0]->getComponent<Button_ClubMember>()->Leader->sceneObject().isActive());
        EXPECT_FALSE(rows[1]->getComponent<Button_ClubMember>()->Leader->sceneObject().isActive());
    });

    // Chatted in: the member says a line on the club channel; the founder's chat has it, from the
    // member, on that channel.
    const std::string talk = "Canvas/Layer_Talk/";
    joiner.In([&] {
        LobbySceneCamera::ShowScreen(joiner.lobby->layer_talk.get());
        platform::Engine::step(0.016f);
        ASSERT_TRUE(UiDriver::click(talk + "channels/btn_club"));
        ASSERT_TRUE(UiDriver::type(talk + "input", "今晚八点集合"));
        ASSERT_TRUE(UiDriver::click(talk + "send"));
    });
    ASSERT_TRUE(founder.Pump([&] { return founder.In([] { return !ChatManager::Instance()->list_chatBar.empty(); }); }))
        << "the club line never reached the founder";
    founder.In([&] {
        const ChatBar& line = ChatManager::Instance()->list_chatBar.back();
        EXPECT_EQ(line.name, "小美");
        EXPECT_EQ(line.content, "今晚八点集合");
        EXPECT_EQ(line.channel, ChatChannel::club);
    });

    // The founder invites the member from its row to a team (not itself: its own row has no invitation).
    founder.In([&] {
        const auto rows = founder.Rows("layer_club_info/list/content");
        EXPECT_FALSE(rows[0]->getComponent<Button_ClubMember>()->invite->sceneObject().isActive());
        rows[1]->getComponent<Button_ClubMember>()->invite->onClick.invoke();
    });
    ASSERT_TRUE(joiner.Pump([&] { return std::ranges::count(joiner.received, eProtocal::inviteFriend) == 1; }))
        << "the member is invited";

    // The founder dissolves it while the member's screen is hidden; shown again, that screen asks
    // for the club it remembers, hears it has none, and shows the list.
    joiner.In([&] { joiner.lobby->layer_Club->setActive(false); });
    ASSERT_TRUE(founder.Click("layer_club_info/leave"));
    founder.Confirm("要解散该战队吗？", "解散");
    ASSERT_TRUE(founder.Pump([&] { return founder.In([] { return PlayerInfo::Instance()->cid; }) == 0; }));
    joiner.received.clear();
    ASSERT_TRUE(joiner.Pump([&] { return std::ranges::count(joiner.received, eProtocal::leaveClub) == 1; }))
        << "the member is told";
    EXPECT_EQ(joiner.In([] { return PlayerInfo::Instance()->cid; }), cid) << "unheard while the screen is hidden";
    joiner.Open();
    ASSERT_TRUE(joiner.Pump(
        [&] { return joiner.In([] { return PlayerInfo::Instance()->cid; }) == 0 && joiner.Active("layer_find"); }));
    joiner.ExpectShown({{"layer_club_info", false}, {"btn_create", true}, {"btn_mine", false}});
}
