#include "Adventure.h"

#include "RequestReader.h"

#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

namespace adventure {
namespace {

constexpr int chapters = 10, stages = 10, maxStars = 3;

constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS adventure_stars (
    uid INTEGER NOT NULL,
    chapter INTEGER NOT NULL,
    stage INTEGER NOT NULL,
    stars INTEGER NOT NULL,
    PRIMARY KEY (uid, chapter, stage)
);
)sql";

struct StatementFree {
    void operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFree>;

// Prepares `sql` and binds the integers in order from ?1; null (logged) when it does not prepare.
template <class... V>
Statement Bound(sqlite3* db, const char* sql, V... values) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        platform::log(std::string("adventure: ") + sqlite3_errmsg(db));
        return nullptr;
    }
    int i = 0;
    (sqlite3_bind_int64(raw, ++i, static_cast<sqlite3_int64>(values)), ...);
    return Statement(raw);
}

bool EnsureSchema(sqlite3* db) {
    char* message = nullptr;
    if (sqlite3_exec(db, schema, nullptr, nullptr, &message) == SQLITE_OK) return true;
    platform::log(std::string("adventure: ") + (message ? message : "no table"));
    sqlite3_free(message);
    return false;
}

// The stored stars of one stage; 0 when none are stored; nullopt when the database fails.
std::optional<int> StoredStars(sqlite3* db, std::int32_t uid, int chapter, int stage) {
    const Statement s = Bound(db, "SELECT stars FROM adventure_stars WHERE uid = ?1 AND chapter = ?2 AND stage = ?3",
                              uid, chapter, stage);
    if (!s) return std::nullopt;
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) return sqlite3_column_int(s.get(), 0);
    return rc == SQLITE_DONE ? std::optional<int>(0) : std::nullopt;
}

// A reward of the stage table: an item id ("ad_0_Spear" hero pieces, "eq_0_sword1" equipment
// pieces, "roll" draw tickets) and a count.
struct Reward {
    std::string item;
    int count = 0;
};

// What the server takes of a stage's row of the client's "adventure" table.
struct StageRow {
    int stone = 0;
    Reward first;           // "id:count", paid on the first clear
    Reward chance;          // "id:percent%:count", which may drop on a later clear
    int chancePercent = 0;
};
using StageTable = std::map<std::pair<int, int>, StageRow>;

std::optional<int> Number(std::string_view text) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::vector<std::string_view> Cells(std::string_view line, char separator) {
    std::vector<std::string_view> out;
    for (std::size_t start = 0;;) {
        const std::size_t cut = line.find(separator, start);
        out.push_back(line.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
        if (cut == std::string_view::npos) return out;
        start = cut + 1;
    }
}

// Columns: chapter, level, type, hp, atk, def, stone, first_reward, chance_reward. A row that does
// not read is left out with a log line: its stage then pays no stones and drops nothing.
StageTable ReadStageTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        platform::log("adventure: no stage table " + path + "; stages pay no stones and drop nothing");
        return {};
    }
    std::ostringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    StageTable table;
    const std::vector<std::string_view> lines = Cells(text, '\n');
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const std::vector<std::string_view> c = Cells(lines[i], ',');
        // Every number reads as -1 when it does not read, which the checks below refuse.
        const auto number = [](std::string_view cell) { return Number(cell).value_or(-1); };
        const std::vector<std::string_view> first = c.size() == 9 ? Cells(c[7], ':') : std::vector<std::string_view>{};
        const std::vector<std::string_view> chance = c.size() == 9 ? Cells(c[8], ':') : std::vector<std::string_view>{};
        std::string_view percent = chance.size() == 3 ? chance[1] : std::string_view{};
        if (percent.ends_with('%')) percent.remove_suffix(1);
        const int chapter = c.size() == 9 ? number(c[0]) : -1, stage = c.size() == 9 ? number(c[1]) : -1;
        const int stone = c.size() == 9 ? number(c[6]) : -1, p = number(percent);
        const int firstCount = first.size() == 2 ? number(first[1]) : -1;
        const int chanceCount = chance.size() == 3 ? number(chance[2]) : -1;
        if (chapter < 0 || stage < 0 || stone < 0 || p < 0 || p > 100 || firstCount < 0 || chanceCount < 0) {
            platform::log("adventure: stage table row " + std::to_string(i + 1) + " left out");
            continue;
        }
        table[{chapter, stage}] =
            StageRow{stone, {std::string(first[0]), firstCount}, {std::string(chance[0]), chanceCount}, p};
    }
    return table;
}

class AdventureFeature {
public:
    AdventureFeature(LobbyServices& s, StageTable stageTable, std::uint32_t seed)
        : services(s), table(std::move(stageTable)), random(seed) {
        EnsureSchema(db());
    }

    // 10106 {chapter, stage, stars} of a won stage: stores the higher stars, pays the stage's
    // stones, draws the chance reward on a repeated clear; answers {chapter, stage, stars, chance}.
    void Result(LobbyRequest& r) {
        RequestReader in(r.body);
        const std::int32_t chapter = in.Int(), stage = in.Int(), stars = in.Int();
        if (in.Remaining() != 0) throw BadRequest("adventure result: bytes after the stars");
        if (chapter < 1 || chapter > chapters || stage < 1 || stage > stages)
            throw BadRequest("adventure result: no stage " + std::to_string(chapter) + "-" + std::to_string(stage));
        if (stars < 1 || stars > maxStars) throw BadRequest("adventure result: " + std::to_string(stars) + " stars");
        const std::optional<int> before = StoredStars(db(), r.uid, chapter, stage);
        const std::optional<int> previous = stage > 1 ? StoredStars(db(), r.uid, chapter, stage - 1) : std::optional<int>(1);
        if (!before || !previous) return;  // logged
        if (*previous == 0)
            throw BadRequest("adventure result: stage " + std::to_string(chapter) + "-" + std::to_string(stage) +
                             " is locked, the stage before it has no star");
        const auto row = table.find({chapter, stage});
        const StageRow paid = row == table.end() ? StageRow{} : row->second;
        const bool chance = *before > 0 && std::uniform_int_distribution<int>(0, 99)(random) < paid.chancePercent;
        // What the client adds for this result, kept here too so that a new login brings it back:
        // a draw ticket for a first three stars, the first clear's reward, the chance reward.
        std::vector<Reward> gains;
        if (stars == maxStars && *before < maxStars) gains.push_back({"roll", 1});
        if (*before == 0) gains.push_back(paid.first);
        if (chance) gains.push_back(paid.chance);
        if (!Store(r.uid, chapter, stage, std::max(*before, stars), paid.stone, gains)) return;
        ByteStreamBuff out;
        for (std::int32_t v : {chapter, stage, stars, chance ? 1 : 0}) out.Write_Int(v);
        r.reply(eProtocal::adventure_result, out.ToArray());
    }

private:
    // One reward into the draws' stock: pieces by hero or item name, draw tickets in the wallet. An
    // id of another kind pays nothing, as on the client.
    static bool Credit(sqlite3* d, std::int32_t uid, const Reward& reward) {
        if (reward.count == 0) return true;
        const std::vector<std::string_view> parts = Cells(reward.item, '_');
        if (parts[0] == "roll") {
            const Statement wallet = Bound(d, "INSERT INTO meta_piece_wallet (uid, roll_piece) VALUES (?1, ?2) "
                                              "ON CONFLICT(uid) DO UPDATE SET roll_piece = roll_piece + excluded.roll_piece",
                                           uid, reward.count);
            return wallet && sqlite3_step(wallet.get()) == SQLITE_DONE;
        }
        if ((parts[0] != "ad" && parts[0] != "eq") || parts.size() < 3) return true;
        // The name is everything after the second "_" (item names hold underscores).
        const std::string name = reward.item.substr(parts[0].size() + parts[1].size() + 2);
        const Statement add = Bound(d, "INSERT INTO meta_pieces (uid, kind, name, count) VALUES (?1, ?3, ?4, ?2) "
                                       "ON CONFLICT(uid, kind, name) DO UPDATE SET count = count + excluded.count",
                                    uid, reward.count);
        if (!add) return false;
        sqlite3_bind_text(add.get(), 3, parts[0] == "ad" ? "hero" : "equipment", -1, SQLITE_STATIC);
        sqlite3_bind_text(add.get(), 4, name.c_str(), -1, SQLITE_TRANSIENT);
        return sqlite3_step(add.get()) == SQLITE_DONE;
    }

    // The stars, the stones and the rewards in one transaction.
    bool Store(std::int32_t uid, int chapter, int stage, int stars, int stone, const std::vector<Reward>& gains) {
        sqlite3* d = db();
        bool ok = sqlite3_exec(d, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        const Statement set = Bound(d, "INSERT OR REPLACE INTO adventure_stars (uid, chapter, stage, stars) VALUES (?1, ?2, ?3, ?4)",
                                    uid, chapter, stage, stars);
        const Statement pay = Bound(d, "UPDATE profiles SET stone = stone + ?2 WHERE uid = ?1", uid, stone);
        ok = ok && set && sqlite3_step(set.get()) == SQLITE_DONE && pay && sqlite3_step(pay.get()) == SQLITE_DONE;
        for (const Reward& g : gains) ok = ok && Credit(d, uid, g);
        if (ok) ok = sqlite3_exec(d, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) {
            platform::log("adventure result of " + std::to_string(uid) + " not stored: " + sqlite3_errmsg(d));
            sqlite3_exec(d, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return ok;
    }

    sqlite3* db() { return services.Database().Handle(); }
    LobbyServices& services;
    StageTable table;
    std::mt19937 random;
};

std::uint32_t SeedOf(const LobbyServices& services) {
    const std::string fixed = services.Setting("adventure.seed", "");
    if (const auto v = Number(fixed); v && *v >= 0) return static_cast<std::uint32_t>(*v);
    if (!fixed.empty()) platform::log("adventure.seed \"" + fixed + "\" is not a number: a random seed");
    return std::random_device{}();
}

} // namespace

void Register(LobbyFeatures& features, LobbyServices& services) {
    auto& feature = features.Keep(std::make_shared<AdventureFeature>(
        services, ReadStageTable(services.Setting("adventure.table", LOBBY_ADVENTURE_TABLE)), SeedOf(services)));
    features.OnRequest(eProtocal::adventure_result, [&feature](LobbyRequest& r) { feature.Result(r); });
}

std::string WithStars(LobbyDatabase& database, std::int32_t uid, std::string state) {
    sqlite3* db = database.Handle();
    if (!EnsureSchema(db)) return state;
    const Statement s = Bound(db, "SELECT stage, stars FROM adventure_stars WHERE uid = ?1 AND chapter = 1", uid);
    if (!s) return state;
    std::string stars(stages, '0');
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const int stage = sqlite3_column_int(s.get(), 0), n = sqlite3_column_int(s.get(), 1);
        if (stage >= 1 && stage <= stages && n >= 0 && n <= maxStars) stars[static_cast<std::size_t>(stage - 1)] = char('0' + n);
    }
    if (rc != SQLITE_DONE) {
        platform::log(std::string("adventure stars of ") + std::to_string(uid) + " not read: " + sqlite3_errmsg(db));
        return state;
    }
    return stars + state.substr(std::min(state.find(';'), state.size()));
}

} // namespace adventure
