// The meta-game end to end: two players' clients, each in a game world of its own with its own
// connection, on one lobby server process on loopback, driving the mail and draw screens from their
// built templates as a player does. An attachment pays out once, to its owner only, also after a new
// login; the draws spend what the server charges and what they gave is still there when the player
// comes back.
#include "support/LobbyClient.h"
#include "support/PreferencesFolder.h"

#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/GameWorld.h"
#include "framework/data/HeadManager.h"
#include "framework/data/HeroAttributeManager.h"
#include "framework/data/HeroInfoManager.h"
#include "framework/data/HeroStrength.h"
#include "framework/data/LobbySend.h"
#include "framework/data/MailManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/SkinManager.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/NetMessageQueue.h"
#include "framework/net/SocketManager.h"
#include "lobby/Layer_Mail.h"
#include "lobby/Layer_RollSkin.h"
#include "lobby/LobbySceneCamera.h"
#include "platform/core/Camera.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiDriver.h"
#include "startup/ProfileChain.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <type_traits>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// One player's game: its world, a canvas with the built templates, its dispatcher over its own
// queue and its own lobby connection. The game's sends reach the connection of the game that is
// current when they are made.
class PlayerGame {
public:
    PlayerGame(std::uint16_t port, std::string name) : account(std::move(name)) {
        SocketManager::Options options;
        options.port = port;
        options.queue = queue;
        sockets = std::make_unique<SocketManager>(std::move(options));
        sockets->Port = port;
        In([&] {
            files::setStreamingAssetsPath(std::filesystem::path(CLIENT_BINARY_DIR) / "StreamingAssets");
            for (const char* bundle : {"res/prefabs", "res/texts", "res/textures", "font"})
                EXPECT_NE(AssetBundleLoader::Instance()->ParticleSceneLoadBundle(bundle), nullptr) << bundle;
            HeroInfoManager::Instance()->LoadCSV();
            HeroAttributeManager::Instance()->LoadCSV();
            SkinManager::Instance()->LoadCSV();
            HeadManager::Instance()->LoadCSV();
            Application::setScreenSize(1920, 1080);
            Scenes::createScene("MetaRoad");
            canvas = SceneObject::create("Canvas");
            canvas->addComponent<RectTransform>();
            canvas->addComponent<Canvas>();
            canvas->addComponent<CanvasScaler>();
            SceneObject::create("Net")->addComponent<MessageCenter>(queue, sockets.get());
            // The lobby driver on the main camera: the screens refresh through it.
            SceneObject* camera = SceneObject::create("Main Camera");
            camera->setTag("MainCamera");
            camera->addComponent<Camera>();
            camera->addComponent<LobbySceneCamera>();
            MessageCenter& mc = *MessageCenter::Instance();
            // What the login scene and the lobby driver register for the whole login.
            profilechain::RegisterHandlers(mc);
            mc.addObsever(eProtocal::getMail, Callback_NetMessage_Handle("LobbySceneCamera::CallBack_GetMail",
                                                                          &Layer_Mail::CallBack_GetMail));
            mc.addObsever(eProtocal::loginSuccessfulNoName,
                          Callback_NetMessage_Handle("test login", [](const Bytes& body) { ReadLogin(body); }));
        });
        games()[&game.session()] = sockets.get();
    }
    ~PlayerGame() {
        games().erase(&game.session());
        sockets->Close();
        In([&] { game.reset(); });
    }
    PlayerGame(const PlayerGame&) = delete;
    PlayerGame& operator=(const PlayerGame&) = delete;

    // Runs `f` with this game current.
    template <class F>
    std::invoke_result_t<F> In(F&& f) {
        const GameWorld::Scope inGame(game);
        return f();
    }

    // Logs in and runs the profile chain the login scene starts, up to the mail list.
    bool LogIn() {
        return In([&] {
            profilechain::ResetRecords();  // as the login scene does when it is made
            sockets->SetLobbyHost("127.0.0.1");
            sockets->Connect();
            SendToLobby(static_cast<int>(eProtocal::loginRequest), lobbytest::loginBody(account, "pw").ToArray());
            if (!Until([] { return PlayerInfo::Instance()->UID != 0; })) return false;
            profilechain::AskFriendList();
            // The adventure reply, the chain's last, asks for the mail.
            return Until([] { return MailManager::Instance()->isInit; });
        });
    }

    // Frames of this game until `done` holds, for about five seconds of real time at most.
    bool Until(const std::function<bool()>& done) {
        return In([&] {
            for (int i = 0; i < 1000; ++i) {
                if (done()) return true;
                Engine::step(0.016f);
                std::this_thread::sleep_for(5ms);
            }
            return done();
        });
    }

    // Shows one of the screens the lobby driver made from their templates, as its menu button does.
    SceneObject* Open(const std::string& name) {
        return In([&] {
            SceneObject* s = UiDriver::find("Canvas/" + name);
            EXPECT_NE(s, nullptr) << name << ": not made by the lobby driver";
            if (s) s->setActive(true);
            Engine::step(0.016f);
            return s;
        });
    }

    // Waits for the one-button box, reads its message and closes it as the player does.
    std::string Dialog() {
        if (!Until([] { return UiDriver::isActive("Canvas/MessageBoxOneButton"); })) return "(no dialog)";
        return In([] {
            std::string text = UiDriver::text("Canvas/MessageBoxOneButton/bg/message").value_or("");
            UiDriver::click("Canvas/MessageBoxOneButton/bg/confirm");
            Engine::step(0.016f);
            return text;
        });
    }

    void Frames(int n) {
        In([&] {
            for (int i = 0; i < n; ++i) {
                Engine::step(0.016f);
                std::this_thread::sleep_for(5ms);
            }
        });
    }

    bool Click(const std::string& path) {
        return In([&] {
            const bool clicked = UiDriver::click(path);
            Engine::step(0.016f);
            return clicked;
        });
    }

    // Installed once for the test program: the screens' sends go to the current game's connection.
    static void RouteSends() {
        SetLobbySender([](int id, const std::vector<std::uint8_t>& body) {
            const auto found = games().find(&Session::current());
            if (found == games().end()) return log("a lobby send from no player's game");
            found->second->SendMsg(static_cast<eProtocal>(id), std::span<const std::uint8_t>(body));
        });
    }

    std::string account;

private:
    static std::map<Session*, SocketManager*>& games() {
        static std::map<Session*, SocketManager*> all;
        return all;
    }
    // What the test reads of a login reply of a player without a name (all int32 fields): the id,
    // gems, coins, and the tickets, the 13th field.
    static void ReadLogin(const Bytes& body) {
        ByteStreamBuff in(body);
        std::vector<std::int32_t> fields;
        while (in.Remaining() >= 4) fields.push_back(in.Read_Int());
        if (fields.size() < 13) return log("test login: a short reply");
        PlayerInfo& p = *PlayerInfo::Instance();
        p.UID = fields[0];
        p.gem = fields[1];
        p.coin = fields[2];
        p.ticket = fields[12];
    }

    std::shared_ptr<NetMessageQueue> queue = std::make_shared<NetMessageQueue>();
    std::unique_ptr<SocketManager> sockets;  // outlives the game, whose dispatcher points to it
    GameWorld game;
    SceneObject* canvas = nullptr;
};

// The lobby server process with its database file, and an operator's second connection to the file.
class MetaRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerGame::RouteSends();
        lobby = std::make_unique<lobbytest::LobbyProcess>(
            folder.path / "lobby.db",
            std::vector<std::string>{"--hash-workers", "1", "--set", "meta.seed=7", "--set", "mail.welcome.title=见面礼",
                                     "--set", "mail.welcome.reward=GEM", "--set", "mail.welcome.num=500"});
        ASSERT_NE(lobby->port, 0) << "no lobby server";
    }
    void TearDown() override { SetLobbySender({}); }

    std::unique_ptr<PlayerGame> Player(const std::string& account) {
        auto p = std::make_unique<PlayerGame>(lobby->port, account);
        EXPECT_TRUE(p->LogIn()) << account << " not logged in";
        return p;
    }
    // A statement on the server's file, as an operator's tool runs it.
    void Sql(const std::string& statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder.path / "lobby.db").c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    static Bytes MailId(int mid) {
        ByteStreamBuff b;
        b.Write_Int(mid);
        return b.ToArray();
    }

    TempFolder folder{"meta-road"};
    PreferencesFolder prefs;
    LogCapture quiet{true};
    std::unique_ptr<lobbytest::LobbyProcess> lobby;
};

const std::string mail = "Canvas/Layer_Mail/";

} // namespace

TEST_F(MetaRoadTest, AnAttachmentPaysItsOwnerOnceAlsoAfterANewLoginAndNobodyElse) {
    auto first = Player("13800000001");
    auto second = Player("13800000002");

    first->Open("Layer_Mail");
    ASSERT_TRUE(first->Until([] { return MailManager::Instance()->dic_mail.size() == 1; })) << "no mail list";
    const int mid = first->In([] { return MailManager::Instance()->dic_mail.begin()->first; });
    first->In([] {
        EXPECT_EQ(UiDriver::text(mail + "rect/detail/title"), "见面礼");
        EXPECT_EQ(UiDriver::text(mail + "rect/detail/iNum"), "500");
        EXPECT_TRUE(UiDriver::isActive(mail + "rect/detail/gem"));
    });
    ASSERT_TRUE(first->Click(mail + "rect/detail/receive"));
    EXPECT_EQ(first->Dialog(), "领取成功。");
    first->In([] {
        EXPECT_EQ(PlayerInfo::Instance()->gem, 500);
        EXPECT_EQ(UiDriver::text(mail + "rect/detail/receive/Text"), "已领取");
    });
    // A second claim, as a repeated or forged request: nothing more.
    first->In([&] { SendToLobby(static_cast<int>(eProtocal::getMailReward), MailId(mid)); });
    EXPECT_EQ(first->Dialog(), "没有奖励。");
    first->In([] { EXPECT_EQ(PlayerInfo::Instance()->gem, 500); });

    // The other player: the first one's mail is not theirs to claim; their own pays them.
    second->Open("Layer_Mail");
    ASSERT_TRUE(second->Until([] { return MailManager::Instance()->dic_mail.size() == 1; }));
    const int own = second->In([] { return MailManager::Instance()->dic_mail.begin()->first; });
    EXPECT_NE(own, mid);
    second->In([&] { SendToLobby(static_cast<int>(eProtocal::getMailReward), MailId(mid)); });
    EXPECT_EQ(second->Dialog(), "没有奖励。");
    second->In([] { EXPECT_EQ(PlayerInfo::Instance()->gem, 0); });
    ASSERT_TRUE(second->Click(mail + "rect/detail/receive"));
    EXPECT_EQ(second->Dialog(), "领取成功。");
    second->In([] { EXPECT_EQ(PlayerInfo::Instance()->gem, 500); });

    // The first player comes back in a new game: the gems came from the server, the mail is still
    // collected and pays nothing, and the button no longer asks.
    first.reset();
    auto again = Player("13800000001");
    again->In([] { EXPECT_EQ(PlayerInfo::Instance()->gem, 500); });
    again->Open("Layer_Mail");
    ASSERT_TRUE(again->Until([] { return MailManager::Instance()->dic_mail.size() == 1; }));
    again->In([&] {
        EXPECT_EQ(MailManager::Instance()->dic_mail.begin()->first, mid);
        EXPECT_EQ(MailManager::Instance()->dic_mail.begin()->second.isReceive, 1);
        EXPECT_EQ(UiDriver::text(mail + "rect/detail/receive/Text"), "已领取");
    });
    again->Click(mail + "rect/detail/receive");
    again->Frames(40);
    again->In([] { EXPECT_FALSE(UiDriver::isActive("Canvas/MessageBoxOneButton")); });
    again->In([&] { SendToLobby(static_cast<int>(eProtocal::getMailReward), MailId(mid)); });
    EXPECT_EQ(again->Dialog(), "没有奖励。");
    again->In([] { EXPECT_EQ(PlayerInfo::Instance()->gem, 500); });
    second->In([] { EXPECT_EQ(PlayerInfo::Instance()->gem, 500); });
}

namespace {

const std::string pieces = "Canvas/Layer_RollPiece/";
const std::string skins = "Canvas/Layer_RollSkin/layer_roll/root_spear_1/";

// What a game holds of the piece draws: the piece counts, the draw tickets and the draws made
// towards the next bonus.
struct PieceStock {
    int heroPieces = 0, equipmentPieces = 0, rollPiece = 0, pieceRollCount = 0, ticket = 0;
    bool operator==(const PieceStock&) const = default;
};

PieceStock StockNow() {
    const HeroStrength& hs = *HeroStrength::Instance();
    const PlayerInfo& p = *PlayerInfo::Instance();
    return {std::accumulate(hs.arr_hero_pieces.begin(), hs.arr_hero_pieces.end(), 0),
            std::accumulate(hs.arr_equipment_pieces.begin(), hs.arr_equipment_pieces.end(), 0), p.roll_piece,
            p.piece_roll_count, p.ticket};
}

std::ostream& operator<<(std::ostream& out, const PieceStock& s) {
    return out << "hero pieces " << s.heroPieces << ", equipment pieces " << s.equipmentPieces << ", draw tickets "
               << s.rollPiece << ", draws " << s.pieceRollCount << ", tickets " << s.ticket;
}

// Whether the game's records own the skin-pool prize `name` (a skin, head, emoji, frame or bar).
bool OwnsPrize(const std::string& name) {
    if (const SkinInfo* skin = SkinManager::Instance()->Find(name)) return skin->own > 0;
    const HeadManager& h = *HeadManager::Instance();
    const auto owned = [&](const auto& table) {
        for (const auto& [key, item] : table)
            if (enumName(key) == name) return item.own > 0;
        return false;
    };
    return owned(h.dic_head) || owned(h.dic_frame) || owned(h.dic_bg) || owned(h.dic_emoji);
}

// The spear pool's prizes in prize order.
const char* const spearPrizes[] = {"Spear_1_0", "Head_Spear_1", "Emoji_Spear_1", "Emoji_Spear_2", "Head_Frame_Spear_1",
                                   "Bg_Bar_Spear_1"};

} // namespace

TEST_F(MetaRoadTest, DrawsSpendWhatTheServerChargesAndWhatTheyGaveIsThereAfterANewLogin) {
    // The account exists; an operator gives the player tickets for eleven draws and gems.
    {
        lobbytest::RawClient made(lobby->port);
        made.login("13900000001", "pw");
        ASSERT_TRUE(made.next(10s)) << "no login reply";
    }
    Sql("UPDATE profiles SET ticket = 1848, gem = 500 WHERE uid = (SELECT uid FROM accounts WHERE account = '13900000001')");
    auto first = Player("13900000001");
    auto second = Player("13900000002");
    first->In([] { EXPECT_EQ(StockNow(), (PieceStock{0, 0, 0, 0, 1848})); });

    // One draw and ten, each bought with tickets after the player confirms.
    first->Open("Layer_RollPiece");
    ASSERT_TRUE(first->Click(pieces + "root_menu/root_roll/btn_roll1"));
    first->In([] { EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "1张抽奖券需要168点券，是否购买？"); });
    ASSERT_TRUE(first->Click("Canvas/MessageBoxTwoButton/bg/confirm"));
    ASSERT_TRUE(first->Until([] { return UiDriver::isActive(pieces + "root_result"); })) << "no draw result";
    first->In([] { EXPECT_EQ(StockNow().heroPieces + StockNow().equipmentPieces, 1); });
    ASSERT_TRUE(first->Click(pieces + "root_result/confirm_result"));
    ASSERT_TRUE(first->Click(pieces + "root_menu/root_roll/btn_roll10"));
    first->In([] { EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "10张抽奖券需要1680点券，是否购买？"); });
    ASSERT_TRUE(first->Click("Canvas/MessageBoxTwoButton/bg/confirm"));
    ASSERT_TRUE(first->Until([] { return StockNow().heroPieces + StockNow().equipmentPieces == 11; })) << "no ten draws";
    const PieceStock drawn = first->In([] { return StockNow(); });
    EXPECT_EQ(drawn.ticket, 0);
    EXPECT_EQ(drawn.pieceRollCount, 11);
    EXPECT_GE(drawn.heroPieces, 1) << "ten draws hold a hero piece";
    const auto heroes = first->In([] { return HeroStrength::Instance()->arr_hero_pieces; });

    // Back to the lobby, then one skin draw from the spear pool at its first price.
    ASSERT_TRUE(first->Click(pieces + "btn_back"));
    first->In([] { EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_RollPiece")); });
    first->Open("Layer_RollSkin");
    ASSERT_TRUE(first->Until([] { return UiDriver::text(skins + "btn_roll/Text") == "60"; })) << "no draw history";
    ASSERT_TRUE(first->Click(skins + "btn_roll"));
    ASSERT_TRUE(first->Until([] { return UiDriver::isActive("Canvas/Layer_RollSkin/layer_item"); })) << "no prize";
    const std::string history = first->In([] {
        return UiDriver::find(skins)->getComponent<Root_Roll_Skin>()->roll_str;
    });
    ASSERT_EQ(history.size(), 1u);
    const std::size_t prize = std::size_t(history[0] - '1');
    ASSERT_LT(prize, 6u);
    first->In([&] {
        EXPECT_EQ(PlayerInfo::Instance()->gem, 440);
        EXPECT_TRUE(OwnsPrize(spearPrizes[prize])) << spearPrizes[prize];
    });

    // The other player drew nothing and pays the first price.
    second->In([] { EXPECT_EQ(StockNow(), (PieceStock{})); });
    second->Open("Layer_RollSkin");
    EXPECT_TRUE(second->Until([] { return UiDriver::text(skins + "btn_roll/Text") == "60"; }));

    // A new login in a new game: the currencies, pieces, prize and pool history are the server's.
    first.reset();
    auto again = Player("13900000001");
    again->In([&] {
        EXPECT_EQ(StockNow(), drawn);
        EXPECT_EQ(HeroStrength::Instance()->arr_hero_pieces, heroes);
        EXPECT_EQ(PlayerInfo::Instance()->gem, 440);
        EXPECT_TRUE(OwnsPrize(spearPrizes[prize])) << spearPrizes[prize] << " after a new login";
    });
    again->Open("Layer_RollSkin");
    EXPECT_TRUE(again->Until([&] {
        return UiDriver::find(skins)->getComponent<Root_Roll_Skin>()->roll_str == history;
    }));
    again->In([&] { EXPECT_EQ(UiDriver::text(skins + "btn_roll/Text"), history == "1" ? "60" : "120"); });
}
