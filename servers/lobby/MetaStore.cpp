/*
 * Loads the meta-game's CSV tables into a MetaState, and gives the rest of the lobby small RAII
 * wrappers over SQLite plus typed reads and writes of owned items, pieces and profile columns.
 * RegisterMetaGame drives the start: it takes the database handle, seeds the random generator,
 * loads and checks the tables, creates the schema, then hands the state to the draw, head and
 * ranking handlers. SQL goes through Statement, which turns SQLite errors into exceptions, and a
 * Transaction left by such an exception rolls back. OwnedItems and LoadPieceStock take a bare
 * database handle, so they work even when the meta-game did not start.
 */
#include "MetaGame.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace meta {

namespace {

std::string trim(std::string s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Runs at each start, so every table is created only if absent. The composite primary keys hold
// one row per player and item, which is what lets Grant insert the same item twice without a
// duplicate.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS meta_owned (
    uid INTEGER NOT NULL, kind TEXT NOT NULL, name TEXT NOT NULL, PRIMARY KEY (uid, kind, name)
);
CREATE TABLE IF NOT EXISTS meta_piece_wallet (
    uid INTEGER PRIMARY KEY, roll_piece INTEGER NOT NULL DEFAULT 0, optional_piece INTEGER NOT NULL DEFAULT 0,
    piece_roll_count INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS meta_pieces (
    uid INTEGER NOT NULL, kind TEXT NOT NULL, name TEXT NOT NULL, count INTEGER NOT NULL,
    PRIMARY KEY (uid, kind, name)
);
CREATE TABLE IF NOT EXISTS meta_skin_draws (
    uid INTEGER NOT NULL, pool INTEGER NOT NULL, results TEXT NOT NULL, PRIMARY KEY (uid, pool)
);
CREATE TABLE IF NOT EXISTS meta_draw_history (
    id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, what TEXT NOT NULL, pool INTEGER NOT NULL,
    result TEXT NOT NULL, at INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
)sql";

// The profile columns the features read and write; anything else is a programming error.
bool knownColumn(std::string_view c) {
    // SQL cannot bind a column name as a parameter, so the profile methods paste it into the
    // statement text; this list limits what can be pasted there.
    for (std::string_view k : {"gem", "coin", "ticket", "chest", "head", "headFrame", "bar_bg"})
        if (c == k) return true;
    return false;
}

// Items are keyed by the number in the first cell, so a later row with the same number replaces
// the earlier one.
void loadItems(MetaState& s, const std::string& texts, const std::string& file, const std::string& kind) {
    for (const auto& row : ReadTable(texts + "/" + file, 4))
        s.items[kind][Number(row[0], file)] = MetaState::Item{row[1], row[2], Number(row[3], file)};
}

void loadTables(MetaState& s, const std::string& tables, const std::string& texts) {
    for (const auto& row : ReadTable(tables + "/piece_pools.csv", 4)) {
        if (row[1] != "hero" && row[1] != "equipment") throw std::runtime_error("piece_pools.csv: kind " + row[1]);
        const std::int32_t w = Number(row[3], "piece_pools.csv");
        if (w <= 0) throw std::runtime_error("piece_pools.csv: a weight must be positive");
        s.piecePools[Number(row[0], "piece_pools.csv")].push_back({row[1] == "hero", row[2], w});
    }
    // Checked after the whole file is read, because a pool's hero row may stand anywhere among its
    // rows.
    for (const auto& [pool, rows] : s.piecePools)
        if (std::none_of(rows.begin(), rows.end(), [](const MetaState::PieceRow& r) { return r.hero; }))
            throw std::runtime_error("piece_pools.csv: pool " + std::to_string(pool) + " has no hero");
    for (const auto& row : ReadTable(tables + "/skin_pools.csv", 4)) {
        auto& pool = s.skinPools[Number(row[0], "skin_pools.csv")];
        // The prize number must be one more than the prizes this pool already has: the first row
        // of a pool is 1, the next 2. A gap or a repeat stops the load, while rows of different
        // pools may be mixed.
        if (Number(row[1], "skin_pools.csv") != static_cast<std::int32_t>(pool.size()) + 1)
            throw std::runtime_error("skin_pools.csv: prizes must be 1 to 6 in order");
        pool.push_back({row[2], Number(row[3], "skin_pools.csv")});
    }
    // The order check above accepts a pool that ends early or runs on to a seventh prize, so the
    // size is checked separately.
    for (const auto& [id, pool] : s.skinPools)
        if (pool.size() != 6) throw std::runtime_error("skin_pools.csv: pool " + std::to_string(id) + " needs six prizes");
    // The first cell is not read: a price's place in the file decides its index.
    for (const auto& row : ReadTable(tables + "/skin_prices.csv", 2)) s.skinPrices.push_back(Number(row[1], "skin_prices.csv"));
    if (s.skinPrices.size() != 6) throw std::runtime_error("skin_prices.csv: six prices");
    for (const auto& row : ReadTable(tables + "/chest_rewards.csv", 4))
        s.chestRewards[row[0]] = {Number(row[1], "chest_rewards.csv"), Number(row[2], "chest_rewards.csv"),
                                  Number(row[3], "chest_rewards.csv")};
    // Equal bounds are allowed and give a fixed amount; a reversed range such as 50 to 20 is
    // refused.
    for (const auto& [kind, r] : s.chestRewards)
        if (r.min < 0 || r.max < r.min || r.max > 1000000)
            throw std::runtime_error("chest_rewards.csv: bad amounts for " + kind);
    loadItems(s, texts, "head.csv", "head");
    loadItems(s, texts, "headframe.csv", "frame");
    loadItems(s, texts, "barbg.csv", "bg");
}

} // namespace

// The -1 tells SQLite to read the text up to its terminating null. When preparing fails SQLite
// leaves stmt null, so nothing leaks although the destructor of a half-built object does not run.
Statement::Statement(sqlite3* database, const char* sql) : db(database) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db));
}
Statement::~Statement() { sqlite3_finalize(stmt); }
// Parameters count from 1, while the columns read by Int and Text count from 0. Returning the
// statement allows chained calls.
Statement& Statement::Bind(int i, std::int64_t v) {
    sqlite3_bind_int64(stmt, i, v);
    return *this;
}
Statement& Statement::Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the argument may be a temporary, as
    // in hasTable.
    sqlite3_bind_text(stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
}
// True means a row is ready to read, false that the statement has finished; any other code, such
// as a busy database or a broken constraint, throws.
bool Statement::Step() {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db));
}
void Statement::Run() {
    while (Step()) {
    }
}
// A NULL column reads as 0.
std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt, column); }
std::string Statement::Text(int column) const {
    // The text must be fetched before its byte count, since fetching may convert the value and
    // change its length. NULL becomes an empty string.
    const auto* p = sqlite3_column_text(stmt, column);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
             : std::string();
}

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message belongs to SQLite's allocator, so it is copied and freed before the throw.
        const std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("database: " + text);
    }
}

// IMMEDIATE takes the write lock at the start, so what is read inside the transaction cannot be
// changed by another connection before the write. SQLite does not nest BEGIN, so a second
// Transaction on the same connection throws.
Transaction::Transaction(sqlite3* database) : db(database) { Exec(db, "BEGIN IMMEDIATE"); }
Transaction::~Transaction() {
    // Calls SQLite directly rather than Exec, because an exception leaving a destructor would end
    // the program.
    if (!done) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}
void Transaction::Commit() {
    Exec(db, "COMMIT");
    // Set only once COMMIT has succeeded; if it throws, the destructor still rolls back.
    done = true;
}

// Splits at every comma and knows no quoting, so a cell cannot contain a comma.
std::vector<std::vector<std::string>> ReadTable(const std::string& path, std::size_t cells) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read table " + path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // The first line is taken as the header whatever it holds. Skipped lines still count, so
        // the number in an error matches the line in the file.
        if (number == 1 || trim(line).empty()) continue;
        std::vector<std::string> row;
        std::size_t from = 0;
        // A trailing comma adds an empty cell: "a, b," gives "a", "b" and "", which counts as
        // three against the expected width.
        for (;;) {
            const std::size_t comma = line.find(',', from);
            row.push_back(trim(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        if (row.size() != cells)
            throw std::runtime_error(path + " line " + std::to_string(number) + ": " + std::to_string(cells) + " cells expected");
        rows.push_back(std::move(row));
    }
    return rows;
}

// The whole cell must be one int32: an empty cell, "12x", "+5" and 3000000000 all throw, the last
// because it overflows.
std::int32_t Number(const std::string& cell, const std::string& where) {
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
    if (ec != std::errc() || end != cell.data() + cell.size()) throw std::runtime_error(where + ": not a number: " + cell);
    return v;
}

bool MetaState::Owns(std::int32_t uid, const std::string& kind, const std::string& name) {
    Statement s(db, "SELECT 1 FROM meta_owned WHERE uid = ? AND kind = ? AND name = ?");
    s.Bind(1, uid).Bind(2, kind).Bind(3, name);
    return s.Step();
}

void MetaState::Grant(std::int32_t uid, const std::string& kind, const std::string& name) {
    Statement s(db, "INSERT OR IGNORE INTO meta_owned (uid, kind, name) VALUES (?, ?, ?)");
    s.Bind(1, uid).Bind(2, kind).Bind(3, name).Run();
}

std::int32_t MetaState::ProfileValue(std::int32_t uid, const char* column) {
    if (!knownColumn(column)) throw std::logic_error("unknown profile column");
    Statement s(db, (std::string("SELECT ") + column + " FROM profiles WHERE uid = ?").c_str());
    s.Bind(1, uid);
    // A missing profile throws instead of reading as 0, so it cannot be mistaken for an empty
    // balance.
    if (!s.Step()) throw std::runtime_error("no profile");
    return static_cast<std::int32_t>(s.Int(0));
}

void MetaState::AddProfileValue(std::int32_t uid, const char* column, std::int64_t delta) {
    // The sum is made in 64 bits so that SetProfileValue sees the true result: 30 with a delta of
    // -50 gives -20 and throws, leaving the stored value as it was. Read and write are two
    // statements, so a caller that needs them as one step must hold a Transaction.
    SetProfileValue(uid, column, static_cast<std::int64_t>(ProfileValue(uid, column)) + delta);
}

// A uid without a profile changes no row and raises no error, unlike ProfileValue.
void MetaState::SetProfileValue(std::int32_t uid, const char* column, std::int64_t value) {
    if (!knownColumn(column)) throw std::logic_error("unknown profile column");
    // Stored values stay within what the client's int32 fields hold.
    if (value < 0 || value > INT32_MAX) throw std::runtime_error(std::string(column) + " out of range");
    Statement s(db, (std::string("UPDATE profiles SET ") + column + " = ? WHERE uid = ?").c_str());
    s.Bind(1, value).Bind(2, uid).Run();
}

// Gives 0 to total - 1, each equally likely. A total of 1 or less returns 0 without using up a
// random number, and keeps the distribution from getting an upper bound below its lower one.
std::int32_t MetaState::Pick(std::int32_t total) {
    if (total <= 1) return 0;
    return std::uniform_int_distribution<std::int32_t>(0, total - 1)(random);
}

namespace {

bool hasTable(sqlite3* db, const char* name) {
    Statement s(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    s.Bind(1, std::string(name));
    return s.Step();
}

} // namespace

std::vector<std::pair<std::string, std::string>> OwnedItems(sqlite3* db, std::int32_t uid) {
    std::vector<std::pair<std::string, std::string>> out;
    // The schema is created only after the CSV tables have loaded, so on a database where that
    // never happened the table may be absent, and preparing the query would throw.
    if (!hasTable(db, "meta_owned")) return out;
    Statement s(db, "SELECT kind, name FROM meta_owned WHERE uid = ?");
    s.Bind(1, uid);
    while (s.Step()) out.emplace_back(s.Text(0), s.Text(1));
    return out;
}

PieceStock LoadPieceStock(sqlite3* db, std::int32_t uid) {
    PieceStock stock;
    if (!hasTable(db, "meta_pieces") || !hasTable(db, "meta_piece_wallet")) return stock;
    Statement pieces(db, "SELECT kind, name, count FROM meta_pieces WHERE uid = ?");
    pieces.Bind(1, uid);
    // Every kind other than "hero" is counted as equipment.
    while (pieces.Step())
        (pieces.Text(0) == "hero" ? stock.hero : stock.equipment)[pieces.Text(1)] = static_cast<std::int32_t>(pieces.Int(2));
    Statement wallet(db, "SELECT roll_piece, optional_piece, piece_roll_count FROM meta_piece_wallet WHERE uid = ?");
    wallet.Bind(1, uid);
    // A player without a wallet row keeps the initial values of PieceStock.
    if (wallet.Step()) {
        stock.roll_piece = static_cast<std::int32_t>(wallet.Int(0));
        stock.optional_piece = static_cast<std::int32_t>(wallet.Int(1));
        stock.piece_roll_count = static_cast<std::int32_t>(wallet.Int(2));
    }
    return stock;
}

void RegisterMetaGame(LobbyFeatures& features, LobbyServices& services) {
    auto state = std::make_shared<MetaState>();
    state->db = services.Database().Handle();
    const std::string seed = services.Setting("meta.seed", "");
    // A configured seed makes the sequence of draws repeatable; a negative one wraps, so -1
    // becomes 4294967295. This runs before the try block, so a seed that is not a number throws
    // out of this function instead of switching the meta-game off.
    if (seed.empty()) state->random.seed(std::random_device{}());
    else state->random.seed(static_cast<std::uint32_t>(Number(seed, "meta.seed")));
    try {
        loadTables(*state, services.Setting("meta.tables", LOBBY_META_TABLES),
                   services.Setting("meta.texts", LOBBY_META_TEXTS));
        Exec(state->db, schema);
    } catch (const std::exception& e) {
        // Without its tables the meta-game answers nothing; the rest of the lobby runs.
        platform::log(std::string("meta-game off: ") + e.what());
        return;
    }
    // The handlers hold a reference to the state, so features must own it before they are
    // registered.
    MetaState& s = features.Keep(std::move(state));
    RegisterDraws(features, s);
    RegisterHeads(features, s);
    RegisterRankings(features, s);
}

} // namespace meta
