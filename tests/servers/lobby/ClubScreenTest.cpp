// The club screen from its template, opened from the lobby driver, against the lobby server on
// loopback: the recommended list and its selection, the search by name, founding with its checks
// (and the masking of sensitive words in its fields), the own club's page, joining, a full club,
// leaving and dissolving.
#include "ClubClient.h"

#include "platform/core/Log.h"

using namespace platform;

namespace {

// Founds club `name` with a player of its own, who is left in it; the player's id.
int foundClub(ClubServer& server, const std::string& account, const std::string& name, int rank = 0) {
    ClubServer::Player p = server.login(account);
    server.setProfile(p.uid, 1000, "队长" + account.substr(account.size() - 2), rank);
    ByteStreamBuff body;
    body.Write_UTF8String(name);
    body.Write_UTF8String(name + "的简介");
    p.client->send(DataToBytes(eProtocal::createClub, body.ToArray()));
    const auto reply = p.client->next();
    EXPECT_TRUE(reply && reply->_protocallType == eProtocal::createClub) << name;
    return p.uid;
}

// An account logged in once so that its profile exists, with `coins`.
void prepare(ClubServer& server, const std::string& account, int coins, const std::string& name) {
    ClubServer::Player p = server.login(account);
    server.setProfile(p.uid, coins, name);
}

Color colorOf(SceneObject* row) { return row->getComponent<Image>()->color; }

}  // namespace

class ClubLobbyScreenTest : public ::testing::Test {
protected:
    LogCapture capture{true};
};

TEST_F(ClubLobbyScreenTest, WithoutAClubTheListSelectionSearchAndFoundingWithItsChecks) {
    ClubServer server;
    const int thunderLeader = foundClub(server, "13600000001", "雷霆战队", 500);
    foundClub(server, "13600000002", "闪电", 100);
    prepare(server, "13600000009", 999, "新人");
    ClubClient me(server, "13600000009");
    ASSERT_EQ(me.In([] { return PlayerInfo::Instance()->coin; }), 999);

    me.Open();
    ASSERT_TRUE(me.Pump([&] { return me.Rows("layer_find/list/Content").size() == 2; })) << "no recommended list";
    me.ExpectShown({{"layer_find", true},
                    {"layer_club_info", false},
                    {"layer_club_create", false},
                    {"btn_mine", false},
                    {"btn_find", true},
                    {"btn_create", true}});
    const auto rows = me.Rows("layer_find/list/Content");
    me.In([&] {
        auto* top = rows[0]->getComponent<Button_ClubBar>();
        EXPECT_EQ(top->clubName->text(), "雷霆战队");  // more points first
        EXPECT_EQ(top->csize->text(), "1人");
        EXPECT_EQ(top->cpoint->text(), "500");
        EXPECT_EQ(ClubManager::Instance()->dic_cid_RecommendClub.size(), 2u);
    });

    // Selecting tints the row and untints the other one.
    for (std::size_t pick : {1u, 0u}) {
        me.In([&] { rows[pick]->getComponent<Button>()->onClick.invoke(); });
        const Color lit = colorOf(rows[pick]), other = colorOf(rows[1 - pick]);
        EXPECT_FLOAT_EQ(lit.g, 0.3f);
        EXPECT_FLOAT_EQ(lit.b, 0.5f);
        EXPECT_FLOAT_EQ(lit.a, 0.5f);
        EXPECT_FLOAT_EQ(other.b, 0.0f);
        EXPECT_FLOAT_EQ(other.a, 0.5f);
    }
    EXPECT_EQ(me.Text("layer_find/detail/clubName"), "雷霆战队");
    EXPECT_EQ(me.Text("layer_find/detail/clubInfo"), "雷霆战队的简介");

    // The search: too long, unknown, found (another club: join, not leave, and a way back).
    me.Type("layer_find/clubname", "一二三四五六七八九十一");
    ASSERT_TRUE(me.Click("layer_find/btn_search"));
    me.ExpectDialog("字数超过限制");
    me.Type("layer_find/clubname", "无此战队");
    ASSERT_TRUE(me.Click("layer_find/btn_search"));
    me.ExpectDialog("没有找到该战队");
    me.Type("layer_find/clubname", "雷霆战队");
    ASSERT_TRUE(me.Click("layer_find/btn_search"));
    ASSERT_TRUE(me.Pump([&] { return me.Active("layer_club_info"); }));
    EXPECT_FALSE(me.Active("layer_find"));
    EXPECT_EQ(me.Text("layer_club_info/cname"), "雷霆战队");
    me.ExpectShown({{"layer_club_info/enter", true}, {"layer_club_info/leave", false}});
    const auto members = me.Rows("layer_club_info/list/content");
    ASSERT_EQ(members.size(), 1u);
    me.In([&] {
        auto* row = members[0]->getComponent<Button_ClubMember>();
        EXPECT_EQ(row->UID, thunderLeader);
        EXPECT_EQ(row->number->text(), "1");
        EXPECT_TRUE(row->Leader->sceneObject().isActive());
        EXPECT_FALSE(row->online->sceneObject().isActive());
    });
    ASSERT_TRUE(me.Click("btn_backToRecommend"));
    me.ExpectShown({{"layer_find", true}, {"layer_club_info", false}});

    // Founding: the client's checks in their order, then the server's refusal of a taken name.
    ASSERT_TRUE(me.Click("btn_create"));
    me.ExpectShown({{"layer_club_create", true}, {"layer_find", false}});
    struct Case {
        std::string name, info, dialog;
    };
    const Case cases[] = {
        {"一二三四五六七八九十一", "", "字数超过限制"},
        {"队名", std::string(51, 'x'), "字数超过限制"},
        {"", "简介", "名称和描述不能为空"},
        {"队名", "", "名称和描述不能为空"},
        {"新的战队", "简介", "金币不足1000"},
    };
    for (const Case& c : cases) {
        me.Type("layer_club_create/clubname", c.name);
        me.Type("layer_club_create/clubinfo", c.info);
        ASSERT_TRUE(me.Click("layer_club_create/btn_confirm"));
        me.ExpectDialog(c.dialog);
    }
    // The founding fields mask a sensitive word once the edit ends.
    me.In([] {
        ClubClient::Frame();  // the page's first frame, as a player's next touch would come after one
        auto* field = UiDriver::find(ClubClient::At("layer_club_create/clubname"))->getComponent<InputField>();
        field->setText("官方战队");
        field->endEdit();
        EXPECT_EQ(field->text(), "**战队");
    });
    // Exactly the price is enough, and leaves nothing once founded.
    server.sql("UPDATE profiles SET coin = 1000 WHERE uid = ?1", {std::to_string(me.uid)});
    me.In([] { PlayerInfo::Instance()->coin = 1000; });
    me.Type("layer_club_create/clubname", "闪电");
    ASSERT_TRUE(me.Click("layer_club_create/btn_confirm"));
    me.Confirm("是否创建战队？", "确定");
    me.ExpectDialog("战队名已被注册");
    EXPECT_EQ(me.In([] { return PlayerInfo::Instance()->coin; }), 1000);

    me.Type("layer_club_create/clubname", "新的战队");
    ASSERT_TRUE(me.Click("layer_club_create/btn_confirm"));
    me.Confirm("是否创建战队？", "确定");
    ASSERT_TRUE(
        me.Pump([&] { return me.Active("layer_club_info") && me.Text("layer_club_info/cname") == "新的战队"; }));
    EXPECT_EQ(me.In([] { return PlayerInfo::Instance()->coin; }), 0);
    EXPECT_EQ(me.In([] { return PlayerInfo::Instance()->cid; }), server.profileClub(me.uid));
    me.ExpectShown({{"layer_club_info/leave", true},
                    {"layer_club_info/enter", false},
                    {"btn_mine", true},
                    {"btn_find", false},
                    {"btn_create", false},
                    {"layer_club_create", false}});

    // The leader is asked to dissolve; afterwards the list is back.
    ASSERT_TRUE(me.Click("layer_club_info/leave"));
    me.Confirm("要解散该战队吗？", "解散");
    ASSERT_TRUE(
        me.Pump([&] { return me.In([] { return PlayerInfo::Instance()->cid; }) == 0 && me.Active("layer_find"); }));
    me.ExpectShown({{"layer_club_info", false}, {"btn_find", true}, {"btn_mine", false}});
    EXPECT_EQ(server.sql("SELECT COUNT(*) FROM clubs"), 2);
    EXPECT_EQ(me.In([&] { return me.Screen()->Info()->club.has_value(); }), false);
}

TEST_F(ClubLobbyScreenTest, JoiningAFullClubTheOwnPageOnReopeningAndLeavingAsAMember) {
    ClubServer server(std::map<std::string, std::string>{{"club.size", "2"}});
    foundClub(server, "13600000011", "雷霆战队");
    foundClub(server, "13600000012", "满员队");
    {
        ClubServer::Player filler = server.login("13600000013");
        const auto cid = server.sql("SELECT cid FROM clubs WHERE name = ?1", {"满员队"});
        ByteStreamBuff body;
        body.Write_Int(static_cast<int>(cid));
        filler.client->send(DataToBytes(eProtocal::enterClub, body.ToArray()));
        ASSERT_TRUE(filler.client->next());
    }
    prepare(server, "13600000019", 0, "路人");
    ClubClient me(server, "13600000019");
    me.Open();
    ASSERT_TRUE(me.Pump([&] { return me.Rows("layer_find/list/Content").size() == 1; }))
        << "the full club is not listed";

    me.Type("layer_find/clubname", "满员队");
    ASSERT_TRUE(me.Click("layer_find/btn_search"));
    ASSERT_TRUE(me.Pump([&] { return me.Text("layer_club_info/cname") == "满员队"; }));
    EXPECT_EQ(me.Rows("layer_club_info/list/content").size(), 2u);
    ASSERT_TRUE(me.Click("layer_club_info/enter"));
    me.Confirm("要加入该战队吗？", "加入");
    me.ExpectDialog("战队人数已满");
    EXPECT_EQ(me.In([] { return PlayerInfo::Instance()->cid; }), 0);

    // Joining the listed club from its row.
    ASSERT_TRUE(me.Click("btn_backToRecommend"));
    me.In([&] { me.Rows("layer_find/list/Content")[0]->getComponent<Button>()->onClick.invoke(); });
    ASSERT_TRUE(me.Click("layer_find/detail/btn_enter"));
    me.Confirm("要加入该战队吗？", "加入");
    ASSERT_TRUE(me.Pump(
        [&] { return me.Active("layer_club_info/leave") && me.Rows("layer_club_info/list/content").size() == 2; }));
    EXPECT_EQ(me.Text("layer_club_info/cname"), "雷霆战队");
    me.ExpectShown({{"btn_mine", true}, {"btn_find", false}});

    // Shown again, the screen opens on the own club and asks for it afresh.
    me.In([&] { me.lobby->layer_Club->setActive(false); });
    me.Open();
    me.ExpectShown({{"layer_club_info", true}, {"btn_mine", true}, {"btn_create", false}});
    ASSERT_TRUE(me.Pump([&] { return me.Rows("layer_club_info/list/content").size() == 2; }));

    // A member is asked to leave, not to dissolve.
    ASSERT_TRUE(me.Click("layer_club_info/leave"));
    me.Confirm("要离开该战队吗？", "离开");
    ASSERT_TRUE(me.Pump([&] { return me.In([] { return PlayerInfo::Instance()->cid; }) == 0; }));
    EXPECT_EQ(server.sql("SELECT COUNT(*) FROM clubs"), 2);
    EXPECT_EQ(server.profileClub(me.uid), 0);
    ASSERT_TRUE(me.Pump([&] { return me.Active("layer_find") && me.Rows("layer_find/list/Content").size() == 1; }));

    // While the screen is hidden its eight handlers are gone.
    me.In([&] {
        me.lobby->layer_Club->setActive(false);
        for (eProtocal id :
             {eProtocal::recommendClub, eProtocal::findClub, eProtocal::findClubNoName, eProtocal::enterClub,
              eProtocal::enterClubFailed, eProtocal::createClub, eProtocal::leaveClub, eProtocal::createClubFailed})
            EXPECT_FALSE(MessageCenter::Instance()->HasObserver(id)) << static_cast<int>(id);
    });
}
