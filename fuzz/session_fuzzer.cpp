// Feeds arbitrary bytes to the kept session's readers: as a snapshot and as
// journal lines in memory, and as the files of a store opened on disk. What
// is read must be within the program's limits and read back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "app/session_store.h"

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void checkSnapshot(const session::Snapshot& snapshot) {
    check(snapshot.mode == 0 || snapshot.mode == 1, "mode 0 or 1");
    check(snapshot.stack.size() <= session::kMaxStackValues, "at most 1024 values");
    for (const session::Binding& binding : snapshot.bindings) {
        check(binding.name.size() <= session::kMaxNameBytes, "names of at most 127 bytes");
        check(binding.name.find('\0') == std::string::npos, "names without NUL");
    }
    session::Snapshot again;
    check(session::decodeSnapshot(session::encodeSnapshot(snapshot), again) ==
              session::ReadError::none,
          "a read snapshot writes readably");
    check(session::sameBits(snapshot, again), "and reads back bit for bit");
}

void writeFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) std::abort();
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
}

// A folder of its own, removed at exit. The name lives in a plain array:
// no destructor runs before the removal does.
char madeFolder[] = "/tmp/tallywick-session-fuzz-XXXXXX";

std::string folder() {
    static const bool made = [] {
        if (!::mkdtemp(madeFolder)) std::abort();
        std::atexit([] { std::filesystem::remove_all(madeFolder); });
        return true;
    }();
    (void)made;
    return madeFolder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    session::Snapshot snapshot;
    if (session::decodeSnapshot(bytes, snapshot) == session::ReadError::none)
        checkSnapshot(snapshot);

    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        const std::string_view line = bytes.substr(start, end - start);
        session::TapeRecord record;
        if (session::decodeRecord(line, record))
            check(session::encodeRecord(record) == std::string(line) + "\n",
                  "a read journal line writes back the same");
        start = end + 1;
    }

    // On disk: the bytes up to the first 0xFF as the snapshot, the rest as
    // the journal.
    const std::size_t split = std::min(bytes.find('\xff'), bytes.size());
    const session::Location location = session::locationOf(folder() + "/session");
    writeFile(location.snapshot, bytes.substr(0, split));
    writeFile(location.journal, bytes.substr(std::min(split + 1, bytes.size())));
    ::unlink((location.snapshot + ".bad").c_str());
    session::Store store(location, [](const std::string&) {});
    const session::Store::Restored restored = store.open(true);
    check(store.keeping(), "a store in a writable folder keeps the session");
    if (restored.snapshot) checkSnapshot(*restored.snapshot);
    check(restored.tape.size() <= session::kKeptTapeLines, "at most 10,000 tape lines");
    return 0;
}
