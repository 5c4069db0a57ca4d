/*
 * Decides star and level upgrades by loading one item's record inside a transaction, checking it
 * against a price, storing the new record and replying only after the commit. Register reads the
 * two level tables, builds one feature object with a Kind for heroes and a Kind for equipment, and
 * binds handlers that pass the matching Kind to the shared UpStar and UpLevel code. Stars and
 * levels live in hero_growth, pieces in meta_pieces and stones in profiles, all reached through
 * one database handle. AdventureArrays reads the stored growth without that object and turns it
 * into the text of the adventure reply.
 */
#include "HeroGrowth.h"

#include "Adventure.h"
#include "MetaGame.h"
#include "RequestReader.h"

#include "framework/core/EnumNameTable.h"
#include "framework/core/UnitName.h"
#include "framework/data/Equipment.h"
#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace herogrowth {

namespace {

using meta::Statement;

constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS hero_growth (
    uid INTEGER NOT NULL, kind TEXT NOT NULL, name TEXT NOT NULL,
    stars INTEGER NOT NULL DEFAULT 0, lv INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (uid, kind, name)
);
)sql";

// The pieces of the next star, by the stars held (0 to 4).
constexpr std::array<std::int32_t, maxStars> pieceNeeds{10, 30, 60, 100, 200};

// Level to the stones from level 1 up to it.
using Cumulative = std::map<std::int32_t, std::int64_t>;

// Takes the level from the first cell and the running total from the third; a level listed twice
// keeps its last row.
Cumulative ReadLevels(const std::string& path) {
    Cumulative levels;
    for (const auto& row : meta::ReadTable(path, 3))
        levels[meta::Number(row[0], path)] = meta::Number(row[2], path);
    // A gap stops the feature at startup, so UpLevel can call at() for both ends of a step without
    // a missing level throwing in the middle of a request.
    for (std::int32_t lv = 1; lv <= maxLevel; ++lv)
        if (!levels.contains(lv)) throw std::runtime_error(path + ": no row for level " + std::to_string(lv));
    return levels;
}

// What one kind of growth is: its name in the stores, its names on the wire, its level costs.
struct Kind {
    const char* store;  // "hero" or "equipment", as the piece stock names them
    int count;
    std::string_view (*nameOf)(int);
    // Must give an index below `count` or nothing: Arrays uses the result unchecked on a vector of
    // `count` entries.
    std::optional<int> (*indexOf)(std::string_view);
    Cumulative levels;
};

std::string_view HeroName(int i) { return enumName(static_cast<UnitName>(i)); }
std::optional<int> HeroIndex(std::string_view name) {
    const auto un = enumFromName<UnitName>(name);
    // The enumerator `count` only marks the end of the list, so its name is turned away like an
    // unknown one.
    if (!un || *un == UnitName::count) return std::nullopt;
    return static_cast<int>(*un);
}
std::string_view EquipName(int i) { return enumName(static_cast<Equipment>(i)); }
std::optional<int> EquipIndex(std::string_view name) {
    const auto eq = enumFromName<Equipment>(name);
    if (!eq || *eq == Equipment::count) return std::nullopt;
    return static_cast<int>(*eq);
}

// The defaults are the state of an item that has no rows yet: no stars, level 1, no pieces.
struct Growth {
    std::int32_t stars = 0, lv = 1, pieces = 0;
};

// Joins the item's two rows into one record. Either row may be missing, and its fields then keep
// their defaults, so a player can hold pieces of an item that has never grown.
Growth Load(sqlite3* db, std::int32_t uid, const Kind& k, const std::string& name) {
    Growth g;
    Statement s(db, "SELECT stars, lv FROM hero_growth WHERE uid = ? AND kind = ? AND name = ?");
    s.Bind(1, uid).Bind(2, std::string(k.store)).Bind(3, name);
    if (s.Step()) {
        g.stars = static_cast<std::int32_t>(s.Int(0));
        g.lv = static_cast<std::int32_t>(s.Int(1));
    }
    Statement p(db, "SELECT count FROM meta_pieces WHERE uid = ? AND kind = ? AND name = ?");
    p.Bind(1, uid).Bind(2, std::string(k.store)).Bind(3, name);
    if (p.Step()) g.pieces = static_cast<std::int32_t>(p.Int(0));
    return g;
}

// Writes the whole record back as absolute values, creating rows where there were none. It must
// run in the same transaction as the Load it follows, or a piece gained in between would be
// overwritten.
void Store(sqlite3* db, std::int32_t uid, const Kind& k, const std::string& name, const Growth& g) {
    Statement s(db, "INSERT INTO hero_growth (uid, kind, name, stars, lv) VALUES (?, ?, ?, ?, ?) "
                    "ON CONFLICT (uid, kind, name) DO UPDATE SET stars = excluded.stars, lv = excluded.lv");
    s.Bind(1, uid).Bind(2, std::string(k.store)).Bind(3, name).Bind(4, g.stars).Bind(5, g.lv).Run();
    Statement p(db, "INSERT INTO meta_pieces (uid, kind, name, count) VALUES (?, ?, ?, ?) "
                    "ON CONFLICT (uid, kind, name) DO UPDATE SET count = excluded.count");
    p.Bind(1, uid).Bind(2, std::string(k.store)).Bind(3, name).Bind(4, g.pieces).Run();
}

// A missing profile throws instead of counting as zero stones, since there would be no row to take
// the payment from.
std::int64_t Stones(sqlite3* db, std::int32_t uid) {
    Statement s(db, "SELECT stone FROM profiles WHERE uid = ?");
    s.Bind(1, uid);
    if (!s.Step()) throw std::runtime_error("no profile");
    return s.Int(0);
}

// The named item of a request, or nothing (logged) when it names none of this kind.
std::optional<std::string> Named(const Kind& k, RequestReader& in, const char* what) {
    // The name is read even when it turns out unknown, so the caller can go on reading the rest of
    // the body and reject a malformed one before it drops the request.
    std::string name = in.Text();
    if (k.indexOf(name)) return name;
    platform::log(std::string(what) + " refused: unknown " + k.store + " " + name);
    return std::nullopt;
}

// The level handlers pass `n` to append the levels gained; the star handlers leave it out, and the
// reply is the name alone.
Bytes NameReply(const std::string& name, std::optional<std::int32_t> n = std::nullopt) {
    ByteStreamBuff out;
    out.Write_UTF8String(name);
    if (n) out.Write_Int(*n);
    return out.ToArray();
}

class HeroGrowthFeature {
public:
    HeroGrowthFeature(sqlite3* database, Cumulative heroLevels, Cumulative equipLevels)
        : db(database),
          hero{"hero", unitNameCount, &HeroName, &HeroIndex, std::move(heroLevels)},
          equipment{"equipment", equipmentCount, &EquipName, &EquipIndex, std::move(equipLevels)} {}

    // One star more for the pieces of the next star.
    void UpStar(LobbyRequest& r, const Kind& k, eProtocal id, const char* what) {
        RequestReader in(r.body);
        const std::optional<std::string> name = Named(k, in, what);
        // The body is checked before the unknown name is acted on, so surplus bytes raise
        // BadRequest whatever the name was.
        if (in.Remaining() != 0) throw BadRequest(std::string(what) + ": bytes after the name");
        if (!name) return;
        // Opened before Load so that the check and the write work on the same state. The refusals
        // below leave before Store and Commit, with nothing changed.
        meta::Transaction t(db);
        Growth g = Load(db, r.uid, k, *name);
        // This range check also guards the index into pieceNeeds, which has entries for 0 to 4
        // stars only.
        if (g.stars < 0 || g.stars >= maxStars) {
            platform::log(std::string(what) + " refused: " + *name + " has " + std::to_string(g.stars) + " stars");
            return;
        }
        const std::int32_t need = pieceNeeds[static_cast<std::size_t>(g.stars)];
        if (g.pieces < need) {
            platform::log(std::string(what) + " refused: " + *name + " has " + std::to_string(g.pieces) + " of " +
                          std::to_string(need) + " pieces");
            return;
        }
        // With 1 star and 45 pieces the need is 30, so 15 pieces stay and the item has 2 stars.
        g.pieces -= need;
        ++g.stars;
        Store(db, r.uid, k, *name, g);
        t.Commit();
        r.reply(id, NameReply(*name));
    }

    // `n` levels more for the stones between the two levels; only what has a star grows.
    void UpLevel(LobbyRequest& r, const Kind& k, eProtocal id, const char* what) {
        RequestReader in(r.body);
        const std::optional<std::string> name = Named(k, in, what);
        const std::int32_t n = in.Int();
        if (in.Remaining() != 0) throw BadRequest(std::string(what) + ": bytes after the levels");
        if (!name) return;
        meta::Transaction t(db);
        Growth g = Load(db, r.uid, k, *name);
        // The cap is tested by subtraction because `g.lv + n` could overflow for a huge `n` from
        // the request. At level 48, 2 more levels pass (50 - 48 = 2) and 3 are refused. `g.lv < 1`
        // comes first, so the subtraction itself stays in range.
        if (g.stars < 1 || n < 1 || g.lv < 1 || n > maxLevel - g.lv) {
            platform::log(std::string(what) + " refused: " + *name + " at level " + std::to_string(g.lv) + ", " +
                          std::to_string(g.stars) + " stars, " + std::to_string(n) + " levels asked");
            return;
        }
        // The table holds running totals, so the difference prices the whole step at once. If
        // level 3 stands at 100 and level 5 at 260, going from 3 to 5 costs 160, the same as two
        // single steps.
        const std::int64_t cost = k.levels.at(g.lv + n) - k.levels.at(g.lv);
        const std::int64_t stones = Stones(db, r.uid);
        // A table whose totals fall would give a negative cost and so hand out stones; such a step
        // is refused.
        if (cost < 0 || stones < cost) {
            platform::log(std::string(what) + " refused: " + std::to_string(stones) + " stones, " + std::to_string(cost) + " needed");
            return;
        }
        Statement pay(db, "UPDATE profiles SET stone = ? WHERE uid = ?");
        // Stores the balance computed above, which holds because the read and this write share the
        // transaction. Payment and new level are committed together or not at all.
        pay.Bind(1, stones - cost).Bind(2, r.uid).Run();
        g.lv += n;
        Store(db, r.uid, k, *name, g);
        t.Commit();
        r.reply(id, NameReply(*name, n));
    }

    // Chapter stars as the profile chain keeps them, raised by the stages won (the adventure
    // feature's records), then this feature's records.
    void Adventure(LobbyRequest& r, LobbyDatabase& database) {
        // Ten zeros stand in for a player without a profile_chain row.
        std::string stars(10, '0');
        Statement s(db, "SELECT adventure FROM profile_chain WHERE uid = ?");
        s.Bind(1, r.uid);
        if (s.Step()) {
            const std::string stored = s.Text(0);
            // Keeps the text before the first semicolon; without one, find gives npos and the
            // whole text is kept.
            stars = stored.substr(0, stored.find(';'));
        }
        ByteStreamBuff out;
        out.Write_UTF8String(adventure::WithStars(database, r.uid, stars + ";" + AdventureArrays(db, r.uid)));
        r.reply(eProtocal::adventure_info, out.ToArray());
    }

    sqlite3* db;
    Kind hero, equipment;
};

// Pieces, stars and levels of every item of a kind, each joined by "," in index order.
std::string Arrays(sqlite3* db, std::int32_t uid, const Kind& k) {
    // One default entry per item, so items without rows still appear, as 0 pieces, 0 stars and
    // level 1, and positions stay fixed.
    std::vector<Growth> all(static_cast<std::size_t>(k.count));
    Statement s(db, "SELECT name, stars, lv FROM hero_growth WHERE uid = ? AND kind = ?");
    s.Bind(1, uid).Bind(2, std::string(k.store));
    // Rows whose name is not of this kind are skipped and leave the other positions as they are.
    while (s.Step())
        if (const auto i = k.indexOf(s.Text(0))) {
            all[static_cast<std::size_t>(*i)].stars = static_cast<std::int32_t>(s.Int(1));
            all[static_cast<std::size_t>(*i)].lv = static_cast<std::int32_t>(s.Int(2));
        }
    Statement p(db, "SELECT name, count FROM meta_pieces WHERE uid = ? AND kind = ?");
    p.Bind(1, uid).Bind(2, std::string(k.store));
    while (p.Step())
        if (const auto i = k.indexOf(p.Text(0))) all[static_cast<std::size_t>(*i)].pieces = static_cast<std::int32_t>(p.Int(1));
    std::string out;
    // Three items with 12 pieces, 1 star and level 4 on the second give "0,12,0;0,1,0;1,4,1;". The
    // closing semicolon lets the caller append the next part directly.
    for (std::int32_t Growth::*field : {&Growth::pieces, &Growth::stars, &Growth::lv}) {
        for (std::size_t i = 0; i < all.size(); ++i) out += (i ? "," : "") + std::to_string(all[i].*field);
        out += ";";
    }
    return out;
}

} // namespace

std::string AdventureArrays(sqlite3* db, std::int32_t uid) {
    // The level costs stay empty because Arrays does not read them.
    const Kind hero{"hero", unitNameCount, &HeroName, &HeroIndex, {}};
    const Kind equipment{"equipment", equipmentCount, &EquipName, &EquipIndex, {}};
    const std::string out = Arrays(db, uid, hero) + Arrays(db, uid, equipment);
    Statement w(db, "SELECT roll_piece, optional_piece, piece_roll_count FROM meta_piece_wallet WHERE uid = ?");
    w.Bind(1, uid);
    if (w.Step()) return out + std::to_string(w.Int(0)) + "," + std::to_string(w.Int(1)) + "," + std::to_string(w.Int(2));
    // A player without a wallet row gets three zeros, so the text has the same number of parts.
    return out + "0,0,0";
}

void Register(LobbyFeatures& features, LobbyServices& services) {
    sqlite3* db = services.Database().Handle();
    std::shared_ptr<HeroGrowthFeature> feature;
    try {
        const std::string texts = services.Setting("meta.texts", LOBBY_META_TEXTS);
        meta::Exec(db, schema);
        // The piece stock belongs to the draws; without it nothing here can be paid.
        Statement stock(db, "SELECT 1 FROM meta_pieces LIMIT 1");
        feature = std::make_shared<HeroGrowthFeature>(db, ReadLevels(texts + "/ad_hero_level_req.csv"),
                                                      ReadLevels(texts + "/ad_equip_level_req.csv"));
    } catch (const std::exception& e) {
        platform::log(std::string("hero growth off: ") + e.what());
        return;
    }
    // The handlers hold a plain reference to the feature, so it must outlive them; Keep takes over
    // the shared pointer for that.
    HeroGrowthFeature& g = features.Keep(std::move(feature));
    features.OnRequest(eProtocal::upHeroStar, [&g](LobbyRequest& r) { g.UpStar(r, g.hero, eProtocal::upHeroStar, "upHeroStar"); });
    features.OnRequest(eProtocal::upHeroLv, [&g](LobbyRequest& r) { g.UpLevel(r, g.hero, eProtocal::upHeroLv, "upHeroLv"); });
    features.OnRequest(eProtocal::upEquipStar,
                       [&g](LobbyRequest& r) { g.UpStar(r, g.equipment, eProtocal::upEquipStar, "upEquipStar"); });
    features.OnRequest(eProtocal::upEquipLv,
                       [&g](LobbyRequest& r) { g.UpLevel(r, g.equipment, eProtocal::upEquipLv, "upEquipLv"); });
    // Makes the order of registration matter: a handler already present for this request stays in
    // place.
    if (!features.requests.contains(eProtocal::adventure_info))
        features.OnRequest(eProtocal::adventure_info, [&g, &services](LobbyRequest& r) { g.Adventure(r, services.Database()); });
}

} // namespace herogrowth
