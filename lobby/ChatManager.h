#pragma once
// The lobby's chat: quick phrases (sent as their index, so each receiver reads them in its own
// language) and free text, on four channels: the player's team or room, every online player, the
// player's club, and one named player. Every line received since the process started is kept; the
// lobby shows the last one and the chat screen all of them.
//
// On the wire a line for the team carries only the phrase index or the text; a line for another
// channel adds int32 channel and the target's name (client to server) or the sender's name (server
// to client).
#include "framework/core/Singleton.h"
#include "framework/net/Frame.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class MessageCenter;

enum class ChatChannel : std::int32_t { team = 0, world = 1, club = 2, whisper = 3 };
inline constexpr std::int32_t chatChannelCount = 4;

struct ChatBar {
    std::string name;
    std::string content;
    ChatChannel channel = ChatChannel::team;
};

namespace social {

// Free text has at most this many characters.
inline constexpr std::size_t maxChatChars = 30;

// A line as the server relays it: the phrase index (10065) or the text (10066).
struct ChatLine {
    std::int32_t sender = 0;
    bool rapid = false;  // a quick phrase, by `index`
    std::int32_t index = -1;
    std::string text;
    ChatChannel channel = ChatChannel::team;
    std::string senderName;  // empty for team lines
};
std::optional<ChatLine> ReadRapidChat(const Bytes& body);  // 10065
std::optional<ChatLine> ReadChat(const Bytes& body);       // 10066

// The request bodies: a team line is the index or the text alone.
Bytes RapidChatBody(std::int32_t index, ChatChannel channel, const std::string& target);
Bytes ChatBody(const std::string& text, ChatChannel channel, const std::string& target);

// The name a channel shows before a line's sender; empty for the team.
[[nodiscard]] std::string ChannelTag(ChatChannel channel);

} // namespace social

class ChatManager : public Singleton<ChatManager> {
public:
    std::vector<std::string> list_rapidChat;  // quick phrases of `language`, in table order
    std::vector<ChatBar> list_chatBar;        // every line received, oldest first
    std::int32_t language = -1;
    // Where the next line goes; the private target is named by `whisperTarget`.
    ChatChannel channel = ChatChannel::team;
    std::string whisperTarget;

    // Reads the phrases of the current language from the table "chat", unless that language is loaded.
    void LoadCSV();
    // The phrases of column `language` of a "chat" table text.
    static std::vector<std::string> ReadPhrases(std::string_view table, int language);
    [[nodiscard]] std::string ShowLastChat() const;
    // A new team or none: the lines of the old team go; the other channels' lines stay.
    void ClearTeamLines();
    // The log keeps the newest lines up to this many; world chat would otherwise grow it without end.
    static constexpr std::size_t maxLines = 200;
    // Adds a received line: the sender named from the team's roster, else by the name it carries
    // (masked), else by its id. A phrase index outside the list drops the line with a log line.
    void AddLine(const social::ChatLine& line);

    static void Callback_rapidChat(const Bytes& msg);  // 10065
    static void Callback_chat(const Bytes& msg);       // 10066
    static void RegisterLobbyHandlers(MessageCenter& mc);
    // The lobby's part of a new line: its chat line, and the log or its new-line mark.
    static void Chat();
    // Sends the text, or the phrase `index`, on the current channel.
    void SendText(const std::string& text) const;
    void SendRapid(std::int32_t index) const;
};
