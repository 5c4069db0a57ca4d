/*
 * Keeps one in-memory map of entries per process and mirrors it to a text file. Calls that work on
 * the entries go through loadedStore, which reads the file on first use; getters look in the map,
 * while setters and deletions alter the map, note the same change in Store::changes and call
 * write. There the file is read again, the noted changes are laid over it, and the result goes to
 * both map and file. A change must therefore be noted before write runs, or the merge drops it.
 * Parsing and formatting touch neither the store nor the disk.
 */
#include "platform/core/Preferences.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <bit>
#include <charconv>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view fileName = "prefs.txt";
constexpr std::string_view header = "prefs 1";
constexpr std::string_view headerWord = "prefs ";
constexpr std::string_view endWord = "end ";
constexpr char hexDigits[] = "0123456789ABCDEF";       // escapes
constexpr char lowerHexDigits[] = "0123456789abcdef";  // float bit patterns

// The changes of this process that the file may not hold yet: a value set, or a key deleted
// (nullopt), and whether everything was deleted before them. A save applies them to the file as it is
// then, so two processes on one folder keep each other's changes.
struct Changes {
    // Applied before keys, so a key set after deleteAll survives the clearing.
    bool clearedAll = false;
    std::map<std::string, std::optional<Preferences::Value>, std::less<>> keys;
};

struct Store {
    Preferences::Entries entries;
    // Fixed by load: if the data folder changes later, saves still go to this path until reload.
    fs::path path;          // the file the entries came from and go to
    bool loaded = false;
    bool unsaved = false;   // a change that the file does not hold yet
    Changes changes;
};

// The local static is built on the first call, so it exists however early in the program that call
// comes.
Store& store() {
    static Store s;
    return s;
}

//-----------------------------------------------------------------------------
// Text format
//-----------------------------------------------------------------------------

bool mustEscape(unsigned char c) { return c <= 0x20 || c == 0x7F || c == '%'; }

// For example "a b%" becomes "a%20b%25": the space is 0x20, which gives the digits 2 and 0. No raw
// space or line end is left in the output, which is what lets parseEntry split at spaces and
// parseInto at '\n'.
void appendEscaped(std::string& out, std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (!mustEscape(c)) {
            out += ch;
            continue;
        }
        out += '%';
        out += hexDigits[c >> 4];
        out += hexDigits[c & 0x0F];
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reverses appendEscaped, and is a little wider than it: lower-case digits and escapes of ordinary
// bytes are taken too, so "%41" reads as "A". The first malformed byte rejects the whole token.
std::optional<std::string> unescape(std::string_view token) {
    std::string out;
    out.reserve(token.size());
    for (std::size_t i = 0; i < token.size(); ++i) {
        const auto c = static_cast<unsigned char>(token[i]);
        if (c != '%') {
            if (mustEscape(c)) return std::nullopt;  // a raw byte that the writer always escapes
            out += token[i];
            continue;
        }
        if (i + 2 >= token.size()) return std::nullopt;  // '%' needs two hex digits after it
        const int hi = hexValue(token[i + 1]);
        const int lo = hexValue(token[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// The whole text must be one number in range. from_chars skips no leading space and takes no plus
// sign, reports overflow in ec, and stops at the first foreign character, so "12x" fails because
// ptr is not at the end.
std::optional<std::int32_t> parseInt(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Exactly eight digits, highest first: "3f800000" gives 1.0f. Any bit pattern is accepted, NaN and
// infinity included.
std::optional<float> parseFloatBits(std::string_view text) {
    if (text.size() != 8) return std::nullopt;
    std::uint32_t bits = 0;
    for (const char c : text) {
        const int v = hexValue(c);
        if (v < 0) return std::nullopt;
        bits = bits << 4 | std::uint32_t(v);
    }
    return std::bit_cast<float>(bits);
}

std::string floatBits(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    std::string out(8, '0');
    // Fills from the last digit backwards, lowest four bits first, so shift runs from 0 at index 7
    // to 28 at index 0 and leading zeros stay in place.
    for (int i = 7, shift = 0; i >= 0; --i, shift += 4)
        out[std::size_t(i)] = lowerHexDigits[(bits >> shift) & 0xFu];
    return out;
}

// One entry line "<type> <key> <value>", the key and value already escaped.
std::optional<std::string> parseEntry(std::string_view line, Preferences::Entries& entries) {
    // In "i volume 80" the key starts at 2, keyEnd is 8 and raw is "80". Splitting at the first
    // space after the key is enough because keys hold no raw space; a further space in the value
    // is refused by the value parsers.
    if (line.size() < 2 || line[1] != ' ') return "not an entry";
    const std::size_t keyEnd = line.find(' ', 2);
    if (keyEnd == std::string_view::npos) return "entry without a value";
    const std::optional<std::string> key = unescape(line.substr(2, keyEnd - 2));
    if (!key) return "bad escape in key";
    // Compared after unescaping, so two spellings of one key, such as "A" and "%41", count as a
    // repeat.
    if (entries.contains(*key)) return "repeated key";
    const std::string_view raw = line.substr(keyEnd + 1);
    switch (line[0]) {
    case 'i':
        if (const auto v = parseInt(raw)) entries.emplace(*key, *v);
        else return "bad integer";
        break;
    case 'f':
        if (const auto v = parseFloatBits(raw)) entries.emplace(*key, *v);
        else return "bad float";
        break;
    case 's':
        if (auto v = unescape(raw)) entries.emplace(*key, std::move(*v));
        else return "bad escape in value";
        break;
    default: return "unknown entry type";
    }
    return std::nullopt;
}

// Expects an empty map, since the end line is checked against its size. Returns the reason for a
// failure, or nullopt on success; after a failure the map may hold the entries read so far, which
// parse throws away.
std::optional<std::string> parseInto(std::string_view text, Preferences::Entries& entries) {
    int lineNo = 0;
    bool ended = false;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        // The writer ends each line with '\n', so a last line without one was cut, even if its
        // text happens to look complete.
        if (eol == std::string_view::npos) return "line " + std::to_string(lineNo + 1) + ": cut short";
        const std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol + 1);
        ++lineNo;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        if (ended) return where + "text after the end line";
        if (lineNo == 1) {
            if (line == header) continue;
            if (line.starts_with(headerWord)) return where + "unknown version";
            return where + "not a preferences file";
        }
        // Cannot be mistaken for an entry, whose second character is a space.
        if (line.starts_with(endWord)) {
            const auto count = parseInt(line.substr(endWord.size()));
            // The sign is tested before the cast, which would turn -1 into a huge count. Repeated
            // keys were refused earlier, so the map size equals the number of entry lines.
            if (!count || *count < 0 || std::size_t(*count) != entries.size())
                return where + "entry count does not match";
            ended = true;
            continue;
        }
        if (auto why = parseEntry(line, entries)) return where + *why;
    }
    if (lineNo == 0) return std::string("empty file");
    if (!ended) return std::string("no end line, the file is cut short");
    return std::nullopt;
}

//-----------------------------------------------------------------------------
// The file
//-----------------------------------------------------------------------------

// Moves a damaged or unreadable file to the first free "<name>.damaged-<n>".
void setAside(const fs::path& path, const std::string& why) {
    std::error_code ec;
    for (std::uint64_t n = 1;; ++n) {
        fs::path aside = path;
        aside += ".damaged-" + std::to_string(n);
        // symlink_status does not follow links, so a link with a missing target still counts as
        // taken.
        const fs::file_type taken = fs::symlink_status(aside, ec).type();
        if (taken != fs::file_type::not_found && !ec) continue;
        if (taken == fs::file_type::not_found) fs::rename(path, aside, ec);
        // Reached with an error from the lookup or from the rename. Both end the search; a lookup
        // that keeps failing would otherwise try numbers forever.
        if (ec) {
            log("preferences: " + path.string() + " " + why + "; could not move it aside (" + ec.message() +
                "), starting empty");
        } else {
            log("preferences: " + path.string() + " " + why + "; kept as " + aside.string() +
                ", starting empty");
        }
        return;
    }
}

// The entries of the file at `path`: none when there is no file; a damaged or unreadable file is
// reported and set aside, and reads as none.
Preferences::Entries readFile(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Tested before ec, because looking up a missing file may also set an error code, and a first
    // run is not worth a report.
    if (status.type() == fs::file_type::not_found) return {};  // first run: nothing stored yet
    if (ec) {
        log("preferences: cannot read " + path.string() + " (" + ec.message() + "), starting empty");
        return {};
    }
    if (status.type() != fs::file_type::regular) {
        setAside(path, "is not a file");
        return {};
    }
    const std::optional<std::string> text = files::readText(path);
    if (!text) {
        setAside(path, "cannot be read");
        return {};
    }
    std::string why;
    if (auto entries = Preferences::parse(*text, &why)) return std::move(*entries);
    setAside(path, "is damaged (" + why + ")");
    return {};
}

// Drops unwritten changes along with the old entries. The path is set first because readFile and
// later saves use it.
void load(Store& s) {
    s.unsaved = false;
    s.changes = {};
    s.loaded = true;
    s.path = Preferences::filePath();
    s.entries = readFile(s.path);  // no lock: a rename replaces the file whole
}

Store& loadedStore() {
    Store& s = store();
    if (!s.loaded) load(s);
    return s;
}

// If the file now holds a=1 and b=2, the latter from another process, and this process set a to 5,
// the result is a=5 and b=2. With clearedAll set, b would go as well. Applying the same changes
// twice gives the same result, so a failed save can be repeated.
void applyChanges(const Changes& changes, Preferences::Entries& entries) {
    if (changes.clearedAll) entries.clear();
    for (const auto& [key, value] : changes.keys) {
        if (value) entries.insert_or_assign(key, *value);
        else if (const auto it = entries.find(key); it != entries.end()) entries.erase(it);
    }
}

// Under the folder lock: reads the file as another process may have left it, applies this process's
// changes to it, writes the result and keeps it as the store. Memory then holds what the file holds.
bool write(Store& s) {
    // Stays in scope until the function returns, so the read, the merge and the replacement are
    // one step to other processes that take the lock.
    const files::FolderLock lock(s.path.parent_path());
    if (lock.held()) {
        files::removeLeftoverTemporaries(s.path);  // every writer holds the lock: these are orphans
        Preferences::Entries merged = readFile(s.path);
        applyChanges(s.changes, merged);
        s.entries = std::move(merged);
    }
    // When the lock is not held, the merge is skipped and the entries in memory are written as
    // they are.
    s.unsaved = !files::writeAtomically(s.path, Preferences::format(s.entries));
    if (s.unsaved) log("preferences: change kept in memory only, the next save tries again");
    else s.changes = {};
    return !s.unsaved;
}

// Floats are compared by bits, as they are stored. With ==, a NaN would differ from itself and be
// written on each set, and a change from 0.0 to -0.0 would go unnoticed.
bool sameValue(const Preferences::Value& a, const Preferences::Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

void set(std::string_view key, Preferences::Value value) {
    Store& s = loadedStore();
    const auto it = s.entries.find(key);
    if (it != s.entries.end()) {
        // An equal value costs no disk write, unless an earlier change is still waiting; then this
        // call serves as another attempt.
        if (sameValue(it->second, value) && !s.unsaved) return;
        it->second = value;
    } else {
        s.entries.emplace(std::string(key), value);
    }
    // Must come before write, which rebuilds the entries from the file and this list. The value is
    // moved only here, after the map has taken its copy.
    s.changes.keys.insert_or_assign(std::string(key), std::move(value));
    write(s);
}

// Gives nullptr for an absent key and also for a value of another type, which get_if refuses. The
// pointer leads into the map and may dangle after the next change or reload, so the getters copy
// from it at once.
template <class T>
const T* find(std::string_view key) {
    Store& s = loadedStore();
    const auto it = s.entries.find(key);
    return it == s.entries.end() ? nullptr : std::get_if<T>(&it->second);
}

} // namespace

std::int32_t Preferences::getInt(std::string_view key, std::int32_t fallback) {
    const std::int32_t* v = find<std::int32_t>(key);
    return v ? *v : fallback;
}

float Preferences::getFloat(std::string_view key, float fallback) {
    const float* v = find<float>(key);
    return v ? *v : fallback;
}

std::string Preferences::getString(std::string_view key, std::string_view fallback) {
    const std::string* v = find<std::string>(key);
    return v ? *v : std::string(fallback);
}

void Preferences::setInt(std::string_view key, std::int32_t value) { set(key, value); }
void Preferences::setFloat(std::string_view key, float value) { set(key, value); }
// The string is made explicitly because a string_view does not convert to std::string by itself.
void Preferences::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

bool Preferences::hasKey(std::string_view key) { return loadedStore().entries.contains(key); }

void Preferences::deleteKey(std::string_view key) {
    Store& s = loadedStore();
    const auto it = s.entries.find(key);
    if (it == s.entries.end()) return;
    s.entries.erase(it);
    // The nullopt records the deletion; without it the merge in write would bring the key back
    // from the file.
    s.changes.keys.insert_or_assign(std::string(key), std::nullopt);
    write(s);
}

void Preferences::deleteAll() {
    Store& s = loadedStore();
    s.entries.clear();
    // Earlier noted changes are dropped, since the clearing overrides them.
    s.changes = {.clearedAll = true, .keys = {}};
    write(s);
}

// Touches the disk only if a change is waiting, apart from the first load.
bool Preferences::save() {
    Store& s = loadedStore();
    return !s.unsaved || write(s);
}

void Preferences::reload() { load(store()); }

std::filesystem::path Preferences::filePath() { return files::persistentDataPath() / fileName; }

std::optional<Preferences::Entries> Preferences::parse(std::string_view text, std::string* why) {
    Entries entries;
    if (std::optional<std::string> error = parseInto(text, entries)) {
        if (why) *why = std::move(*error);
        return std::nullopt;
    }
    return entries;
}

std::string Preferences::format(const Entries& entries) {
    std::string out(header);
    out += '\n';
    for (const auto& [key, value] : entries) {
        // Picks the type letter by position: index 0 is 'i', 1 is 'f' and 2 is 's'. The order of
        // the alternatives in Value must match this string.
        out += "ifs"[value.index()];
        out += ' ';
        appendEscaped(out, key);
        out += ' ';
        if (const auto* i = std::get_if<std::int32_t>(&value)) out += std::to_string(*i);
        else if (const auto* f = std::get_if<float>(&value)) out += floatBits(*f);
        else appendEscaped(out, std::get<std::string>(value));
        out += '\n';
    }
    out += endWord;
    out += std::to_string(entries.size());
    out += '\n';
    return out;
}

} // namespace platform
