#pragma once
// The meta-game of the lobby: hero-piece and skin draws, treasure chests, heads with their frames
// and name bars, and the rankings. The server decides every draw and spends the stored currency;
// the odds and amounts are the tables of servers/lobby/tables (servers/README.md), the prices of
// heads, frames and bars are the client's own "head", "headframe" and "barbg" tables.
#include "LobbyFeatures.h"

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace meta {

// A small wrapper of one prepared statement with bound parameters; errors throw std::runtime_error,
// which the server logs as a refused request.
class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& Bind(int i, std::int64_t v);
    Statement& Bind(int i, const std::string& v);
    bool Step();  // true while a row is there
    void Run();   // steps to the end
    [[nodiscard]] std::int64_t Int(int column) const;
    [[nodiscard]] std::string Text(int column) const;

private:
    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
};

void Exec(sqlite3* db, const char* sql);

// BEGIN IMMEDIATE on construction; ROLLBACK unless Commit() ran.
class Transaction {
public:
    explicit Transaction(sqlite3* db);
    ~Transaction();
    void Commit();

private:
    sqlite3* db;
    bool done = false;
};

// The rows of a comma-separated table file (header row and empty rows skipped, cells trimmed). A
// missing file or a row with another cell count throws std::runtime_error naming the line.
std::vector<std::vector<std::string>> ReadTable(const std::string& path, std::size_t cells);
std::int32_t Number(const std::string& cell, const std::string& where);

// The tables and the player's stored things the features share.
struct MetaState {
    sqlite3* db = nullptr;
    std::mt19937 random;

    // Piece pools: pool (1 to 3) to its rows.
    struct PieceRow { bool hero; std::string name; std::int32_t weight; };
    std::map<std::int32_t, std::vector<PieceRow>> piecePools;
    // Skin pools: pool (0 to 2) to its six prizes in prize order.
    struct SkinPrize { std::string name; std::int32_t weight; };
    std::map<std::int32_t, std::vector<SkinPrize>> skinPools;
    std::vector<std::int32_t> skinPrices;  // by the number of draws made in the pool
    struct ChestRow { std::int32_t chance, min, max; };
    std::map<std::string, ChestRow> chestRewards;  // "gem", "coin"
    // Heads, frames and bars by catalogue ("head", "frame", "bg"), by id.
    struct Item { std::string name, currency; std::int32_t cost; };
    std::map<std::string, std::map<std::int32_t, Item>> items;

    // Ownership of skins, heads, frames, bars and emoji, by kind and name.
    [[nodiscard]] bool Owns(std::int32_t uid, const std::string& kind, const std::string& name);
    void Grant(std::int32_t uid, const std::string& kind, const std::string& name);
    // A column of the profile (one of a fixed set of names, never from a request).
    [[nodiscard]] std::int32_t ProfileValue(std::int32_t uid, const char* column);
    void AddProfileValue(std::int32_t uid, const char* column, std::int64_t delta);
    void SetProfileValue(std::int32_t uid, const char* column, std::int64_t value);
    std::int32_t Pick(std::int32_t total);  // 0 <= v < total
};

void RegisterMetaGame(LobbyFeatures& features, LobbyServices& services);

// What the meta-game keeps of a player, for the replies that bring it back at a login (item
// ownership, adventure state). Empty when the meta-game is off and its tables were never made.
// Things owned through draws and purchases: (kind, name), kind "skin", "head", "emoji", "frame", "bg".
std::vector<std::pair<std::string, std::string>> OwnedItems(sqlite3* db, std::int32_t uid);
struct PieceStock {
    std::map<std::string, std::int32_t> hero, equipment;  // piece counts by hero and item name
    std::int32_t roll_piece = 0, optional_piece = 0, piece_roll_count = 0;
};
PieceStock LoadPieceStock(sqlite3* db, std::int32_t uid);
void RegisterDraws(LobbyFeatures& features, MetaState& state);
void RegisterHeads(LobbyFeatures& features, MetaState& state);
void RegisterRankings(LobbyFeatures& features, MetaState& state);

// The piece-draw constants the client shares.
inline constexpr std::int32_t ticketsPerDrawTicket = 168;
inline constexpr std::int32_t drawsPerBonus = 30;
inline constexpr std::int32_t bonusPieces = 4;
inline constexpr std::int32_t ticketsPerChest = 100;
inline constexpr std::size_t rankingRows = 50;

} // namespace meta
