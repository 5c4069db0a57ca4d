/*
 * Turns relayed chat messages into lines of one shared log, and the player's own phrases and texts
 * into request bodies. An incoming body passes from its callback to a reader in social, then to
 * AddLine, which resolves the sender, stores the line and has Chat update the lobby if there is
 * one. Outgoing lines take the channel and target held by the singleton. LoadCSV has to run before
 * quick phrases arrive, because AddLine looks them up by index in the loaded list.
 */
#include "lobby/ChatManager.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/LocalizationManager.h"
#include "framework/data/LobbySend.h"
#include "framework/data/SensitiveWords.h"
#include "framework/data/TextTable.h"
#include "framework/net/MessageCenter.h"
#include "lobby/FriendManager.h"
#include "lobby/Layer_Talk.h"
#include "lobby/LobbySceneCamera.h"
#include "lobby/MetaScreens.h"

using platform::log;

namespace social {

namespace {

// A relayed text is at most 30 characters (120 bytes of UTF-8); a name at most 10.
constexpr std::size_t maxLineBytes = 4 * maxChatChars;
// Ten characters need at most 40 bytes of UTF-8, so this bound leaves room to spare.
constexpr std::size_t maxNameBytes = 64;

// The channel and the sender's name that follow a line for another channel than the team.
void ReadChannel(ByteStreamBuff& in, ChatLine& line) {
    // A body that ends here is a team line, and the line keeps its default channel and empty
    // sender name.
    if (in.Remaining() == 0) return;
    const std::int32_t c = in.Read_Int();
    // The check comes before the cast, so the enum only ever receives 0 to 3.
    if (c < 0 || c >= chatChannelCount) throw ArgumentError("channel " + std::to_string(c));
    line.channel = static_cast<ChatChannel>(c);
    line.senderName = ReadText(in, maxNameBytes);
}

void WriteChannel(ByteStreamBuff& out, ChatChannel channel, const std::string& target) {
    // Writing nothing for the team is what lets ReadChannel tell such a line by its lack of
    // further bytes.
    if (channel == ChatChannel::team) return;
    out.Write_Int(static_cast<std::int32_t>(channel));
    out.Write_UTF8String(target);
}

} // namespace

// Reads the sender, the phrase index and then the optional channel part, so a team line is just
// two int32 values, 8 bytes. The index is not checked here, since its range depends on the phrases
// loaded; AddLine does that.
std::optional<ChatLine> ReadRapidChat(const Bytes& body) {
    return ReadReply<ChatLine>(body, "rapidChat", [](ByteStreamBuff& in) -> std::optional<ChatLine> {
        ChatLine line;
        line.sender = in.Read_Int();
        line.rapid = true;
        line.index = in.Read_Int();
        ReadChannel(in, line);
        return line;
    });
}

std::optional<ChatLine> ReadChat(const Bytes& body) {
    return ReadReply<ChatLine>(body, "chat", [](ByteStreamBuff& in) -> std::optional<ChatLine> {
        ChatLine line;
        line.sender = in.Read_Int();
        line.text = ReadText(in, maxLineBytes);
        ReadChannel(in, line);
        return line;
    });
}

Bytes RapidChatBody(std::int32_t index, ChatChannel channel, const std::string& target) {
    ByteStreamBuff out;
    out.Write_Int(index);
    WriteChannel(out, channel, target);
    return out.ToArray();
}

Bytes ChatBody(const std::string& text, ChatChannel channel, const std::string& target) {
    ByteStreamBuff out;
    out.Write_UTF8String(text);
    WriteChannel(out, channel, target);
    return out.ToArray();
}

std::string ChannelTag(ChatChannel channel) {
    switch (channel) {
    case ChatChannel::world: return "[世界]";
    case ChatChannel::club: return "[俱乐部]";
    case ChatChannel::whisper: return "[私聊]";
    case ChatChannel::team: break;
    }
    // Reached for the team, and for a value outside the enum.
    return "";
}

} // namespace social

std::vector<std::string> ChatManager::ReadPhrases(std::string_view table, int lang) {
    std::vector<std::string> phrases;
    const std::vector<std::string_view> rows = tables::split(table, "\n");
    // Row 0 is the header. Empty rows are skipped without using up an index: a header, "a", an
    // empty row and "b" give "a" index 0 and "b" index 1. Since the index is what travels between
    // players, reordering rows changes what a sent phrase means.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].empty()) continue;
        const std::vector<std::string_view> cells = tables::split(rows[i], ",");
        // A row without the language's column stands for the phrase in the first one.
        const std::string_view cell = lang >= 0 && std::size_t(lang) < cells.size() ? cells[std::size_t(lang)] : cells[0];
        phrases.push_back(LocalizationManager::ChangeHalfWidthComma(tables::trimSpace(cell)));
    }
    return phrases;
}

void ChatManager::ClearTeamLines() {
    std::erase_if(list_chatBar, [](const ChatBar& b) { return b.channel == ChatChannel::team; });
}

void ChatManager::LoadCSV() {
    const int lang = LocalizationManager::GetLanguageInt();
    if (lang == language) return;
    list_rapidChat = ReadPhrases(tables::fetch("chat"), lang);
    // Set only after the phrases are in place, so if reading throws, the next call tries again.
    // Lines already logged keep the wording they were stored with.
    language = lang;
}

std::string ChatManager::ShowLastChat() const {
    if (list_chatBar.empty()) return "";
    return list_chatBar.back().name + " : " + list_chatBar.back().content;
}

namespace {

// If the word list cannot be read, the text comes back unchanged and the failure is logged, so the
// chat line still gets a name.
std::string Masked(const std::string& text) {
    try {
        return SensitiveWords::Instance()->GetValidString(text);
    } catch (const std::exception& e) {
        log(std::string("sensitive words not read: ") + e.what());
        return text;
    }
}

std::string SenderName(const social::ChatLine& line) {
    const auto& roster = BattlePlayersInfo::Instance()->dic_UID_PlayerHeroInfo;
    if (const PlayerHeroInfo* member = roster.find(line.sender)) return member->PlayerName;
    if (!line.senderName.empty()) return Masked(line.senderName);
    // The friend list is tried before falling back to the number, so sender 42 shows as "42" only
    // when no source names them.
    if (const auto name = FriendManager::Instance()->NameOf(line.sender)) return *name;
    return std::to_string(line.sender);
}

} // namespace

void ChatManager::AddLine(const social::ChatLine& line) {
    ChatBar bar;
    bar.name = SenderName(line);
    bar.channel = line.channel;
    if (line.rapid) {
        // The negative test must come first, as the cast would turn -1 into a huge number. With 12
        // phrases, 0 to 11 pass; with none loaded, every quick phrase is dropped before it reaches
        // the log or the screen.
        if (line.index < 0 || std::size_t(line.index) >= list_rapidChat.size()) {
            log("rapidChat: phrase " + std::to_string(line.index) + " unknown, line dropped");
            return;
        }
        bar.content = list_rapidChat[std::size_t(line.index)];
    } else {
        bar.content = line.text;
    }
    log(bar.content);
    list_chatBar.push_back(std::move(bar));
    // Each call adds one line, so removing one is enough: the 201st line pushes out the oldest.
    if (list_chatBar.size() > maxLines) list_chatBar.erase(list_chatBar.begin());
    if (LobbySceneCamera::Current()) Chat();
}

void ChatManager::Callback_rapidChat(const Bytes& msg) {
    if (const auto line = social::ReadRapidChat(msg)) Instance()->AddLine(*line);
}

void ChatManager::Callback_chat(const Bytes& msg) {
    if (const auto line = social::ReadChat(msg)) Instance()->AddLine(*line);
}

// The callbacks are static and fetch the singleton for each message, so the registration holds no
// pointer to an instance.
void ChatManager::RegisterLobbyHandlers(MessageCenter& mc) {
    mc.addObsever(eProtocal::rapidChat, Callback_NetMessage_Handle("LobbySceneCamera::Callback_rapidChat", &Callback_rapidChat));
    mc.addObsever(eProtocal::chat, Callback_NetMessage_Handle("LobbySceneCamera::Callback_chat", &Callback_chat));
}

void ChatManager::Chat() {
    LobbySceneCamera* lobby = LobbySceneCamera::Current();
    if (!lobby) return;
    if (const std::string last = Instance()->ShowLastChat(); !last.empty()) meta::SetText(lobby->chatLine, last);
    Layer_Talk* talk = Layer_Talk::Current();
    if (!talk) return;
    // The log is redrawn only while it is actually on view; otherwise the new-line mark is
    // switched on, and nothing here switches it off.
    if (talk->sceneObject().isActiveInTree() && talk->LogShown()) talk->RefreshChatLog();
    else meta::Show(talk->newChatPoint, true);
}

// Only sends: the log is left untouched, and keeping the text within maxChatChars is up to the
// caller. The target is passed whatever the channel, and WriteChannel leaves it out for the team.
void ChatManager::SendText(const std::string& text) const {
    SendToLobby(static_cast<int>(eProtocal::chat), social::ChatBody(text, channel, whisperTarget));
}

void ChatManager::SendRapid(std::int32_t index) const {
    SendToLobby(static_cast<int>(eProtocal::rapidChat), social::RapidChatBody(index, channel, whisperTarget));
}
