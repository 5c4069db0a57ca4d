// Heads, head frames and name-bar backgrounds: bought with the currency of their table row, worn
// when owned. Entry 0 of each catalogue belongs to everyone; items priced "ROLL" come only from the
// skin draw.
#include "MetaGame.h"
#include "RequestReader.h"

#include "framework/net/ByteStreamBuff.h"

namespace meta {

namespace {

struct Catalogue {
    const char* kind;    // the catalogue of MetaState::items and the ownership kind
    const char* column;  // the profile column of the item worn
    eProtocal buy, change;
};

constexpr Catalogue heads{"head", "head", eProtocal::buyHead, eProtocal::changeHead};
constexpr Catalogue frames{"frame", "headFrame", eProtocal::buyHeadFrame, eProtocal::changeHeadFrame};
constexpr Catalogue bars{"bg", "bar_bg", eProtocal::buyBarbg, eProtocal::changeBarBg};

Bytes one(std::int32_t v) {
    ByteStreamBuff b;
    b.Write_Int(v);
    return b.ToArray();
}

// Replies the item bought, or 0.
void buy(MetaState& s, const Catalogue& c, LobbyRequest& r) {
    const std::int32_t id = RequestReader(r.body).Int();
    const auto& items = s.items[c.kind];
    const auto item = items.find(id);
    Transaction t(s.db);
    if (id == 0 || item == items.end() || s.Owns(r.uid, c.kind, item->second.name)) {
        r.reply(c.buy, one(0));
        return;
    }
    const char* currency = item->second.currency == "COIN" ? "coin" : item->second.currency == "GEM" ? "gem" : nullptr;
    if (!currency || item->second.cost < 0 || s.ProfileValue(r.uid, currency) < item->second.cost) {
        r.reply(c.buy, one(0));
        return;
    }
    s.AddProfileValue(r.uid, currency, -item->second.cost);
    s.Grant(r.uid, c.kind, item->second.name);
    t.Commit();
    r.reply(c.buy, one(id));
}

// Replies the item now worn, or -1.
void change(MetaState& s, const Catalogue& c, LobbyRequest& r) {
    const std::int32_t id = RequestReader(r.body).Int();
    const auto& items = s.items[c.kind];
    const auto item = items.find(id);
    const bool allowed = id == 0 || (item != items.end() && s.Owns(r.uid, c.kind, item->second.name));
    if (!allowed) {
        r.reply(c.change, one(-1));
        return;
    }
    s.SetProfileValue(r.uid, c.column, id);
    r.reply(c.change, one(id));
}

} // namespace

void RegisterHeads(LobbyFeatures& features, MetaState& state) {
    MetaState* s = &state;
    for (const Catalogue* c : {&heads, &frames, &bars}) {
        features.OnRequest(c->buy, [s, c](LobbyRequest& r) { buy(*s, *c, r); });
        features.OnRequest(c->change, [s, c](LobbyRequest& r) { change(*s, *c, r); });
    }
}

} // namespace meta
