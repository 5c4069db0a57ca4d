#pragma once
// The runner's online mode: one human player of a battle played through a battle relay.
#include "battle/HeadlessBattle.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>

namespace online {

struct Options {
    std::string relayHost = "127.0.0.1";
    std::uint16_t relayPort = 0;
    int position = 0;     // the battle position asked for; the relay gives positions in connect order
    bool rejoin = false;  // return to the running battle of the room (1007) instead of connecting
    float timeoutSeconds = 60.0f;  // give up when the battle has not started by then
    std::filesystem::path dataFolder;  // the preferences' folder; a fresh temporary one when empty
};

// Parses "host:port"; the error says what is wrong.
[[nodiscard]] std::variant<Options, std::string> ParseRelay(std::string_view text);

// Joins the room keyed by `battle.seed` as the player of `online.position` with hero
// battle.heroes[position], goes through the loading scene, runs `battle.frames` input frames of the
// online loop and prints the checksum lines as the offline run does, then sends the result.
[[nodiscard]] std::variant<headless::Result, std::string> Run(const headless::Options& battle, const Options& online,
                                                              const std::function<void(const std::string&)>& line);

} // namespace online
