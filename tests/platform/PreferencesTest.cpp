/*
 * Checks that stored preferences come back from disk exactly, and that a file which cannot be used
 * never stops the store from working. The tests change values through the static Preferences
 * calls, then call reload(), which drops what is in memory and reads prefs.txt again, so a value
 * seen afterwards must have been written. Other tests write the file by hand first and follow what
 * reload() does with it: it logs the fault, renames the file and starts empty. Since the store is
 * static, each test first makes its own PreferencesFolder to work in.
 */
#include "platform/core/Preferences.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "support/PreferencesFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <limits>

namespace {

using platform::Preferences;
namespace fs = std::filesystem;

// Binary mode keeps line ends as given on every platform, which the carriage return case and the
// byte comparisons rely on. The stream closes on return, so the text is on disk before the next
// reload().
void writeFile(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that is absent or cannot be read gives a marker text, so a comparison fails with a
// readable message.
std::string readFile(const fs::path& path) { return platform::files::readText(path).value_or("<missing>"); }

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

} // namespace

TEST(Preferences, ValuesSurviveAReloadExactly) {
    PreferencesFolder folder;
    // Spaces, line breaks, tabs and percent signs all mean something in the file's own syntax, so
    // they survive only if escaped on writing and restored on reading. The value also holds "%41",
    // which must not come back as "A".
    const std::string awkwardKey = "a key%20with\nbreaks\t=%and 100%";
    const std::string awkwardValue =
        std::string("line one\nline two\r\n%41 \x7f\x01 ") + "\xe4\xb8\xad\xe6\x96\x87";  // ends in UTF-8
    // These are values that decimal text tends to lose: a negative zero, the smallest denormal,
    // infinity, a NaN with its own payload and the largest float.
    const float floats[] = {0.01667f, -0.0f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(), std::bit_cast<float>(0x7fc01234u),
                            std::numeric_limits<float>::max()};
    Preferences::setInt("min", std::numeric_limits<std::int32_t>::min());
    Preferences::setInt("max", std::numeric_limits<std::int32_t>::max());
    Preferences::setString(awkwardKey, awkwardValue);
    Preferences::setString("empty", "");
    Preferences::setString("", "empty key");
    for (std::size_t i = 0; i < std::size(floats); ++i)
        Preferences::setFloat("f" + std::to_string(i), floats[i]);

    // The capture starts just before the reload, so an empty log means the file was read without
    // complaint.
    platform::LogCapture log;
    Preferences::reload();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(Preferences::getInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Preferences::getInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Preferences::getString(awkwardKey), awkwardValue);
    EXPECT_TRUE(Preferences::hasKey("empty"));
    // A stored empty string is a value, so the fallback is not used.
    EXPECT_EQ(Preferences::getString("empty", "fallback"), "");
    EXPECT_EQ(Preferences::getString(""), "empty key");
    for (std::size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(bits(Preferences::getFloat("f" + std::to_string(i))), bits(floats[i])) << "float " << i;
}

// The stored text is a format that old files must keep being read in: pin it.
TEST(Preferences, FileTextIsVersionedEscapedAndOrdered) {
    PreferencesFolder folder;
    Preferences::setString("b key", "x%y\n");
    Preferences::setFloat("Music", 0.5f);
    Preferences::setInt("8042SelectHero", -3);
    // Entries are ordered by key, not by type or time of setting: "8042SelectHero" was set last
    // but comes first. A float is written as the eight hex digits of its bits, 0.5 being 3f000000,
    // and the end line carries the number of entries, here 3.
    EXPECT_EQ(readFile(folder.path / "prefs.txt"),
              "prefs 1\n"
              "i 8042SelectHero -3\n"
              "f Music 3f000000\n"
              "s b%20key x%25y%0A\n"
              "end 3\n");
}

TEST(Preferences, TypesKeysAndDeletion) {
    PreferencesFolder folder;
    EXPECT_FALSE(Preferences::hasKey("k"));
    EXPECT_EQ(Preferences::getInt("k", 7), 7);
    EXPECT_FALSE(fs::exists(folder.path / "prefs.txt"));  // nothing written before the first change

    Preferences::setInt("k", 5);
    EXPECT_EQ(Preferences::getFloat("k", 1.5f), 1.5f);    // another type: the fallback
    EXPECT_EQ(Preferences::getString("k", "none"), "none");
    Preferences::setString("k", "text");                  // another type replaces the value
    EXPECT_EQ(Preferences::getInt("k", 7), 7);
    EXPECT_EQ(Preferences::getString("k"), "text");

    Preferences::setInt("other", 1);
    Preferences::deleteKey("k");
    Preferences::deleteKey("never there");
    // Reading the file again shows that the deletion reached the disk and did not take the other
    // key with it.
    Preferences::reload();
    EXPECT_FALSE(Preferences::hasKey("k"));
    EXPECT_EQ(Preferences::getInt("other"), 1);

    Preferences::deleteAll();
    Preferences::reload();
    EXPECT_FALSE(Preferences::hasKey("other"));
    EXPECT_TRUE(Preferences::save());
}

struct DamageCase {
    std::string_view what;
    std::string_view text;
};

// Each text breaks one rule of the format. 2147483648 is one more than an int32 can hold, and the
// repeated key has a correct count of 2, so only the repetition can be refused. The binary text
// needs its explicit length of 8, because it begins with a zero byte that would otherwise end it
// at once.
constexpr DamageCase damageCases[] = {
    {"empty file", ""},
    {"another file", "hello\n"},
    {"unknown version", "prefs 2\nend 0\n"},
    {"cut before the end line", "prefs 1\ni a 1\n"},
    {"cut inside a line", "prefs 1\ni a 1\nend 1"},
    {"count does not match", "prefs 1\ni a 1\nend 2\n"},
    {"text after the end", "prefs 1\nend 0\ni a 1\n"},
    {"unknown type", "prefs 1\nx a 1\nend 1\n"},
    {"no value", "prefs 1\ni a\nend 1\n"},
    {"int too large", "prefs 1\ni a 2147483648\nend 1\n"},
    {"int with junk", "prefs 1\ni a 12z\nend 1\n"},
    {"empty int", "prefs 1\ni a \nend 1\n"},
    {"float not 8 digits", "prefs 1\nf a 3f00000\nend 1\n"},
    {"float not hex", "prefs 1\nf a 3f00000g\nend 1\n"},
    {"escape cut short", "prefs 1\ns a %4\nend 1\n"},
    {"escape not hex", "prefs 1\ns a %zz\nend 1\n"},
    {"raw space in a value", "prefs 1\ns a b c\nend 1\n"},
    {"carriage return", "prefs 1\r\nend 0\r\n"},
    {"repeated key", "prefs 1\ni a 1\ni a 2\nend 2\n"},
    {"binary", std::string_view("\x00\xff\x10prefs", 8)},
};

TEST(Preferences, DamagedFileIsReportedKeptAsideAndTheStoreStartsEmpty) {
    for (const DamageCase& c : damageCases) {
        // A new folder for each row makes the numbering of set-aside files start again at 1.
        PreferencesFolder folder;
        const fs::path file = folder.path / "prefs.txt";
        const std::string text(c.text);
        writeFile(file, text);

        platform::LogCapture log;
        Preferences::reload();
        EXPECT_TRUE(log.contains("is damaged")) << c.what;
        EXPECT_TRUE(log.contains("prefs.txt.damaged-1")) << c.what;
        // Some rows hold a good line for `a` before the fault. It must not be loaded either: a
        // file is taken whole or not at all.
        EXPECT_FALSE(Preferences::hasKey("a")) << c.what;
        EXPECT_FALSE(fs::exists(file)) << c.what;
        EXPECT_EQ(readFile(folder.path / "prefs.txt.damaged-1"), text) << c.what;

        Preferences::setInt("after", 1);  // the store works on, in a new file
        Preferences::reload();
        EXPECT_EQ(Preferences::getInt("after"), 1) << c.what;
    }
}

TEST(Preferences, EveryDamagedFileIsKeptUnderItsOwnName) {
    PreferencesFolder folder;
    const fs::path file = folder.path / "prefs.txt";
    // The number 1 is taken before any damage happens, so the next two files must move on to 2 and
    // 3 instead of overwriting it.
    writeFile(folder.path / "prefs.txt.damaged-1", "kept earlier");
    writeFile(file, "first damage");
    Preferences::reload();
    writeFile(file, "second damage");
    Preferences::reload();
    EXPECT_EQ(readFile(folder.path / "prefs.txt.damaged-1"), "kept earlier");
    EXPECT_EQ(readFile(folder.path / "prefs.txt.damaged-2"), "first damage");
    EXPECT_EQ(readFile(folder.path / "prefs.txt.damaged-3"), "second damage");
}

TEST(Preferences, UnreadableFileIsReportedAndSetAside) {
    PreferencesFolder folder;
    // A directory in the file's place cannot be read as text. The inner folder shows later that
    // the directory was renamed with its contents.
    fs::create_directories(folder.path / "prefs.txt" / "inner");
    platform::LogCapture log;
    Preferences::reload();
    EXPECT_TRUE(log.contains("is not a file"));
    EXPECT_TRUE(fs::is_directory(folder.path / "prefs.txt.damaged-1" / "inner"));
    Preferences::setInt("a", 1);
    Preferences::reload();
    EXPECT_EQ(Preferences::getInt("a"), 1);
}

// A crash during a save leaves the temporary file behind; the saved file is what counts.
TEST(Preferences, LeftoverTemporaryFileDoesNotHideSavedValues) {
    PreferencesFolder folder;
    Preferences::setInt("a", 1);
    // The leftover holds another value and is cut short, so reading it would show up either as 2
    // or as a logged fault.
    writeFile(folder.path / "prefs.txt.tmp", "prefs 1\ni a 2\ni");
    platform::LogCapture log;
    Preferences::reload();
    EXPECT_EQ(Preferences::getInt("a"), 1);
    EXPECT_TRUE(log.lines().empty());
}

TEST(Preferences, ChangeThatCannotBeWrittenStaysInMemoryAndIsRetried) {
    PreferencesFolder folder;
    const fs::path blocked = folder.path / "not a folder";
    writeFile(blocked, "a file where the data folder should be");
    // The data path now names an ordinary file, so no prefs.txt can be created beneath it. The
    // reload makes the store start from that path.
    platform::files::setPersistentDataPath(blocked);
    Preferences::reload();

    platform::LogCapture log;
    Preferences::setInt("a", 1);
    EXPECT_TRUE(log.contains("kept in memory"));
    EXPECT_EQ(Preferences::getInt("a"), 1);
    // The value still differs from the disk, so save() tries again and reports the failure.
    EXPECT_FALSE(Preferences::save());

    fs::remove(blocked);  // the folder can be made now
    EXPECT_TRUE(Preferences::save());
    // Only a value that the successful save wrote can be back after this.
    Preferences::reload();
    EXPECT_EQ(Preferences::getInt("a"), 1);
}
