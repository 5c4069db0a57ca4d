/*
 * Runs the result screen from two shared records, BattlePlayersInfo for the battle and PlayerInfo
 * for the local player. Enabling the screen picks the outcome view; the next-result button
 * rebuilds the player rows; the show-rank button stores the start and end values of the rank and
 * coin count-ups and raises isShow. Each frame rewrites the experience texts, and once isShow is
 * set it also moves the count-ups forward and then draws them. Player rows work on their own after
 * ShowInfo: they keep the uid and send praise and friend requests to the lobby.
 */
#include "battle_ui/result/Layer_GameResult.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/LocalizationManager.h"
#include "framework/core/MyFloat.h"
#include "framework/core/PlayerRank.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/ShowPlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/eProtocal.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <string>

using platform::SceneObject;

namespace {

// These texts serve twice: they are compared with BattlePlayersInfo::winOrLose and written to the
// screen. Whatever fills winOrLose has to use exactly the same wording, or no outcome branch
// matches.
const std::string victory = "胜利";
const std::string defeat = "失败";
const std::string drawn = "平局";

// A reference that resolves to null is skipped, so callers can pass widgets without checking them
// first.
void show(const platform::Ref<SceneObject>& o, bool shown) {
    if (auto* p = o.get()) p->setActive(shown);
}

// For a reference to a component, the whole object that carries it is switched, not just the
// component.
template <class W>
void show(const platform::Ref<W>& w, bool shown) {
    if (auto* p = w.get()) p->sceneObject().setActive(shown);
}

void write(const platform::Ref<platform::Text>& t, const std::string& text) {
    if (auto* w = t.get()) w->setText(text);
}

// Covers two cases without effect: a null object, and an object that has no Image.
void tint(const platform::Ref<SceneObject>& o, platform::Color c) {
    SceneObject* p = o.get();
    if (auto* image = p ? p->getComponent<platform::Image>() : nullptr) image->color = c;
}

void fill(const platform::Ref<platform::Image>& i, float amount) {
    if (auto* w = i.get()) w->setFillAmount(amount);
}

int truncated(float v) { return MyFloat::truncateToInt32(v); }

std::string experience(int amount) { return "+" + std::to_string(amount) + "经验"; }

// The computer-opponent modes whose defeat shows the two hints.
bool hintsAfterDefeat(GameMode m) {
    // The range test counts every mode whose value lies between PVE_1 and PVE_5, so a mode
    // inserted between them in the enum gets the hints too.
    return (m >= GameMode::PVE_1 && m <= GameMode::PVE_5) || m == GameMode::PVE_Solo_Limit;
}

// One level of a count-up: while the level is below its target the points rise by `rate` per
// second and a full level (`levelSize` points) turns into the next level, at most one per frame;
// on the target level the points rise to their target and stop there.
void countLevel(float& level, float& points, int targetLevel, int targetPoints, float levelSize, float gain) {
    // The level is a float but moves in steps of 1, so the exact comparison with the target below
    // holds for whole levels. A level already above its target matches neither branch and stays as
    // it is.
    if (level < static_cast<float>(targetLevel)) {
        points += gain;
        if (points >= levelSize) {
            level += 1.0f;
            // The surplus is carried over: with a level size of 1000, 999.5 points and a gain of 1
            // make 1000.5, which becomes the next level with 0.5 points.
            points -= levelSize;
        }
    } else if (level == static_cast<float>(targetLevel) && points < static_cast<float>(targetPoints)) {
        // The minimum stops the last step from overshooting: 299.5 plus 1 with a target of 300
        // gives 300.
        points = std::min(points + gain, static_cast<float>(targetPoints));
    }
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Rows of the player list
//-----------------------------------------------------------------------------

void UI_Bar_PlayerResult::onCreate() {
    // The listener keeps a Ref and resolves it at each click, so a click does nothing once the
    // reference yields null. Rows are destroyed whenever NextResult rebuilds the list.
    if (auto* b = praise.get()) b->onClick.addListener([self = platform::Ref<UI_Bar_PlayerResult>(this)] {
        if (auto* row = self.get()) row->PraisePlayer();
    });
    if (auto* b = addfriend.get()) b->onClick.addListener([self = platform::Ref<UI_Bar_PlayerResult>(this)] {
        if (auto* row = self.get()) row->AddFriend();
    });
    show(tip, false);
}

void UI_Bar_PlayerResult::ShowInfo(const PlayerHeroInfo& phi) {
    // Kept because both button handlers use it later, when phi is no longer at hand.
    uid = phi.UID;
    write(pname, phi.PlayerName);
    write(rank, PlayerRank::GetRankString(phi.rank));
    write(kill, std::to_string(phi.kill));
    write(ass, std::to_string(phi.assi));
    write(comb, std::to_string(phi.combo));
    write(dps, std::to_string(phi.dps));
    write(die, std::to_string(phi.die));
    show(title, true);
    write(title, std::to_string(ShowPlayerInfo::Instance()->GetScore(phi)));
    // The local player's own row offers neither praise nor a friend request.
    if (uid == PlayerInfo::Instance()->UID) {
        show(praise, false);
        show(addfriend, false);
        return;
    }
    const auto& friendState = ResultScreenServices::Instance()->friendState;
    // The callback may be unset; the button then stays, as it does for every state but 2.
    if (friendState && friendState(uid) == 2) show(addfriend, false);
}

// The tip and the hidden button come before the uid check, so praising a computer player looks the
// same as praising a person; just the message to the lobby is left out. Hiding the button also
// keeps the player from praising twice through this row.
void UI_Bar_PlayerResult::PraisePlayer() {
    ShowTip("已点赞");
    show(praise, false);
    if (uid < 0) return;
    ByteStreamBuff body;
    body.Write_Int(uid);
    SendToLobby(static_cast<int>(eProtocal::praisePlayer), body.ToArray());
    platform::log("praise player" + std::to_string(uid));
}

void UI_Bar_PlayerResult::AddFriend() {
    ShowTip("已发送好友请求。");
    show(addfriend, false);
    if (uid < 0) return;
    // The request carries the name, not the uid, and takes it back from the text widget. Anything
    // added to the displayed name in ShowInfo would therefore end up in the request as well.
    const std::string name = pname ? pname->text() : std::string();
    ByteStreamBuff body;
    body.Write_UTF8String(name);
    SendToLobby(static_cast<int>(eProtocal::addFriend), body.ToArray());
    platform::log("AddFriend" + name);
}

void UI_Bar_PlayerResult::ShowTip(const std::string& text) {
    // With a toast installed the row's own tip text is left alone; otherwise that text is switched
    // on and no code in the row switches it off again.
    if (const auto& toast = ResultScreenServices::Instance()->showTip) return toast(sceneObject(), text);
    show(tip, true);
    write(tip, text);
}

//-----------------------------------------------------------------------------
// [SECTION] The screen
//-----------------------------------------------------------------------------

void Layer_GameResult::onCreate() {
    // Without a main camera or a BattleManager on it, bm stays null, and CreateResultBar then
    // gives every row the colour of the other camp.
    if (platform::Camera* cam = platform::Camera::main()) bm = cam->getComponent<BattleManager>();
    const platform::Ref<Layer_GameResult> self(this);
    if (auto* b = btn_nextResult.get()) b->onClick.addListener([self] {
        if (auto* screen = self.get()) screen->OnClick_NextResult();
    });
    if (auto* b = btn_showRank.get()) b->onClick.addListener([self] {
        if (auto* screen = self.get()) screen->CloseMvpResultOpenShowRank();
    });
    show(grid_reward, false);
}

void Layer_GameResult::onFirstFrame() {
    show(rankLayer, false);
    for (const ButtonRef* b : {&backLobby1, &backLobby2})
        if (auto* button = b->get()) button->onClick.addListener([] { ReturnLobby(); });
    PlayerInfo& me = *PlayerInfo::Instance();
    // The portrait name is hero, skin and colour joined by underscores, so skin 1 and colour 2 end
    // in "_1_2". If no player holds the position, the widget keeps its template text.
    if (const PlayerHeroInfo* phi = BattlePlayersInfo::Instance()->GetPHIbyPos(me.teamPos))
        write(heroName, std::string(toString(phi->HeroName)) + "_" + std::to_string(phi->SkinCode) + "_" +
                            std::to_string(phi->ColorCode));
    // A first value for the progress view; CountRankAndCoins overwrites the same widget each frame
    // once isShow is set.
    write(rank, std::to_string(me.rank));
}

void Layer_GameResult::onEnable() {
    // Any value of gpass other than 0 gives the yellow bar and hides bluepass, while the bonus in
    // StepFrame asks for exactly 2.
    const bool holdsPass = PlayerInfo::Instance()->gpass != 0;
    if (auto* i = passlvfill.get()) i->color = holdsPass ? passYellow : passBlue;
    show(bluepass, !holdsPass);
    ShowWinOrLose();
}

void Layer_GameResult::onFrame() { StepFrame(platform::Time::unscaledDeltaTime()); }

// Handles victory and defeat. Any other text, a draw included, shows the adventure root and leaves
// the panels and stars as they were.
void Layer_GameResult::ShowAdventureOutcome(const std::string& outcome) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    show(root_adventure, true);
    if (outcome == victory) {
        show(adventure_win, true);
        show(adventure_lose, false);
        for (const ObjectRef* star : {&star_1_over, &star_2_time, &star_3_hp}) show(*star, true);
        const platform::Color black{0.0f, 0.0f, 0.0f, 1.0f}, white{1.0f, 1.0f, 1.0f, 1.0f};
        // All three stars stay visible and colour marks the earned ones. The first is not tinted,
        // since the victory itself stands for it; with adventure_stars at 2 the second turns white
        // and the third black.
        tint(star_2_time, bpi.adventure_stars > 1 ? white : black);
        tint(star_3_hp, bpi.adventure_stars > 2 ? white : black);
    } else if (outcome == defeat) {
        // Written back to the shared record, so whoever reads the star count after a defeat finds
        // 0.
        bpi.adventure_stars = 0;
        show(adventure_win, false);
        show(adventure_lose, true);
        for (const ObjectRef* star : {&star_1_over, &star_2_time, &star_3_hp}) show(*star, false);
    }
}

void Layer_GameResult::ShowWinOrLose() {
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    const std::string outcome = bpi.winOrLose;
    // Adventure leaves before the resets below, so its path does not touch the other views or the
    // outcome banner.
    if (bpi.gameMode == GameMode::Adventure) return ShowAdventureOutcome(outcome);
    // Everything an earlier showing may have left on is hidden first; the branches below then
    // switch on just what the outcome needs. An unknown outcome text leaves the layer open without
    // a banner.
    for (const ObjectRef* o : {&tips_vip, &tips_star, &resultLayer, &root_adventure, &rankLayer}) show(*o, false);
    show(winOrLoseLayer, true);
    for (const ObjectRef* o : {&win, &lose, &draw}) show(*o, false);
    const auto band = [this](platform::Color c) {
        if (auto* i = barColor.get()) i->color = c;
    };
    if (outcome == victory) {
        show(win, true);
        band(winBlue);
        write(winorlose, victory);
    } else if (outcome == defeat) {
        show(lose, true);
        band(loseRed);
        write(winorlose, defeat);
        if (hintsAfterDefeat(bpi.gameMode)) {
            show(tips_vip, true);
            show(tips_star, true);
        }
    } else if (outcome == drawn) {
        show(draw, true);
        band(drawGay);
        write(winorlose, drawn);
    }
}

void Layer_GameResult::NextResult() {
    show(winOrLoseLayer, false);
    show(resultLayer, true);
    if (SceneObject* parent = grid.get()) {
        // The loop relies on destroyAtOnce taking the child out of its parent immediately. A
        // deferred destroy would leave childCount unchanged and the loop would not end.
        while (parent->transform().childCount() > 0)
            SceneObject::destroyAtOnce(&parent->transform().child(0)->sceneObject());
    }
    // The count is forced into 0 to maxPlayers before it drives the loop: a negative count gives
    // no rows, a larger one gives maxPlayers rows.
    const int players = std::clamp(BattlePlayersInfo::Instance()->PlayersCount, 0, BattlePlayersInfo::maxPlayers);
    for (int p = 0; p < players; ++p) CreateResultBar(p);
}

void Layer_GameResult::CreateResultBar(int position) {
    SceneObject* parent = grid.get();
    PlayerHeroInfo* phi = BattlePlayersInfo::Instance()->GetPHIbyPos(position);
    // A position without a player is passed over, so the list can have fewer rows than
    // PlayersCount.
    if (!parent || !phi) return;
    SceneObject* made = AssetBundleLoader::Instance()->GetPrefab("Bar_PlayerResult", &parent->transform(), false);
    auto* row = made ? made->getComponent<UI_Bar_PlayerResult>() : nullptr;
    if (!row) return;
    made->setName("Bar_PlayerResult_" + std::to_string(position));
    const BattleManager* manager = bm.get();
    // Camps are judged from the local hero's side: rows of MyHeroCamp turn blue, the rest red.
    const bool ownCamp = manager && phi->Camp == manager->MyHeroCamp;
    if (auto* image = made->getComponent<platform::Image>()) image->color = ownCamp ? blue : red;
    row->ShowInfo(*phi);
}

void Layer_GameResult::CloseMvpResultOpenShowRank() {
    // A replay skips the progress view and goes straight to the lobby.
    if (BattlePlayersInfo::Instance()->isReplay) return ReturnLobby();
    const PlayerInfo& me = *PlayerInfo::Instance();
    show(resultLayer, false);
    show(rankLayer, true);
    rank_to = static_cast<float>(me.rank);
    // The record is taken to hold the total after the battle, so the start is found by subtracting
    // the change: a rank of 1020 with a change of 20 counts from 1000 to 1020. Coins work the same
    // way.
    rank_from = static_cast<float>(me.rank - me.rankPlus);
    coin_to = static_cast<float>(me.coin);
    coin_from = static_cast<float>(me.coin - me.coinPlus);
    isShow = true;
    // to_string already supplies the minus sign, so the plus is added just for zero and above: 20
    // gives "+20", -15 gives "-15".
    write(rankPlus, (me.rankPlus >= 0 ? "+" : "") + std::to_string(me.rankPlus));
    write(coinPlus, "+" + std::to_string(me.coinPlus));
}

void Layer_GameResult::ReturnLobby() { platform::Scenes::loadScene("LobbyScene"); }

// The experience texts are written before the isShow test, so they are filled in while the earlier
// views are still up. The count-ups wait for CloseMvpResultOpenShowRank, which sets their start
// and end values.
void Layer_GameResult::StepFrame(float dt) {
    const PlayerInfo& me = *PlayerInfo::Instance();
    const int earned = BattlePlayersInfo::Instance()->GameEXP;
    const auto& tasks = ResultScreenServices::Instance()->completeCountFromServer;
    const int completed = tasks ? tasks() : 0;
    write(gameEXP, experience(earned));
    // A fifth of the battle's experience for VIP players, with the fraction dropped: 57 earned
    // gives 11.4, shown as 11.
    write(vipEXP, experience(me.vip > 0 ? truncated(static_cast<float>(earned) * 0.2f) : 0));
    // A tenth, and just for gpass 2: 57 earned gives 5.7, shown as 5.
    write(passEXP, experience(me.gpass == 2 ? truncated(static_cast<float>(earned) * 0.1f) : 0));
    // Each completed task is worth 100, so three tasks show 300. A negative count shows 0.
    write(taskEXP, experience(completed > 0 ? completed * 100 : 0));
    if (!isShow) return;
    CountRankAndCoins(dt);
    CountLevels(dt);
    ShowLevels();
}

// Half the change is added per second, so each count-up lasts about two seconds whatever its size:
// a change of 20 moves 10 points a second.
void Layer_GameResult::CountRankAndCoins(float dt) {
    const PlayerInfo& me = *PlayerInfo::Instance();
    const float change = static_cast<float>(me.rankPlus);
    // The sign of the change picks the direction and the comparison ends the count. With no change
    // neither branch runs and the rank stands still.
    if (me.rankPlus > 0 && rank_from < rank_to) {
        rank_from += dt * change * 0.5f;
        if (rank_from >= rank_to) {
            rank_from = rank_to;
            // The gain label disappears on the frame in which the total arrives.
            show(rankPlus, false);
        }
    } else if (me.rankPlus < 0 && rank_from > rank_to) {
        // The change is negative here, so the sum falls and the maximum holds it at the target.
        // The label with the loss stays on screen.
        rank_from = std::max(rank_from + dt * change * 0.5f, rank_to);
    }
    write(rank, std::to_string(truncated(rank_from)));
    // With coinPlus at 0 start and end are equal, so this block is skipped and the "+0" label
    // remains.
    if (coin_from < coin_to) {
        coin_from += dt * static_cast<float>(me.coinPlus) * 0.5f;
        if (coin_from >= coin_to) {
            coin_from = coin_to;
            show(coinPlus, false);
        }
    }
    write(coin, std::to_string(truncated(coin_from)));
}

// Moves the prev_ fields of PlayerInfo themselves, so the progress made here stays in the shared
// record rather than in the screen. At 50 points a second, 200 points take four seconds and a full
// pass level of 1000 takes twenty.
void Layer_GameResult::CountLevels(float dt) {
    PlayerInfo& me = *PlayerInfo::Instance();
    const float gain = 50.0f * dt;
    countLevel(me.prev_passlv, me.prev_passExp, me.passlv, me.passExp, 1000.0f, gain);
    // The size of a player level depends on the level, so it is looked up again each frame for the
    // level now displayed; pass levels have a fixed size.
    countLevel(me.prev_lv, me.prev_exp, me.lv, me.exp, me.GetExpNeed(truncated(me.prev_lv)), gain);
}

void Layer_GameResult::ShowLevels() {
    const PlayerInfo& me = *PlayerInfo::Instance();
    write(passlv, "通行证 " + std::to_string(truncated(me.prev_passlv)) + "级");
    // The divisor has to equal the pass level size in CountLevels, or the bar would not be full at
    // the moment the level changes.
    fill(passlvfill, me.prev_passExp / 1000.0f);
    const std::string level = std::to_string(truncated(me.prev_lv));
    // Falls back to the bare number when no localized text is returned.
    write(lv, LocalizationManager::GetLocalDynamicText(10146, level).value_or(level));
    const float need = me.GetExpNeed(truncated(me.prev_lv));
    // A need of zero or less gives an empty bar instead of a division by zero.
    fill(lvfill, need > 0.0f ? me.prev_exp / need : 0.0f);
    // Shows the points of the pass, not those of the player level.
    write(showEXP, std::to_string(truncated(me.prev_passExp)));
}

//-----------------------------------------------------------------------------
// [SECTION] Component types
//-----------------------------------------------------------------------------

namespace resultscreen {

void RegisterTypes() {
    using platform::assets::ComponentRegistry;
    // The strings are independent of the C++ names: a member can be renamed freely, but a changed
    // string no longer matches templates that use the old one. The uid is left out because
    // ShowInfo sets it at run time.
    ComponentRegistry::define<UI_Bar_PlayerResult>("UI_Bar_PlayerResult")
        .presentation()
        .field("pname", &UI_Bar_PlayerResult::pname)
        .field("rank", &UI_Bar_PlayerResult::rank)
        .field("kill", &UI_Bar_PlayerResult::kill)
        .field("ass", &UI_Bar_PlayerResult::ass)
        .field("comb", &UI_Bar_PlayerResult::comb)
        .field("dps", &UI_Bar_PlayerResult::dps)
        .field("die", &UI_Bar_PlayerResult::die)
        .field("title", &UI_Bar_PlayerResult::title)
        .field("praise", &UI_Bar_PlayerResult::praise)
        .field("addfriend", &UI_Bar_PlayerResult::addfriend)
        .field("tip", &UI_Bar_PlayerResult::tip);
    using L = Layer_GameResult;
    // Widgets are registered here; bm, isShow and the count-up values are run-time state and are
    // not. A new widget member needs its own entry to be filled from the template.
    ComponentRegistry::define<L>("Layer_GameResult")
        .presentation()
        .field("winOrLoseLayer", &L::winOrLoseLayer).field("resultLayer", &L::resultLayer)
        .field("rankLayer", &L::rankLayer).field("win", &L::win).field("lose", &L::lose).field("draw", &L::draw)
        .field("winorlose", &L::winorlose).field("barColor", &L::barColor)
        .field("tips_vip", &L::tips_vip).field("tips_star", &L::tips_star)
        .field("root_adventure", &L::root_adventure).field("adventure_win", &L::adventure_win)
        .field("adventure_lose", &L::adventure_lose).field("star_1_over", &L::star_1_over)
        .field("star_2_time", &L::star_2_time).field("star_3_hp", &L::star_3_hp)
        .field("grid_reward", &L::grid_reward).field("grid", &L::grid)
        .field("heroImg", &L::heroImg).field("heroName", &L::heroName)
        .field("rank", &L::rank).field("rankPlus", &L::rankPlus).field("coin", &L::coin).field("coinPlus", &L::coinPlus)
        .field("lv", &L::lv).field("lvfill", &L::lvfill).field("passlv", &L::passlv)
        .field("passlvfill", &L::passlvfill).field("showEXP", &L::showEXP).field("bluepass", &L::bluepass)
        .field("gameEXP", &L::gameEXP).field("vipEXP", &L::vipEXP).field("passEXP", &L::passEXP)
        .field("taskEXP", &L::taskEXP).field("backLobby1", &L::backLobby1).field("backLobby2", &L::backLobby2)
        .field("btn_nextResult", &L::btn_nextResult).field("btn_showRank", &L::btn_showRank);
}

} // namespace resultscreen
