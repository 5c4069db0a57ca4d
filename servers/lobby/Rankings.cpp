// The rankings, computed from the stored profiles on each request: players by rank points, and
// clubs by the rank points of their members. Club names come from the clubs feature's table
// "clubs" (cid, name); while that table is missing the club ranking is empty.
#include "MetaGame.h"

#include "framework/net/ByteStreamBuff.h"

namespace meta {

namespace {

void personal(MetaState& s, LobbyRequest& r) {
    Statement q(s.db, "SELECT name, rank, lv FROM profiles WHERE name != '' ORDER BY rank DESC, uid LIMIT ?");
    q.Bind(1, static_cast<std::int64_t>(rankingRows));
    ByteStreamBuff rows;
    std::int32_t count = 0;
    while (q.Step()) {
        rows.Write_UTF8String(q.Text(0));
        rows.Write_Int(static_cast<std::int32_t>(q.Int(1)));
        rows.Write_Int(static_cast<std::int32_t>(q.Int(2)));
        ++count;
    }
    Bytes body = rows.ToArray();
    const auto n = static_cast<std::uint32_t>(count);  // the count goes first, little-endian
    body.insert(body.begin(), {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24)});
    r.reply(eProtocal::getPersonalRank, body);
}

bool hasClubs(MetaState& s) {
    Statement q(s.db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'clubs'");
    return q.Step();
}

void clans(MetaState& s, LobbyRequest& r) {
    ByteStreamBuff rows;
    std::int32_t count = 0;
    if (hasClubs(s)) {
        Statement q(s.db, "SELECT c.name, SUM(p.rank) AS points FROM profiles p JOIN clubs c ON c.cid = p.cid "
                          "WHERE p.cid > 0 GROUP BY p.cid ORDER BY points DESC, p.cid LIMIT ?");
        q.Bind(1, static_cast<std::int64_t>(rankingRows));
        while (q.Step()) {
            rows.Write_UTF8String(q.Text(0));
            rows.Write_Int(static_cast<std::int32_t>(q.Int(1)));
            ++count;
        }
    }
    Bytes body = rows.ToArray();
    const auto n = static_cast<std::uint32_t>(count);  // the count goes first, little-endian
    body.insert(body.begin(), {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24)});
    r.reply(eProtocal::getClanRank, body);
}

} // namespace

void RegisterRankings(LobbyFeatures& features, MetaState& state) {
    MetaState* s = &state;
    features.OnRequest(eProtocal::getPersonalRank, [s](LobbyRequest& r) { personal(*s, r); });
    features.OnRequest(eProtocal::getClanRank, [s](LobbyRequest& r) { clans(*s, r); });
}

} // namespace meta
