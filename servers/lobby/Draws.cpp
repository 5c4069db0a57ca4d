// Hero-piece draws, skin draws and treasure chests: each request is checked against the stored
// currency, drawn here, stored and answered in one transaction.
#include "MetaGame.h"
#include "RequestReader.h"

#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace meta {

namespace {

// The amounts of one player's row in `meta_piece_wallet`. The zeros are what a player without a
// row starts from.
struct Wallet {
    std::int32_t roll_piece = 0, optional_piece = 0, piece_roll_count = 0;
};

// A missing row is not an error: the zeros of `Wallet` are returned and the first `storeWallet`
// creates the row.
Wallet loadWallet(MetaState& s, std::int32_t uid) {
    Statement q(s.db, "SELECT roll_piece, optional_piece, piece_roll_count FROM meta_piece_wallet WHERE uid = ?");
    q.Bind(1, uid);
    Wallet w;
    if (q.Step()) {
        w.roll_piece = static_cast<std::int32_t>(q.Int(0));
        w.optional_piece = static_cast<std::int32_t>(q.Int(1));
        w.piece_roll_count = static_cast<std::int32_t>(q.Int(2));
    }
    return w;
}

// Writes the whole row, so the caller changes a wallet it got from `loadWallet` in the same
// transaction. A `Wallet` filled only in part would reset the other amounts to zero.
void storeWallet(MetaState& s, std::int32_t uid, const Wallet& w) {
    Statement q(s.db, "INSERT OR REPLACE INTO meta_piece_wallet (uid, roll_piece, optional_piece, piece_roll_count) "
                      "VALUES (?, ?, ?, ?)");
    q.Bind(1, uid).Bind(2, w.roll_piece).Bind(3, w.optional_piece).Bind(4, w.piece_roll_count).Run();
}

// Adds to the stored count instead of replacing it: a player with 3 pieces of a name who gets 2
// more holds 5. The conflict clause needs a unique key over uid, kind and name.
void addPiece(MetaState& s, std::int32_t uid, const char* kind, const std::string& name, std::int32_t count) {
    Statement q(s.db, "INSERT INTO meta_pieces (uid, kind, name, count) VALUES (?, ?, ?, ?) "
                      "ON CONFLICT (uid, kind, name) DO UPDATE SET count = count + excluded.count");
    q.Bind(1, uid).Bind(2, kind).Bind(3, name).Bind(4, count).Run();
}

// Appends one row per request, not per prize: ten piece draws make a single row with the names
// joined by commas.
void history(MetaState& s, std::int32_t uid, const char* what, std::int32_t pool, const std::string& result) {
    Statement q(s.db, "INSERT INTO meta_draw_history (uid, what, pool, result) VALUES (?, ?, ?, ?)");
    q.Bind(1, uid).Bind(2, what).Bind(3, pool).Bind(4, result).Run();
}

// Weighted choice by walking the rows and taking each weight off `v`. With weights 5, 3 and 2 the
// total is 10; a pick of 6 passes the first row, becomes 1 and stops at the second. With
// `heroOnly` both loops must skip the same rows, or the total would not match the walk. The result
// refers into `rows`, so it is valid only while that vector is unchanged.
const MetaState::PieceRow& drawRow(MetaState& s, const std::vector<MetaState::PieceRow>& rows, bool heroOnly) {
    std::int32_t total = 0;
    for (const auto& r : rows)
        if (!heroOnly || r.hero) total += r.weight;
    std::int32_t v = s.Pick(total);
    for (const auto& r : rows) {
        if (heroOnly && !r.hero) continue;
        if (v < r.weight) return r;
        v -= r.weight;
    }
    return rows.back();
}

// Has the shape of a successful answer, an int and then a string, with the count 0 in front.
Bytes pieceRefusal() {
    ByteStreamBuff b;
    b.Write_Int(0);
    b.Write_UTF8String("failed");
    return b.ToArray();
}

// 10108: pool 1 to 3, 1 or 10 draws. Draw tickets go first; the missing ones are bought with tickets.
// Ten draws hold at least one hero piece: when none came, the last draw is made again among the
// pool's heroes.
void rollPiece(MetaState& s, LobbyRequest& r) {
    RequestReader in(r.body);
    // The declarators are evaluated from left to right, so this order is the order of the ints in
    // the request body.
    const std::int32_t pool = in.Int(), count = in.Int(), heroPool = in.Int();
    const auto rows = s.piecePools.find(pool);
    if (rows == s.piecePools.end() || (count != 1 && count != 10) || heroPool != 1) {
        platform::log("rollPiece refused: pool " + std::to_string(pool) + ", " + std::to_string(count) + " draws");
        r.reply(eProtocal::rollPiece, pieceRefusal());
        return;
    }
    Transaction t(s.db);
    Wallet w = loadWallet(s, r.uid);
    // Stored draw tickets cover what they can. For 10 draws with 4 in the wallet, 6 are paid with
    // tickets; with 12 in the wallet the result is held at 0.
    const std::int32_t fromTickets = std::max(0, count - w.roll_piece);
    const std::int32_t ticket = s.ProfileValue(r.uid, "ticket");
    if (ticket < fromTickets * ticketsPerDrawTicket) {
        r.reply(eProtocal::rollPiece, pieceRefusal());
        return;
    }
    // Pointers into the pool's rows, collected before anything is stored, so that the last draw
    // can still be exchanged without undoing a grant.
    std::vector<const MetaState::PieceRow*> drawn;
    bool anyHero = false;
    for (int i = 0; i < count; ++i) {
        drawn.push_back(&drawRow(s, rows->second, false));
        anyHero = anyHero || drawn.back()->hero;
    }
    // The replaced row is neither granted nor named in the answer, and the number of draws stays
    // 10.
    if (count == 10 && !anyHero) drawn.back() = &drawRow(s, rows->second, true);
    std::string text;
    for (const auto* d : drawn) {
        addPiece(s, r.uid, d->hero ? "hero" : "equipment", d->name, 1);
        text += (text.empty() ? "" : ",") + d->name;
    }
    s.AddProfileValue(r.uid, "ticket", -static_cast<std::int64_t>(fromTickets) * ticketsPerDrawTicket);
    // The counterpart of `fromTickets`: with 4 stored and 10 draws it takes 4, so the wallet ends
    // at 0 and never below.
    w.roll_piece -= std::min(count, w.roll_piece);
    w.piece_roll_count += count;
    // Whatever is left under `drawsPerBonus` stays in the counter and counts towards the next
    // request. The loop pays a bonus for each time the threshold is reached, also when one request
    // reaches it more than once.
    while (w.piece_roll_count >= drawsPerBonus) {
        w.piece_roll_count -= drawsPerBonus;
        w.optional_piece += bonusPieces;
    }
    storeWallet(s, r.uid, w);
    history(s, r.uid, "piece", pool, text);
    t.Commit();
    ByteStreamBuff b;
    b.Write_Int(count);
    b.Write_UTF8String(text);
    r.reply(eProtocal::rollPiece, b.ToArray());
}

// Looks through the heroes of all pools, so the exchange is not tied to the pool a player draws
// from. Equipment rows with the same name do not match.
bool isPoolHero(const MetaState& s, const std::string& name) {
    for (const auto& [pool, rows] : s.piecePools)
        for (const auto& row : rows)
            if (row.hero && row.name == name) return true;
    return false;
}

// 10109: optional pieces exchanged for pieces of one hero. A refusal answers the count 0.
void optionalPiece(MetaState& s, LobbyRequest& r) {
    RequestReader in(r.body);
    const std::string hero = in.Text();
    const std::int32_t count = in.Int();
    Transaction t(s.db);
    Wallet w = loadWallet(s, r.uid);
    // Both outcomes share this buffer: the hero's name goes in first, then either 0 or the count
    // exchanged.
    ByteStreamBuff b;
    b.Write_UTF8String(hero);
    // A count of 0 or less must be refused here, since subtracting a negative count below would
    // add optional pieces.
    if (!isPoolHero(s, hero) || count <= 0 || count > w.optional_piece) {
        b.Write_Int(0);
        r.reply(eProtocal::optionalPiece, b.ToArray());
        return;
    }
    w.optional_piece -= count;
    storeWallet(s, r.uid, w);
    addPiece(s, r.uid, "hero", hero, count);
    t.Commit();
    b.Write_Int(count);
    r.reply(eProtocal::optionalPiece, b.ToArray());
}

// The draws made so far as one digit per draw, in order; empty when nothing was drawn.
std::string skinHistory(MetaState& s, std::int32_t uid, std::int32_t pool) {
    Statement q(s.db, "SELECT results FROM meta_skin_draws WHERE uid = ? AND pool = ?");
    q.Bind(1, uid).Bind(2, pool);
    return q.Step() ? q.Text(0) : std::string();
}

// The answer carries no pool ids: the client gets three strings in the order of pools 0, 1 and 2.
// A pool that does not exist still takes its place as "null", or the later ones would shift.
void getRollSkinInfo(MetaState& s, LobbyRequest& r) {
    ByteStreamBuff b;
    for (std::int32_t pool = 0; pool < 3; ++pool) {
        const std::string h = s.skinPools.contains(pool) ? skinHistory(s, r.uid, pool) : std::string();
        b.Write_UTF8String(h.empty() ? "null" : h);
    }
    r.reply(eProtocal::getRollSkinInfo, b.ToArray());
}

// The kind under which a prize is owned: 1 skin, 2 head, 3 and 4 emoji, 5 frame, 6 name bar.
const char* prizeKind(std::size_t prize) {
    static constexpr const char* kinds[] = {"skin", "head", "emoji", "emoji", "frame", "bg"};
    return kinds[prize];
}

// 10100: one prize the player has not drawn from the pool yet, at the price of the pool's next
// draw; the skin ends the pool and grants all six.
void rollSkin(MetaState& s, LobbyRequest& r) {
    RequestReader in(r.body);
    const std::int32_t pool = in.Int();
    ByteStreamBuff refused;
    refused.Write_Int(pool);
    // Prize digits start at '1', so "0" cannot be mistaken for a prize.
    refused.Write_UTF8String("0");
    const auto prizes = s.skinPools.find(pool);
    if (prizes == s.skinPools.end()) {
        r.reply(eProtocal::rollSkin, refused.ToArray());
        return;
    }
    Transaction t(s.db);
    // The length is the number of draws made and so the index of the next price: after "352" the
    // next draw costs `skinPrices[3]`.
    std::string drawn = skinHistory(s, r.uid, pool);
    const std::int32_t gem = s.ProfileValue(r.uid, "gem");
    // The digit '1' is the skin, and since no draw follows it, looking at the last digit is
    // enough. The size is compared before the price is read, which keeps the index inside
    // `skinPrices`.
    if ((!drawn.empty() && drawn.back() == '1') || drawn.size() >= s.skinPrices.size() ||
        gem < s.skinPrices[drawn.size()]) {
        r.reply(eProtocal::rollSkin, refused.ToArray());
        return;
    }
    std::int32_t total = 0;
    std::vector<std::int32_t> weights;
    // Prizes already drawn keep their position with weight 0, so the index in `weights` still
    // matches the prize list and its digit.
    for (std::size_t i = 0; i < prizes->second.size(); ++i) {
        const bool taken = drawn.find(static_cast<char>('1' + i)) != std::string::npos;
        weights.push_back(taken ? 0 : prizes->second[i].weight);
        total += weights.back();
    }
    // Nothing is left to draw when the remaining weights add up to 0, and the walk below needs a
    // positive total to end inside `weights`.
    if (total <= 0) {
        r.reply(eProtocal::rollSkin, refused.ToArray());
        return;
    }
    // The walk passes a weight of 0 at once, as `v` is never below 0 there. With weights 4, 0 and
    // 6 a pick of 5 becomes 1, passes the taken prize and stops at index 2.
    std::int32_t v = s.Pick(total);
    std::size_t prize = 0;
    while (v >= weights[prize]) v -= weights[prize++];
    // The price is read while `drawn` still holds only the earlier draws. After the new digit is
    // appended the same index would give the price of the following draw.
    s.AddProfileValue(r.uid, "gem", -s.skinPrices[drawn.size()]);
    // For prize 0 the condition holds for each `i`, which grants the whole list; otherwise only
    // the drawn prize passes.
    for (std::size_t i = 0; i < prizes->second.size(); ++i)
        if (i == prize || prize == 0) s.Grant(r.uid, prizeKind(i), prizes->second[i].name);
    const std::string result(1, static_cast<char>('1' + prize));
    drawn += result;
    Statement q(s.db, "INSERT OR REPLACE INTO meta_skin_draws (uid, pool, results) VALUES (?, ?, ?)");
    q.Bind(1, r.uid).Bind(2, pool).Bind(3, drawn).Run();
    history(s, r.uid, "skin", pool, result);
    t.Commit();
    ByteStreamBuff b;
    b.Write_Int(pool);
    b.Write_UTF8String(result);
    r.reply(eProtocal::rollSkin, b.ToArray());
}

// Two picks: whether the chest holds this kind at all, then how much. A chance of 30 lets the
// picks 0 to 29 through. The added 1 makes `max` reachable: for 5 to 8 it picks from 4 values, 0
// to 3, and adds 5. A kind without a row yields 0.
std::int32_t chestAmount(MetaState& s, const std::string& kind) {
    const auto row = s.chestRewards.find(kind);
    if (row == s.chestRewards.end() || s.Pick(100) >= row->second.chance) return 0;
    return row->second.min + s.Pick(row->second.max - row->second.min + 1);
}

// 10069: chests from the stock and chests bought at 100 tickets, 1 to 10 in all.
void openChest(MetaState& s, LobbyRequest& r) {
    RequestReader in(r.body);
    const std::int32_t stock = in.Int(), bought = in.Int();
    Transaction t(s.db);
    const std::int32_t chest = s.ProfileValue(r.uid, "chest"), ticket = s.ProfileValue(r.uid, "ticket");
    // Each count on its own first: their sum and the price must not overflow.
    if (stock < 0 || bought < 0 || stock > 10 || bought > 10 || stock + bought < 1 || stock + bought > 10 ||
        stock > chest || ticket < bought * ticketsPerChest) {
        // Six zeros match the six ints of a successful answer, whose first int is 1.
        ByteStreamBuff b;
        for (int i = 0; i < 6; ++i) b.Write_Int(0);
        r.reply(eProtocal::openChest, b.ToArray());
        return;
    }
    std::int32_t gems = 0, coins = 0;
    // Stock and bought chests are drawn alike; only the payment below tells them apart.
    for (int i = 0; i < stock + bought; ++i) {
        gems += chestAmount(s, "gem");
        coins += chestAmount(s, "coin");
    }
    s.AddProfileValue(r.uid, "chest", -stock);
    s.AddProfileValue(r.uid, "ticket", -static_cast<std::int64_t>(bought) * ticketsPerChest);
    s.AddProfileValue(r.uid, "gem", gems);
    s.AddProfileValue(r.uid, "coin", coins);
    history(s, r.uid, "chest", 0, std::to_string(gems) + "," + std::to_string(coins));
    t.Commit();
    ByteStreamBuff b;
    // For 3 chests from the stock and 2 bought the answer is 1, 3, 2, 5, then the sums of gems and
    // coins over all five.
    for (std::int32_t v : {1, stock, bought, stock + bought, gems, coins}) b.Write_Int(v);
    r.reply(eProtocal::openChest, b.ToArray());
}

} // namespace

void RegisterDraws(LobbyFeatures& features, MetaState& state) {
    // The handlers keep this bare pointer, so `state` must outlive `features`.
    MetaState* s = &state;
    features.OnRequest(eProtocal::rollPiece, [s](LobbyRequest& r) { rollPiece(*s, r); });
    features.OnRequest(eProtocal::optionalPiece, [s](LobbyRequest& r) { optionalPiece(*s, r); });
    features.OnRequest(eProtocal::getRollSkinInfo, [s](LobbyRequest& r) { getRollSkinInfo(*s, r); });
    features.OnRequest(eProtocal::rollSkin, [s](LobbyRequest& r) { rollSkin(*s, r); });
    features.OnRequest(eProtocal::openChest, [s](LobbyRequest& r) { openChest(*s, r); });
}

} // namespace meta
