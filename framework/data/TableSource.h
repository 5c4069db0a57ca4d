#pragma once
// The text of a data table by name. Until the bundles are loaded through the asset loader the
// tables are read from the authored content folder (content/bundles/res/texts/<name>.csv under the
// content root, a setting).
#include <filesystem>
#include <string>
#include <string_view>

[[nodiscard]] std::string ReadTableText(std::string_view name);  // "" (logged) when missing
void SetTableFolder(std::filesystem::path folder);
