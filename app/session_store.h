// The session kept across restarts: a snapshot of the stack, the bindings
// made by '>' and the input mode, rewritten whole (temporary file, then a
// rename) after each command; and the tape as an append-only journal, one
// write per line, so that a command costs the same however long the tape is
// and a killed program loses at most the line being written.
//
// Snapshot (text, at most 1 MiB):
//   tallywick-session 1
//   mode M                     0 algebraic, 1 RPN
//   stack N                    then N lines, bottom first: 16 hex digits, the value's bits
//   bindings N                 then N lines: 16 hex digits, a blank, the name's bytes in hex
//   sum XXXXXXXX               FNV-1a of every byte before this line
// Journal: one record a line; 'C' and the command text, or 'T' and a tape
// line without its line end; '\' and the line end escaped as "\\" and "\n".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace session {

constexpr int kFormatVersion = 1;
constexpr std::size_t kMaxSnapshotBytes = 1024 * 1024;
constexpr std::size_t kMaxStackValues = 1024;
constexpr std::size_t kMaxNameBytes = 127;
// The tape is cut to this many lines at start-up.
constexpr std::size_t kKeptTapeLines = 10000;
// A journal line longer than this is no line the program wrote.
constexpr std::size_t kMaxRecordBytes = 64 * 1024;

struct Binding {
    std::string name;
    double value = 0;
    bool operator==(const Binding&) const = default;
};

struct Snapshot {
    std::int32_t mode = 0;
    std::vector<double> stack; // bottom first
    std::vector<Binding> bindings;
};

// Values compare by their bits: NaN payloads and -0 count.
bool sameBits(const Snapshot& a, const Snapshot& b);

std::string encodeSnapshot(const Snapshot& snapshot);

enum class ReadError { none, corrupt, newer, tooLarge };
// Reads text strictly: anything but a whole snapshot of a known version fails.
ReadError decodeSnapshot(std::string_view text, Snapshot& snapshot);
const char* describe(ReadError error);

struct TapeRecord {
    bool command = false; // a command line, recalled by Up and Down
    std::string text;     // without the line end
    bool operator==(const TapeRecord&) const = default;
};

// One journal line, its line end included.
std::string encodeRecord(const TapeRecord& record);
// line without its line end; false for anything encodeRecord cannot give.
bool decodeRecord(std::string_view line, TapeRecord& record);

// Where a session lives: the snapshot, the journal beside it, the lock.
struct Location {
    std::string snapshot;
    std::string journal;
    std::string lock;
    std::string folder; // made when missing; "" makes none
};
// $XDG_STATE_HOME/Tallywick/session (~/.local/state/Tallywick/session), with
// its journal and lock beside it; nothing when neither variable gives an
// absolute folder.
std::optional<Location> defaultLocation();
// FILE, FILE.tape and FILE.lock: script mode's --session FILE.
Location locationOf(const std::string& snapshotFile);

// The files of one session, held while the program runs.
class Store {
  public:
    using Report = std::function<void(const std::string&)>;
    // Each failure is one line through report (standard error by default).
    explicit Store(Location location, Report report = {});
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Takes the lock and reads what is stored. A snapshot that cannot be read
    // is renamed to ….bad; the journal gives its last kKeptTapeLines lines
    // and is cut to them. With restore false nothing is read and the stored
    // session is emptied, to be kept anew.
    struct Restored {
        std::optional<Snapshot> snapshot;
        std::vector<TapeRecord> tape;
    };
    Restored open(bool restore);

    // False when this program does not write the session: another one holds
    // it, or its files cannot be written.
    bool keeping() const { return keeping_; }

    // Rewrites the snapshot when it differs from the last one written.
    void save(const Snapshot& snapshot);
    // One write of one journal line.
    void append(const TapeRecord& record);
    // Empties the snapshot and the journal.
    void clear();

  private:
    void stopKeeping(const std::string& why);
    bool writeWhole(const std::string& path, const std::string& text);
    std::optional<Snapshot> readSnapshot();
    std::vector<TapeRecord> readJournal();
    bool openJournal(bool truncate);

    Location location_;
    Report report_;
    int lockFd_ = -1;
    int journalFd_ = -1;
    bool keeping_ = false;
    std::string lastSaved_;
};

} // namespace session
