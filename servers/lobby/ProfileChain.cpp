#include "ProfileChain.h"

#include "Adventure.h"
#include "MetaGame.h"
#include "RequestReader.h"

#include "framework/core/UnitName.h"
#include "framework/data/Equipment.h"
#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"

#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS profile_chain (
    uid INTEGER PRIMARY KEY REFERENCES accounts(uid),
    items TEXT NOT NULL,
    adventure TEXT NOT NULL
);
)sql";

// Fifteen heroes and fifty equipment items, as the client's records hold them.
constexpr int heroes = 15;
constexpr int equipment = 50;

std::string Repeat(const std::string& value, int n, const char* between) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? between : "") + value;
    return out;
}

// New players own the first skin of every hero and nothing else; heads, frames, name bars and
// emoji besides the defaults come later.
std::string DefaultItems() {
    return std::string(heroes, '1') + ";" + std::string(18, '0') + ";000;000;000000";
}

// No stage cleared; no pieces or stars; every hero and equipment at level 1; no roll pieces.
std::string DefaultAdventure() {
    const std::string zeros = Repeat("0", heroes, ","), ones = Repeat("1", heroes, ",");
    const std::string noItems = Repeat("0", equipment, ","), itemLevels = Repeat("1", equipment, ",");
    return std::string(10, '0') + ";" + zeros + ";" + zeros + ";" + ones + ";" + noItems + ";" + noItems + ";" + itemLevels + ";0,0,0";
}

std::vector<std::string> Split(const std::string& text, char at) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t i = text.find(at, start);
        parts.push_back(text.substr(start, i == std::string::npos ? std::string::npos : i - start));
        if (i == std::string::npos) return parts;
        start = i + 1;
    }
}

// The comma-separated numbers of `piece` with `add(i)` added to value i, for `count` values at least.
template <class Add>
std::string AddToNumbers(const std::string& piece, std::size_t count, Add add) {
    std::vector<std::string> values = Split(piece, ',');
    if (values.size() < count) values.resize(count, "0");
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::int64_t v = 0;
        const auto [end, ec] = std::from_chars(values[i].data(), values[i].data() + values[i].size(), v);
        if (ec == std::errc() && end == values[i].data() + values[i].size()) values[i] = std::to_string(v + add(i));
        out += (i ? "," : "") + values[i];
    }
    return out;
}

// The stored adventure text with what the draws gave: their pieces and draw tickets are kept by the
// meta-game in its own tables, and a new login must bring them back. Equipment pieces run past the
// fifteen values of a new player's text when an item beyond them has pieces.
std::string WithDrawnPieces(const std::string& adventure, const meta::PieceStock& stock) {
    std::vector<std::string> pieces = Split(adventure, ';');
    if (pieces.size() != 8) return adventure;
    const auto count = [](const std::map<std::string, std::int32_t>& by, std::string_view name) -> std::int64_t {
        const auto found = by.find(std::string(name));
        return found == by.end() ? 0 : found->second;
    };
    pieces[1] = AddToNumbers(pieces[1], heroes, [&](std::size_t i) {
        return i < std::size_t(unitNameCount) ? count(stock.hero, unitNameNames[i]) : 0;
    });
    std::size_t items = 0;
    for (std::size_t i = 0; i < std::size_t(equipmentCount); ++i)
        if (count(stock.equipment, equipmentNames[i]) != 0) items = i + 1;
    pieces[4] = AddToNumbers(pieces[4], items, [&](std::size_t i) {
        return i < std::size_t(equipmentCount) ? count(stock.equipment, equipmentNames[i]) : 0;
    });
    pieces[7] = AddToNumbers(pieces[7], 3, [&](std::size_t i) -> std::int64_t {
        return i == 0 ? stock.roll_piece : i == 1 ? stock.optional_piece : i == 2 ? stock.piece_roll_count : 0;
    });
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? ";" : "") + pieces[i];
    return out;
}

struct StatementFree {
    void operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFree>;

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        platform::log(std::string("profile chain: ") + sqlite3_errmsg(db));
        return nullptr;
    }
    return Statement(raw);
}

std::string Column(const Statement& s, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), i));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s.get(), i))) : std::string();
}

class ProfileChainFeature {
public:
    explicit ProfileChainFeature(LobbyServices& s) : services(s) {
        char* message = nullptr;
        if (sqlite3_exec(db(), schema, nullptr, nullptr, &message) != SQLITE_OK) {
            platform::log(std::string("profile chain: ") + (message ? message : "no table"));
            sqlite3_free(message);
        }
    }

    // The item and adventure texts of `uid`, stored with their defaults when missing.
    bool Texts(std::int32_t uid, std::string& items, std::string& adventure) {
        const Statement insert = Prepare(db(), "INSERT OR IGNORE INTO profile_chain (uid, items, adventure) VALUES (?, ?, ?)");
        const Statement select = Prepare(db(), "SELECT items, adventure FROM profile_chain WHERE uid = ?");
        if (!insert || !select) return false;
        const std::string defaultItems = DefaultItems(), defaultAdventure = DefaultAdventure();
        sqlite3_bind_int(insert.get(), 1, uid);
        sqlite3_bind_text(insert.get(), 2, defaultItems.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.get(), 3, defaultAdventure.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert.get()) != SQLITE_DONE) {
            platform::log(std::string("profile chain: ") + sqlite3_errmsg(db()));
            return false;
        }
        sqlite3_bind_int(select.get(), 1, uid);
        if (sqlite3_step(select.get()) != SQLITE_ROW) return false;
        items = Column(select, 0);
        adventure = Column(select, 1);
        return true;
    }

    void FriendList(LobbyRequest& r) {
        ByteStreamBuff out;
        out.Write_Int(0);  // no friends: the friend records are kept by the friends feature when there is one
        r.reply(eProtocal::friendListResult, out.ToArray());
    }

    void TaskList(LobbyRequest& r) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        ByteStreamBuff out;
        out.Write_Int((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
        for (int i = 0; i < 4; ++i) out.Write_Int(0);  // task progress
        for (int i = 0; i < 5; ++i) out.Write_Int(0);  // challenge states
        out.Write_Int(0);                              // endless challenge level
        out.Write_UTF8String(std::string(heroes, '0'));  // no hero locked
        r.reply(eProtocal::taskInfo_new, out.ToArray());
    }

    void Items(LobbyRequest& r) {
        std::string items, adventure;
        if (!Texts(r.uid, items, adventure)) return;
        ByteStreamBuff out;
        out.Write_UTF8String(items);
        r.reply(eProtocal::itemInfo, out.ToArray());
    }

    void Adventure(LobbyRequest& r) {
        std::string items, adventure;
        if (!Texts(r.uid, items, adventure)) return;
        ByteStreamBuff out;
        out.Write_UTF8String(
            adventure::WithStars(services.Database(), r.uid, WithDrawnPieces(adventure, meta::LoadPieceStock(db(), r.uid))));
        r.reply(eProtocal::adventure_info, out.ToArray());
    }

    void Mail(LobbyRequest& r) {
        ByteStreamBuff out;
        out.Write_Int(0);  // no mail
        r.reply(eProtocal::getMail, out.ToArray());
    }

    void CreateName(LobbyRequest& r) {
        RequestReader in(r.body);
        const std::string name = in.Text();
        if (in.Remaining() != 0) throw BadRequest("name creation: bytes after the name");
        if (!AcceptablePlayerName(name)) {
            r.reply(eProtocal::createPlayerNameFailed, {});
            return;
        }
        // Single-threaded loop: the check and the update cannot interleave with another creation.
        const Statement taken = Prepare(db(), "SELECT 1 FROM profiles WHERE name = ? LIMIT 1");
        const Statement set = Prepare(db(), "UPDATE profiles SET name = ? WHERE uid = ? AND name = ''");
        if (!taken || !set) {
            r.reply(eProtocal::createPlayerNameFailed, {});
            return;
        }
        sqlite3_bind_text(taken.get(), 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(taken.get()) == SQLITE_ROW) {
            r.reply(eProtocal::createPlayerNameFailed, {});
            return;
        }
        sqlite3_bind_text(set.get(), 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(set.get(), 2, r.uid);
        if (sqlite3_step(set.get()) != SQLITE_DONE || sqlite3_changes(db()) != 1) {
            r.reply(eProtocal::createPlayerNameFailed, {});  // already named, or the write failed
            return;
        }
        r.reply(eProtocal::createPlayerNameSuccessful, {});
    }

private:
    sqlite3* db() { return services.Database().Handle(); }
    LobbyServices& services;
};

} // namespace

bool AcceptablePlayerName(const std::string& name) {
    std::size_t chars = 0;
    for (const char c : name)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    return chars >= 1 && chars <= 10 && name.find(' ') == std::string::npos && name.find('*') == std::string::npos;
}

void RegisterProfileChain(LobbyFeatures& features, LobbyServices& services) {
    auto& chain = features.Keep(std::make_shared<ProfileChainFeature>(services));
    // The friend list, mail, tasks, items and adventure answered here are the least a new player
    // needs; a feature of their own registered before this one keeps its handler.
    const auto offer = [&features](eProtocal id, LobbyFeatures::Handler handler) {
        if (!features.requests.contains(id)) features.OnRequest(id, std::move(handler));
    };
    offer(eProtocal::getFriendList, [&chain](LobbyRequest& r) { chain.FriendList(r); });
    offer(eProtocal::getMail, [&chain](LobbyRequest& r) { chain.Mail(r); });
    offer(eProtocal::taskInfo_new, [&chain](LobbyRequest& r) { chain.TaskList(r); });
    offer(eProtocal::itemInfo, [&chain](LobbyRequest& r) { chain.Items(r); });
    offer(eProtocal::adventure_info, [&chain](LobbyRequest& r) { chain.Adventure(r); });
    features.OnRequest(eProtocal::createPlayerName, [&chain](LobbyRequest& r) { chain.CreateName(r); });
}
