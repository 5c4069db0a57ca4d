// The club rows from their templates: a member row's invitation goes to the team outside a room and
// to the room inside one, with the member's id.
#include "framework/core/UiFixture.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/data/LobbySend.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/eProtocal.h"
#include "lobby/Layer_Club.h"

#include <utility>
#include <vector>

using namespace platform;

class ClubRowsTest : public UiTestWithPrefabs {
protected:
    void TearDown() override {
        // The sender set by the test refers to a local vector of the test body, so it has to be
        // replaced before anything else can send through it.
        SetLobbySender({});
        UiTestWithPrefabs::TearDown();
    }
};

TEST_F(ClubRowsTest, AnInvitationGoesToTheTeamOrToTheRoomWithTheMembersId) {
    std::vector<std::pair<int, Bytes>> sent;
    // Records what would go to the server, as message id and body, so the test needs no
    // connection.
    SetLobbySender([&](int id, const std::vector<std::uint8_t>& body) { sent.emplace_back(id, body); });
    SceneObject* o = AssetBundleLoader::Instance()->GetPrefabPosZero("Button_ClubMember", &canvas->transform());
    ASSERT_NE(o, nullptr);
    auto* row = o->getComponent<Button_ClubMember>();
    ASSERT_NE(row, nullptr);
    row->SetBar(2, {10042, "小美", true, 900});
    row->SetLeader(false);
    EXPECT_EQ(row->number->text(), "2");
    EXPECT_EQ(row->playername->text(), "小美");
    EXPECT_EQ(row->ranking->text(), "900");
    // The row hides its `online` object for a member whose online flag is true, as it is in the
    // SetBar call above.
    EXPECT_FALSE(row->online->sceneObject().isActive());
    EXPECT_FALSE(row->Leader->sceneObject().isActive());

    // Both -1 and 0 count as being outside a room and lead to the team invitation. A positive
    // number, here 7, leads to the room invitation.
    const std::pair<int, eProtocal> cases[] = {{-1, eProtocal::inviteFriend}, {0, eProtocal::inviteFriend},
                                               {7, eProtocal::inviteToRoom}};
    for (const auto& [roomNum, id] : cases) {
        BattlePlayersInfo::Instance()->roomNum = roomNum;
        // Emptied for each case, so that the size check below counts the sends of this one click.
        sent.clear();
        row->invite->onClick.invoke();
        ASSERT_EQ(sent.size(), 1u) << roomNum;
        EXPECT_EQ(sent[0].first, static_cast<int>(id)) << roomNum;
        ByteStreamBuff body(sent[0].second);
        EXPECT_EQ(body.Read_Int(), 10042);
        // The body is the member's id and nothing more. The room number is not sent with it.
        EXPECT_EQ(body.Remaining(), 0u);
    }
}
