#pragma once
// Texts from peers put into log lines: every byte that could break or forge a line (control
// characters, escapes, bytes that are not UTF-8) is written as \xNN, so one request gives one line.
#include <string>
#include <string_view>

[[nodiscard]] std::string logField(std::string_view text, std::size_t maxBytes = 80);
