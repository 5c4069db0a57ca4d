#include "battle/HeadlessBattle.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/BattleScene.h"
#include "battle/ReplayFile.h"
#include "battle/ReplayManager.h"
#include "battle/InputCommand.h"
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
#include "platform/core/Scene.h"

#include <algorithm>
#include <chrono>
#include <fstream>

namespace headless {

namespace {

constexpr int localUid = 1;

// A headless battle makes no widgets: while it runs, scenes and templates are read without their
// presentation.
class WithoutPresentation {
public:
    WithoutPresentation() { platform::assets::ComponentRegistry::setSkipPresentation(true); }
    ~WithoutPresentation() { platform::assets::ComponentRegistry::setSkipPresentation(false); }
    WithoutPresentation(const WithoutPresentation&) = delete;
    WithoutPresentation& operator=(const WithoutPresentation&) = delete;
};

// The match of the run: the replay's, or an offline one of the options' heroes; the error says why not.
std::optional<std::string> SetUpMatch(const Options& o, BattlePlayersInfo& bpi) {
    if (!o.replay.empty()) {
        const ReplayManager::Loaded loaded = ReplayManager::Instance()->LoadReplay(o.replay, appVersion, resVersion);
        switch (loaded.status) {
        case ReplayManager::LoadStatus::ok: break;
        case ReplayManager::LoadStatus::cannotOpen: return "cannot open replay " + o.replay.string();
        case ReplayManager::LoadStatus::oldVersion: return "replay " + o.replay.string() + " is of another version";
        case ReplayManager::LoadStatus::damaged: return "replay " + o.replay.string() + " is damaged";
        }
        bpi.LoadReplay(loaded.file);
        bpi.isReplay = true;
        bpi.isBattleOnline = false;
    } else {
        if (o.heroes.empty()) return std::string("no heroes");
        if (static_cast<int>(o.heroes.size()) > BattlePlayersInfo::maxPlayers) return std::string("too many heroes");
        std::vector<bool> computers;
        if (o.computers) {
            computers.assign(o.heroes.size(), false);
            for (int p : *o.computers) {
                if (p < 0 || p >= static_cast<int>(o.heroes.size()))
                    return "no position " + std::to_string(p) + " among " + std::to_string(o.heroes.size()) + " heroes";
                computers[static_cast<std::size_t>(p)] = true;
            }
        }
        bpi.SetUpOffline(o.mode, o.heroes, o.seed, localUid, "Player", computers);
        for (auto& [uid, phi] : bpi.dic_UID_PlayerHeroInfo)
            if (phi.isCpu) phi.ai_Level = o.aiLevel;
    }
    return std::nullopt;
}

bool AllDead(const ObjectList& heroes) {
    return std::all_of(heroes.begin(), heroes.end(), [](const ObjectRef& h) {
        const Unit* u = h ? h->getComponent<Unit>() : nullptr;
        return !u || u->isDead;
    });
}

// The camp's sum of each hero's share of full health, each cut to one decimal.
float HealthShare(const ObjectList& heroes) {
    float sum = 0.0f;
    for (const ObjectRef& h : heroes) {
        Unit* u = h ? h->getComponent<Unit>() : nullptr;
        const float full = u ? u->HPMax() : 0.0f;
        if (full > 0.0f) sum += MyFloat::GetNew(u->attribute.get(ATTR::HP) / full, 1);
    }
    return sum;
}

Outcome Scored(Outcome o) {
    o.winner = o.leftScore > o.rightScore ? Winner::left : o.rightScore > o.leftScore ? Winner::right : Winner::draw;
    return o;
}

const char* WinnerName(Winner w) {
    switch (w) {
    case Winner::left: return "left";
    case Winner::right: return "right";
    case Winner::draw: break;
    }
    return "draw";
}

// The statistics the end of battle copies into each roster entry from its hero. Combo, post and
// guard scores stay as they are until the heroes keep them.
void CopyStatistics(BattleManager& bm, BattlePlayersInfo& bpi) {
    for (int i = 0; i < bpi.PlayersCount && i < static_cast<int>(bm.allHero.size()); ++i) {
        PlayerHeroInfo* phi = bpi.GetPHIbyPos(i);
        const platform::SceneObject* o = bm.allHero[static_cast<std::size_t>(i)].get();
        const Hero* hero = o ? o->getComponent<Hero>() : nullptr;
        if (!phi || !hero) continue;
        phi->kill = hero->KillCount;
        phi->assi = hero->AssiCount;
        phi->dps = MyFloat::truncateToInt32(hero->DPSCount);
        phi->die = hero->DieCount;
        const Combo* combo = o->getComponent<Combo>();
        phi->combo = combo ? combo->MaxCombo : 0;
        phi->post = hero->GetPostScore();
        phi->guard = hero->GetGuardScore();
    }
}

} // namespace

BattlePlayersInfo& StartEngine(const std::filesystem::path& moveSets) {
    platform::assets::registerEngineComponents();
    platform::assets::addBundleSceneSource();
    battlescene::Install();
    registerFighterComponents();
    HeroMoveSets::setFolder(moveSets);
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    bpi.localAppVer = appVersion;
    bpi.resVer = resVersion;
    MyTimer::isSlow = false;
    return bpi;
}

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

std::string SceneBundle(MapName map) {
    std::string scene(toString(map));
    for (char& c : scene)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return "scene/" + scene;
}

std::string ChecksumLine(const char* head, int frame, std::int32_t checksum) {
    return std::string(head) + std::to_string(frame) + " checksum " + std::to_string(checksum);
}

std::string ResultLine(const Outcome& o) {
    return "result frame " + std::to_string(o.frame) + " winner " + WinnerName(o.winner) + " score " +
           std::to_string(o.leftScore) + "-" + std::to_string(o.rightScore);
}

std::string PlayerLine(const PlayerHeroInfo& phi) {
    const auto n = [](int v) { return std::to_string(v); };
    return "player " + n(phi.pos) + " " + std::string(toString(phi.HeroName)) + " camp " +
           (phi.Camp == eCamp::rightCamp ? "right" : "left") + " kills " + n(phi.kill) + " deaths " + n(phi.die) +
           " assists " + n(phi.assi) + " damage " + n(phi.dps) + " combo " + n(phi.combo) + " score " +
           n(ShowPlayerInfo::Instance()->GetScore(phi));
}

void EndBattle(BattleManager& bm, const Outcome&) {
    if (!bm.isGameOver) CopyStatistics(bm, *BattlePlayersInfo::Instance());
}

Outcome PrintEnd(BattleManager& bm, std::optional<Outcome> ended, const std::function<void(const std::string&)>& line) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    if (!ended) {
        ended = DecideEnd(bm, bpi.gameMode, true);
        EndBattle(bm, *ended);
    }
    line(ResultLine(*ended));
    for (int i = 0; i < bpi.PlayersCount; ++i)
        if (const PlayerHeroInfo* phi = bpi.GetPHIbyPos(i)) line(PlayerLine(*phi));
    return *ended;
}

std::optional<Outcome> DecideEnd(BattleManager& bm, GameMode mode, bool atCap) {
    Outcome o{.frame = bm.frameNum, .leftScore = bm.LeftScore, .rightScore = bm.RightScore};
    if (bm.isGameOver) return Scored(o);
    if (mode == GameMode::Solo) {
        if (AllDead(bm.leftCampHero)) {
            ++o.rightScore;
            return Scored(o);
        }
        if (AllDead(bm.rightCampHero)) {
            ++o.leftScore;
            return Scored(o);
        }
        if (!atCap && !(bm.isReady && bm.gameTime >= static_cast<float>(bm.RoundTime_Solo))) return std::nullopt;
        const float left = HealthShare(bm.leftCampHero);
        const float right = HealthShare(bm.rightCampHero);
        if (left >= right) ++o.leftScore;
        if (right >= left) ++o.rightScore;
        return Scored(o);
    }
    if (atCap) return Scored(o);
    return std::nullopt;
}

RandomInputs::RandomInputs(std::uint32_t seed) : gen(seed) {}

int RandomInputs::next() {
    const std::uint32_t kind = gen() % 10u;
    if (kind < 4) return 0;                                                     // no input
    if (kind < 7) return 1 + 100 * static_cast<int>(1 + gen() % 360u);         // stick towards a direction
    if (kind == 7) return inputcode::releaseCode;                               // stick let go
    const int command = 2 + static_cast<int>(gen() % 11u);                      // a button, 2 to 12
    return kind == 8 ? command : command + 100 * static_cast<int>(1 + gen() % 360u);
}

std::variant<std::vector<int>, std::string> ReadInputFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return "cannot read input file " + path.string();
    std::vector<int> codes;
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text.size() > 5) return path.string() + ":" + std::to_string(lineNo) + ": not an input code";
        int v = 0;
        for (char c : text) {
            if (c < '0' || c > '9') return path.string() + ":" + std::to_string(lineNo) + ": not an input code";
            v = v * 10 + (c - '0');
        }
        if (v > 65535) return path.string() + ":" + std::to_string(lineNo) + ": code above 65535";
        codes.push_back(v);
    }
    return codes;
}

Battle::Battle(Options options, Line onLine) : o(std::move(options)), line(std::move(onLine)) {}

BattleManager* Battle::manager() { return battle.get(); }

std::optional<std::string> Battle::Start() {
    const GameWorld::Scope in(game);
    const WithoutPresentation headless;
    BattlePlayersInfo& bpi = StartEngine(o.moveSets);
    PlayerInfo::Instance()->UID = localUid;
    // Tables first: the computer players' names are checked against the word list.
    if (auto error = LoadBundles(o.streamingAssets, {"res/prefabs", "res/texts"})) return *error;

    if (auto error = SetUpMatch(o, bpi)) return *error;
    frames = o.frames.value_or(o.replay.empty() ? 0 : static_cast<int>(bpi.Dic_Frame_Data.size()));
    if (frames < 0) return std::string("negative frame count");
    inputsTaken = std::any_of(bpi.dic_UID_PlayerHeroInfo.begin(), bpi.dic_UID_PlayerHeroInfo.end(),
                              [](const auto& entry) { return entry.second.UID > 0 && !entry.second.isCpu; });
    if (o.replay.empty() && inputsTaken && !o.randomInputs && static_cast<int>(o.inputCodes.size()) < frames)
        return "the input file has " + std::to_string(o.inputCodes.size()) + " frames, fewer than " +
               std::to_string(frames);

    if (auto error = LoadBundles(o.streamingAssets, {SceneBundle(bpi.gameMap)})) return *error;
    const std::string sceneName(toString(bpi.gameMap));
    if (!platform::Scenes::loadSceneNow(sceneName)) return "cannot load scene " + sceneName;
    BattleManager* bm = BattleManager::Find();
    if (!bm) return "scene " + sceneName + " has no battle manager";
    battle = platform::Ref<BattleManager>(bm);
    bm->onChecksumFrame = [this](int frame, std::int32_t c) { line(ChecksumLine("frame ", frame, c)); };
    // The end is decided after the logic frame that brings it, whatever the rendered frames' times:
    // the rendered frame ends there, as after a creation, and no further frame is stepped.
    bm->onLogicFrame = [this](BattleManager& m) {
        if (ended) return;
        ended = DecideEnd(m, BattlePlayersInfo::Instance()->gameMode, false);
        if (!ended) return;
        EndBattle(m, *ended);
        m.isCreateNeedNextUpdate = true;
    };
    if (o.prepare) o.prepare(*bm);

    if (o.randomInputs) random.emplace(*o.randomInputs);
    // Rendered frames shorter than the fixed step run fewer logic frames each; 1 ms is the shortest.
    frameCap = (3 * static_cast<std::int64_t>(frames) + 600) * (o.frameTime ? 20 : 1);
    return std::nullopt;
}

bool Battle::StepFrame() {
    const GameWorld::Scope in(game);
    const WithoutPresentation headless;
    if (failure || ended || rendered >= frameCap) return false;
    BattleManager* bm = manager();
    if (!bm) {
        failure = "the battle manager was destroyed";
        return false;
    }
    if (bm->frameNum >= frames && bm->addFrame == 0) return false;
    if (bm->isGameOver && bm->GameOverSlowFrameCount <= 0) return false;
    if (!BattlePlayersInfo::Instance()->isReplay && bm->addFrame == 0) {
        // The controls give nothing before the battle starts, so frame 0 never carries a code.
        const int k = bm->frameNum;
        // With every position a computer player the inputs go unused: no code at all.
        int code = !inputsTaken ? 0 : random ? random->next() : o.inputCodes[static_cast<std::size_t>(k)];
        if (k == 0) code = 0;
        bm->offLineInput = static_cast<std::uint16_t>(code);
    }
    const bool endedBefore = ended.has_value();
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

std::variant<Result, std::string> Battle::Finish(double seconds) {
    const GameWorld::Scope in(game);
    if (failure) return *failure;
    result.seconds = seconds;
    BattleManager* bm = manager();
    if (!bm) return std::string("the battle manager was destroyed");
    result.inputFrames = bm->frameNum;
    result.finalChecksum = bm->CheckSum();
    line(ChecksumLine("final frame ", bm->frameNum, result.finalChecksum));
    result.outcome = PrintEnd(*bm, ended, line);

    if (!o.record.empty() && o.replay.empty()) {
        const ReplayFile file = BattlePlayersInfo::Instance()->ToReplayFile(ReplayManager::LocalNow());
        if (!platform::files::writeAtomically(o.record, replayfile::write(file)))
            return "cannot write replay " + o.record.string();
    }
    return result;
}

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
