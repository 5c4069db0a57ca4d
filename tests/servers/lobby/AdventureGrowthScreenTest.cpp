// The hero level-up and equipment upgrade screens from their templates against the lobby server
// process: the picker rows, recruiting and raising stars with stored pieces, the level box and its
// limits, the way to the piece draw, and replies that arrive while the screen is closed or that do
// not fit.
#include "MetaServerFixture.h"

#include "battle_ui/panels/RoguelikeSelect.h"

#include "framework/core/UiFixture.h"
#include "framework/net/LoopbackPeer.h"

#include "framework/data/HeroStrength.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/MessageCenter.h"
#include "lobby/Layer_HeroLevelUp.h"
#include "lobby/Layer_UpEquipment.h"
#include "lobby/LobbySceneCamera.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "startup/ProfileChain.h"

using namespace platform;

// Drives both screens by clicks and direct row presses and compares three places: the screen's
// texts, the client's records in HeroStrength and PlayerInfo, and the server's database. A request
// leaves through the lobby sender over the raw client. Its reply is taken from the connection
// inside pump, queued in MessageCenter, dispatched and followed by a frame. The tests that use
// stored pieces insert them by SQL first, then call sync, then open the screen. The test of
// unfitting replies skips the server and puts hand-made bodies into the same queue.
template <class L>
L* layerOf(const std::string& path) {
    return UiDriver::find(path)->getComponent<L>();
}

class AdventureGrowthScreenTest : public UiTestWithPrefabs {
protected:
    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        ASSERT_TRUE(loadBundle("res/texts"));
        ASSERT_TRUE(loadBundle("res/textures"));
        HeroStrength::Instance()->LoadLvReq();
        // Wraps the normal handler so that the records are filled first and the count rises
        // afterwards; sync waits on that count.
        MessageCenter::Instance()->addObsever(eProtocal::adventure_info, Callback_NetMessage_Handle("test adventure state", [this](const Bytes& b) {
                                                  profilechain::CallBack_adventure_info(b);
                                                  ++states;
                                              }));
        camera = SceneObject::create("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<Camera>();
        lobbyCamera = camera->addComponent<LobbySceneCamera>();
        // A plain widget takes the place of the piece draw screen. It starts hidden, so finding it
        // active later proves that the dialog's confirm button opened it.
        rollPiece = widget(canvas, "Layer_RollPiece", {0, 0}, {10, 10});
        rollPiece->setActive(false);
        lobbyCamera->layer_rollPiece = Ref<SceneObject>(rollPiece);
        ASSERT_TRUE(client.connected);
        uid = lobby.login(client, "13500000001");
        ASSERT_NE(uid, 0);
        // Begins with a space and ends after the uid, so it can be appended to a statement and
        // extended with further AND conditions.
        who = " WHERE uid = " + std::to_string(uid);
        // Routes the screens' requests over the connection that has just logged in, so the server
        // applies them to this uid.
        SetLobbySender([this](int id, const std::vector<std::uint8_t>& body) { client.send(DataToBytes(static_cast<eProtocal>(id), body)); });
    }
    void TearDown() override {
        // The sender captures this fixture and its client, so it is removed before they go away.
        SetLobbySender({});
        UiTestWithPrefabs::TearDown();
    }
    bool pump(const std::function<bool()>& done) {
        // Each round takes frames until none arrives within 2 ms, dispatches them together and
        // then runs one frame, so the condition is next tested against a screen that has seen the
        // replies.
        return pumpUntil(done, [this] {
            while (auto f = client.next(std::chrono::milliseconds(2))) MessageCenter::Instance()->Queue()->Push(f->_protocallType, f->_data);
            MessageCenter::Instance()->DispatchMessages();
            frame();
        });
    }
    // The client's records made the server's, as after a login.
    void sync() {
        // Remembered before sending, so a state dispatched earlier cannot satisfy the wait.
        const int before = states;
        SendToLobby(static_cast<int>(eProtocal::adventure_info));
        ASSERT_TRUE(pump([&] { return states > before; }));
    }
    SceneObject* open(const char* name) {
        SceneObject* s = AssetBundleLoader::Instance()->GetPrefab(name, &canvas->transform(), false);
        // EXPECT rather than ASSERT, because a gtest ASSERT can only return from a void function.
        EXPECT_NE(s, nullptr);
        frame();
        return s;
    }
    // The rows under a list, in order, with their row component.
    template <class Row>
    std::vector<Row*> rows(const std::string& content) {
        std::vector<Row*> out;
        Transform& t = UiDriver::find(content)->transform();
        // Child order is display order, which the checks on the first row rely on. Children
        // without a Row component are passed over, and so are rows already marked for destruction,
        // which would otherwise be counted along with their replacements after a refill.
        for (std::size_t i = 0; i < t.childCount(); ++i)
            if (auto* r = t.child(i)->sceneObject().getComponent<Row>(); r && !t.child(i)->sceneObject().isBeingDestroyed())
                out.push_back(r);
        return out;
    }
    // The pointer to member names the field to compare, so one helper serves heroes and equipment.
    // It presses the first match through its button's onClick, without needing a path to the row.
    template <class Row, class Key>
    void clickRow(const std::string& content, Key key, Key Row::*field) {
        for (Row* r : rows<Row>(content))
            if (r->*field == key) {
                r->template getComponent<Button>()->onClick.invoke();
                return;
            }
        ADD_FAILURE() << "no row";
    }
    // Hides the box after checking it, so the next call passes only if a new message has shown it
    // again. A failed ASSERT leaves this helper but not the calling test.
    void expectOneButton(const std::string& text) {
        ASSERT_TRUE(UiDriver::isActive("Canvas/MessageBoxOneButton")) << text;
        EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), text);
        UiDriver::find("Canvas/MessageBoxOneButton")->setActive(false);
    }
    // The text is dereferenced unchecked, so the screen must already be open. Both screens have
    // the button at the same path.
    std::string label(const std::string& screen) { return *UiDriver::text(screen + "/panel/btn_star/Text"); }

    // Declared before the client, which needs its port to connect; destruction runs in reverse, so
    // the connection closes before the server.
    MetaLobby lobby;
    lobbytest::RawClient client{lobby.port()};
    LogCapture capture;
    int uid = 0, states = 0;
    std::string who;
    SceneObject *camera = nullptr, *rollPiece = nullptr;
    LobbySceneCamera* lobbyCamera = nullptr;
};

TEST_F(AdventureGrowthScreenTest, HeroesAreRecruitedStarredAndLevelledByTheServer) {
    lobby.sql("INSERT INTO meta_pieces (uid, kind, name, count) VALUES (" + std::to_string(uid) + ", 'hero', 'Spear', 12)");
    lobby.sql("UPDATE profiles SET stone = 500" + who);
    sync();
    // Both sides start from 500, so the 220 left after the upgrade can be checked in PlayerInfo
    // and in the profile row.
    PlayerInfo::Instance()->stone = 500;
    const std::string screen = "Canvas/Layer_HeroLevelUp", list = screen + "/sv_hero/content";
    open("Layer_HeroLevelUp");
    HeroStrength& hs = *HeroStrength::Instance();
    // The enum value is the index into the star, level and piece arrays.
    const auto spear = static_cast<std::size_t>(UnitName::Spear);

    // Nobody is recruited: fifteen rows, SwordMaster shown, recruiting needs 10 pieces.
    ASSERT_EQ(rows<Button_AD_Hero>(list).size(), 15u);
    EXPECT_EQ(label(screen), "招募");
    EXPECT_FALSE(UiDriver::isActive(screen + "/panel/bar_lvUp"));
    EXPECT_EQ(UiDriver::text(screen + "/panel/txt_piece"), "碎片0/10");
    clickRow<Button_AD_Hero>(list, UnitName::Spear, &Button_AD_Hero::hero);
    frame();
    EXPECT_EQ(UiDriver::text(screen + "/panel/txt_piece"), "碎片12/10");

    ASSERT_TRUE(UiDriver::click(screen + "/panel/btn_star"));
    // The click only sends the request; the star appears once the reply is dispatched. The 10
    // pieces come off the 12 held, leaving 2.
    ASSERT_TRUE(pump([&] { return hs.arr_hero_stars[spear] == 1; }));
    EXPECT_EQ(hs.arr_hero_pieces[spear], 2);
    EXPECT_EQ(label(screen), "升星");
    EXPECT_TRUE(UiDriver::isActive(screen + "/panel/bar_lvUp"));
    EXPECT_EQ(rows<Button_AD_Hero>(list).front()->hero, UnitName::Spear) << "recruited heroes come first";
    EXPECT_EQ(lobby.value("SELECT stars FROM hero_growth" + who + " AND name = 'Spear'"), 1);

    // Two of thirty pieces: the way to the piece draw.
    ASSERT_TRUE(UiDriver::click(screen + "/panel/btn_star"));
    ASSERT_TRUE(UiDriver::isActive("Canvas/MessageBoxTwoButton"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "碎片不足，前往获取。");
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/confirm/Text"), "前往");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    EXPECT_TRUE(rollPiece->isActive());

    // Level 1 to 5 costs 280 of the 500 stones; the box closes with the reply.
    ASSERT_TRUE(UiDriver::click(screen + "/panel/bar_lvUp/btn_lv"));
    EXPECT_TRUE(UiDriver::isActive(screen + "/layer_upLv"));
    EXPECT_EQ(UiDriver::text(screen + "/layer_upLv/panel/txt_curLv"), "等级1");
    EXPECT_EQ(UiDriver::text(screen + "/layer_upLv/panel/txt_nextLv"), "等级2");
    EXPECT_EQ(UiDriver::text(screen + "/layer_upLv/panel/txt_upCost"), "40");
    // The box opens with one level chosen, so three presses make four: 1 + 4 = 5. The costs fit
    // steps of 40, 60, 80 and 100, which add up to 280, with 120 as the next step shown at level
    // 5.
    ASSERT_TRUE(UiDriver::click(screen + "/layer_upLv/panel/btn_add1"));
    ASSERT_TRUE(UiDriver::click(screen + "/layer_upLv/panel/btn_add1"));
    ASSERT_TRUE(UiDriver::click(screen + "/layer_upLv/panel/btn_add1"));
    EXPECT_EQ(UiDriver::text(screen + "/layer_upLv/panel/txt_nextLv"), "等级5");
    EXPECT_EQ(UiDriver::text(screen + "/layer_upLv/panel/txt_upCost"), "280");
    // Green tells the two colours apart: 1 in white, 0 in red.
    EXPECT_EQ(UiDriver::color(screen + "/layer_upLv/panel/txt_upCost")->g, 1.0f) << "affordable: white";
    ASSERT_TRUE(UiDriver::click(screen + "/layer_upLv/panel/btn_submitAdd"));
    ASSERT_TRUE(pump([&] { return hs.arr_hero_lv[spear] == 5; }));
    EXPECT_EQ(PlayerInfo::Instance()->stone, 220);
    EXPECT_EQ(lobby.value("SELECT stone FROM profiles" + who), 220);
    EXPECT_FALSE(UiDriver::isActive(screen + "/layer_upLv"));
    EXPECT_EQ(UiDriver::text(screen + "/panel/txt_lv"), "等级5");
    EXPECT_EQ(UiDriver::text(screen + "/panel/bar_lvUp/txt_lvReq"), "120");

    // Too dear: red, and the dialog instead of a request.
    ASSERT_TRUE(UiDriver::click(screen + "/panel/bar_lvUp/btn_lv"));
    ASSERT_TRUE(UiDriver::click(screen + "/layer_upLv/panel/btn_add5"));
    EXPECT_EQ(UiDriver::color(screen + "/layer_upLv/panel/txt_upCost")->g, 0.0f);
    ASSERT_TRUE(UiDriver::click(screen + "/layer_upLv/panel/btn_submitAdd"));
    expectOneButton("资源不足，无法升级。");

    // The refusal leaves the level box open, so it is closed by its own button.
    ASSERT_TRUE(UiDriver::click(screen + "/layer_upLv/panel/btn_back_layer_upLv"));
    EXPECT_FALSE(UiDriver::isActive(screen + "/layer_upLv"));

    // Near the top: +10 at 48 gives 2 levels, -10 then 1; at 50 nothing is left to buy.
    hs.arr_hero_lv[spear] = 48;
    ASSERT_TRUE(UiDriver::click(screen + "/panel/bar_lvUp/btn_lv"));
    // One level is already chosen, so +10 asks for 11 and is cut to 50 - 48 = 2.
    ASSERT_TRUE(UiDriver::click(screen + "/layer_upLv/panel/btn_add10"));
    EXPECT_EQ(UiDriver::text(screen + "/layer_upLv/panel/txt_nextLv"), "等级50");
    EXPECT_EQ(layerOf<Layer_HeroLevelUp>(screen)->addLv, 2);
    // 2 - 10 would be -8; the choice stops at 1 while a level can still be bought.
    ASSERT_TRUE(UiDriver::click(screen + "/layer_upLv/panel/btn_minus10"));
    EXPECT_EQ(layerOf<Layer_HeroLevelUp>(screen)->addLv, 1);
    ASSERT_TRUE(UiDriver::click(screen + "/layer_upLv/panel/btn_back_layer_upLv"));
    // Changes the client's record only; the server still holds level 5. No request is needed here,
    // since the screen itself answers at the top level.
    hs.arr_hero_lv[spear] = 50;
    ASSERT_TRUE(UiDriver::click(screen + "/panel/bar_lvUp/btn_lv"));
    EXPECT_EQ(UiDriver::text(screen + "/layer_upLv/panel/txt_curLv"), "等级50");
    EXPECT_EQ(UiDriver::text(screen + "/layer_upLv/panel/txt_nextLv"), "等级50");
    EXPECT_EQ(UiDriver::text(screen + "/layer_upLv/panel/txt_upCost"), "0");
    ASSERT_TRUE(UiDriver::click(screen + "/layer_upLv/panel/btn_submitAdd"));
    expectOneButton("已达到最高等级。");
    ASSERT_TRUE(UiDriver::click(screen + "/layer_upLv/panel/btn_back_layer_upLv"));

    // Five stars: the top, whatever the pieces.
    hs.arr_hero_stars[spear] = 5;
    hs.arr_hero_pieces[spear] = 400;
    // Writing to the arrays does not go through the screen, so the row is pressed again to show
    // the new values. At five stars the needed count reads 0.
    clickRow<Button_AD_Hero>(list, UnitName::Spear, &Button_AD_Hero::hero);
    frame();
    EXPECT_EQ(UiDriver::text(screen + "/panel/txt_piece"), "碎片400/0");
    ASSERT_TRUE(UiDriver::click(screen + "/panel/btn_star"));
    expectOneButton("已达到最高等级。");
}

TEST_F(AdventureGrowthScreenTest, RepliesThatDoNotFitOrComeWhileClosedChangeNothing) {
    open("Layer_HeroLevelUp");
    HeroStrength& hs = *HeroStrength::Instance();
    // Index 0 is SwordMaster. Five stars is the top, and level 45 leaves room for exactly five
    // more levels.
    hs.arr_hero_stars[0] = 5;
    hs.arr_hero_lv[0] = 45;
    // Queues and dispatches in one call, so the records can be checked on the next line without
    // pumping.
    const auto deliver = [](eProtocal id, const ByteStreamBuff& b) {
        MessageCenter::Instance()->Queue()->Push(id, b.ToArray());
        MessageCenter::Instance()->DispatchMessages();
    };
    struct Case { const char* name; int n; };
    // Six levels would give 45 + 6 = 51, past the limit of 50; zero and -2 are no raise; the last
    // two names belong to no hero.
    for (const Case& c : {Case{"SwordMaster", 6}, Case{"SwordMaster", 0}, Case{"SwordMaster", -2}, Case{"Nobody", 1}, Case{"count", 1}}) {
        ByteStreamBuff b;
        b.Write_UTF8String(c.name);
        b.Write_Int(c.n);
        deliver(eProtocal::upHeroLv, b);
        EXPECT_EQ(hs.arr_hero_lv[0], 45) << c.name << " " << c.n;
    }
    // A star reply carries just the name, with no count, because it stands for one star.
    ByteStreamBuff sixth;
    sixth.Write_UTF8String("SwordMaster");
    deliver(eProtocal::upHeroStar, sixth);
    EXPECT_EQ(hs.arr_hero_stars[0], 5) << "no sixth star";
    deliver(eProtocal::upHeroStar, ByteStreamBuff());  // an empty body
    EXPECT_EQ(hs.arr_hero_stars[0], 5);

    // Closed, the screen no longer takes replies.
    UiDriver::find("Canvas/Layer_HeroLevelUp")->setActive(false);
    // One level would fit, as 45 + 1 = 46, so only the closed screen can explain the unchanged
    // level.
    ByteStreamBuff one;
    one.Write_UTF8String("SwordMaster");
    one.Write_Int(1);
    deliver(eProtocal::upHeroLv, one);
    EXPECT_EQ(hs.arr_hero_lv[0], 45);
    EXPECT_TRUE(capture.contains("upHeroLv")) << "the refusals are logged";
}

TEST_F(AdventureGrowthScreenTest, EquipmentIsObtainedAndListedWithQualityOwnerAndColour) {
    // Exactly the 10 pieces that obtaining costs, so none are left afterwards.
    lobby.sql("INSERT INTO meta_pieces (uid, kind, name, count) VALUES (" + std::to_string(uid) + ", 'equipment', 'sword2', 10)");
    sync();
    const std::string screen = "Canvas/Layer_UpEquipment", list = screen + "/sv_ad_equip/content";
    open("Layer_UpEquipment");
    HeroStrength& hs = *HeroStrength::Instance();
    const auto sword2 = static_cast<std::size_t>(Equipment::sword2);
    ASSERT_EQ(rows<Button_AD_Equipment>(list).size(), 50u);
    EXPECT_EQ(label(screen), "获得");
    // The item shown at first is not sword2, hence 0 pieces until its row is pressed.
    EXPECT_EQ(UiDriver::text(screen + "/panel/txt_piece"), "碎片0/10");
    EXPECT_EQ(UiDriver::spriteName(screen + "/panel/img_selectEquip"), "moba_dagger1");

    clickRow<Button_AD_Equipment>(list, Equipment::sword2, &Button_AD_Equipment::equip);
    ASSERT_TRUE(UiDriver::click(screen + "/panel/btn_star"));
    ASSERT_TRUE(pump([&] { return hs.arr_equipment_stars[sword2] == 1; }));
    EXPECT_EQ(hs.arr_equipment_pieces[sword2], 0);
    EXPECT_EQ(label(screen), "升星");

    // The obtained item leads the list; tier 2 reads "A"; three stars colour the row c3; a carried
    // item shows its carrier.
    hs.arr_equipment_stars[sword2] = 3;
    hs.ChangeOwner(Equipment::sword2, UnitName::Boxer);
    // Stars and owner were changed directly in the records, so the list has to be refilled to show
    // them.
    layerOf<Layer_UpEquipment>(screen)->sv_ad_equip->RefreshContent();
    // Collected after the refill, since row pointers taken earlier could belong to rows that have
    // been replaced.
    const std::vector<Button_AD_Equipment*> r = rows<Button_AD_Equipment>(list);
    ASSERT_EQ(r.front()->equip, Equipment::sword2);
    EXPECT_EQ(r.front()->txt_quality->text(), "A");
    EXPECT_EQ(r.front()->getComponent<Image>()->color, *AD_Quality_Color::At(3));
    EXPECT_TRUE(r.front()->root_owner->isActive());
    // One child under the owner root stands for the single carrier.
    EXPECT_EQ(r.front()->root_owner->transform().childCount(), 1u);
    EXPECT_FALSE(r[1]->root_owner->isActive()) << "an item nobody carries";
    EXPECT_EQ(r[1]->txt_NotObtained->sceneObject().isActive(), true);
}
