/*
 * Translates battle messages between structs and the bytes of one message body, in both
 * directions. The encoders write the fields as given and check nothing; the decoders check counts
 * and ranges while reading and return nullopt instead of a partly filled message. The body holds
 * no field tags, so each writer and its reader must keep the same fields in the same order. Input
 * frames do not say how many codes they hold: the caller passes that number to the frame decoders.
 */
#include "framework/net/BattleMessages.h"

#include "framework/net/ByteStreamBuff.h"

#include <charconv>

namespace BattleMessages {

namespace {

// A strict reader over one body: the codec's fixed-width reads (which raise at the end of the body),
// and texts whose byte count is checked against a bound and against what is left before the codec
// reads them (the codec alone would hand back a shorter text).
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> body) : bytes(body), in(body) {}

    std::int32_t Int() { return in.Read_Int(); }
    std::uint16_t UShort() { return in.Read_uShort(); }
    std::size_t Remaining() const noexcept { return in.Remaining(); }

    // nullopt for a count that is negative, above `bound` or longer than the rest of the body.
    std::optional<std::string> Text(std::size_t bound) {
        if (Remaining() < 4) return std::nullopt;
        // The offset of the next unread byte, worked out from what is left. Looking at the length
        // through `bytes` leaves `in` where it is, so Read_UTF8String still finds the length in
        // front of the text.
        const std::size_t at = bytes.size() - Remaining();
        // The length is little-endian: bytes 05 01 00 00 give 5 + 256 = 261.
        const std::uint32_t n = std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
                                std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
        // The subtraction cannot wrap, because at least 4 bytes were found above. A length with
        // the top bit set is negative as an int32 and refused.
        if (std::int32_t(n) < 0 || n > bound || n > Remaining() - 4) return std::nullopt;
        // Broken UTF-8 is read with replacement characters, which may make the text longer.
        std::string text = in.Read_UTF8String();
        if (text.size() > bound) return std::nullopt;
        return text;
    }

private:
    // The same body that `in` reads, kept as a view for looking ahead; the caller's buffer must
    // outlive the Reader.
    std::span<const std::uint8_t> bytes;
    ByteStreamBuff in;
};

// Runs a decoder; the codec's end-of-body and count errors become nullopt.
template <class F> auto Guarded(std::span<const std::uint8_t> body, F&& read) -> decltype(read(std::declval<Reader&>())) {
    // The decoders can read field after field without testing for the end of the body, because a
    // short body lands in the catch below. Errors of other types pass through to the caller.
    try {
        Reader r(body);
        return read(r);
    } catch (const CodecError&) {
        return std::nullopt;
    }
}

// Takes 64 bits so that a caller can add to a frame number and have the sum tested before it could
// overflow an int32.
bool FrameNumberOk(std::int64_t f) { return f >= 0 && f <= maxFrameNumber; }

// Plain digits only, with no sign or white space. Nine digits at most keep the value within an int
// (999999999), so only `max` limits it further; leading zeros pass, "007" being 7.
std::optional<int> Decimal(std::string_view s, int max) {
    if (s.empty() || s.size() > 9) return std::nullopt;
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s[0] == '-' || s[0] == '+' || v > max) return std::nullopt;
    return v;
}

// The eight bytes that open every client message; ReadHeader takes them back in this order.
void WriteHeader(ByteStreamBuff& out, const ClientHeader& h) {
    out.Write_Int(h.roomKey);
    out.Write_Int(h.UID);
}

ClientHeader ReadHeader(Reader& r) {
    ClientHeader h;
    h.roomKey = r.Int();
    h.UID = r.Int();
    return h;
}

void WriteCodes(ByteStreamBuff& out, const std::vector<std::uint16_t>& codes) {
    for (std::uint16_t c : codes) out.Write_uShort(c);
}

// `n` must not be negative, since the cast would make it a huge size. The frame decoders make sure
// of that with CodesPerFrameOk before they start reading.
std::vector<std::uint16_t> ReadCodes(Reader& r, int n) {
    std::vector<std::uint16_t> codes(static_cast<std::size_t>(n));
    for (auto& c : codes) c = r.UShort();
    return codes;
}

// Zero is allowed: such a frame is a bare frame number without codes.
bool CodesPerFrameOk(int n) { return n >= 0 && n <= maxPlayersCount; }

// ---- result fields

void WriteResult(ByteStreamBuff& out, const ResultFields& f) {
    out.Write_Int(f.scoreSum);
    out.Write_Int(f.gameTime);
    out.Write_Int(f.NoAIPlayersCount);
    // No entry count is written. ReadResult derives it from the bytes left, so nothing may follow
    // the entries in the body.
    for (const ResultEntry& e : f.entries) {
        for (std::int32_t v : {e.UID, e.outcome, e.kill, e.assi, e.combo, e.dps, e.post, e.guard, e.score})
            out.Write_Int(v);
    }
}

// One entry is nine int32 values, 36 bytes. A field added to the lists in WriteResult and
// ReadResult has to be counted here too, or the division below miscounts the entries.
constexpr std::size_t resultEntryBytes = 9 * 4;

std::optional<ResultFields> ReadResult(Reader& r) {
    ResultFields f;
    f.scoreSum = r.Int();
    f.gameTime = r.Int();
    f.NoAIPlayersCount = r.Int();
    if (f.NoAIPlayersCount < 0 || f.NoAIPlayersCount > maxPlayersCount) return std::nullopt;
    // The entries carry no count: they run to the end of the body.
    if (r.Remaining() % resultEntryBytes != 0 || r.Remaining() / resultEntryBytes > std::size_t(maxPlayersCount))
        return std::nullopt;
    // The remainder test above makes this end exactly at the last byte: 72 bytes left are two
    // entries, while 80 were already refused.
    while (r.Remaining() > 0) {
        ResultEntry e;
        for (std::int32_t* v : {&e.UID, &e.outcome, &e.kill, &e.assi, &e.combo, &e.dps, &e.post, &e.guard, &e.score})
            *v = r.Int();
        if (e.outcome < 0 || e.outcome > 2) return std::nullopt;
        f.entries.push_back(e);
    }
    return f;
}

// ---- player-info block

void WriteBlock(ByteStreamBuff& out, const PlayerInfoBlock& b) {
    // PlayersCount is written as it stands, and the reader expects that many entries, so it must
    // equal `entries.size()`.
    out.Write_Int(b.NoAIPlayersCount);
    out.Write_Int(b.PlayersCount);
    for (const PlayerEntry& e : b.entries) {
        out.Write_Int(e.UID);
        out.Write_Int(e.pos);
        out.Write_Int(e.rank);
        // An entry whose UID is not positive ends after its three integers. ReadBlock decides by
        // the same test; if the two differed, every later field would be read from the wrong
        // place.
        if (e.UID <= 0) continue;
        out.Write_UTF8String(e.PlayerName);
        out.Write_Int(e.HeroName);
        out.Write_UTF8String(FormatInfoText(e.info));
    }
}

bool HeroOk(std::int32_t hero) { return hero >= 0 && hero < heroCount; }

// Reads the two counts, then PlayersCount entries, and checks the entries against each other as
// well as one by one. A single bad entry refuses the whole block.
std::optional<PlayerInfoBlock> ReadBlock(Reader& r) {
    PlayerInfoBlock b;
    b.NoAIPlayersCount = r.Int();
    b.PlayersCount = r.Int();
    if (b.PlayersCount < 1 || b.PlayersCount > maxPlayersCount) return std::nullopt;
    if (b.NoAIPlayersCount < 0 || b.NoAIPlayersCount > b.PlayersCount) return std::nullopt;
    std::array<bool, maxPlayersCount> posSeen{};
    int humans = 0;
    for (int i = 0; i < b.PlayersCount; ++i) {
        PlayerEntry e;
        e.UID = r.Int();
        e.pos = r.Int();
        e.rank = r.Int();
        // Distinct positions within 0 to PlayersCount - 1 mean that every position is taken
        // exactly once: four players hold 0, 1, 2 and 3 in some order. The range test must come
        // first, as `pos` indexes `posSeen`.
        if (e.pos < 0 || e.pos >= b.PlayersCount || posSeen[std::size_t(e.pos)]) return std::nullopt;
        posSeen[std::size_t(e.pos)] = true;
        // UIDs must differ among the entries without a name too, so two entries with UID 0 are
        // refused while 0 and -1 can stand together.
        for (const PlayerEntry& other : b.entries)
            if (other.UID == e.UID) return std::nullopt;
        if (e.UID > 0) {
            std::optional<std::string> name = r.Text(maxNameBytes);
            if (!name) return std::nullopt;
            e.PlayerName = std::move(*name);
            e.HeroName = r.Int();
            std::optional<std::string> text = r.Text(maxInfoTextBytes);
            if (!text || !HeroOk(e.HeroName)) return std::nullopt;
            std::optional<PlayerInfoText> info = ParseInfoText(*text);
            if (!info) return std::nullopt;
            e.info = std::move(*info);
            ++humans;
        }
        b.entries.push_back(std::move(e));
    }
    // The number of codes in every input frame: it must match the human entries, or the client's
    // frame positions and its frames would disagree.
    if (humans != b.NoAIPlayersCount) return std::nullopt;
    return b;
}

// A frame is its number and then its codes, four bytes plus two for each code: 10 bytes for three
// codes. A wrong `codesPerFrame` would take codes for the next frame's number.
std::optional<InputFrame> ReadNumberedFrame(Reader& r, int codesPerFrame) {
    InputFrame f;
    f.frame = r.Int();
    if (!FrameNumberOk(f.frame)) return std::nullopt;
    f.codes = ReadCodes(r, codesPerFrame);
    return f;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Texts

std::string FormatInfoText(const PlayerInfoText& info) {
    // Joined by commas without escaping, as in "12,3,<pveStr>,0_0,2_1,...". A comma inside pveStr
    // or a skin would add an item, and ParseInfoText would refuse the text.
    std::string text = std::to_string(info.lv) + "," + std::to_string(info.vip) + "," + info.pveStr;
    for (const std::string& skin : info.hero_skin) text += "," + skin;
    return text;
}

// "3_12" gives {3, 12}. Only the first underscore separates, so in "3_1_2" the second part is
// "1_2", which Decimal refuses; an empty part, as in "3_", is refused as well.
std::optional<std::pair<int, int>> ParseSkinText(std::string_view text) {
    if (text.size() > maxSkinTextBytes) return std::nullopt;
    const std::size_t bar = text.find('_');
    if (bar == std::string_view::npos) return std::nullopt;
    const std::optional<int> skin = Decimal(text.substr(0, bar), maxSkinNumber);
    const std::optional<int> colour = Decimal(text.substr(bar + 1), maxSkinNumber);
    if (!skin || !colour) return std::nullopt;
    return std::pair{*skin, *colour};
}

// Splits the text into exactly `infoTextItems` items: level, vip, pveStr and one skin for each
// hero. Empty items count, so a trailing comma makes one item too many.
std::optional<PlayerInfoText> ParseInfoText(std::string_view text) {
    if (text.size() > maxInfoTextBytes) return std::nullopt;
    std::array<std::string_view, infoTextItems> items;
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // Must stand before the store below, which would otherwise write past the end of `items`.
        if (count == items.size()) return std::nullopt;  // too many items
        items[count++] = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (count != items.size()) return std::nullopt;
    PlayerInfoText info;
    const std::optional<int> lv = Decimal(items[0], maxLevel);
    const std::optional<int> vip = Decimal(items[1], maxVip);
    // Only the length of the third item is checked, so it may be empty; its content is passed on
    // as it came.
    if (!lv || !vip || items[2].size() > maxTalentTextBytes) return std::nullopt;
    info.lv = *lv;
    info.vip = *vip;
    info.pveStr = std::string(items[2]);
    for (int i = 0; i < heroCount; ++i) {
        const std::string_view skin = items[std::size_t(3 + i)];
        // The parsed pair is used only as a test. The text itself is kept, so "01_2" stays "01_2"
        // and is not rewritten as "1_2".
        if (!ParseSkinText(skin)) return std::nullopt;
        info.hero_skin[std::size_t(i)] = std::string(skin);
    }
    return info;
}

// ---------------------------------------------------------------------------------------------------
// Client to server

Bytes EncodeClientAck(const ClientAck& m) {
    ByteStreamBuff out;
    WriteHeader(out, m.head);
    out.Write_Int(m.number);
    return out.ToArray();
}

Bytes EncodeClientReliable(const ClientReliable& m) {
    ByteStreamBuff out;
    WriteHeader(out, m.head);
    out.Write_Int(m.number);
    out.Write_Int(m.subType);
    // The payload's type decides what is written, while the decoder goes by subType, so the caller
    // must set the two to match. Other payloads add nothing, and the message ends after subType.
    if (const auto* c = std::get_if<ConnectFields>(&m.payload)) {
        out.Write_UTF8String(c->PlayerName);
        out.Write_Int(c->HeroName);
        out.Write_UTF8String(FormatInfoText(c->info));
    } else if (const auto* l = std::get_if<LoadingReport>(&m.payload)) {
        out.Write_Int(l->percent);
    } else if (const auto* res = std::get_if<ResultFields>(&m.payload)) {
        WriteResult(out, *res);
    }
    return out.ToArray();
}

Bytes EncodeBattleInput(const BattleInput& m) {
    ByteStreamBuff out;
    WriteHeader(out, m.head);
    out.Write_uShort(m.code);
    return out.ToArray();
}

Bytes EncodeClientHeader(const ClientHeader& m) {
    ByteStreamBuff out;
    WriteHeader(out, m);
    return out.ToArray();
}

Bytes EncodeLostFrameRequest(const LostFrameRequest& m) {
    ByteStreamBuff out;
    WriteHeader(out, m.head);
    // The count is not limited here, but DecodeLostFrameRequest refuses more than maxLostFrames,
    // so the sender has to stay within that.
    out.Write_Int(std::int32_t(m.frames.size()));
    for (std::int32_t f : m.frames) out.Write_Int(f);
    return out.ToArray();
}

Bytes EncodePlayerSyn(const PlayerSyn& m) {
    ByteStreamBuff out;
    WriteHeader(out, m.head);
    out.Write_Int(m.frame);
    out.Write_Int(m.checksum);
    return out.ToArray();
}

std::optional<ClientAck> DecodeClientAck(std::span<const std::uint8_t> body) {
    return Guarded(body, [](Reader& r) -> std::optional<ClientAck> {
        ClientAck m;
        m.head = ReadHeader(r);
        m.number = r.Int();
        return m;
    });
}

// Reads the header, number and subType that all reliable client messages share, then the payload
// that subType calls for.
std::optional<ClientReliable> DecodeClientReliable(std::span<const std::uint8_t> body) {
    return Guarded(body, [](Reader& r) -> std::optional<ClientReliable> {
        ClientReliable m;
        m.head = ReadHeader(r);
        m.number = r.Int();
        m.subType = r.Int();
        switch (RUDP_Protocal(m.subType)) {
        case RUDP_Protocal::battlePre_connectPVP_new: {
            ConnectFields c;
            std::optional<std::string> name = r.Text(maxNameBytes);
            if (!name) return std::nullopt;
            c.PlayerName = std::move(*name);
            c.HeroName = r.Int();
            std::optional<std::string> text = r.Text(maxInfoTextBytes);
            if (!text || !HeroOk(c.HeroName)) return std::nullopt;
            std::optional<PlayerInfoText> info = ParseInfoText(*text);
            if (!info) return std::nullopt;
            c.info = std::move(*info);
            m.payload = std::move(c);
            break;
        }
        case RUDP_Protocal::battlePre_loading: m.payload = LoadingReport{r.Int()}; break;
        case RUDP_Protocal::battleEnd_gameResult: {
            std::optional<ResultFields> f = ReadResult(r);
            if (!f) return std::nullopt;
            m.payload = std::move(*f);
            break;
        }
        // A subType without fields here still decodes, with the payload left at its default, so
        // the caller gets the number and subType and can act on them.
        default: break;
        }
        return m;
    });
}

std::optional<BattleInput> DecodeBattleInput(std::span<const std::uint8_t> body) {
    return Guarded(body, [](Reader& r) -> std::optional<BattleInput> {
        BattleInput m;
        m.head = ReadHeader(r);
        m.code = r.UShort();
        return m;
    });
}

std::optional<ClientHeader> DecodeClientHeader(std::span<const std::uint8_t> body) {
    return Guarded(body, [](Reader& r) -> std::optional<ClientHeader> { return ReadHeader(r); });
}

std::optional<LostFrameRequest> DecodeLostFrameRequest(std::span<const std::uint8_t> body) {
    return Guarded(body, [](Reader& r) -> std::optional<LostFrameRequest> {
        LostFrameRequest m;
        m.head = ReadHeader(r);
        const std::int32_t n = r.Int();
        // The count is checked against the limit and the bytes left before the resize, so a false
        // count cannot cause a large allocation: 3 frames need 12 bytes. Testing for a negative
        // count first keeps the cast from turning it into a huge size.
        if (n < 0 || n > maxLostFrames || std::size_t(n) * 4 > r.Remaining()) return std::nullopt;
        m.frames.resize(std::size_t(n));
        for (std::int32_t& f : m.frames) {
            f = r.Int();
            if (!FrameNumberOk(f)) return std::nullopt;
        }
        return m;
    });
}

std::optional<PlayerSyn> DecodePlayerSyn(std::span<const std::uint8_t> body) {
    return Guarded(body, [](Reader& r) -> std::optional<PlayerSyn> {
        PlayerSyn m;
        m.head = ReadHeader(r);
        m.frame = r.Int();
        m.checksum = r.Int();
        if (!FrameNumberOk(m.frame)) return std::nullopt;
        return m;
    });
}

// ---------------------------------------------------------------------------------------------------
// Server to client

Bytes EncodeServerAck(std::int32_t number) {
    ByteStreamBuff out;
    out.Write_Int(number);
    return out.ToArray();
}

// Server messages carry no room key or UID in front. A GameStart payload writes nothing, since its
// subType says it all.
Bytes EncodeServerReliable(const ServerReliable& m) {
    ByteStreamBuff out;
    out.Write_Int(m.number);
    out.Write_Int(m.subType);
    if (const auto* l = std::get_if<LoadingRelay>(&m.payload)) {
        out.Write_Int(l->UID);
        out.Write_Int(l->percent);
    } else if (const auto* b = std::get_if<PlayerInfoBlock>(&m.payload)) {
        WriteBlock(out, *b);
    }
    return out.ToArray();
}

Bytes EncodeFrameData(const InputFrame& first, const InputFrame& second) {
    ByteStreamBuff out;
    // Each frame carries its own number, so the two need not be consecutive. Both must hold as
    // many codes as the receiver passes as `codesPerFrame`.
    for (const InputFrame* f : {&first, &second}) {
        out.Write_Int(f->frame);
        WriteCodes(out, f->codes);
    }
    return out.ToArray();
}

Bytes EncodeResendFrameData(std::span<const InputFrame> frames) {
    ByteStreamBuff out;
    out.Write_Int(std::int32_t(frames.size()));
    for (const InputFrame& f : frames) {
        out.Write_Int(f.frame);
        WriteCodes(out, f.codes);
    }
    return out.ToArray();
}

// Sends only the first frame number; the others follow by counting up. The receiver must know how
// many frames there are: 40 with three entries stands for frames 40, 41 and 42, and with two codes
// each the body is 4 + 3 * 4 = 16 bytes.
Bytes EncodeFrameRun(std::int32_t first, std::span<const std::vector<std::uint16_t>> codes) {
    ByteStreamBuff out;
    out.Write_Int(first);
    for (const auto& c : codes) WriteCodes(out, c);
    return out.ToArray();
}

Bytes EncodePlayerInfoBlock(const PlayerInfoBlock& block) {
    ByteStreamBuff out;
    WriteBlock(out, block);
    return out.ToArray();
}

std::optional<std::int32_t> DecodeServerAck(std::span<const std::uint8_t> body) {
    return Guarded(body, [](Reader& r) -> std::optional<std::int32_t> { return r.Int(); });
}

std::optional<ServerReliable> DecodeServerReliable(std::span<const std::uint8_t> body) {
    return Guarded(body, [](Reader& r) -> std::optional<ServerReliable> {
        ServerReliable m;
        m.number = r.Int();
        m.subType = r.Int();
        switch (RUDP_Protocal(m.subType)) {
        case RUDP_Protocal::battlePre_loading: {
            LoadingRelay l;
            l.UID = r.Int();
            l.percent = r.Int();
            m.payload = l;
            break;
        }
        // Reads no fields; the payload type alone marks the start.
        case RUDP_Protocal::battlePre_gameStart: m.payload = GameStart{}; break;
        case RUDP_Protocal::battlePre_playerInfo_new: {
            std::optional<PlayerInfoBlock> b = ReadBlock(r);
            if (!b) return std::nullopt;
            m.payload = std::move(*b);
            break;
        }
        default: break;
        }
        return m;
    });
}

std::optional<std::array<InputFrame, 2>> DecodeFrameData(std::span<const std::uint8_t> body, int codesPerFrame) {
    if (!CodesPerFrameOk(codesPerFrame)) return std::nullopt;
    return Guarded(body, [codesPerFrame](Reader& r) -> std::optional<std::array<InputFrame, 2>> {
        std::array<InputFrame, 2> frames;
        for (InputFrame& f : frames) {
            std::optional<InputFrame> one = ReadNumberedFrame(r, codesPerFrame);
            if (!one) return std::nullopt;
            f = std::move(*one);
        }
        return frames;
    });
}

std::optional<std::vector<InputFrame>> DecodeResendFrameData(std::span<const std::uint8_t> body, int codesPerFrame) {
    if (!CodesPerFrameOk(codesPerFrame)) return std::nullopt;
    return Guarded(body, [codesPerFrame](Reader& r) -> std::optional<std::vector<InputFrame>> {
        const std::int32_t n = r.Int();
        // The count is bounded before it is multiplied and before the reserve, and the body must
        // be long enough for all the frames it announces.
        if (n < 0 || n > maxResendFrames || std::size_t(n) * ResendFrameBytes(codesPerFrame) > r.Remaining())
            return std::nullopt;
        std::vector<InputFrame> frames;
        frames.reserve(std::size_t(n));
        for (std::int32_t i = 0; i < n; ++i) {
            std::optional<InputFrame> one = ReadNumberedFrame(r, codesPerFrame);
            if (!one) return std::nullopt;
            frames.push_back(std::move(*one));
        }
        return frames;
    });
}

std::optional<std::vector<InputFrame>> DecodeFrameRun(std::span<const std::uint8_t> body, int count, int codesPerFrame) {
    if (!CodesPerFrameOk(codesPerFrame) || count < 1 || count > 3) return std::nullopt;
    return Guarded(body, [count, codesPerFrame](Reader& r) -> std::optional<std::vector<InputFrame>> {
        const std::int32_t first = r.Int();
        // Checks both ends of the run. The sum is made in 64 bits, so a `first` at maxFrameNumber
        // with a count of 2 is refused without overflow, and `first + i` below stays in range.
        if (!FrameNumberOk(first) || !FrameNumberOk(std::int64_t(first) + count - 1)) return std::nullopt;
        std::vector<InputFrame> frames;
        for (int i = 0; i < count; ++i) frames.push_back({first + i, ReadCodes(r, codesPerFrame)});
        return frames;
    });
}

// The same block that DecodeServerReliable reads after number and subType, here as a body of its
// own.
std::optional<PlayerInfoBlock> DecodePlayerInfoBlock(std::span<const std::uint8_t> body) {
    return Guarded(body, [](Reader& r) { return ReadBlock(r); });
}

} // namespace BattleMessages
