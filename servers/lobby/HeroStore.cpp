/*
 * Runs the skin and currency shop, the hero choice and the item ownership reply over a shared
 * SQLite database. At startup the skin table, the offer settings and the item tables are read into
 * one Store, whose handlers are bound only once that has succeeded. A request then goes from body
 * to checks against these lookups, to the database, to a reply; refused purchases are answered
 * too, with a zero result. Skin ownership has two sources, the owned_skins rows written here and
 * the items the meta-game keeps by name, and the checks and the ownership reply consult both.
 */
#include "HeroStore.h"

#include "MetaGame.h"
#include "RequestReader.h"

#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

// Index: [SECTION] Tables read, [SECTION] Database, [SECTION] Requests

namespace herostore {
namespace {

constexpr std::int32_t heroCount = 15;  // UnitName SwordMaster 0 to Fencer 14
// The position is the hero number used in requests and in hero_choice, so the order must not
// change. The spelling must match the first part of the names in the skin table.
constexpr const char* heroNames[heroCount] = {"SwordMaster", "Hunter", "Captain", "Boxer", "Assassin",
                                              "Alita",       "Monk",   "Hulk",    "Sickle", "Hammer",
                                              "Spear",       "DrillMaster", "Tachi", "Viking", "Fencer"};

// The pieces of the item ownership reply beyond the skins: heads 1 to 18, frames 1 to 3, name-bar
// backgrounds 1 to 3 and emoji 0 to 5, by the client's tables of their names; what the meta-game's
// draws and purchases gave is owned.
struct ItemPiece {
    const char* kind;   // as the meta-game keeps it
    const char* table;  // the client's table of its ids and names
    // An id maps to digit `id - firstId`: head 1 is digit 0 and head 18 is digit 17, while emoji
    // start at id 0.
    std::int32_t firstId, digits;
};
constexpr ItemPiece itemPieces[] = {
    {"head", "head.csv", 1, 18}, {"frame", "headframe.csv", 1, 3}, {"bg", "barbg.csv", 1, 3}, {"emoji", "emoji.csv", 0, 6}};

//-----------------------------------------------------------------------------
// [SECTION] Tables read
//-----------------------------------------------------------------------------

std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    // Gives one part more than there are separators, so "a,,b" has three parts with an empty
    // middle one, and an empty text has one empty part. The parts are views into `text` and must
    // not outlive it.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// A carriage return is stripped only at the end, where splitting a file with Windows line ends at
// '\n' leaves it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::optional<std::int32_t> number(std::string_view s) {
    s = trim(s);
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole cell must be a number that fits: "12x", an empty cell and a value beyond 32 bits
    // all give nothing, not a partial or clipped result.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// The match is exact, including case; -1 means no such hero and must be checked before the result
// is used as an index.
std::int32_t heroOf(std::string_view name) {
    for (std::int32_t i = 0; i < heroCount; ++i)
        if (name == heroNames[i]) return i;
    return -1;
}

std::string loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the skin table " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

//-----------------------------------------------------------------------------
// [SECTION] Database
//-----------------------------------------------------------------------------

struct StatementFree {
    void operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFree>;

Statement prepare(sqlite3* db, const char* sql) {
    // The raw handle goes straight into the owning pointer, so the statement is finalized on every
    // way out of the caller, exceptions included.
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db));
    return Statement(raw);
}

// Fills the placeholders from the left; SQLite counts them from 1. The values must be listed in
// the order of the question marks in the SQL.
void bind(const Statement& s, std::initializer_list<std::int64_t> values) {
    int i = 1;
    for (std::int64_t v : values) sqlite3_bind_int64(s.get(), i++, v);
}

// For statements that return no rows: a result row counts as a failure here, just like a broken
// constraint or a locked database.
void runOnce(sqlite3* db, const Statement& s) {
    if (sqlite3_step(s.get()) != SQLITE_DONE) throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db));
}

constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS owned_skins (
    uid INTEGER NOT NULL REFERENCES accounts(uid),
    sid INTEGER NOT NULL,
    PRIMARY KEY (uid, sid)
);
CREATE TABLE IF NOT EXISTS hero_choice (
    uid INTEGER PRIMARY KEY REFERENCES accounts(uid),
    hero INTEGER NOT NULL, skin INTEGER NOT NULL, color INTEGER NOT NULL
);
)sql";

// A transaction that rolls back unless committed; BEGIN IMMEDIATE so that a purchase's check and
// its change see no other writer (the web host shares the file) in between.
class Transaction {
public:
    // Cannot be nested on one connection, since SQLite refuses a BEGIN inside an open transaction
    // and this then throws.
    explicit Transaction(sqlite3* connection) : db(connection) {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db));
    }
    ~Transaction() {
        if (!done) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // A copy would end the same transaction a second time from its own destructor.
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db));
        // Set only after COMMIT has succeeded, so a failed commit is still rolled back by the
        // destructor.
        done = true;
    }

private:
    sqlite3* db;
    bool done = false;
};

struct Wallet {
    std::int32_t coin = 0, gem = 0, ticket = 0;
};

// Throws when the player has no profile row, so a missing profile is not mistaken for an empty
// wallet.
Wallet loadWallet(sqlite3* db, std::int32_t uid) {
    const Statement s = prepare(db, "SELECT coin, gem, ticket FROM profiles WHERE uid = ?");
    bind(s, {uid});
    if (sqlite3_step(s.get()) != SQLITE_ROW) throw std::runtime_error("no profile for uid " + std::to_string(uid));
    return {sqlite3_column_int(s.get(), 0), sqlite3_column_int(s.get(), 1), sqlite3_column_int(s.get(), 2)};
}

// Sees only skins bought in this store; Store::OwnsSkin adds the drawn ones.
bool ownsSkin(sqlite3* db, std::int32_t uid, std::int32_t sid) {
    const Statement s = prepare(db, "SELECT 1 FROM owned_skins WHERE uid = ? AND sid = ?");
    bind(s, {uid, sid});
    return sqlite3_step(s.get()) == SQLITE_ROW;
}

std::set<std::int32_t> ownedSkins(sqlite3* db, std::int32_t uid) {
    const Statement s = prepare(db, "SELECT sid FROM owned_skins WHERE uid = ?");
    bind(s, {uid});
    std::set<std::int32_t> out;
    while (sqlite3_step(s.get()) == SQLITE_ROW) out.insert(sqlite3_column_int(s.get(), 0));
    return out;
}

//-----------------------------------------------------------------------------
// [SECTION] Requests
//-----------------------------------------------------------------------------

Bytes ints(std::initializer_list<std::int32_t> values) {
    ByteStreamBuff body;
    for (std::int32_t v : values) body.Write_Int(v);
    return body.ToArray();
}

void requireEnd(const RequestReader& r) {
    if (r.Remaining() != 0) throw BadRequest(std::to_string(r.Remaining()) + " bytes after the body");
}

struct Store {
    LobbyServices& services;
    std::vector<Skin> skins;
    // Both skin maps point into `skins`, so that vector must be complete before they are filled
    // and must not change afterwards, or the pointers would dangle.
    std::map<std::int32_t, const Skin*> bySid;
    std::map<std::string, const Skin*, std::less<>> byName;
    std::map<std::int32_t, std::int32_t> coinOffers, gemOffers;  // amount to tickets
    // Sets the length of the skin digits in ItemInfo.
    std::int32_t highestSid = 0;
    // (kind, name) to its piece of itemPieces and its digit there.
    std::map<std::pair<std::string, std::string>, std::pair<std::size_t, std::size_t>> itemDigits;

    sqlite3* db() { return services.Database().Handle(); }

    // Bought here, or drawn in the meta-game's skin pools (which keeps it by name).
    bool OwnsSkin(std::int32_t uid, std::int32_t sid) {
        // The purchase row is tried first because it needs one keyed lookup, while the drawn items
        // are loaded as a whole and searched. An SID that the table lacks can be owned only
        // through such a row.
        if (ownsSkin(db(), uid, sid)) return true;
        const auto skin = bySid.find(sid);
        if (skin == bySid.end()) return false;
        const std::pair<std::string, std::string> drawn{"skin", skin->second->name};
        const auto owned = meta::OwnedItems(db(), uid);
        return std::find(owned.begin(), owned.end(), drawn) != owned.end();
    }

    // `hero` must already be in range, as it indexes heroNames directly. Hero 1 with skin 2 and
    // colour 1 looks up "Hunter_2_1"; null means the table has no such skin.
    const Skin* skinOf(std::int32_t hero, std::int32_t skin, std::int32_t color) const {
        const auto it = byName.find(std::string(heroNames[hero]) + "_" + std::to_string(skin) + "_" + std::to_string(color));
        return it == byName.end() ? nullptr : it->second;
    }

    // 10043: the hero, skin and colour the player plays. A skin the player does not own (or that
    // the table does not know) is not granted: the choice falls back to the hero's default skin.
    void SelectHero(LobbyRequest& r) {
        RequestReader in(r.body);
        // The declarators are evaluated from left to right, which is the order of the fields in
        // the body.
        const std::int32_t hero = in.Int(), skin = in.Int(), color = in.Int();
        requireEnd(in);
        // An unknown hero is a malformed request, unlike an unowned skin, because there is no hero
        // to fall back to and heroNames is indexed below.
        if (hero < 0 || hero >= heroCount) throw BadRequest("hero " + std::to_string(hero) + " out of range");
        HeroChoice choice{hero, skin, color};
        // Skin 0 in colour 0 is the default and needs neither a table row nor ownership.
        if (skin != 0 || color != 0) {
            const Skin* s = skin < 0 || color < 0 ? nullptr : skinOf(hero, skin, color);
            if (!s || !OwnsSkin(r.uid, s->sid)) {
                platform::log("selectHero of uid " + std::to_string(r.uid) + ": skin " + std::to_string(skin) + "_" +
                              std::to_string(color) + " of " + heroNames[hero] + " not owned, default skin given");
                choice.skin = choice.color = 0;
            }
        }
        const Statement s = prepare(db(), "INSERT INTO hero_choice (uid, hero, skin, color) VALUES (?, ?, ?, ?) "
                                          "ON CONFLICT(uid) DO UPDATE SET hero = excluded.hero, skin = excluded.skin, "
                                          "color = excluded.color");
        bind(s, {r.uid, choice.hero, choice.skin, choice.color});
        runOnce(db(), s);
        // Replies with what was stored, not what was asked, so the client learns when the default
        // skin was put in.
        r.reply(eProtocal::selectHero, ints({r.uid, choice.hero, choice.skin, choice.color}));
    }

    // 10059: a skin bought for coins or gems at the table's price; the reply's SID is 0 when refused.
    void BuySkin(LobbyRequest& r) {
        RequestReader in(r.body);
        const std::int32_t sid = in.Int();
        requireEnd(in);
        const std::string refusal = RefuseSkin(r.uid, sid);
        if (!refusal.empty()) {
            platform::log("buySkin " + std::to_string(sid) + " of uid " + std::to_string(r.uid) + " refused: " + refusal);
            // Zero cannot be confused with a bought skin, because ReadSkinTable rejects SIDs below
            // 1.
            r.reply(eProtocal::buySkin, ints({0}));
            return;
        }
        r.reply(eProtocal::buySkin, ints({sid}));
    }

    // Buys the skin when it may be bought; the reason otherwise (nothing changed).
    std::string RefuseSkin(std::int32_t uid, std::int32_t sid) {
        // The result is empty on success. What depends on the table alone is settled before the
        // transaction opens; ownership and balance can change, so they are read inside it.
        const auto found = bySid.find(sid);
        if (found == bySid.end()) return "no such skin";
        const Skin& skin = *found->second;
        const bool coins = skin.item == "COIN";
        if (!coins && skin.item != "GEM") return "a " + skin.item + " skin is not sold";
        // Each return or exception from here to Commit rolls back, so the payment cannot stay
        // without the skin.
        Transaction t(db());
        if (OwnsSkin(uid, sid)) return "already owned";
        // The table writes "NULL" for a skin without a precondition; otherwise the cell names
        // another skin that must be owned. A name the table does not list can never be satisfied,
        // so the purchase is refused.
        if (skin.req != "NULL") {
            const auto req = byName.find(skin.req);
            if (req == byName.end() || !OwnsSkin(uid, req->second->sid)) return "needs " + skin.req + " first";
        }
        const Wallet w = loadWallet(db(), uid);
        // The exact price is enough: 300 coins buy a skin of 300 and leave 0, while 299 are
        // refused. A price of 0 is allowed and passes with an empty wallet.
        if ((coins ? w.coin : w.gem) < skin.num) return coins ? "not enough coins" : "not enough gems";
        const Statement pay = prepare(db(), coins ? "UPDATE profiles SET coin = coin - ? WHERE uid = ?"
                                                  : "UPDATE profiles SET gem = gem - ? WHERE uid = ?");
        bind(pay, {skin.num, uid});
        runOnce(db(), pay);
        // A plain INSERT is enough, as ownership was ruled out under the same write lock; a
        // duplicate would break the primary key and undo the payment too.
        const Statement own = prepare(db(), "INSERT INTO owned_skins (uid, sid) VALUES (?, ?)");
        bind(own, {uid, sid});
        runOnce(db(), own);
        t.Commit();
        return {};
    }

    // 10054 / 10055: an offer of the server's list bought with tickets. Reply: result (1 bought,
    // 0 refused) and the amount granted (0 when refused).
    void BuyCurrency(LobbyRequest& r, bool coins) {
        RequestReader in(r.body);
        const std::int32_t amount = in.Int();
        requireEnd(in);
        const eProtocal id = coins ? eProtocal::buyCoin : eProtocal::buyGem;
        const auto& offers = coins ? coinOffers : gemOffers;
        // The request names only the amount and the ticket price comes from the server's list, so
        // an amount between two offers is refused, not rounded.
        const auto offer = offers.find(amount);
        const std::string what = std::string(coins ? "buyCoin " : "buyGem ") + std::to_string(amount) + " of uid " +
                                 std::to_string(r.uid);
        if (offer == offers.end()) {
            platform::log(what + " refused: not an offer");
            r.reply(id, ints({0, 0}));
            return;
        }
        // One statement checks the tickets and moves both amounts, so nothing can come between.
        const Statement s = prepare(db(), coins ? "UPDATE profiles SET ticket = ticket - ?, coin = coin + ? "
                                                  "WHERE uid = ? AND ticket >= ?"
                                                : "UPDATE profiles SET ticket = ticket - ?, gem = gem + ? "
                                                  "WHERE uid = ? AND ticket >= ?");
        // The price is bound twice, once to subtract and once for the WHERE clause. For the offer
        // 100:10, a player with 10 tickets ends with 0 tickets and 100 coins more, and one with 9
        // matches no row.
        bind(s, {offer->second, amount, r.uid, offer->second});
        runOnce(db(), s);
        // sqlite3_changes reports on the latest change of the connection, so no other write may
        // come between it and the update. Zero rows means that the WHERE clause did not match and
        // nothing moved.
        if (sqlite3_changes(db()) != 1) {
            platform::log(what + " refused: not enough tickets");
            r.reply(id, ints({0, 0}));
            return;
        }
        r.reply(id, ints({1, amount}));
    }

    // 10105: skin digits by SID from 0 (1 owned), then the head, frame, name-bar and emoji pieces.
    void ItemInfo(LobbyRequest& r) {
        if (!r.body.empty()) throw BadRequest("itemInfo carries no body");
        // One digit for each SID from 0 to the highest, hence the + 1. With a highest SID of 4,
        // owning 1 and 3 gives "01010".
        std::string digits(std::size_t(highestSid) + 1, '0');
        for (std::int32_t sid : ownedSkins(db(), r.uid))
            if (sid >= 0 && sid <= highestSid) digits[std::size_t(sid)] = '1';
        std::vector<std::string> pieces;
        // Built in the order of itemPieces, because itemDigits stores positions in that array and
        // uses them as indexes here.
        for (const ItemPiece& p : itemPieces) pieces.emplace_back(std::size_t(p.digits), '0');
        for (const auto& [kind, name] : meta::OwnedItems(db(), r.uid)) {
            // Drawn skins are kept by name and set the same digits as bought ones, so owning a
            // skin both ways does no harm. An item that neither lookup knows is ignored.
            if (const auto skin = byName.find(name); kind == "skin" && skin != byName.end()) {
                if (skin->second->sid >= 0 && skin->second->sid <= highestSid) digits[std::size_t(skin->second->sid)] = '1';
            } else if (const auto at = itemDigits.find({kind, name}); at != itemDigits.end()) {
                pieces[at->second.first][at->second.second] = '1';
            }
        }
        for (const std::string& p : pieces) digits += ";" + p;
        ByteStreamBuff body;
        body.Write_UTF8String(digits);
        r.reply(eProtocal::itemInfo, body.ToArray());
    }
};

// An amount listed twice keeps the ticket price of its last entry.
std::map<std::int32_t, std::int32_t> offerMap(std::string_view text) {
    std::map<std::int32_t, std::int32_t> out;
    for (const Offer& o : ReadOffers(text)) out[o.amount] = o.tickets;
    return out;
}

} // namespace

std::vector<Skin> ReadSkinTable(std::string_view text) {
    std::vector<Skin> out;
    const std::vector<std::string_view> rows = splitAt(text, '\n');
    // Row 0 is the heading and is skipped, so row numbers in the error messages count data rows
    // from 1. Blank lines are passed over but still counted.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (trim(rows[i]).empty()) continue;
        // Cells are split at every comma with no support for quotes, so a cell cannot contain one.
        // Cells after the fifth are ignored.
        const std::vector<std::string_view> cells = splitAt(rows[i], ',');
        // Always throws, so one bad row rejects the whole table, and the code after each check can
        // read the optional values without testing them again.
        const auto fail = [&](const std::string& why) {
            throw std::runtime_error("skin table row " + std::to_string(i) + ": " + why);
        };
        if (cells.size() < 5) fail("fewer than 5 cells");
        Skin s;
        const auto sid = number(cells[0]), num = number(cells[3]);
        if (!sid || *sid < 1 || !num || *num < 0) fail("SID or price is not a number");
        s.sid = *sid;
        s.num = *num;
        s.name = std::string(trim(cells[1]));
        s.item = std::string(trim(cells[2]));
        s.req = std::string(trim(cells[4]));
        // The parts are views into s.name, so they must be used up before `s` is moved into the
        // result.
        const std::vector<std::string_view> parts = splitAt(s.name, '_');
        if (parts.size() != 3) fail("not a skin name: " + s.name);
        s.hero = heroOf(parts[0]);
        const auto skin = number(parts[1]), color = number(parts[2]);
        if (s.hero < 0 || !skin || !color || *skin < 0 || *color < 0) fail("not a skin name: " + s.name);
        s.skin = *skin;
        s.color = *color;
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<Offer> ReadOffers(std::string_view text) {
    std::vector<Offer> out;
    for (std::string_view entry : splitAt(text, ',')) {
        // Exactly one colon is accepted: "100", "100:10:1" and an empty entry all throw. An empty
        // list or a trailing comma fails for the same reason, as splitting leaves an empty entry.
        const std::vector<std::string_view> parts = splitAt(entry, ':');
        const auto amount = parts.size() == 2 ? number(parts[0]) : std::nullopt;
        const auto tickets = parts.size() == 2 ? number(parts[1]) : std::nullopt;
        if (!amount || !tickets || *amount <= 0 || *tickets <= 0)
            throw std::runtime_error("an offer is amount:tickets, both above 0, not \"" + std::string(entry) + "\"");
        out.push_back({*amount, *tickets});
    }
    return out;
}

// Reads what SelectHero stored; a player who has not chosen yet gets a value-initialised
// HeroChoice.
HeroChoice LoadHeroChoice(sqlite3* db, std::int32_t uid) {
    const Statement s = prepare(db, "SELECT hero, skin, color FROM hero_choice WHERE uid = ?");
    if (!s) return {};
    bind(s, {uid});
    if (sqlite3_step(s.get()) != SQLITE_ROW) return {};
    return {sqlite3_column_int(s.get(), 0), sqlite3_column_int(s.get(), 1), sqlite3_column_int(s.get(), 2)};
}

namespace {

// Without a table its items read as not owned; the store runs.
void LoadItemDigits(Store& store, const std::string& texts) {
    for (std::size_t piece = 0; piece < std::size(itemPieces); ++piece) {
        const ItemPiece& p = itemPieces[piece];
        // The try sits inside the loop, so one unreadable table does not keep the others from
        // loading. Entries stored before a fault in the middle of a table stay.
        try {
            for (const auto& row : meta::ReadTable(texts + "/" + p.table, 4)) {
                const std::int32_t digit = meta::Number(row[0], p.table) - p.firstId;
                // Ids outside the piece's range are dropped, since their digit would lie outside
                // the string that ItemInfo builds. Frame 3 gives digit 2 and is kept; frame 4
                // would give 3 and is skipped.
                if (digit >= 0 && digit < p.digits) store.itemDigits[{p.kind, row[1]}] = {piece, std::size_t(digit)};
            }
        } catch (const std::exception& e) {
            platform::log(std::string("hero store: ") + e.what() + "; its items read as not owned");
        }
    }
}

void RegisterOrThrow(LobbyFeatures& features, LobbyServices& services) {
    sqlite3* db = services.Database().Handle();
    // The tables are created before any file is read, so hero_choice exists for LoadHeroChoice
    // even when the skin table then fails and the store stays off.
    if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("hero store tables: ") + sqlite3_errmsg(db));
    auto store = std::make_shared<Store>(Store{services, {}, {}, {}, {}, {}, 0, {}});
    store->skins = ReadSkinTable(loadFile(services.Setting("store.skin_table", LOBBY_SKIN_TABLE)));
    for (const Skin& s : store->skins) {
        // Two rows with one SID stop the store, because a purchase by that SID would be ambiguous.
        // For a repeated name, emplace keeps the first row.
        if (!store->bySid.emplace(s.sid, &s).second) throw std::runtime_error("skin table: SID " + std::to_string(s.sid) + " twice");
        store->byName.emplace(s.name, &s);
        store->highestSid = std::max(store->highestSid, s.sid);
    }
    // The offers of the store screen's templates: ten coins or one gem a ticket.
    store->coinOffers = offerMap(services.Setting("store.coin_offers", "100:10,500:50,1000:100,5000:500"));
    store->gemOffers = offerMap(services.Setting("store.gem_offers", "10:10,60:60,300:300,980:980"));
    LoadItemDigits(*store, services.Setting("meta.texts", LOBBY_META_TEXTS));
    Store& s = features.Keep(store);
    // Handlers are bound last, after the steps that throw on bad tables or settings, so such a
    // failure leaves none of them behind. They hold references to the Store, which has to live as
    // long as they do.
    features.OnRequest(eProtocal::selectHero, [&s](LobbyRequest& r) { s.SelectHero(r); });
    features.OnRequest(eProtocal::buySkin, [&s](LobbyRequest& r) { s.BuySkin(r); });
    features.OnRequest(eProtocal::buyCoin, [&s](LobbyRequest& r) { s.BuyCurrency(r, true); });
    features.OnRequest(eProtocal::buyGem, [&s](LobbyRequest& r) { s.BuyCurrency(r, false); });
    features.OnRequest(eProtocal::itemInfo, [&s](LobbyRequest& r) { s.ItemInfo(r); });
}

} // namespace

// A table or setting that does not read leaves the store out (the rest of the server runs) with one
// log line naming the fault.
void Register(LobbyFeatures& features, LobbyServices& services) {
    try {
        RegisterOrThrow(features, services);
    } catch (const std::exception& e) {
        platform::log(std::string("hero store off: ") + e.what());
    }
}

} // namespace herostore
