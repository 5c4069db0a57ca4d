/*
 * Decodes the server's replies for the draw, chest and ranking screens, and holds a few helpers
 * that tolerate unset references. Each Read function hands a lambda to strict, which runs it over
 * a Reader and returns either a complete value or nothing. A refusal is logged where it is found,
 * so callers only need to test the optional. Checks on the meaning of values, such as counts and
 * histories, sit in the lambdas, while length checks sit in Reader and strict.
 */
#include "lobby/MetaScreens.h"

#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/InterfaceHelpers.h"
#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"

#include <climits>

namespace meta {

void SetText(const platform::Ref<platform::Text>& t, const std::string& s) {
    if (platform::Text* text = t.get()) text->setText(s);
}

void Show(const platform::Ref<platform::SceneObject>& o, bool shown) {
    if (platform::SceneObject* obj = o.get()) obj->setActive(shown);
}

void ClearChildren(const platform::Ref<platform::SceneObject>& o) {
    if (platform::SceneObject* obj = o.get()) MyStaticFunction::DestroyChild_NotImmediate(obj->transform());
}

// Returns null both when the parent is gone and when the template cannot be made, so callers must
// test the result. Only the second case is logged.
platform::SceneObject* Make(const std::string& name, const platform::Ref<platform::SceneObject>& parent) {
    platform::SceneObject* p = parent.get();
    if (!p) return nullptr;
    platform::SceneObject* made = AssetBundleLoader::Instance()->GetPrefabPosZero(name, &p->transform());
    if (!made) platform::log("no template " + name);
    return made;
}

namespace {

// The replies' fields read strictly: a field that runs past the end, a negative text length or a
// text longer than what is left throws, where the game's lenient codec would shorten it.
class Reader {
public:
    explicit Reader(const Bytes& body) : data(body) {}
    std::int32_t Read_Int() {
        if (Remaining() < 4) throw EndOfStreamError("int32 cut short");
        std::uint32_t v = 0;
        // The lowest byte comes first, so the loop starts at the fourth: bytes 2C 01 00 00 give
        // 0x12C, which is 300. Building the value unsigned avoids shifting into the sign bit.
        for (int i = 3; i >= 0; --i) v = (v << 8) | data[position + static_cast<std::size_t>(i)];
        position += 4;
        return static_cast<std::int32_t>(v);
    }
    std::string Text() {
        const std::int32_t count = Read_Int();
        // The sign is tested first, because a negative count cast to an unsigned size would become
        // huge.
        if (count < 0 || static_cast<std::size_t>(count) > Remaining()) throw EndOfStreamError("text cut short");
        std::string s(data.begin() + static_cast<std::ptrdiff_t>(position),
                      data.begin() + static_cast<std::ptrdiff_t>(position) + count);
        position += static_cast<std::size_t>(count);
        return s;
    }
    [[nodiscard]] std::size_t Remaining() const noexcept { return data.size() - position; }

private:
    // A reference and not a copy: the body must outlive the reader, which holds here because
    // strict uses it only within its own call.
    const Bytes& data;
    std::size_t position = 0;
};

// Runs `read` over the body; a field cut short or data left over refuses the reply.
template <class T, class Read>
std::optional<T> strict(const Bytes& body, const char* what, Read read) {
    try {
        Reader in(body);
        std::optional<T> value = read(in);
        // Left-over bytes are checked only when a value came back; an empty result means the
        // lambda has already logged its own reason.
        if (value && in.Remaining() != 0) {
            platform::log(std::string("reply ") + what + " refused: " + std::to_string(in.Remaining()) + " bytes too many");
            return std::nullopt;
        }
        return value;
    } catch (const CodecError& e) {
        platform::log(std::string("reply ") + what + " refused: " + e.what());
        return std::nullopt;
    }
}

std::string text(Reader& in) { return in.Text(); }

// The return value is always empty and callers ignore it: their optionals hold other types, so
// they return their own nullopt after this has logged.
std::optional<int> refuse(const char* what, const std::string& why) {
    platform::log(std::string("reply ") + what + " refused: " + why);
    return std::nullopt;
}

bool validHistory(const std::string& h) {
    if (h.size() > 6) return false;
    for (std::size_t i = 0; i < h.size(); ++i) {
        // Finding the character at an earlier place means a repeat. So "352" and "31" pass, while
        // "33", "307" and "13" are refused, the last because 1 may only stand at the end.
        if (h[i] < '1' || h[i] > '6' || h.find(h[i]) != i) return false;
        if (h[i] == '1' && i + 1 != h.size()) return false;  // the skin ends a pool
    }
    return true;
}

} // namespace

std::optional<RollPieceReply> ReadRollPiece(const Bytes& body) {
    return strict<RollPieceReply>(body, "rollPiece", [](Reader& in) -> std::optional<RollPieceReply> {
        RollPieceReply r;
        r.n = in.Read_Int();
        const std::string all = text(in);
        // Tested before the draw count, so a failed reply is accepted whatever n holds, and its
        // results stay empty.
        if (all == "failed") {
            r.failed = true;
            return r;
        }
        if (r.n < 0 || r.n > 10) {
            refuse("rollPiece", "draw count " + std::to_string(r.n));
            return std::nullopt;
        }
        std::size_t from = 0;
        // Splits at commas and keeps empty parts: "a,b," gives "a", "b" and an empty third result.
        // An empty text gives no results at all, which is valid only for zero draws.
        while (from <= all.size() && !all.empty()) {
            const std::size_t comma = all.find(',', from);
            r.results.push_back(all.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        // Too few results refuse the reply, but extra ones are kept, so results may be longer than
        // n.
        if (r.results.size() < static_cast<std::size_t>(r.n)) {
            refuse("rollPiece", std::to_string(r.results.size()) + " results for " + std::to_string(r.n) + " draws");
            return std::nullopt;
        }
        return r;
    });
}

std::optional<OptionalPieceReply> ReadOptionalPiece(const Bytes& body) {
    // Only the layout is checked here; hero and count reach the caller as sent.
    return strict<OptionalPieceReply>(body, "optionalPiece", [](Reader& in) {
        OptionalPieceReply r;
        r.hero = text(in);
        r.count = in.Read_Int();
        return std::optional(r);
    });
}

std::optional<std::vector<std::string>> ReadRollSkinInfo(const Bytes& body) {
    using Out = std::vector<std::string>;
    return strict<Out>(body, "getRollSkinInfo", [](Reader& in) -> std::optional<Out> {
        Out pools;
        for (int i = 0; i < 3; ++i) {
            std::string h = text(in);
            // The word "null" stands for a pool with no history yet and becomes an empty text,
            // which validHistory accepts.
            if (h == "null") h.clear();
            if (!validHistory(h)) {
                refuse("getRollSkinInfo", "history of pool " + std::to_string(i));
                return std::nullopt;
            }
            pools.push_back(std::move(h));
        }
        return pools;
    });
}

std::optional<RollSkinReply> ReadRollSkin(const Bytes& body) {
    return strict<RollSkinReply>(body, "rollSkin", [](Reader& in) {
        RollSkinReply r;
        r.pool = in.Read_Int();
        r.result = text(in);
        return std::optional(r);
    });
}

std::optional<OpenChestReply> ReadOpenChest(const Bytes& body) {
    return strict<OpenChestReply>(body, "openChest", [](Reader& in) -> std::optional<OpenChestReply> {
        OpenChestReply r;
        // The order of this list is the order of the fields in the body, six integers or 24 bytes.
        // Reordering it would put values into the wrong members.
        for (std::int32_t* f : {&r.result, &r.taken, &r.bought, &r.unused, &r.gems, &r.coins}) *f = in.Read_Int();
        // The ranges apply only when result is not 0; with 0 the other numbers are passed on
        // unchecked. unused is not checked in either case.
        if (r.result != 0 && (r.taken < 0 || r.bought < 0 || r.taken > 10 || r.bought > 10 || r.gems < 0 || r.coins < 0)) {
            refuse("openChest", "counts out of range");
            return std::nullopt;
        }
        return r;
    });
}

// The body must be exactly four bytes. what serves only to name the reply in the log.
std::optional<std::int32_t> ReadOne(const Bytes& body, const char* what) {
    return strict<std::int32_t>(body, what, [](Reader& in) { return std::optional(in.Read_Int()); });
}

std::optional<std::vector<RankEntry>> ReadRanks(const Bytes& body, bool withLevel) {
    using Out = std::vector<RankEntry>;
    const char* what = withLevel ? "getPersonalRank" : "getClanRank";
    return strict<Out>(body, what, [&](Reader& in) -> std::optional<Out> {
        const std::int32_t count = in.Read_Int();
        // A text takes at least its 4-byte length and the rank 4 more, which makes 8; a level adds
        // 4. Five personal rows therefore need at least 60 bytes, and a count the body cannot hold
        // is refused before any row is read.
        const std::size_t least = withLevel ? 12 : 8;  // the smallest entry
        if (count < 0 || count > maxRankRows || in.Remaining() < static_cast<std::size_t>(count) * least) {
            refuse(what, "count " + std::to_string(count));
            return std::nullopt;
        }
        Out rows;
        for (std::int32_t i = 0; i < count; ++i) {
            RankEntry e;
            e.name = text(in);
            e.rank = in.Read_Int();
            // Clan rows carry no level, so reading one would take the next row's bytes; lv keeps
            // its initial value.
            if (withLevel) e.lv = in.Read_Int();
            rows.push_back(std::move(e));
        }
        return rows;
    });
}

} // namespace meta
