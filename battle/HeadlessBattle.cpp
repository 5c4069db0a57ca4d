/*
 * Runs one battle to its end without a player at the controls, from a recorded replay or from a
 * match put together out of options, and reports it as lines of text. Run shows the required
 * order: Start sets up the match, loads the bundles and the scene and hooks the battle manager;
 * StepFrame is then called until it returns false; Finish prints the end and may write a replay.
 * The match passes through the shared BattlePlayersInfo, which set-up fills and the input, result
 * and recording steps read back. Set-up errors come back as text, while a failure during stepping
 * is kept and returned by Finish.
 */
#include "battle/HeadlessBattle.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/BattleScene.h"
#include "battle/ReplayFile.h"
#include "battle/ReplayManager.h"
#include "battle/InputCommand.h"
#include "battle/modes/BattleEnd.h"
#include "fighters/Brain.h"
#include "fighters/Hero.h"
#include "fighters/Combo.h"
#include "fighters/HeroComponents.h"
#include "fighters/HeroMoveSets.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/ShowPlayerInfo.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/TemplateReader.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

#include <algorithm>
#include <chrono>
#include <fstream>

namespace headless {

namespace {

// Has to stay above zero: PickCodes and the inputsTaken test in Start count a seat as a human one
// only when its UID is positive.
constexpr int localUid = 1;

// A headless battle makes no widgets: while it runs, scenes and templates are read without their
// presentation.
class WithoutPresentation {
public:
    // The switch is static and the destructor sets it to false instead of restoring its earlier
    // value, so these guards must not be nested: the end of an inner one would turn presentation
    // back on for the rest of the outer one.
    explicit WithoutPresentation(bool skip = true) { platform::assets::ComponentRegistry::setSkipPresentation(skip); }
    ~WithoutPresentation() { platform::assets::ComponentRegistry::setSkipPresentation(false); }
    WithoutPresentation(const WithoutPresentation&) = delete;
    WithoutPresentation& operator=(const WithoutPresentation&) = delete;
};

// The match of the run: the replay's, or an offline one of the options' heroes; the error says why not.
std::optional<std::string> SetUpMatch(const Options& o, BattlePlayersInfo& bpi, MatchHeroes& heroes) {
    // A replay leaves `heroes` as it was, that is empty, so PickCodes later finds no line-ups and
    // adds no picks to the recorded inputs.
    if (!o.replay.empty()) {
        const ReplayManager::Loaded loaded = ReplayManager::Instance()->LoadReplay(o.replay, appVersion, resVersion);
        switch (loaded.status) {
        case ReplayManager::LoadStatus::ok: break;
        case ReplayManager::LoadStatus::cannotOpen: return "cannot open replay " + o.replay.string();
        case ReplayManager::LoadStatus::oldVersion: return "replay " + o.replay.string() + " is of another version";
        case ReplayManager::LoadStatus::damaged: return "replay " + o.replay.string() + " is damaged";
        }
        bpi.LoadReplay(loaded.file);
        // StepFrame reads this flag and then leaves offLineInput alone, since the inputs come from
        // the recording.
        bpi.isReplay = true;
        bpi.isBattleOnline = false;
    } else {
        auto match = HeroesOfMode(o.mode, o.heroes, o.seed);
        if (const auto* why = std::get_if<std::string>(&match)) return *why;
        heroes = std::get<MatchHeroes>(std::move(match));
        const std::size_t count = heroes.heroes.size();
        std::vector<bool> computers;
        // Without the option the vector stays empty, which is passed on as something different
        // from a full-length vector of false.
        if (o.computers) {
            computers.assign(count, false);
            for (int p : *o.computers) {
                // This is where positions meet the real player count: ParsePositionList lets
                // through numbers up to 99. With 6 players, 0 to 5 pass and 6 is refused.
                if (p < 0 || p >= static_cast<int>(count))
                    return "no position " + std::to_string(p) + " among the " + std::to_string(count) + " players of " +
                           std::string(enumName(o.mode));
                computers[static_cast<std::size_t>(p)] = true;
            }
            // An adventure team is one player's (the local seat, position 0): the computer plays
            // all of it or none, steering its hero in play only (HandTeamBrainOn).
            if (o.mode == GameMode::Adventure && std::find(computers.begin(), computers.end(), true) != computers.end())
                computers.assign(count, true);
        }
        bpi.SetUpOffline(o.mode, heroes.heroes, o.seed, localUid, "Player", computers);
        for (auto& [uid, phi] : bpi.dic_UID_PlayerHeroInfo)
            if (phi.isCpu) phi.ai_Level = o.aiLevel;
    }
    return std::nullopt;
}

// When control of an adventure team passed to its next hero (its hero in play fell), the team's
// computer player goes with it: the hero in play gets the brain, the waiting ones have none.
void HandTeamBrainOn(BattleManager& m) {
    // Called after each logic frame of a computer-played adventure team. Nothing happens when the
    // hero in play has no AI component or position 0 has no player info.
    Hero* now = m.MyHero ? m.MyHero->getComponent<Hero>() : nullptr;
    const AI* brain = now ? now->getComponent<AI>() : nullptr;
    const PlayerHeroInfo* phi = BattlePlayersInfo::Instance()->GetPHIbyPos(0);
    if (!brain || !phi) return;
    // Three is the team size PlayersOfMode gives for Adventure. The bound on allHero covers a
    // shorter list, and empty entries are skipped.
    for (std::size_t i = 0; i < 3 && i < m.allHero.size(); ++i) {
        AI* other = m.allHero[i] ? m.allHero[i]->getComponent<AI>() : nullptr;
        if (other && other != brain) other->isAI = false;
    }
    // Ranked only while its brain is off, so a hero already steering itself is not set up again on
    // each logic frame. If control passes from hero 0 to hero 1, hero 0 loses isAI above and hero
    // 1 is ranked here with the info of position 0.
    if (!brain->isAI) now->SetAIRank(*phi);
}

const char* WinnerName(Winner w) {
    switch (w) {
    case Winner::left: return "left";
    case Winner::right: return "right";
    case Winner::draw: return "draw";
    case Winner::none: break;
    }
    return "none";
}

// The line-up picks of the first human seat as input codes, one per input frame from frame 1 on.
std::vector<int> PickCodes(const MatchHeroes& heroes, BattlePlayersInfo& bpi) {
    // Stays empty outside the wheel modes, because HeroesOfMode fills line-ups only for those. A
    // hero drawn for a seat without picks is not in its line-up either, so it gives no code.
    std::vector<int> codes;
    for (int p = 0; p < static_cast<int>(heroes.lineUps.size()); ++p) {
        const PlayerHeroInfo* phi = bpi.GetPHIbyPos(p);
        if (!phi || phi->isCpu || phi->UID <= 0) continue;
        for (UnitName un : heroes.lineUps[static_cast<std::size_t>(p)])
            codes.push_back(inputcode::encode(static_cast<int>(eInput::battle_selectWheelHero), static_cast<int>(un)));
        // Stops at the first human seat even if its line-up is empty, because a frame has room for
        // one input code and that code belongs to one seat.
        break;
    }
    return codes;
}

} // namespace

// The component types and the bundle scene source have to be registered before a scene or template
// is read, so Start calls this ahead of its loading. The versions stored here are the same
// constants against which SetUpMatch checks a replay.
BattlePlayersInfo& StartEngine(const std::filesystem::path& moveSets) {
    platform::assets::registerEngineComponents();
    platform::assets::addBundleSceneSource();
    battlescene::Install();
    registerFighterComponents();
    HeroMoveSets::setFolder(moveSets);
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    bpi.localAppVer = appVersion;
    bpi.resVer = resVersion;
    // The flag is static, so a value left by an earlier battle in the same process would otherwise
    // carry over.
    MyTimer::isSlow = false;
    return bpi;
}

// Bundles the loader already holds are skipped, so several battles in one process can ask for the
// same names. Loading stops at the first failure, and the bundles loaded before it stay loaded.
std::optional<std::string> LoadBundles(const std::filesystem::path& folder, const std::vector<std::string>& names) {
    AssetBundleLoader& loader = *AssetBundleLoader::Instance();
    for (const std::string& name : names) {
        if (loader.dic_name_bundle.contains(name)) continue;
        const std::filesystem::path file = folder / name;
        auto bundle = platform::assets::AssetBundle::loadFromFile(file);
        if (!bundle) return "cannot load bundle " + file.string();
        loader.AddBundleFromPath(name, std::move(bundle));
    }
    return std::nullopt;
}

// The bundle name is lower case while the scene itself is loaded under the map's name with its
// capitals. A map called "Map_A" would give "scene/map_a"; characters other than A to Z stay as
// they are.
std::string SceneBundle(MapName map) {
    std::string scene(toString(map));
    for (char& c : scene)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return "scene/" + scene;
}

// `head` brings its own trailing space: "frame ", 120 and -5 give "frame 120 checksum -5". The
// checksum is signed, so a minus sign is normal.
std::string ChecksumLine(const char* head, int frame, std::int32_t checksum) {
    return std::string(head) + std::to_string(frame) + " checksum " + std::to_string(checksum);
}

std::string ResultLine(const Outcome& o) {
    return "result frame " + std::to_string(o.frame) + " winner " + WinnerName(o.winner) + " score " +
           std::to_string(o.leftScore) + "-" + std::to_string(o.rightScore);
}

// The camp reads "right" for the right camp alone; any other value, neutral included, is written
// as "left".
std::string PlayerLine(const PlayerHeroInfo& phi) {
    const auto n = [](int v) { return std::to_string(v); };
    return "player " + n(phi.pos) + " " + std::string(toString(phi.HeroName)) + " camp " +
           (phi.Camp == eCamp::rightCamp ? "right" : "left") + " kills " + n(phi.kill) + " deaths " + n(phi.die) +
           " assists " + n(phi.assi) + " damage " + n(phi.dps) + " combo " + n(phi.combo) + " score " +
           n(ShowPlayerInfo::Instance()->GetScore(phi));
}

// Works at any moment: while the battle is still on, it gives the current frame and score and
// leaves the winner at its default.
Outcome OutcomeOf(const BattleManager& bm) {
    Outcome o{.frame = bm.frameNum, .leftScore = bm.LeftScore, .rightScore = bm.RightScore};
    if (!bm.isGameOver) return o;
    switch (bm.gameResult) {
    case GameResult::leftWin: o.winner = Winner::left; break;
    case GameResult::rightWin: o.winner = Winner::right; break;
    case GameResult::draw: o.winner = Winner::draw; break;
    case GameResult::noResult: break;  // stopped without a result (a sync error)
    }
    return o;
}

Outcome PrintEnd(BattleManager& bm, const std::function<void(const std::string&)>& line) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // A run that stops at its frame limit has no finished battle behind it, so the statistics are
    // copied here first; the player lines below read them from BattlePlayersInfo and not from the
    // heroes.
    if (!bm.isGameOver) battleend::CopyStatistics(bm);
    const Outcome ended = OutcomeOf(bm);
    line(ResultLine(ended));
    for (int i = 0; i < bpi.PlayersCount; ++i)
        if (const PlayerHeroInfo* phi = bpi.GetPHIbyPos(i)) line(PlayerLine(*phi));
    return ended;
}

// HeroesOfMode draws heroes up to this number, and SetUpMatch checks computer positions against
// the resulting list. A mode without a case of its own counts as six players.
int PlayersOfMode(GameMode mode) noexcept {
    switch (mode) {
    case GameMode::Solo:
    case GameMode::Solo_Wheel:
    case GameMode::Solo_Wheel_Random: return 2;
    case GameMode::Duo: return 4;
    case GameMode::PVE_1: case GameMode::PVE_2: case GameMode::PVE_3: case GameMode::PVE_4: case GameMode::PVE_5:
    case GameMode::Adventure: return 3;
    case GameMode::PVE_Solo_Limit: return 1;
    case GameMode::Moba: return 10;
    case GameMode::BasicTutor: case GameMode::MediumTutor: case GameMode::AdvancedTutor: case GameMode::HeroTutor:
        return 2;
    default: return 6;
    }
}

bool IsWheelMode(GameMode mode) noexcept { return mode == GameMode::Solo_Wheel || mode == GameMode::Solo_Wheel_Random; }

// The picks are dealt out in order, each position filled before the next. If maxWheelHeroes were
// 3, five picks in a wheel mode would give position 0 the first three and position 1 the other
// two. Too many picks are an error, too few are made up by draws.
std::variant<MatchHeroes, std::string> HeroesOfMode(GameMode mode, const std::vector<UnitName>& given, int seed) {
    const int players = PlayersOfMode(mode);
    const std::size_t perPlayer = IsWheelMode(mode) ? PlayerHeroInfo::maxWheelHeroes : 1;
    const std::size_t most = static_cast<std::size_t>(players) * perPlayer;
    if (given.size() > most)
        return std::to_string(given.size()) + " heroes for " + std::string(enumName(mode)) + ", which takes at most " +
               std::to_string(most);
    MatchHeroes out;
    // The set-up seeds the generator again with the room key: these draws do not reach the battle,
    // and the replay carries the heroes they gave.
    platform::Random::initState(seed);
    // Draws are not compared with the picks or with each other, so the same hero can appear more
    // than once.
    const auto drawn = [] { return static_cast<UnitName>(platform::Random::range(0, unitNameCount)); };
    if (perPlayer == 1) {
        // Given heroes keep their places from position 0 on and only the rest is drawn: two picks
        // in a mode of six leave four draws.
        out.heroes = given;
        while (static_cast<int>(out.heroes.size()) < players) out.heroes.push_back(drawn());
        return out;
    }
    out.lineUps.resize(static_cast<std::size_t>(players));
    for (std::size_t i = 0; i < given.size(); ++i) out.lineUps[i / perPlayer].push_back(given[i]);
    // A position with no pick plays a drawn hero until the line-ups are complete.
    for (const std::vector<UnitName>& picks : out.lineUps) out.heroes.push_back(picks.empty() ? drawn() : picks.front());
    return out;
}

// One unknown name refuses the whole list. Repeated names are kept, and the number of heroes is
// left for HeroesOfMode to check.
std::optional<std::vector<UnitName>> ParseHeroList(std::string_view t) {
    std::vector<UnitName> out;
    while (true) {
        const std::size_t comma = t.find(',');
        const auto un = parseUnitName(t.substr(0, comma));
        // `count` is the enumeration's end mark and no hero, so its name is refused even if it
        // parses.
        if (!un || *un == UnitName::count) return std::nullopt;
        out.push_back(*un);
        if (comma == std::string_view::npos) break;
        t.remove_prefix(comma + 1);
    }
    return out;
}

// `positions` matters only for "all"; listed numbers are not checked against it. "0,2" gives 0 and
// 2, while "0," fails because an empty item remains after the comma.
std::optional<std::vector<int>> ParsePositionList(std::string_view t, std::size_t positions) {
    std::vector<int> out;
    if (t == "all") {
        for (std::size_t p = 0; p < positions; ++p) out.push_back(static_cast<int>(p));
        return out;
    }
    while (true) {
        const std::string_view item = t.substr(0, t.find(','));
        // At most two characters, digits only, keeps std::stoi from throwing and also refuses
        // signs and spaces.
        if (item.empty() || item.size() > 2 || item.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        const int p = std::stoi(std::string(item));
        // Compared as numbers, so "1,01" is refused as a duplicate.
        if (std::find(out.begin(), out.end(), p) != out.end()) return std::nullopt;
        out.push_back(p);
        if (item.size() == t.size()) break;
        t.remove_prefix(item.size() + 1);
    }
    return out;
}

RandomInputs::RandomInputs(std::uint32_t seed) : gen(seed) {}

// Of ten kinds, four give no input, three a stick direction, one a release, one a plain button and
// one a button with a direction. A direction is stored in hundreds: an angle of 90 with the stick
// gives 1 + 9000 = 9001. The largest code, 12 + 36000 = 36012, fits the 16 bits StepFrame narrows
// it to.
int RandomInputs::next() {
    const std::uint32_t kind = gen() % 10u;
    if (kind < 4) return 0;                                                     // no input
    if (kind < 7) return 1 + 100 * static_cast<int>(1 + gen() % 360u);         // stick towards a direction
    if (kind == 7) return inputcode::releaseCode;                               // stick let go
    // Drawn in a statement of its own, ahead of the angle, so the order of the two draws is fixed
    // and a seed repeats its sequence; inside one sum the compiler could choose either order.
    const int command = 2 + static_cast<int>(gen() % 11u);                      // a button, 2 to 12
    return kind == 8 ? command : command + 100 * static_cast<int>(1 + gen() % 360u);
}

// One decimal code per line, the first line standing for input frame 0, whose code StepFrame
// replaces with 0. A blank line is an error, even at the end, because skipping it would shift the
// later codes to other frames.
std::variant<std::vector<int>, std::string> ReadInputFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return "cannot read input file " + path.string();
    std::vector<int> codes;
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // Five characters hold the largest code, 65535, and keep the sum below at 99999 or less,
        // so it cannot overflow before the range check.
        if (text.empty() || text.size() > 5) return path.string() + ":" + std::to_string(lineNo) + ": not an input code";
        int v = 0;
        for (char c : text) {
            if (c < '0' || c > '9') return path.string() + ":" + std::to_string(lineNo) + ": not an input code";
            v = v * 10 + (c - '0');
        }
        // StepFrame narrows codes to 16 bits, where 65536 would silently turn into 0.
        if (v > 65535) return path.string() + ":" + std::to_string(lineNo) + ": code above 65535";
        codes.push_back(v);
    }
    return codes;
}

Battle::Battle(Options options, Line onLine) : o(std::move(options)), line(std::move(onLine)) {}

BattleManager* Battle::manager() { return battle.get(); }

// May stop at any step with an error text; StepFrame is meant to follow only after it returned
// nothing. The match is set up before the scene is loaded because the map, and with it the scene's
// bundle, is known only then.
std::optional<std::string> Battle::Start() {
    const GameWorld::Scope in(game);
    const WithoutPresentation headless(!o.withInterface);
    BattlePlayersInfo& bpi = StartEngine(o.moveSets);
    PlayerInfo::Instance()->UID = localUid;
    // Tables first: the computer players' names are checked against the word list.
    if (auto error = LoadBundles(o.streamingAssets, {"res/prefabs", "res/texts"})) return *error;
    if (o.withInterface)
        if (auto error = LoadBundles(o.streamingAssets, {"res/textures"})) return *error;

    MatchHeroes heroes;
    if (auto error = SetUpMatch(o, bpi, heroes)) return *error;
    pickCodes = PickCodes(heroes, bpi);
    // No lobby to report to, and no replays kept in the player's folder: the runner records its own.
    BattleEndServices& services = *BattleEndServices::Instance();
    services.sendResult = [](GameResult, float) {};
    services.recordReplay = [] {};
    // Without an explicit count a replay runs for as many frames as it recorded, while an offline
    // match gets 0 and StepFrame stops at once.
    frames = o.frames.value_or(o.replay.empty() ? 0 : static_cast<int>(bpi.Dic_Frame_Data.size()));
    if (frames < 0) return std::string("negative frame count");
    // An adventure team played by the computer takes no inputs: its waiting heroes are its own.
    teamComputer = bpi.gameMode == GameMode::Adventure && bpi.GetPHIbyPos(0) && bpi.GetPHIbyPos(0)->isCpu;
    inputsTaken = !teamComputer &&
                  std::any_of(bpi.dic_UID_PlayerHeroInfo.begin(), bpi.dic_UID_PlayerHeroInfo.end(),
                              [](const auto& entry) { return entry.second.UID > 0 && !entry.second.isCpu; });
    // StepFrame indexes inputCodes by frame number without a check of its own, so the list must
    // cover all `frames` here. Surplus codes are ignored.
    if (o.replay.empty() && inputsTaken && !o.randomInputs && static_cast<int>(o.inputCodes.size()) < frames)
        return "the input file has " + std::to_string(o.inputCodes.size()) + " frames, fewer than " +
               std::to_string(frames);

    if (auto error = LoadBundles(o.streamingAssets, {SceneBundle(bpi.gameMap)})) return *error;
    const std::string sceneName(toString(bpi.gameMap));
    if (!platform::Scenes::loadSceneNow(sceneName)) return "cannot load scene " + sceneName;
    BattleManager* bm = BattleManager::Find();
    if (!bm) return "scene " + sceneName + " has no battle manager";
    battle = platform::Ref<BattleManager>(bm);
    // This callback and the next capture `this`, so the Battle must stay at its address for as
    // long as the manager may call them.
    bm->onChecksumFrame = [this](int frame, std::int32_t c) { line(ChecksumLine("frame ", frame, c)); };
    // The run ends after the logic frame in which the mode's rules end the battle, whatever the
    // rendered frames' times: the rendered frame ends there, as after a creation.
    bm->onLogicFrame = [this](BattleManager& m) {
        if (teamComputer) HandTeamBrainOn(m);
        // Only the first logic frame that finds the battle over records the outcome; later ones
        // leave it untouched.
        if (ended || !m.isGameOver) return;
        ended = OutcomeOf(m);
        m.isCreateNeedNextUpdate = true;
    };
    // Runs after the callbacks are set and before the first step, so the caller's hook sees the
    // loaded scene in its starting state.
    if (o.prepare) o.prepare(*bm);

    if (o.randomInputs) random.emplace(*o.randomInputs);
    // Rendered frames shorter than the fixed step run fewer logic frames each; 1 ms is the shortest.
    frameCap = (3 * static_cast<std::int64_t>(frames) + 600) * (o.frameTime ? 20 : 1);
    return std::nullopt;
}

// Performs one engine step. The step in which the battle ends still returns true; the next call
// sees `ended` and returns false.
bool Battle::StepFrame() {
    const GameWorld::Scope in(game);
    const WithoutPresentation headless(!o.withInterface);
    // frameCap stops a battle whose input frames fail to advance. For 1000 frames it is 3 * 1000 +
    // 600 = 3600 steps, or 72000 when the caller supplies frame times.
    if (failure || ended || rendered >= frameCap) return false;
    BattleManager* bm = manager();
    if (!bm) {
        failure = "the battle manager was destroyed";
        return false;
    }
    // Stops only when addFrame is back at 0, so an input frame already begun is completed. It also
    // ensures that the frame number used as an index below is less than `frames`.
    if (bm->frameNum >= frames && bm->addFrame == 0) return false;
    if (bm->isGameOver && bm->GameOverSlowFrameCount <= 0) return false;
    if (!BattlePlayersInfo::Instance()->isReplay && bm->addFrame == 0) {
        // The controls give nothing before the battle starts, so frame 0 never carries a code.
        const int k = bm->frameNum;
        // With every position a computer player the inputs go unused: no code at all.
        int code = !inputsTaken ? 0 : random ? random->next() : o.inputCodes[static_cast<std::size_t>(k)];
        if (k == 0) code = 0;
        // A rotation duel's line-up picks come first, during the start countdown.
        if (k >= 1 && k <= static_cast<int>(pickCodes.size())) code = pickCodes[static_cast<std::size_t>(k - 1)];
        bm->offLineInput = static_cast<std::uint16_t>(code);
    }
    const bool endedBefore = ended.has_value();
    // MyTimer::isSlow is static while slow motion belongs to one battle. It is put in place before
    // the step and saved after it, so battles stepped in turn do not slow each other.
    MyTimer::isSlow = slowMotion;
    platform::Engine::step(o.frameTime ? o.frameTime() : MyTimer::fixedDeltaTime);
    slowMotion = MyTimer::isSlow;
    // The end is numbered by the input frames begun when its rendered frame stops: during an input
    // frame's logic frame the offline loop has counted it already and the replay loop not yet.
    if (BattleManager* m = manager(); ended && !endedBefore && m) ended->frame = m->frameNum;
    ++rendered;
    ++result.logicFrames;
    return true;
}

// Gives 0 when the manager is gone, so a 0 alone does not prove that a battle was there to
// measure.
std::int32_t Battle::Checksum() {
    const GameWorld::Scope in(game);
    BattleManager* bm = manager();
    return bm ? bm->CheckSum() : 0;
}

int Battle::InputFrame() {
    const GameWorld::Scope in(game);
    BattleManager* bm = manager();
    return bm ? bm->frameNum : 0;
}

// A failure kept by StepFrame comes first and suppresses all output. `seconds` is measured by the
// caller and only stored.
std::variant<Result, std::string> Battle::Finish(double seconds) {
    const GameWorld::Scope in(game);
    if (failure) return *failure;
    result.seconds = seconds;
    BattleManager* bm = manager();
    if (!bm) return std::string("the battle manager was destroyed");
    result.inputFrames = bm->frameNum;
    // Taken before PrintEnd, which may still copy statistics, so the checksum describes the battle
    // as the last step left it.
    result.finalChecksum = bm->CheckSum();
    line(ChecksumLine("final frame ", bm->frameNum, result.finalChecksum));
    result.outcome = PrintEnd(*bm, line);

    // A run that plays a replay is not recorded again. If writing fails, the error is returned
    // although the result lines have already gone out.
    if (!o.record.empty() && o.replay.empty()) {
        const ReplayFile file = BattlePlayersInfo::Instance()->ToReplayFile(ReplayManager::LocalNow());
        if (!platform::files::writeAtomically(o.record, replayfile::write(file)))
            return "cannot write replay " + o.record.string();
    }
    return result;
}

// The time covers the stepping loop alone, without set-up and loading. Finish is called however
// the loop stopped and turns a stepping failure into the returned error.
std::variant<Result, std::string> Run(const Options& o, const std::function<void(const std::string&)>& line) {
    Battle battle(o, line);
    if (auto error = battle.Start()) return *error;
    const auto start = std::chrono::steady_clock::now();
    while (battle.StepFrame()) {
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return battle.Finish(seconds);
}

} // namespace headless
