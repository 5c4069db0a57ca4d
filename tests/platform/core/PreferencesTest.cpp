/*
 * Checks that preferences and stored secrets come back from disk unchanged, and that damaged
 * files, blocked folders and competing processes do not lose them. Each test works in a
 * PreferencesFolder of its own; most change values or plant files by hand, then call
 * Preferences::reload() so that the answers that follow come from the file. The tests with several
 * processes fork workers that wait on a pipe until released, do their saves and report success
 * through their exit code. The parent then reloads and looks for the values of both.
 */
#include "platform/core/Preferences.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/secrets/CredentialStore.h"
#include "support/PreferencesFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::Preferences;
namespace fs = std::filesystem;

// Binary mode keeps the bytes as given, and the file is closed on return, so the code under test
// can read it right away.
void writeFile(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that cannot be read gives "<missing>", so a comparison fails with a readable message.
std::string readFile(const fs::path& path) { return platform::files::readText(path).value_or("<missing>"); }

// Comparing bits tells -0.0 from 0.0 and lets a NaN equal itself; comparing floats would do
// neither.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Looks for ".tmp" anywhere in the name, so it finds "prefs.txt.tmp" as well as
// "prefs.txt.tmp.4242.7".
std::vector<std::string> temporariesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

// A forked copy of this test process that runs `work` once the parent says go, and exits with its
// answer (0 for success). It may tell the parent one thing through `tell` (one byte).
class Worker {
public:
    using Work = std::function<bool(const std::function<void()>& tell, const std::function<void()>& await)>;

    // In the child this constructor never returns: it waits, does the work and leaves through
    // _exit, so the child neither goes on with the test nor runs the parent's exit handlers. If a
    // pipe or the fork fails, pid stays at or becomes -1 and started() answers false.
    explicit Worker(const Work& work) {
        if (::pipe(go) != 0 || ::pipe(told) != 0) return;
        pid = ::fork();
        if (pid != 0) return;
        const auto tell = [this] { ignore(::write(told[1], "t", 1)); };
        const auto await = [this] { char c = 0; ignore(::read(go[0], &c, 1)); };
        // Holds the child here until the first release(), so that several workers can all be
        // forked before one begins.
        await();
        ::_exit(work(tell, await) ? 0 : 1);
    }
    // Covers a test that leaves early, say on a failed ASSERT: the child is killed and waited for,
    // so none outlives the test.
    ~Worker() {
        if (pid > 0 && !reaped) finish(SIGKILL);
        for (int fd : {go[0], go[1], told[0], told[1]}) if (fd >= 0) ::close(fd);
    }
    // A copy would close the same descriptors and wait for the same child a second time.
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    [[nodiscard]] bool started() const { return pid > 0; }
    // One byte answers one await. It stays in the pipe until read, so a release that comes before
    // the child waits is not lost.
    void release() { ignore(::write(go[1], "g", 1)); }          // lets it start, or go on after await
    void waitForWord() { char c = 0; ignore(::read(told[0], &c, 1)); }
    // WNOHANG makes waitpid answer 0 at once while the child still runs, so a loop can poll this.
    [[nodiscard]] bool running() { return !reaped && ::waitpid(pid, &status, WNOHANG) == 0; }
    // Kills it with `signal` (0: lets it end by itself) and answers whether it exited with success.
    bool finish(int signal = 0) {
        if (signal != 0) ::kill(pid, signal);
        if (!reaped) ::waitpid(pid, &status, 0);
        reaped = true;
        // A child ended by a signal did not exit by itself, so after a kill that struck in time
        // the answer is false.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    static void ignore(ssize_t) {}
    // One pipe for each direction: `go` from parent to child, `told` back. Index 0 is the reading
    // end, and -1 marks an end not opened.
    int go[2] = {-1, -1};
    int told[2] = {-1, -1};
    pid_t pid = -1;
    int status = 0;
    bool reaped = false;
};

} // namespace

TEST(Preferences, ValuesSurviveAReloadExactly) {
    PreferencesFolder folder;
    // Holds the characters the file format uses itself. The "%20" written out here must come back
    // as three characters, not as a space.
    const std::string awkwardKey = "a key%20with\nbreaks\t=%and 100%";
    const std::string awkwardValue =
        std::string("line one\nline two\r\n%41 \x7f\x01 ") + "\xe4\xb8\xad\xe6\x96\x87";  // ends in UTF-8
    // Values that a detour through decimal text could change: a rounded fraction, negative zero,
    // the smallest denormal, infinity, a NaN with its own payload bits, and the largest float.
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

    // Starts before the reload, so a complaint about the file just written would be caught.
    platform::LogCapture log;
    Preferences::reload();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(Preferences::getInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Preferences::getInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Preferences::getString(awkwardKey), awkwardValue);
    EXPECT_TRUE(Preferences::hasKey("empty"));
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
    // A space becomes %20, a percent sign %25 and a newline %0A, while 0.5 is stored as its bits,
    // 3f000000. Lines go by key bytes ('8', 'M', 'b'), not by the order of the calls, and the last
    // line counts the entries. No save() is called: each change writes the file.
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
    // Shows that the deletion has reached the file, and that deleting an absent key did no harm.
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

// Several cases sit just past a limit: 2147483648 is one more than the largest 32-bit int, and
// "cut inside a line" lacks only its last newline. The binary text gives its length, 8, because it
// starts with a zero byte and would otherwise be taken as empty.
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
        // A fresh folder for each case, so the file set aside gets the number 1 each time.
        PreferencesFolder folder;
        const fs::path file = folder.path / "prefs.txt";
        const std::string text(c.text);
        writeFile(file, text);

        platform::LogCapture log;
        Preferences::reload();
        EXPECT_TRUE(log.contains("is damaged")) << c.what;
        EXPECT_TRUE(log.contains("prefs.txt.damaged-1")) << c.what;
        // Many cases hold a readable entry for "a" before the damage; it must not be loaded, as a
        // file counts whole or not at all.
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
    // Takes the first number beforehand, so the store has to go on to 2 and then 3 instead of
    // overwriting what was kept.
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
    // A folder stands where the file should be. The inner one shows that it is moved aside with
    // its contents.
    fs::create_directories(folder.path / "prefs.txt" / "inner");
    platform::LogCapture log;
    Preferences::reload();
    EXPECT_TRUE(log.contains("is not a file"));
    EXPECT_TRUE(fs::is_directory(folder.path / "prefs.txt.damaged-1" / "inner"));
    Preferences::setInt("a", 1);
    Preferences::reload();
    EXPECT_EQ(Preferences::getInt("a"), 1);
}

// A process killed during a save leaves its temporary file behind; the saved file is what counts, and
// the next save removes the leftovers.
TEST(Preferences, LeftoverTemporaryFilesAreNotLoadedAndTheNextSaveRemovesThem) {
    PreferencesFolder folder;
    Preferences::setInt("a", 1);
    writeFile(folder.path / "prefs.txt.tmp", "prefs 1\ni a 2\ni");
    // Unlike the one above, this leftover is complete and would parse, so only its name keeps its
    // 3 from being loaded.
    writeFile(folder.path / "prefs.txt.tmp.4242.7", "prefs 1\ni a 3\nend 1\n");
    platform::LogCapture log;
    Preferences::reload();
    EXPECT_EQ(Preferences::getInt("a"), 1);
    EXPECT_TRUE(log.lines().empty());

    Preferences::setInt("b", 2);
    // The change to "b" was itself a save, so the leftovers are gone without a call to save().
    EXPECT_TRUE(temporariesIn(folder.path).empty());
    Preferences::reload();
    EXPECT_EQ(Preferences::getInt("a"), 1);
    EXPECT_EQ(Preferences::getInt("b"), 2);
}

// Two processes save to one folder at once; one is killed in the middle. The file parses whole at
// every moment, both processes' saved values survive (a save merges into the file as it is then), no
// save fails and no temporary file is left.
TEST(Preferences, TwoProcessesSavingToOneFolderKeepTheFileWholeAndEachOthersValues) {
    PreferencesFolder folder;
    const fs::path file = folder.path / "prefs.txt";
    const std::string bulk(64 * 1024, 'x');  // makes each write take long enough to overlap
    // The name is copied into the returned function, since the parameter is gone by the time a
    // worker runs it; `bulk` is only referred to and must outlive the workers.
    const auto saver = [&bulk](const std::string& name, bool finalSave) {
        return [&bulk, name, finalSave](const std::function<void()>& tell, const std::function<void()>& await) {
            bool ok = true;
            for (int round = 0; round < 40; ++round) {
                Preferences::setString(name + " text", bulk + std::to_string(round));
                Preferences::setInt(name + " round", round);
                ok = ok && Preferences::save();
                // Tells only after a save, so the parent knows that at least round 0 of this
                // process is in the file before it kills.
                if (round == 0) tell();
            }
            if (finalSave) {
                // Waits for the second release, which the parent gives after the other process is
                // dead. This last save would wipe out the dead one's values if it wrote only what
                // this process knows.
                await();
                Preferences::setInt(name + " done", 1);
                ok = ok && Preferences::save();
            }
            return ok;
        };
    };
    Worker killed(saver("killed", false));
    Worker survivor(saver("survivor", true));
    ASSERT_TRUE(killed.started() && survivor.started());
    killed.release();
    survivor.release();

    killed.waitForWord();  // its first round is saved
    int reads = 0;
    // The survivor does not exit before its second release, so normally the limit of 200 reads
    // ends this loop.
    while (survivor.running() && reads < 200) {
        if (const auto text = platform::files::readText(file)) {
            std::string why;
            EXPECT_TRUE(Preferences::parse(*text, &why)) << why;
        }
        ++reads;
        // Stops it at whatever point of a save it has reached; reading goes on, so the file it
        // leaves behind is checked too.
        if (reads == 20) killed.finish(SIGKILL);
    }
    killed.finish(SIGKILL);
    survivor.release();  // its last save comes after the killed process's last
    EXPECT_TRUE(survivor.finish());

    // The children changed their own copies of the store, so the parent has to read the file to
    // see their values.
    Preferences::reload();
    EXPECT_EQ(Preferences::getInt("survivor done"), 1);
    EXPECT_EQ(Preferences::getInt("survivor round"), 39);
    // The fallback -1 makes a lost value fail, while any saved round from 0 up passes.
    EXPECT_GE(Preferences::getInt("killed round", -1), 0);
    EXPECT_EQ(Preferences::getString("survivor text"), bulk + "39");
    // The kill may come at any round, so only the part before the round number is known.
    EXPECT_TRUE(Preferences::getString("killed text").starts_with(bulk));
    EXPECT_TRUE(temporariesIn(folder.path).empty());
}

// Two processes add secrets to one file store at once: every secret can be read back afterwards.
TEST(CredentialStore, TwoProcessesStoringAtOnceLoseNoSecret) {
    PreferencesFolder folder;
    // Set before the forks, so both children inherit it and use the file store.
    platform::CredentialStore::setUseSecretService(false);
    constexpr int count = 15;
    const auto storer = [](const std::string& name) {
        return [name](const std::function<void()>&, const std::function<void()>&) {
            bool ok = true;
            // The store call stands before `&& ok`, so one failure does not skip the secrets after
            // it.
            for (int i = 0; i < count; ++i)
                ok = platform::CredentialStore::store(name + std::to_string(i), std::string(4096, 's')) && ok;
            return ok;
        };
    };
    Worker first(storer("first"));
    Worker second(storer("second"));
    ASSERT_TRUE(first.started() && second.started());
    // Both workers exist by now and start almost together, so their saves are likely to overlap.
    first.release();
    second.release();
    EXPECT_TRUE(first.finish());
    EXPECT_TRUE(second.finish());
    // Looks for all 30 secrets, 15 from each process; a store that wrote back only what its own
    // process had added would lose some.
    for (const std::string name : {"first", "second"})
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(platform::CredentialStore::load(name + std::to_string(i)) == std::string(4096, 's'))
                << name << i;
    EXPECT_TRUE(temporariesIn(folder.path).empty());
}

TEST(Preferences, ChangeThatCannotBeWrittenStaysInMemoryAndIsRetried) {
    PreferencesFolder folder;
    const fs::path blocked = folder.path / "not a folder";
    // A plain file with the folder's name keeps the folder from being made, so saving must fail.
    writeFile(blocked, "a file where the data folder should be");
    platform::files::setPersistentDataPath(blocked);
    Preferences::reload();

    platform::LogCapture log;
    // Setting a value returns no failure: the log line and the answer of save() are what tell of
    // it.
    Preferences::setInt("a", 1);
    EXPECT_TRUE(log.contains("kept in memory"));
    EXPECT_EQ(Preferences::getInt("a"), 1);
    EXPECT_FALSE(Preferences::save());

    fs::remove(blocked);  // the folder can be made now
    // Writes the change still held from before, with no new set; the reload then proves it is on
    // disk.
    EXPECT_TRUE(Preferences::save());
    Preferences::reload();
    EXPECT_EQ(Preferences::getInt("a"), 1);
}
