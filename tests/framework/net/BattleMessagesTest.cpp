// The battle-server message bodies: every body round-trips, the byte layout of the fixed ones, every
// body cut short is refused, and counts, texts and rosters outside their bounds are refused.
#include "framework/net/BattleMessages.h"
#include "framework/net/ByteStreamBuff.h"

#include <gtest/gtest.h>

#include <functional>

using namespace BattleMessages;

namespace {

// The bad-level case further down depends on the level having two digits: it cuts two characters
// off the formatted text and puts "x" in their place.
PlayerInfoText Info() {
    PlayerInfoText info;
    info.lv = 12;
    info.vip = 3;
    info.pveStr = "012345678901234";
    info.hero_skin[4] = "2_1";
    return info;
}

// A valid roster that the refusal cases change in one place each, so its numbers must stay
// consistent: three entries for PlayersCount, two with a non-zero UID for NoAIPlayersCount, and
// positions 1, 2, 0, each used once. It also holds edge values that must be taken: a negative
// rank, an empty name and hero 14, the last one before the refused 15.
PlayerInfoBlock Block() {
    PlayerInfoBlock b{.NoAIPlayersCount = 2, .PlayersCount = 3};
    b.entries.push_back({.UID = 77, .pos = 1, .rank = 1200, .PlayerName = "小明", .HeroName = 4, .info = Info()});
    b.entries.push_back({.UID = 0, .pos = 2, .rank = 900});
    b.entries.push_back({.UID = 78, .pos = 0, .rank = -5, .PlayerName = "", .HeroName = 14, .info = {}});
    return b;
}

// Each entry has nine integers, which makes the 36 bytes that the cut test counts with.
ResultFields Result() {
    ResultFields r{.scoreSum = 40, .gameTime = 181, .NoAIPlayersCount = 2};
    r.entries.push_back({77, 1, 3, 4, 25, 12000, 7, 8, 30});
    r.entries.push_back({0, 0, 1, 0, 5, 300, 1, 2, 10});
    return r;
}

// One body of each kind, with the decoder that reads it back; `exactEnd` bodies whose entries run to
// the end decode a cut at an entry boundary as a shorter list, so only their other cuts must fail.
struct Body {
    const char* name;
    Bytes bytes;
    std::function<bool(std::span<const std::uint8_t>)> roundTrips;  // decodes to the encoded value
    // Tells only whether a value came back, which is what matters for a body cut short.
    std::function<bool(std::span<const std::uint8_t>)> decodes;
};

// Value and decoder are captured by copy, because the returned Body outlives the locals that
// Bodies() passes in.
template <class T, class D> Body Make(const char* name, Bytes bytes, T value, D decode) {
    return {name, bytes, [value, decode](std::span<const std::uint8_t> b) {
                const auto got = decode(b);
                return got && *got == value;
            },
            [decode](std::span<const std::uint8_t> b) { return decode(b).has_value(); }};
}

std::vector<Body> Bodies() {
    const ClientHeader head{4321, 77};
    // After the header come the message number and the sub-type, and the sub-type has to fit the
    // payload: from the client 5 goes with ConnectFields, 1 with LoadingReport, 4 with
    // ResultFields, and 0 here with nothing; from the server 6 goes with the roster, 1 with
    // LoadingRelay and 2 with GameStart.
    const ClientReliable connect{head, 0, 5, ConnectFields{"小明", 4, Info()}};
    const ClientReliable loading{head, 1, 1, LoadingReport{100}};
    const ClientReliable result{head, 2, 4, Result()};
    const ClientReliable other{head, 3, 0, {}};
    const ServerReliable info{0, 6, Block()};
    const ServerReliable relay{1, 1, LoadingRelay{78, 100}};
    const ServerReliable start{2, 2, GameStart{}};
    const LostFrameRequest lost{head, {0, 5, 199}};
    // 65535 is the largest code that fits the 16 bits, so a signed or narrower read would show up
    // in the round trip.
    const InputFrame f0{9, {1, 2}}, f1{10, {65535, 0}};
    const std::vector<std::vector<std::uint16_t>> run3{{1, 2}, {3, 4}, {5, 6}};
    const std::vector<InputFrame> resend{f0, f1};
    std::vector<Body> all;
    all.push_back(Make("client ack", EncodeClientAck({head, 5}), ClientAck{head, 5}, DecodeClientAck));
    all.push_back(Make("connect", EncodeClientReliable(connect), connect, DecodeClientReliable));
    all.push_back(Make("loading report", EncodeClientReliable(loading), loading, DecodeClientReliable));
    all.push_back(Make("other sub-type", EncodeClientReliable(other), other, DecodeClientReliable));
    all.push_back(Make("input", EncodeBattleInput({head, 36100}), BattleInput{head, 36100}, DecodeBattleInput));
    all.push_back(Make("keep-alive", EncodeClientHeader(head), head, DecodeClientHeader));
    all.push_back(Make("lost frames", EncodeLostFrameRequest(lost), lost, DecodeLostFrameRequest));
    all.push_back(Make("checksum", EncodePlayerSyn({head, 31, -12345}), PlayerSyn{head, 31, -12345}, DecodePlayerSyn));
    all.push_back(Make("server ack", EncodeServerAck(9), std::int32_t(9), DecodeServerAck));
    all.push_back(Make("player info", EncodeServerReliable(info), info, DecodeServerReliable));
    all.push_back(Make("loading relay", EncodeServerReliable(relay), relay, DecodeServerReliable));
    all.push_back(Make("game start", EncodeServerReliable(start), start, DecodeServerReliable));
    all.push_back(Make("return info", EncodePlayerInfoBlock(Block()), Block(), DecodePlayerInfoBlock));
    // The number of codes per frame is not part of the body, so the decoder has to be told: two
    // here.
    all.push_back(Make("frame data", EncodeFrameData(f0, f1), std::array{f0, f1},
                       [](auto b) { return DecodeFrameData(b, 2); }));
    // The encoder gets just the first number, 7; the decoded frames count up from it to 8 and 9.
    all.push_back(Make("frame data 3", EncodeFrameRun(7, run3),
                       std::vector<InputFrame>{{7, {1, 2}}, {8, {3, 4}}, {9, {5, 6}}},
                       [](auto b) { return DecodeFrameRun(b, 3, 2); }));
    all.push_back(Make("resend", EncodeResendFrameData(resend), resend, [](auto b) { return DecodeResendFrameData(b, 2); }));
    // Last: the result, whose entries run to the end of the body.
    all.push_back(Make("result", EncodeClientReliable(result), result, DecodeClientReliable));
    return all;
}

// Spells out a body of four-byte integers by hand, so the expected bytes do not come from the
// encoder being tested.
Bytes Ints(std::initializer_list<std::int32_t> values) {
    ByteStreamBuff out;
    for (std::int32_t v : values) out.Write_Int(v);
    return out.ToArray();
}

} // namespace

TEST(BattleMessages, EveryBodyRoundTrips) {
    for (const Body& b : Bodies()) EXPECT_TRUE(b.roundTrips(b.bytes)) << b.name;
}

TEST(BattleMessages, FixedBodiesHaveTheirByteLayout) {
    EXPECT_EQ(EncodeClientAck({{1, 2}, 3}), Ints({1, 2, 3}));
    // The header integers take four bytes each, low byte first, while the input code takes two:
    // 0x1234 becomes 0x34, 0x12.
    EXPECT_EQ(EncodeBattleInput({{1, 2}, 0x1234}), (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 0x34, 0x12}));
    EXPECT_EQ(EncodeFrameData({5, {0x0102}}, {6, {0x0304}}), (Bytes{5, 0, 0, 0, 2, 1, 6, 0, 0, 0, 4, 3}));
    EXPECT_EQ(EncodeServerReliable({4, 2, GameStart{}}), Ints({4, 2}));
    EXPECT_EQ(EncodeClientReliable({{1, 2}, 0, 1, LoadingReport{100}}), Ints({1, 2, 0, 1, 100}));
    // A human entry: uid, pos, rank, name, hero, info text; a computer entry only the first three.
    PlayerInfoBlock b{.NoAIPlayersCount = 1, .PlayersCount = 2};
    // UID 0 marks a computer participant, so nothing after the rank is written for it.
    b.entries.push_back({.UID = 0, .pos = 1, .rank = 3});
    b.entries.push_back({.UID = 5, .pos = 0, .rank = 4, .PlayerName = "ab", .HeroName = 2, .info = {}});
    ByteStreamBuff want;
    // 1 and 2 are the human and total counts, 0, 1, 3 is the whole computer entry, and 5, 0, 4
    // opens the human one.
    for (std::int32_t v : {1, 2, 0, 1, 3, 5, 0, 4}) want.Write_Int(v);
    want.Write_UTF8String("ab");
    want.Write_Int(2);
    // A default info text has 18 items: level 0, VIP 0, an empty talent text, then fifteen skins.
    want.Write_UTF8String("0,0,,0_0,0_0,0_0,0_0,0_0,0_0,0_0,0_0,0_0,0_0,0_0,0_0,0_0,0_0,0_0");
    EXPECT_EQ(EncodePlayerInfoBlock(b), want.ToArray());
}

TEST(BattleMessages, BodiesShorterThanTheirFieldsAreRefused) {
    const std::vector<Body> bodies = Bodies();
    for (const Body& b : bodies) {
        const bool entriesToEnd = std::string(b.name) == "result";
        // The length stays below the full size, so each proper prefix is tried, the empty one
        // included.
        for (std::size_t n = 0; n < b.bytes.size(); ++n) {
            // The span covers the front of the full body, so the bytes behind the cut are still in
            // memory; a decoder that ignored the length would read them, succeed and fail this
            // test.
            const std::span<const std::uint8_t> cut(b.bytes.data(), n);
            // The result's entries run to the end: a cut after a whole entry is a shorter result.
            if (entriesToEnd && n >= 16 + 12 && (n - 16 - 12) % 36 == 0) continue;
            EXPECT_FALSE(b.decodes(cut)) << b.name << " cut to " << n << " bytes";
        }
    }
}

TEST(BattleMessages, OutOfBoundsCountsTextsAndRostersAreRefused) {
    const auto block = [](auto change) {
        PlayerInfoBlock b = Block();
        change(b);
        return EncodePlayerInfoBlock(b);
    };
    // Written by hand because ConnectFields takes an info struct, while these cases need info
    // texts that the formatter would not produce. The leading 1, 2, 0, 5 are the two header
    // fields, the message number and the connect sub-type.
    const auto connect = [](std::string name, std::int32_t hero, std::string info) {
        ByteStreamBuff out;
        for (std::int32_t v : {1, 2, 0, 5}) out.Write_Int(v);
        out.Write_UTF8String(name);
        out.Write_Int(hero);
        out.Write_UTF8String(info);
        return out.ToArray();
    };
    // Has the 18 items a valid text needs: one more skin makes 19, and cutting at the last comma
    // leaves 17.
    const std::string goodInfo = FormatInfoText(Info());
    struct Case {
        const char* what;
        Bytes body;
        std::function<bool(std::span<const std::uint8_t>)> decodes;
    };
    const auto blockDecodes = [](auto b) { return DecodePlayerInfoBlock(b).has_value(); };
    // Serves the result cases too, since the same decoder picks the payload by sub-type.
    const auto connectDecodes = [](auto b) { return DecodeClientReliable(b).has_value(); };
    // In the integer lists a text starts with its byte count: 1, 1, 5, 0, 0, 1000 is one human
    // among one participant with UID 5, position 0, rank 0 and a name of 1000 bytes, of which none
    // follow.
    const Case cases[] = {
        {"17 participants", Ints({17, 17}), blockDecodes},
        {"no participants", Ints({0, 0}), blockDecodes},
        {"more humans than participants", block([](auto& b) { b.NoAIPlayersCount = 4; }), blockDecodes},
        {"humans miscounted", block([](auto& b) { b.NoAIPlayersCount = 1; }), blockDecodes},
        {"a position twice", block([](auto& b) { b.entries[2].pos = 1; }), blockDecodes},
        {"a position outside the roster", block([](auto& b) { b.entries[1].pos = 3; }), blockDecodes},
        {"a UID twice", block([](auto& b) { b.entries[2].UID = 77; }), blockDecodes},
        {"a name of 97 bytes", block([](auto& b) { b.entries[0].PlayerName = std::string(97, 'x'); }), blockDecodes},
        {"hero 15", block([](auto& b) { b.entries[0].HeroName = 15; }), blockDecodes},
        {"VIP 100", block([](auto& b) { b.entries[0].info.vip = 100; }), blockDecodes},
        {"a talent text of 33 bytes", block([](auto& b) { b.entries[0].info.pveStr = std::string(33, '1'); }), blockDecodes},
        {"a skin number of 10000", block([](auto& b) { b.entries[0].info.hero_skin[0] = "10000_0"; }), blockDecodes},
        {"a skin text without colour", block([](auto& b) { b.entries[0].info.hero_skin[0] = "1"; }), blockDecodes},
        {"a name count past the end", Ints({1, 1, 5, 0, 0, 1000}), blockDecodes},
        {"a negative name count", Ints({1, 1, 5, 0, 0, -1}), blockDecodes},
        {"an info text of 19 items", connect("a", 1, goodInfo + ",0_0"), connectDecodes},
        {"an info text of 17 items", connect("a", 1, goodInfo.substr(0, goodInfo.rfind(','))), connectDecodes},
        {"an info text of 513 bytes", connect("a", 1, goodInfo + std::string(513 - goodInfo.size(), ' ')), connectDecodes},
        {"a level that is not a number", connect("a", 1, "x" + goodInfo.substr(2)), connectDecodes},
        {"a negative hero", connect("a", -1, goodInfo), connectDecodes},
        {"201 lost frames", Ints({1, 2, 201}), [](auto b) { return DecodeLostFrameRequest(b).has_value(); }},
        {"a negative lost frame", Ints({1, 2, 1, -1}), [](auto b) { return DecodeLostFrameRequest(b).has_value(); }},
        {"a resend of 201 frames", Ints({201}), [](auto b) { return DecodeResendFrameData(b, 0).has_value(); }},
        {"a resend count past the end", Ints({2, 0}), [](auto b) { return DecodeResendFrameData(b, 0).has_value(); }},
        {"a frame run past the last number", Ints({maxFrameNumber - 1, 0, 0}),
         [](auto b) { return DecodeFrameRun(b, 3, 0).has_value(); }},
        {"a negative frame number", Ints({-1, 0}), [](auto b) { return DecodeFrameData(b, 0).has_value(); }},
        {"a checksum of a negative frame", Ints({1, 2, -5, 0}), [](auto b) { return DecodePlayerSyn(b).has_value(); }},
        {"17 codes per frame", Ints({0, 0}), [](auto b) { return DecodeFrameData(b, 17).has_value(); }},
        {"a result outcome of 3", EncodeClientReliable({{1, 2}, 0, 4, ResultFields{0, 0, 1, {{1, 3}}}}), connectDecodes},
        {"17 result entries", EncodeClientReliable({{1, 2}, 0, 4, ResultFields{0, 0, 1, std::vector<ResultEntry>(17)}}),
         connectDecodes},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.decodes(c.body)) << c.what;
    // The bounds themselves are taken.
    EXPECT_TRUE(DecodePlayerInfoBlock(block([](auto& b) { b.entries[0].PlayerName = std::string(96, 'x'); })));
    // The 200 numbers are all 3, so repeats within the list are accepted.
    EXPECT_TRUE(DecodeLostFrameRequest(EncodeLostFrameRequest({{1, 2}, std::vector<std::int32_t>(200, 3)})));
    // Three frames from maxFrameNumber - 2 end exactly on the last number; started one later, as
    // in the refused case, the third would pass it.
    EXPECT_TRUE(DecodeFrameRun(Ints({maxFrameNumber - 2, 0, 0}), 3, 0));
}

TEST(BattleMessages, InfoAndSkinTexts) {
    struct SkinCase {
        const char* text;
        std::optional<std::pair<int, int>> want;
    };
    // A skin text is two runs of digits around one underscore. Signs are refused, even the plus
    // that the integer cells of the tables accept.
    const SkinCase skins[] = {{"0_0", std::pair{0, 0}}, {"12_3", std::pair{12, 3}}, {"1_", std::nullopt},
                              {"_1", std::nullopt},     {"a_1", std::nullopt},       {"-1_0", std::nullopt},
                              {"1_2_3", std::nullopt},  {"+1_0", std::nullopt},      {"", std::nullopt}};
    for (const SkinCase& c : skins) EXPECT_EQ(ParseSkinText(c.text), c.want) << c.text;
    EXPECT_EQ(ParseInfoText(FormatInfoText(Info())), Info());
    // The empty third item still counts, so skins start at the fourth: the fifth item, 1_0, lands
    // in hero_skin[1] and the eighteenth, 3_2, in hero_skin[14].
    const auto parsed = ParseInfoText("5,0,,0_0,1_0,0_0,0_0,0_0,0_0,0_0,0_0,0_0,0_0,0_0,0_0,0_0,0_0,3_2");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->lv, 5);
    EXPECT_EQ(parsed->pveStr, "");
    EXPECT_EQ(parsed->hero_skin[1], "1_0");
    EXPECT_EQ(parsed->hero_skin[14], "3_2");
}
