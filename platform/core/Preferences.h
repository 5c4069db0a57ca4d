#pragma once
// The key-value preferences store: integers, floats and strings under text keys, kept across runs in
// the file "prefs.txt" of the persistent data folder.
//
// Every change is written at once with files::writeAtomically, so a crash, even one during a save,
// leaves the file as it was before or after the change, never half written. A change that cannot be
// written stays in memory, is reported in the debug log and is written with the next change or save().
//
// Several processes may share one data folder. A save holds the folder's lock (files::FolderLock),
// reads the file as it is then, applies the changes this process made since its last save and writes
// the result, which memory then holds too: no process loses another's changes, and the last save of a
// key wins. Temporaries left by a process killed mid-save are removed by the next save.
//
// The file is read on first use. A file that cannot be read or does not parse is reported in the debug
// log, moved aside as "prefs.txt.damaged-<n>" (the first n not taken, so an earlier kept file is never
// overwritten) and the store starts empty. reload() forgets what is in memory and reads the file of
// the current persistent data folder again (tests point the folder elsewhere and reload).
//
// A key holds one value of one type. A getter of another type than the stored one answers its
// fallback; a setter of another type replaces the value. Main thread only.
//
// File format, version 1 (text, one entry a line, every line ends with '\n'):
//   prefs 1
//   i <key> <decimal int32>
//   f <key> <8 lower-case hex digits: the float's bit pattern, so every value comes back exactly>
//   s <key> <value>
//   end <number of entries>
// Keys and string values are escaped: '%', space, control bytes and DEL are written as %XX (two
// upper-case hex digits); every other byte stands as itself, so UTF-8 texts stay readable. Entries are
// written in key order. The end line catches a cut file; a repeated key is damage.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class Preferences {
public:
    using Value = std::variant<std::int32_t, float, std::string>;
    using Entries = std::map<std::string, Value, std::less<>>;

    [[nodiscard]] static std::int32_t getInt(std::string_view key, std::int32_t fallback = 0);
    [[nodiscard]] static float getFloat(std::string_view key, float fallback = 0.0f);
    [[nodiscard]] static std::string getString(std::string_view key, std::string_view fallback = {});

    static void setInt(std::string_view key, std::int32_t value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);

    [[nodiscard]] static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();

    // Writes the store if a change is still unwritten. True when the file holds what memory holds.
    static bool save();
    // Forgets the store and reads the file of the current persistent data folder.
    static void reload();

    // "prefs.txt" in the current persistent data folder.
    [[nodiscard]] static std::filesystem::path filePath();

    // The file format on its own (no files touched). parse answers nullopt for damaged text and, when
    // `why` is given, says what and on which line.
    [[nodiscard]] static std::optional<Entries> parse(std::string_view text, std::string* why = nullptr);
    [[nodiscard]] static std::string format(const Entries& entries);
};

} // namespace platform
