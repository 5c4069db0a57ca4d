/*
 * Turns each chat request into one outgoing message and sends it to the players its channel
 * reaches. Text and Rapid read the body, refuse bad input by throwing BadRequest and start the
 * message; Relay then asks Receivers for the audience, completes the message and sends it.
 * Accounts, names and club membership come from the database, while teams and rooms are read from
 * the shared MatchState. The word list is loaded once, when the feature is built.
 */
#include "Chat.h"

#include "MatchState.h"
#include "RequestReader.h"
#include "SqlStatement.h"

#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// The clubs feature keeps this table; it is made here too, so that either may start first.
constexpr const char* schema = R"(
CREATE TABLE IF NOT EXISTS club_members (club_id INTEGER, uid INTEGER PRIMARY KEY, role INTEGER);
)";

// The values are the channel numbers used in the messages. ReadChannel casts to them after a check
// for 0 to 3, so a new channel needs that check widened too.
enum class Channel : std::int32_t { team = 0, world = 1, club = 2, whisper = 3 };
constexpr std::size_t maxChars = 30;
constexpr std::int32_t maxPhrase = 1000;  // far above the quick-phrase table

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): the three bytes E3 81 82
// count as one.
std::size_t Chars(std::string_view s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

struct Line {
    Channel channel = Channel::team;
    std::string target;  // the named player of a private line
};

// The channel part that may follow a line; nothing more may.
Line ReadChannel(RequestReader& in) {
    Line line;
    // A body that ends here is a team line, the default of Line.
    if (in.Remaining() == 0) return line;
    const std::int32_t c = in.Int();
    if (c < 0 || c > 3) throw BadRequest("chat: channel " + std::to_string(c));
    line.channel = static_cast<Channel>(c);
    // Read for every channel, so the text must be present, even if empty; only a whisper uses it.
    line.target = in.Text();
    if (in.Remaining() != 0) throw BadRequest("chat: bytes after the channel");
    return line;
}

// A file that does not open gives an empty list, so texts then go out unmasked.
std::string ReadWords(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        platform::log("chat: no sensitive words at " + file);
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ChatFeature {
public:
    ChatFeature(LobbyServices& s, const MatchState& m) : services(s), match(m) {
        char* message = nullptr;
        if (sqlite3_exec(db(), schema, nullptr, nullptr, &message) != SQLITE_OK) {
            platform::log(std::string("chat: ") + (message ? message : "no table"));
            sqlite3_free(message);
        }
        words = chat::SplitWords(ReadWords(services.Setting("chat.words", std::string(LOBBY_META_TEXTS) + "/sensitive.csv")));
    }

    void Text(LobbyRequest& r) {
        RequestReader in(r.body);
        const std::string text = in.Text();
        const Line line = ReadChannel(in);
        // The limit can be checked before masking because a masked word keeps its number of
        // characters.
        if (text.empty() || Chars(text) > maxChars) throw BadRequest("chat: a text of " + std::to_string(Chars(text)) + " characters");
        ByteStreamBuff out;
        out.Write_Int(r.uid);
        out.Write_UTF8String(chat::MaskWords(text, words));
        Relay(r, line, eProtocal::chat, out);
    }

    void Rapid(LobbyRequest& r) {
        RequestReader in(r.body);
        const std::int32_t index = in.Int();
        const Line line = ReadChannel(in);
        // The index is passed on without a lookup; 0 to 999 are accepted.
        if (index < 0 || index >= maxPhrase) throw BadRequest("rapid chat: phrase " + std::to_string(index));
        ByteStreamBuff out;
        out.Write_Int(r.uid);
        out.Write_Int(index);
        Relay(r, line, eProtocal::rapidChat, out);
    }

private:
    sqlite3* db() { return services.Database().Handle(); }

    void Relay(LobbyRequest& r, const Line& line, eProtocal id, ByteStreamBuff& out) {
        const std::vector<std::int32_t> to = Receivers(r.uid, line);
        if (to.empty()) {
            platform::log("chat: no one to hear player " + std::to_string(r.uid) + " on channel " +
                          std::to_string(static_cast<int>(line.channel)));
            return;
        }
        // These fields are appended after what Text or Rapid wrote, so a team line ends where the
        // others go on with the channel and the sender's name.
        if (line.channel != Channel::team) {
            out.Write_Int(static_cast<std::int32_t>(line.channel));
            out.Write_UTF8String(NameOf(r.uid));
        }
        const Bytes body = out.ToArray();
        for (const std::int32_t uid : to) services.SendTo(uid, id, body);
    }

    // The players who hear a line of `sender`, the sender among them (its line shows when it comes
    // back); empty when the channel reaches no one.
    std::vector<std::int32_t> Receivers(std::int32_t sender, const Line& line) {
        std::set<std::int32_t> to;
        switch (line.channel) {
        case Channel::team:
            // The entry may hold a null team, hence the second test.
            if (const auto t = match.teamOf.find(sender); t != match.teamOf.end() && t->second)
                to.insert(t->second->members.begin(), t->second->members.end());
            // A seat of 0 is skipped. The set keeps a player who is in both the team and the room
            // from hearing the line twice.
            if (const auto n = match.roomOf.find(sender); n != match.roomOf.end())
                if (const auto room = match.rooms.find(n->second); room != match.rooms.end())
                    for (const std::int32_t seat : room->second.seats)
                        if (seat != 0) to.insert(seat);
            break;
        case Channel::world: {
            // Goes through every account and keeps those online, so the cost grows with the
            // accounts, not with the players online.
            SqlStatement all(db(), "SELECT uid FROM accounts");
            while (all.Row())
                if (services.IsOnline(all.Int32(0))) to.insert(all.Int32(0));
            break;
        }
        case Channel::club: {
            // `me` is the sender's own row and `m` the rows of the same club; a sender in no club
            // gets no rows.
            SqlStatement members(db(), "SELECT m.uid FROM club_members m JOIN club_members me ON me.club_id = m.club_id "
                                       "WHERE me.uid = ?");
            members.Bind(1, sender);
            while (members.Row())
                if (services.IsOnline(members.Int32(0))) to.insert(members.Int32(0));
            break;
        }
        case Channel::whisper: {
            if (line.target.empty()) return {};
            SqlStatement named(db(), "SELECT uid FROM profiles WHERE name = ? LIMIT 1");
            named.Bind(1, line.target);
            if (!named.Row()) return {};  // no such player
            to.insert(named.Int32(0));
            break;
        }
        }
        // Must come before the sender is added, or a channel that reaches no one would look as if
        // it had a listener.
        if (to.empty()) return {};
        to.insert(sender);
        return {to.begin(), to.end()};
    }

    std::string NameOf(std::int32_t uid) {
        SqlStatement s(db(), "SELECT name FROM profiles WHERE uid = ?");
        s.Bind(1, uid);
        return s.Row() ? s.Text(0) : std::string();
    }

    LobbyServices& services;
    // Held by reference, so each line sees the teams and rooms of that moment; it must outlive
    // this feature.
    const MatchState& match;
    std::vector<std::string> words;
};

} // namespace

namespace chat {

std::vector<std::string> SplitWords(std::string_view list) {
    constexpr std::string_view comma = "\xE3\x80\x81";  // U+3001
    std::vector<std::string> out;
    std::size_t start = 0;
    // With `<=`, a list ending in the separator makes one last round on an empty piece, which is
    // dropped.
    while (start <= list.size()) {
        const std::size_t at = list.find(comma, start);
        const std::string_view w = list.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (!w.empty() && w != "\n") out.emplace_back(w);
        if (at == std::string_view::npos) break;
        start = at + comma.size();
    }
    return out;
}

// Longer words go first because stars break up what they cover: with "ab" and "abcd", masking "ab"
// first would turn "abcd" into "**cd" and the longer word would no longer match.
std::string MaskWords(std::string text, const std::vector<std::string>& words) {
    std::vector<const std::string*> longestFirst;
    for (const std::string& w : words)
        if (!w.empty()) longestFirst.push_back(&w);
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
                     [](const std::string* a, const std::string* b) { return Chars(*a) > Chars(*b); });
    for (const std::string* w : longestFirst) {
        // The stars may take fewer bytes than the word, so the search resumes after the stars, not
        // after the word's old length. This also keeps a word made of "*" from matching its own
        // replacement forever.
        const std::string stars(Chars(*w), '*');
        for (std::size_t at = text.find(*w); at != std::string::npos; at = text.find(*w, at + stars.size()))
            text.replace(at, w->size(), stars);
    }
    return text;
}

} // namespace chat

void RegisterChat(LobbyFeatures& features, LobbyServices& services, const MatchState& match) {
    auto& c = features.Keep(std::make_shared<ChatFeature>(services, match));
    features.OnRequest(eProtocal::chat, [&c](LobbyRequest& r) { c.Text(r); });
    features.OnRequest(eProtocal::rapidChat, [&c](LobbyRequest& r) { c.Rapid(r); });
}
