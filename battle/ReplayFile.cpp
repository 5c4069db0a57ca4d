/*
 * Turns a replay into bytes and back, using a small byte writer and a bounds-checked byte reader.
 * Writing and reading walk the same fields in the same order and the layout carries no field tags,
 * so a change on one side has to be mirrored on the other. A failed read leaves its error in the
 * reader and later reads yield zeros or empty strings, so the parsing code runs straight on and
 * tests the error before the result is used. The versions can be read alone, and the input-frame
 * store is first turned into the table of codes that the writer expects.
 */
#include "battle/ReplayFile.h"

#include <algorithm>
#include <optional>
#include <set>

namespace replayfile {

namespace {

class Writer {
public:
    // Shifts an unsigned copy so that negative values keep their two's complement bits: 258
    // becomes the bytes 2, 1, 0, 0 and -1 becomes four bytes of 255.
    void i32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int s = 0; s < 32; s += 8) out.push_back(static_cast<char>((u >> s) & 0xFFu));
    }
    void u16(std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFFu));
        out.push_back(static_cast<char>(v >> 8));
    }
    void byte(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
    // The length goes out seven bits at a time, with the top bit marking that more follow. A
    // length of 300 gives 0xAC (44 plus the mark), then 0x02; an empty string is a single zero
    // byte.
    void str(const std::string& s) {
        auto n = static_cast<std::uint32_t>(s.size());
        while (n >= 0x80u) {
            byte(static_cast<std::uint8_t>((n & 0x7Fu) | 0x80u));
            n >>= 7;
        }
        byte(static_cast<std::uint8_t>(n));
        out += s;
    }
    std::string out;
};

// Reads forward; the first failure sticks and names what could not be read and where.
class Reader {
public:
    // Keeps only a view, so the bytes must outlive the reader.
    explicit Reader(std::span<const std::uint8_t> input) : bytes(input) {}

    std::int32_t i32(const char* what) {
        if (!need(4, what)) return 0;
        std::uint32_t u = 0;
        for (int s = 0; s < 32; s += 8) u |= std::uint32_t{bytes[at++]} << s;
        return static_cast<std::int32_t>(u);
    }
    std::uint16_t u16(const char* what) {
        if (!need(2, what)) return 0;
        const auto v = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return v;
    }
    std::uint8_t byte(const char* what) {
        if (!need(1, what)) return 0;
        return bytes[at++];
    }
    std::string str(const char* what) {
        std::uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            // Five groups, at shifts 0 to 28, are enough for a 32-bit length; a fifth byte that
            // still asks for another is refused, which also bounds the loop.
            if (shift > 28) return fail(std::string("bad string length of ") + what), std::string{};
            const std::uint8_t b = byte(what);
            // Without this test the zero returned by a failed read would pass for the last group
            // of a length.
            if (error) return {};
            n |= std::uint32_t{b & 0x7Fu} << shift;
            if ((b & 0x80u) == 0) break;
        }
        // The length is checked against the bytes left before the string is allocated, so a
        // damaged length cannot ask for a huge buffer.
        if (!need(n, what)) return {};
        std::string s(reinterpret_cast<const char*>(bytes.data() + at), n);
        at += n;
        return s;
    }
    // Keeps the first reason only, since later ones are usually its consequences. The offset is
    // the current read position, so for a value that was read and then rejected it lies just
    // behind that value.
    void fail(std::string why) {
        if (!error) error = std::move(why) + " (byte " + std::to_string(at) + ")";
    }
    [[nodiscard]] std::size_t left() const { return bytes.size() - at; }
    std::optional<std::string> error;

private:
    // Compares with the bytes left rather than adding n to the position, which could overflow. The
    // position advances only after this succeeds, so it never passes the end and left() cannot
    // wrap.
    bool need(std::size_t n, const char* what) {
        if (error) return false;
        if (left() < n) {
            fail(std::string("file ends early in ") + what);
            return false;
        }
        return true;
    }
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

void writePlayer(Writer& w, const ReplayPlayer& p) {
    w.i32(p.UID);
    w.i32(p.pos);
    w.i32(p.lv);
    w.byte(p.isCpu ? 1 : 0);
    w.i32(p.ai_Level);
    w.i32(p.rank);
    w.str(p.PlayerName);
    w.i32(static_cast<std::int32_t>(p.HeroName));
    w.i32(p.SkinCode);
    w.i32(p.ColorCode);
    w.i32(p.vip);
    w.str(p.pveStr);
    // No count is written for the skins; both sides rely on the array's fixed size, so changing
    // unitNameCount changes the layout.
    for (const std::string& s : p.hero_skin) w.str(s);
}

ReplayPlayer readPlayer(Reader& r) {
    ReplayPlayer p;
    p.UID = r.i32("UID");
    p.pos = r.i32("pos");
    p.lv = r.i32("lv");
    const std::uint8_t cpu = r.byte("isCpu");
    if (cpu > 1) r.fail("isCpu is not 0 or 1");
    p.isCpu = cpu == 1;
    p.ai_Level = r.i32("ai_Level");
    if (p.ai_Level < 0 || p.ai_Level >= ailevelCount) r.fail("unknown ai_Level " + std::to_string(p.ai_Level));
    p.rank = r.i32("rank");
    p.PlayerName = r.str("PlayerName");
    const std::int32_t hero = r.i32("HeroName");
    // The number is range-checked before the cast; a refused one leaves the default hero in place,
    // and the recorded error discards the player anyway.
    if (hero < 0 || hero >= unitNameCount) r.fail("unknown HeroName " + std::to_string(hero));
    else p.HeroName = static_cast<UnitName>(hero);
    p.SkinCode = r.i32("SkinCode");
    p.ColorCode = r.i32("ColorCode");
    p.vip = r.i32("vip");
    p.pveStr = r.str("pveStr");
    for (std::string& s : p.hero_skin) s = r.str("hero_skin");
    return p;
}

// The roster must be one the battle can index: positions 0 to P - 1 once each, distinct UIDs (the
// roster is keyed by them), and one code per frame for each human (UID above 0).
void checkRoster(Reader& r, const ReplayFile& f) {
    // With P players, P distinct positions within 0 to P - 1 must cover them all. For two players,
    // positions 0 and 0 fail at the second insert, and 0 and 2 fail the range test.
    std::set<std::int32_t> positions, uids;
    int humans = 0;
    for (const ReplayPlayer& p : f.players) {
        if (p.pos < 0 || p.pos >= f.PlayersCount || !positions.insert(p.pos).second)
            return r.fail("bad or repeated position " + std::to_string(p.pos));
        if (!uids.insert(p.UID).second) return r.fail("repeated UID " + std::to_string(p.UID));
        if (p.UID > 0) ++humans;
    }
    if (humans != f.NoAIPlayersCount)
        r.fail("NoAIPlayersCount " + std::to_string(f.NoAIPlayersCount) + " but " + std::to_string(humans) +
               " human players");
}

} // namespace

std::string write(const ReplayFile& f) {
    Writer w;
    w.str(f.appVer);
    w.str(f.resVer);
    w.i32(f.gameMode);
    w.i32(f.roomKey);
    w.i32(f.NoAIPlayersCount);
    w.i32(f.PlayersCount);
    // The count written above comes from PlayersCount but the entries from the vector, so the two
    // must agree or the reader takes later fields for players.
    for (const ReplayPlayer& p : f.players) writePlayer(w, p);
    for (std::int32_t v : {f.date.year, f.date.month, f.date.day, f.date.hour, f.date.minute, f.date.second})
        w.i32(v);
    w.i32(static_cast<std::int32_t>(f.frames.size()));
    // Each frame takes exactly N codes whatever its length: shorter ones are filled with zeros and
    // surplus codes are left out, because the reader finds frames by count alone.
    for (const auto& frame : f.frames)
        for (std::int32_t i = 0; i < f.NoAIPlayersCount; ++i)
            w.u16(static_cast<std::size_t>(i) < frame.size() ? frame[static_cast<std::size_t>(i)] : 0);
    // A member of a local object is not moved implicitly, so the move spares a copy of the whole
    // file.
    return std::move(w.out);
}

std::variant<Versions, std::string> readVersions(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    Versions v{r.str("app version"), r.str("resource version")};
    if (r.error) return *r.error;
    return v;
}

std::variant<ReplayFile, std::string> read(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    ReplayFile f;
    f.appVer = r.str("app version");
    f.resVer = r.str("resource version");
    f.gameMode = r.i32("gameMode");
    f.roomKey = r.i32("roomKey");
    f.NoAIPlayersCount = r.i32("NoAIPlayersCount");
    f.PlayersCount = r.i32("PlayersCount");
    // The counts are checked before they drive the roster loop. Requiring at least one human also
    // keeps the division in the frame check below from dividing by zero.
    if (!r.error && (f.PlayersCount < 1 || f.PlayersCount > maxPlayers))
        r.fail("bad PlayersCount " + std::to_string(f.PlayersCount));
    if (!r.error && (f.NoAIPlayersCount < 1 || f.NoAIPlayersCount > f.PlayersCount))
        r.fail("bad NoAIPlayersCount " + std::to_string(f.NoAIPlayersCount));
    for (std::int32_t i = 0; !r.error && i < f.PlayersCount; ++i) f.players.push_back(readPlayer(r));
    if (!r.error) checkRoster(r, f);
    ReplayDate& d = f.date;
    for (std::int32_t* v : {&d.year, &d.month, &d.day, &d.hour, &d.minute, &d.second}) *v = r.i32("date");
    const std::int32_t frameCount = r.i32("frame count");
    if (r.error) return *r.error;
    const auto codes = static_cast<std::size_t>(f.NoAIPlayersCount);
    // Dividing the bytes left avoids an overflowing product, and the check precedes the
    // allocation. With 2 codes per frame and 40 bytes left, at most 40 / 4 = 10 frames are
    // accepted.
    if (frameCount < 0 || static_cast<std::size_t>(frameCount) > r.left() / (2 * codes))
        return "frame count " + std::to_string(frameCount) + " does not fit the " + std::to_string(r.left()) +
               " bytes left";
    f.frames.assign(static_cast<std::size_t>(frameCount), std::vector<std::uint16_t>(codes));
    for (auto& frame : f.frames)
        for (std::uint16_t& c : frame) c = r.u16("input codes");
    if (r.error) return *r.error;
    return f;
}

std::vector<std::vector<std::uint16_t>> framesFromStore(const std::map<int, std::vector<int>>& store,
                                                        int codesPerFrame) {
    const auto n = static_cast<std::size_t>(std::max(codesPerFrame, 0));
    // The number of entries sets the length, and only keys below it are looked up: keys 0, 1 and 3
    // give three frames, of which frame 2 stays zero.
    std::vector<std::vector<std::uint16_t>> frames(store.size(), std::vector<std::uint16_t>(n, 0));
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const auto it = store.find(static_cast<int>(k));
        if (it == store.end() || it->second.size() != n) continue;
        for (std::size_t i = 0; i < n; ++i) {
            const int c = it->second[i];
            frames[k][i] = c >= 0 && c <= 0xFFFF ? static_cast<std::uint16_t>(c) : 0;
        }
    }
    return frames;
}

} // namespace replayfile
