/*
 * Sells the season pass and its levels, and works out and stores the rewards that come with them.
 * Register loads the price, level and skin tables into one PassState and installs two request
 * handlers, which check the body and call BuyPass or BuyLevels. Both open a transaction, load the
 * stored profile, refuse or collect rewards into a Grant through LevelReward, then write the
 * payment and the Grant before committing. If a table fails to load, neither handler is installed
 * and the reason is logged.
 */
#include "Pass.h"

#include "HeroStore.h"
#include "MetaGame.h"
#include "RequestReader.h"

#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"

#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace pass {

namespace {

using meta::Statement;
using meta::Transaction;

struct Level {
    std::int32_t level = 0;
    std::string item;
    std::int32_t num = 0;
    bool paid = false;
};

// The profile columns a purchase depends on, as read inside its transaction. In gpass 0 is no
// pass, 1 basic and 2 deluxe.
struct Stored {
    std::int32_t passlv = 0, gpass = 0, ticket = 0;
};

struct PassState {
    sqlite3* db = nullptr;
    Rewards rewards;
    std::map<std::string, std::int32_t> prices;  // basic, deluxe, upgrade, level
    std::vector<Level> levels;                     // by level from 1

    // LoadTables calls this for all four prices, so a missing one shows at the start rather than
    // during a purchase.
    std::int32_t Price(const std::string& what) const {
        const auto it = prices.find(what);
        if (it == prices.end()) throw std::runtime_error("pass_prices.csv: no price for " + what);
        return it->second;
    }

    Stored Load(std::int32_t uid) const {
        Statement s(db, "SELECT passlv, gpass, ticket FROM profiles WHERE uid = ?");
        s.Bind(1, uid);
        if (!s.Step()) throw std::runtime_error("no profile");
        return {static_cast<std::int32_t>(s.Int(0)), static_cast<std::int32_t>(s.Int(1)), static_cast<std::int32_t>(s.Int(2))};
    }

    // The client's reward rule for level `lv` under pass `gpass`: with no pass the free levels pay
    // once, with the basic pass every level once, with the deluxe pass every level twice; a pass
    // bought later makes up the difference for the levels already reached.
    void LevelReward(Grant& g, std::int32_t lv, std::int32_t gpass, bool previousGPassItem, bool isBasicUpDeluxe) const {
        // Levels outside the table pay nothing. Level 1 is at index 0.
        if (lv < 1 || static_cast<std::size_t>(lv) > levels.size()) return;
        const Level& l = levels[std::size_t(lv - 1)];
        // The deluxe pass's second copy. A new deluxe pass on a paid level adds here and again
        // below, so an amount of 50 becomes 100.
        if (gpass == 2) rewards.Add(g, l.item, l.num);
        // The basic pass has already paid the single copy of these levels, so raising it to deluxe
        // owes just the extra one.
        if (isBasicUpDeluxe) return;
        if (l.paid) {
            // previousGPassItem marks levels reached before the purchase; their free rewards were
            // paid on reaching them, so that branch skips them.
            if (gpass > 0) rewards.Add(g, l.item, l.num);
        } else if (!previousGPassItem) {
            rewards.Add(g, l.item, l.num);
        }
    }

    // 10056: kind 1 basic, 2 deluxe, 3 basic raised to deluxe. Reply: the kind, or 0 refused.
    std::int32_t BuyPass(std::int32_t uid, std::int32_t kind) {
        // Indexed directly by kind, with an unused slot 0; the request handler lets only 1 to 3
        // through.
        static const char* names[] = {"", "basic", "deluxe", "upgrade"};
        Transaction t(db);
        const Stored p = Load(uid);
        const bool allowed = (kind == 3) ? p.gpass == 1 : p.gpass == 0;
        const std::int32_t price = Price(names[kind]);
        // Returning here leaves the transaction uncommitted, so its destructor rolls back; nothing
        // has been written yet.
        if (!allowed || p.ticket < price) return 0;
        const std::int32_t gpass = kind == 1 ? 1 : 2;
        Grant g;
        // Makes up the levels already reached: at passlv 12 with a new basic pass, the paid ones
        // among levels 1 to 12 are granted once each.
        for (std::int32_t l = 1; l <= p.passlv; ++l) LevelReward(g, l, gpass, true, kind == 3);
        // Comes with a first pass of either kind; an upgrade leaves it out because the basic
        // purchase already gave it.
        if (kind != 3) rewards.Add(g, "SwordMaster_1_0", 1);
        Statement update(db, "UPDATE profiles SET gpass = ?, ticket = ticket - ? WHERE uid = ?");
        update.Bind(1, gpass).Bind(2, price).Bind(3, uid).Run();
        // Payment and rewards share the transaction, so an exception in Apply also undoes the
        // ticket charge.
        rewards.Apply(db, uid, g);
        t.Commit();
        return kind;
    }

    // 10057: 1 or 10 levels. Reply: 1 and the count, 2 beyond the last level, 3 too few tickets.
    std::pair<std::int32_t, std::int32_t> BuyLevels(std::int32_t uid, std::int32_t count) {
        Transaction t(db);
        const Stored p = Load(uid);
        // A purchase is never cut down to fit: from level 40 ten more reach 50 and pass, from 45
        // they would reach 55 and the whole request is refused.
        if (p.passlv + count > maxPassLevel) return {2, 0};
        // Widened to 64 bits before multiplying, since ten times a large int32 price could
        // overflow.
        const std::int64_t price = std::int64_t(Price("level")) * count;
        if (p.ticket < price) return {3, 0};
        Grant g;
        // Pays just the newly bought levels, under the pass held now: from level 3, ten levels
        // cover 4 to 13. Both flags are false because none of these has paid its free reward
        // before.
        for (std::int32_t l = p.passlv + 1; l <= p.passlv + count; ++l) LevelReward(g, l, p.gpass, false, false);
        Statement update(db, "UPDATE profiles SET passlv = passlv + ?, ticket = ticket - ? WHERE uid = ?");
        update.Bind(1, count).Bind(2, price).Bind(3, uid).Run();
        rewards.Apply(db, uid, g);
        t.Commit();
        return {1, count};
    }
};

void LoadTables(PassState& s, const std::string& tables, const std::string& texts) {
    for (const auto& row : meta::ReadTable(tables + "/pass_prices.csv", 2)) {
        const std::int32_t price = meta::Number(row[1], "pass_prices.csv");
        if (price < 0) throw std::runtime_error("pass_prices.csv: a price must not be negative");
        s.prices[row[0]] = price;
    }
    for (const char* what : {"basic", "deluxe", "upgrade", "level"}) (void)s.Price(what);
    for (const auto& row : meta::ReadTable(texts + "/pass.csv", 4)) {
        const Level l{meta::Number(row[0], "pass.csv"), row[1], meta::Number(row[2], "pass.csv"), meta::Number(row[3], "pass.csv") == 1};
        // LevelReward finds a level by its position, so the numbers must run 1, 2, 3 without a gap
        // or repeat.
        if (l.level != static_cast<std::int32_t>(s.levels.size()) + 1) throw std::runtime_error("pass.csv: levels must run from 1 in order");
        if (l.num < 0) throw std::runtime_error("pass.csv: an amount must not be negative");
        s.levels.push_back(l);
    }
    s.rewards.LoadSkinTable(texts + "/skin.csv");
}

} // namespace

// Writes the values in order with no count in front, so the reader must know how many to expect.
Bytes IntsBody(std::initializer_list<std::int32_t> values) {
    ByteStreamBuff b;
    for (std::int32_t v : values) b.Write_Int(v);
    return b.ToArray();
}

void Rewards::LoadSkinTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    // If a name appears twice, the later sid replaces the earlier one.
    for (const herostore::Skin& skin : herostore::ReadSkinTable(text.str())) sidByName[skin.name] = skin.sid;
}

bool Rewards::OwnsSkin(sqlite3* db, std::int32_t uid, const std::string& name) const {
    const auto sid = sidByName.find(name);
    // A name missing from the skin table counts as not owned, without asking the database.
    if (sid == sidByName.end()) return false;
    Statement s(db, "SELECT 1 FROM owned_skins WHERE uid = ? AND sid = ?");
    s.Bind(1, uid).Bind(2, sid->second);
    return s.Step();
}

// Changes only the Grant; nothing is stored until Apply. The amount is ignored for a skin, and the
// same skin added twice, as the deluxe pass does, stays one entry.
void Rewards::Add(Grant& g, const std::string& item, std::int64_t amount) const {
    if (item == "COIN") g.coin += amount;
    else if (item == "GEM") g.gem += amount;
    else if (item == "CHEST") g.chest += amount;
    else if (sidByName.contains(item)) g.skins[item] = true;
    else platform::log("reward " + item + " is granted by nobody");
}

void Rewards::Apply(sqlite3* db, std::int32_t uid, const Grant& g) const {
    // Numbered parameters let uid be bound first although it stands last in the SQL. Balances stop
    // at the int32 maximum instead of failing: 2147483600 plus 100 is stored as 2147483647, and
    // the excess is lost.
    Statement pay(db, "UPDATE profiles SET coin = MIN(coin + ?2, 2147483647), gem = MIN(gem + ?3, 2147483647), "
                      "chest = MIN(chest + ?4, 2147483647) WHERE uid = ?1");
    pay.Bind(1, uid).Bind(2, g.coin).Bind(3, g.gem).Bind(4, g.chest).Run();
    for (const auto& [name, _] : g.skins) {
        // A skin already owned is skipped without an error or compensation. The at() lookup relies
        // on Add having accepted only names found in the same map.
        Statement own(db, "INSERT OR IGNORE INTO owned_skins (uid, sid) VALUES (?, ?)");
        own.Bind(1, uid).Bind(2, sidByName.at(name)).Run();
    }
}

void Register(LobbyFeatures& features, LobbyServices& services) {
    auto state = std::make_shared<PassState>();
    state->db = services.Database().Handle();
    try {
        LoadTables(*state, services.Setting("pass.tables", LOBBY_META_TABLES), services.Setting("pass.texts", LOBBY_META_TEXTS));
    } catch (const std::exception& e) {
        platform::log(std::string("pass off: ") + e.what());
        return;
    }
    // The handlers below capture this reference, so the state has to be owned by features before
    // they are registered.
    PassState& s = features.Keep(std::move(state));
    features.OnRequest(eProtocal::buyPass, [&s](LobbyRequest& r) {
        RequestReader in(r.body);
        const std::int32_t kind = in.Int();
        // Leftover bytes are refused as well as a wrong kind; the range check also keeps BuyPass
        // within its name array.
        if (in.Remaining() != 0 || kind < 1 || kind > 3) throw BadRequest("buyPass body");
        const std::int32_t result = s.BuyPass(r.uid, kind);
        platform::log("buyPass " + std::to_string(kind) + " of uid " + std::to_string(r.uid) + ": " + std::to_string(result));
        r.reply(eProtocal::buyPass, IntsBody({result}));
    });
    features.OnRequest(eProtocal::buyPassLv, [&s](LobbyRequest& r) {
        RequestReader in(r.body);
        const std::int32_t count = in.Int();
        if (in.Remaining() != 0 || (count != 1 && count != 10)) throw BadRequest("buyPassLv body");
        // A refusal carries a count of 0, so the reply is two values in every case.
        const auto [result, granted] = s.BuyLevels(r.uid, count);
        r.reply(eProtocal::buyPassLv, IntsBody({result, granted}));
    });
}

} // namespace pass
