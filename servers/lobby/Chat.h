#pragma once
// Chat: quick phrases (by index) and free text relayed to the players of a channel: the sender's team
// or room, every online player, the sender's club, or one player named by the sender. Texts are
// bounded and their sensitive words masked before they go out. Setting "chat.words" (servers/README.md).
#include "LobbyFeatures.h"

#include <string>
#include <string_view>
#include <vector>

struct MatchState;

// The team chat reaches the members of the sender's team or room, which the match state keeps.
void RegisterChat(LobbyFeatures& features, LobbyServices& services, const MatchState& match);

namespace chat {
// `text` with every occurrence of each word replaced by one "*" per character, longest words first.
[[nodiscard]] std::string MaskWords(std::string text, const std::vector<std::string>& words);
// The words of a list separated by "、".
[[nodiscard]] std::vector<std::string> SplitWords(std::string_view list);
} // namespace chat
