/*
 * Keeps the session on disk as three files: a snapshot of mode, stack and bindings that is always
 * rewritten whole, a tape journal that gets one appended line per record, and a lock file.
 * Snapshots are text, with each double as the 16 hex digits of its bits, each name as hex bytes
 * and a closing FNV-1a sum line over the body; decoding checks size, version, sum and then every
 * field strictly. Store::open must come first: it takes an exclusive non-blocking flock and checks
 * that both files can be written, then either clears them or reads them back and reopens the
 * journal for appending. Any failure goes through stopKeeping, after which save, append and clear
 * do nothing.
 */
#include "app/session_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace session {

namespace {

// The format version follows this prefix on the same line, as in the first line of every snapshot.
constexpr char kHeader[] = "tallywick-session ";
constexpr char kHex[] = "0123456789abcdef";

// The bytes are copied rather than converted, so a value round-trips exactly, sign of zero and NaN
// bits included.
std::uint64_t bitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double valueOf(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// 32-bit FNV-1a with its usual offset basis and prime; it catches a file cut short or altered by
// accident, nothing more.
std::uint32_t fnv1a(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// Emits the most significant digit first, zero padded: 255 with 2 digits gives "ff", with 4 gives
// "00ff".
void appendHex(std::string& out, std::uint64_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1; // upper case is never written, so never read
}

// Sixteen digits at most, so the value fits 64 bits; on failure value may hold a partial result,
// and callers use it only on true.
bool readHex(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.size() > 16) return false;
    value = 0;
    for (const char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0) return false;
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return true;
}

// A decimal count without sign or leading zeros, at most limit.
bool readCount(std::string_view text, std::size_t limit, std::size_t& count) {
    // Nine digits at most keep count * 10 from overflowing even a 32-bit size_t; "0" is accepted
    // but "01" is not, so every count has a single spelling.
    if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) return false;
    count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        count = count * 10 + static_cast<std::size_t>(c - '0');
    }
    return count <= limit;
}

// Whole lines of a text, each with its line end.
class Lines {
  public:
    explicit Lines(std::string_view text) : text_(text) {}
    // A tail without a line end is never returned, so atEnd stays false for it and decodeBody
    // calls the text corrupt.
    bool next(std::string_view& line) {
        const std::size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos) return false;
        line = text_.substr(at_, end - at_);
        at_ = end + 1;
        return true;
    }
    // The line, which must start with prefix; what follows it.
    bool field(std::string_view prefix, std::string_view& rest) {
        std::string_view line;
        if (!next(line) || line.substr(0, prefix.size()) != prefix) return false;
        rest = line.substr(prefix.size());
        return true;
    }
    bool atEnd() const { return at_ == text_.size(); }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// Exactly 16 digits, the width encodeSnapshot always writes.
bool readValue(std::string_view hex, double& value) {
    std::uint64_t bits = 0;
    if (hex.size() != 16 || !readHex(hex, bits)) return false;
    value = valueOf(bits);
    return true;
}

// Two hex digits per byte, at most kMaxNameBytes bytes; an empty hex text yields an empty name.
bool readName(std::string_view hex, std::string& name) {
    if (hex.size() % 2 != 0 || hex.size() / 2 > kMaxNameBytes) return false;
    name.clear();
    for (std::size_t k = 0; k < hex.size(); k += 2) {
        std::uint64_t byte = 0;
        if (!readHex(hex.substr(k, 2), byte) || byte == 0) return false; // names are C strings
        name += static_cast<char>(byte);
    }
    return true;
}

// Reads the header, mode, stack count and values, bindings count and lines, then requires the end;
// the result goes into snapshot only on success, so the caller's snapshot is untouched on any
// error.
ReadError decodeBody(std::string_view body, Snapshot& snapshot) {
    Lines lines(body);
    std::string_view rest;
    if (!lines.field(kHeader, rest) || rest != "1") return ReadError::corrupt;
    if (!lines.field("mode ", rest) || (rest != "0" && rest != "1")) return ReadError::corrupt;
    Snapshot read;
    read.mode = rest == "1" ? 1 : 0;
    std::size_t count = 0;
    if (!lines.field("stack ", rest) || !readCount(rest, kMaxStackValues, count))
        return ReadError::corrupt;
    read.stack.resize(count);
    for (double& value : read.stack) {
        if (!lines.next(rest) || !readValue(rest, value)) return ReadError::corrupt;
    }
    // Each binding line takes at least 18 bytes (16 digits, a space, a line end), so a larger
    // count could not fit under the size limit; the bound keeps resize from allocating for it.
    if (!lines.field("bindings ", rest) || !readCount(rest, kMaxSnapshotBytes / 18, count))
        return ReadError::corrupt;
    read.bindings.resize(count);
    for (Binding& binding : read.bindings) {
        // The length check comes first so that rest[16] is in range.
        if (!lines.next(rest) || rest.size() < 17 || rest[16] != ' ' ||
            !readValue(rest.substr(0, 16), binding.value) ||
            !readName(rest.substr(17), binding.name))
            return ReadError::corrupt;
    }
    if (!lines.atEnd()) return ReadError::corrupt;
    snapshot = std::move(read);
    return ReadError::none;
}

std::string errorText() {
    return std::strerror(errno);
}

void reportToStandardError(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Retries after EINTR and carries on after short writes; any other failure ends the loop with
// false.
bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes folder and its parents, as mkdir -p does.
bool makeFolders(const std::string& folder) {
    // The search starts at 1 so a leading '/' gives no empty part: "/a/b" tries "/a" and then
    // "/a/b". EEXIST is also returned when a part is a plain file, which the stat below catches.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// Why path cannot be written in place, or "" when it can (or is missing).
std::string unwritable(const std::string& path) {
    struct stat info {};
    // lstat looks at a link itself; a missing file counts as writable because it will be created.
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? "" : errorText();
    if (S_ISDIR(info.st_mode)) return "it is a folder";
    // A link that leads to a folder is refused like a folder.
    if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return "it is a folder";
    if (::access(path.c_str(), W_OK) != 0) return errorText();
    return "";
}

} // namespace

// Compares bits, so a NaN equals the same NaN while 0.0 and -0.0 differ; bindings must match in
// order.
bool sameBits(const Snapshot& a, const Snapshot& b) {
    if (a.mode != b.mode || a.stack.size() != b.stack.size() ||
        a.bindings.size() != b.bindings.size())
        return false;
    for (std::size_t k = 0; k < a.stack.size(); ++k)
        if (bitsOf(a.stack[k]) != bitsOf(b.stack[k])) return false;
    for (std::size_t k = 0; k < a.bindings.size(); ++k)
        if (a.bindings[k].name != b.bindings[k].name ||
            bitsOf(a.bindings[k].value) != bitsOf(b.bindings[k].value))
            return false;
    return true;
}

std::string encodeSnapshot(const Snapshot& snapshot) {
    std::string text = kHeader + std::to_string(kFormatVersion) + "\n";
    // Any mode other than 1 is written as 0.
    text += "mode " + std::to_string(snapshot.mode == 1 ? 1 : 0) + "\n";
    text += "stack " + std::to_string(snapshot.stack.size()) + "\n";
    for (const double value : snapshot.stack) {
        appendHex(text, bitsOf(value), 16);
        text += '\n';
    }
    text += "bindings " + std::to_string(snapshot.bindings.size()) + "\n";
    for (const Binding& binding : snapshot.bindings) {
        appendHex(text, bitsOf(binding.value), 16);
        text += ' ';
        // Names are hex encoded byte by byte so that a space or line end inside a name cannot
        // break the line layout.
        for (const char c : binding.name) appendHex(text, static_cast<unsigned char>(c), 2);
        text += '\n';
    }
    // The sum covers every byte before the "sum" line, which decodeSnapshot splits off again.
    const std::uint32_t sum = fnv1a(text);
    text += "sum ";
    appendHex(text, sum, 8);
    text += '\n';
    return text;
}

ReadError decodeSnapshot(std::string_view text, Snapshot& snapshot) {
    // The size is checked before anything is scanned; the version is read before the sum, as its
    // layout may differ.
    if (text.size() > kMaxSnapshotBytes) return ReadError::tooLarge;
    // A later version is told apart first: its body may read differently.
    Lines lines(text);
    std::string_view header;
    if (!lines.field(kHeader, header)) return ReadError::corrupt;
    std::size_t version = 0;
    if (!readCount(header, 999999999, version) || version == 0) return ReadError::corrupt;
    if (version > static_cast<std::size_t>(kFormatVersion)) return ReadError::newer;
    // 13 is the length of "sum ", eight hex digits and the line end.
    if (text.size() < 13 || text.back() != '\n') return ReadError::corrupt;
    const std::size_t sumLine = text.size() - 13; // "sum XXXXXXXX\n"
    std::uint64_t sum = 0;
    // The sum must start a line of its own; a zero sumLine (no body) is left for decodeBody to
    // refuse.
    if (text.substr(sumLine, 4) != "sum " || !readHex(text.substr(sumLine + 4, 8), sum) ||
        (sumLine > 0 && text[sumLine - 1] != '\n'))
        return ReadError::corrupt;
    const std::string_view body = text.substr(0, sumLine);
    if (fnv1a(body) != sum) return ReadError::corrupt;
    return decodeBody(body, snapshot);
}

const char* describe(ReadError error) {
    switch (error) {
    case ReadError::none:
        return "readable";
    case ReadError::corrupt:
        return "damaged or cut short";
    case ReadError::newer:
        return "of a newer format";
    case ReadError::tooLarge:
        return "larger than 1 MiB";
    }
    return "unreadable";
}

// 'C' marks a command line and 'T' other tape text; backslash and line end are escaped, so a text
// of a, line end, b becomes T, a, backslash, n, b on one line.
std::string encodeRecord(const TapeRecord& record) {
    std::string line(1, record.command ? 'C' : 'T');
    for (const char c : record.text) {
        if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    line += '\n';
    return line;
}

// The inverse of encodeRecord; any other escape, a lone trailing backslash or a NUL makes the line
// unreadable, leaving record untouched.
bool decodeRecord(std::string_view line, TapeRecord& record) {
    if (line.empty() || (line[0] != 'C' && line[0] != 'T')) return false;
    TapeRecord read;
    read.command = line[0] == 'C';
    for (std::size_t k = 1; k < line.size(); ++k) {
        const char c = line[k];
        if (c == '\0') return false; // tape text is a C string
        if (c != '\\') {
            read.text += c;
            continue;
        }
        if (++k == line.size()) return false;
        if (line[k] == '\\')
            read.text += '\\';
        else if (line[k] == 'n')
            read.text += '\n';
        else
            return false;
    }
    record = std::move(read);
    return true;
}

std::optional<Location> defaultLocation() {
    std::string base;
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    // The base directory rules ignore a relative value.
    if (state && state[0] == '/')
        base = state;
    else if (home && home[0] == '/')
        base = std::string(home) + "/.local/state";
    else
        return std::nullopt;
    // Named as --session names them, so that script mode given this file
    // shares the desktop program's session, and its lock.
    Location location = locationOf(base + "/Tallywick/session");
    // Setting the folder makes open create it and its parents first.
    location.folder = base + "/Tallywick";
    return location;
}

Location locationOf(const std::string& snapshotFile) {
    // No folder is named, so open creates none for a file given directly.
    return Location{snapshotFile, snapshotFile + ".tape", snapshotFile + ".lock", ""};
}

// Without a report function, messages go to standard error, one per line.
Store::Store(Location location, Report report)
    : location_(std::move(location)),
      report_(report ? std::move(report) : Report(reportToStandardError)) {}

Store::~Store() {
    if (journalFd_ >= 0) ::close(journalFd_);
    if (lockFd_ >= 0) ::close(lockFd_);
}

// Closing the lock descriptor also releases the flock, so another instance can keep the session
// later.
void Store::stopKeeping(const std::string& why) {
    report_("tallywick: " + why + "; the session is not kept");
    keeping_ = false;
    if (journalFd_ >= 0) ::close(journalFd_);
    journalFd_ = -1;
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

Store::Restored Store::open(bool restore) {
    // The checks stop at the first failure; even then the files are still read below, so a second
    // instance restores the session without saving it.
    keeping_ = true;
    if (!location_.folder.empty() && !makeFolders(location_.folder)) {
        stopKeeping("cannot make the folder " + location_.folder + " (" + errorText() + ")");
    } else if ((lockFd_ = ::open(location_.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) < 0) {
        stopKeeping("cannot open " + location_.lock + " (" + errorText() + ")");
    } else if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        stopKeeping("another Tallywick keeps the session in " + location_.snapshot +
                    "; this one restores it but saves nothing");
    } else if (const std::string why = unwritable(location_.snapshot); !why.empty()) {
        stopKeeping("cannot write " + location_.snapshot + " (" + why + ")");
    } else if (const std::string why = unwritable(location_.journal); !why.empty()) {
        stopKeeping("cannot write " + location_.journal + " (" + why + ")");
    }
    Restored restored;
    if (!restore) {
        // clear does nothing when keeping has stopped, so a refused instance never wipes the files
        // another instance holds.
        clear();
        return restored;
    }
    restored.snapshot = readSnapshot();
    restored.tape = readJournal();
    // Reopened only after readJournal, which may replace the journal by rename; a descriptor
    // opened earlier would point at the old file.
    if (keeping_) openJournal(false);
    return restored;
}

std::optional<Snapshot> Store::readSnapshot() {
    // O_NONBLOCK keeps a FIFO at this path from blocking the open; the S_ISREG check then refuses
    // it.
    const int fd = ::open(location_.snapshot.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt; // missing, or a folder: said already or nothing to say
    struct stat info {};
    std::string text;
    ReadError error = ReadError::none;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Up to one byte past the limit, so that a file that grew is caught too.
    const auto expected = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
    // One byte past the smaller of the reported size and the limit: a file that grew past the
    // limit since fstat still reads as too large.
    text.resize(std::min(expected, kMaxSnapshotBytes) + 1);
    std::size_t have = 0;
    while (have < text.size()) {
        const ssize_t n = ::read(fd, text.data() + have, text.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        have += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(have);
    Snapshot snapshot;
    error = decodeSnapshot(text, snapshot);
    if (error == ReadError::none) {
        // The exact text is remembered so that save skips rewriting an identical snapshot.
        lastSaved_ = std::move(text);
        return snapshot;
    }
    const std::string bad = location_.snapshot + ".bad";
    // The damaged file is moved aside only while keeping, so a second instance leaves the other's
    // file where it is.
    if (keeping_ && ::rename(location_.snapshot.c_str(), bad.c_str()) == 0) {
        report_("tallywick: the stored session " + location_.snapshot + " is " + describe(error) +
                "; renamed to " + bad + ", starting with an empty stack");
    } else {
        report_("tallywick: the stored session " + location_.snapshot + " is " + describe(error) +
                "; starting with an empty stack");
    }
    return std::nullopt;
}

std::vector<TapeRecord> Store::readJournal() {
    const int fd = ::open(location_.journal.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {};
    }
    // The last kKeptTapeLines records, in a ring.
    std::vector<TapeRecord> ring;
    std::size_t total = 0;
    std::size_t unreadable = 0;
    std::string line;
    bool overlong = false;
    const auto take = [&] {
        TapeRecord record;
        if (overlong || !decodeRecord(line, record)) {
            ++unreadable;
        } else {
            if (ring.size() < kKeptTapeLines)
                ring.push_back(std::move(record));
            else
                ring[total % kKeptTapeLines] = std::move(record);
            ++total;
        }
        line.clear();
        overlong = false;
    };
    // Read in 64 KiB chunks; a line split across chunks is gathered in line until its line end
    // arrives.
    std::string chunk(64 * 1024, '\0');
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        std::string_view data(chunk.data(), static_cast<std::size_t>(n));
        while (!data.empty()) {
            const std::size_t end = data.find('\n');
            const std::string_view piece = data.substr(0, end);
            if (!overlong) {
                // Once a line passes kMaxRecordBytes, the rest of it is dropped up to its line
                // end, and take counts it as one unreadable line.
                if (line.size() + piece.size() > kMaxRecordBytes)
                    overlong = true, line.clear();
                else
                    line.append(piece);
            }
            if (end == std::string_view::npos) break;
            take();
            data.remove_prefix(end + 1);
        }
    }
    ::close(fd);
    // A last line without its line end is the one a killed program was writing.
    if (!line.empty() || overlong) ++unreadable;
    std::vector<TapeRecord> tape;
    tape.reserve(ring.size());
    const std::size_t start = total > kKeptTapeLines ? total % kKeptTapeLines : 0;
    for (std::size_t k = 0; k < ring.size(); ++k)
        tape.push_back(std::move(ring[(start + k) % ring.size()]));
    if (unreadable > 0)
        report_("tallywick: " + std::to_string(unreadable) + " line" +
                (unreadable == 1 ? "" : "s") + " of the tape journal " + location_.journal +
                " could not be read and " + (unreadable == 1 ? "was" : "were") + " left out");
    // The journal is rewritten to just the kept, readable records when it held more or had bad
    // lines, so it does not grow without bound.
    if (keeping_ && (total > kKeptTapeLines || unreadable > 0)) {
        std::string kept;
        for (const TapeRecord& record : tape) kept += encodeRecord(record);
        writeWhole(location_.journal, kept);
    }
    return tape;
}

bool Store::openJournal(bool truncate) {
    // truncate empties the journal, as clear needs; O_APPEND keeps every write at the end.
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0);
    if (journalFd_ >= 0) ::close(journalFd_);
    journalFd_ = ::open(location_.journal.c_str(), flags, 0600);
    if (journalFd_ < 0) {
        stopKeeping("cannot write " + location_.journal + " (" + errorText() + ")");
        return false;
    }
    return true;
}

bool Store::writeWhole(const std::string& path, const std::string& text) {
    // Writing to path.tmp and renaming means the file at path is either the old one or the whole
    // new one, never half written.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool written = fd >= 0 && writeAll(fd, text);
    if (fd >= 0 && ::close(fd) != 0) written = false;
    if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
    // errno is captured before unlink can change it.
    const std::string why = errorText();
    if (fd >= 0) ::unlink(temporary.c_str());
    stopKeeping("cannot write " + path + " (" + why + ")");
    return false;
}

void Store::save(const Snapshot& snapshot) {
    if (!keeping_) return;
    std::string text = encodeSnapshot(snapshot);
    // An unchanged encoding costs no write.
    if (text == lastSaved_) return;
    if (text.size() > kMaxSnapshotBytes) {
        // Thousands of names: kept on, it would be refused at the next start.
        stopKeeping("the session has grown beyond 1 MiB");
        return;
    }
    // lastSaved_ changes only after a write succeeded, so a failed write is never taken for the
    // saved text.
    if (writeWhole(location_.snapshot, text)) lastSaved_ = std::move(text);
}

void Store::append(const TapeRecord& record) {
    // Without an open journal, as after a refused start, records are dropped silently.
    if (!keeping_ || journalFd_ < 0) return;
    if (!writeAll(journalFd_, encodeRecord(record)))
        stopKeeping("cannot write " + location_.journal + " (" + errorText() + ")");
}

void Store::clear() {
    if (!keeping_) return;
    if (::unlink(location_.snapshot.c_str()) != 0 && errno != ENOENT) {
        stopKeeping("cannot remove " + location_.snapshot + " (" + errorText() + ")");
        return;
    }
    // Forgetting the last text makes the next save write even an identical snapshot to the now
    // missing file.
    lastSaved_.clear();
    openJournal(true);
}

} // namespace session
