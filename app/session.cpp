// The controller's side of the kept session: the snapshot taken after each
// command, the tape journalled line by line, the restore at start-up and
// the recall of earlier command lines.
#include "app/session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/Tallywick.h"
#include "app/state.h"
#include "engine/evaluator.h"

using engine::np;
using engine::nstack;

namespace session {

namespace {
std::optional<Location> keptLocation;
} // namespace

void keepAt(std::optional<Location> location) {
    keptLocation = std::move(location);
}

void keepAtDefaultLocation() {
    if (auto location = defaultLocation())
        keepAt(std::move(location));
    else
        std::fputs("tallywick: neither XDG_STATE_HOME nor HOME names a folder; the session is not "
                   "kept\n",
                   stderr);
}

const std::optional<Location>& keptAt() {
    return keptLocation;
}

} // namespace session

namespace {

constexpr char kCommandEnd[] = "     \n"; // after a command line on the tape

// Binds name to a fresh storage holding value, as '>' does, without the
// "name" and "DUplicate!" lines: a restore is no assignment by the user.
void bindSilently(const std::string& name, double value) {
    auto* storage = new double(value);
    const int bucket = kernkit::hash_func(name.c_str());
    for (kernkit::HashNode* node = engine::varTable.head[bucket]; node; node = node->next) {
        if (kernkit::hash_cmp(node->key, name.c_str())) {
            node->data = storage;
            return;
        }
    }
    auto* key = new char[engine::kNameSize]();
    std::memcpy(key, name.data(), std::min<std::size_t>(name.size(), engine::kNameSize - 1));
    kernkit::hash_add(&engine::varTable, key, storage);
}

} // namespace

void Tallywick::rememberBuiltins() {
    builtinBindings.clear();
    for (const kernkit::HashNode* head : engine::varTable.head)
        for (const kernkit::HashNode* node = head; node; node = node->next)
            builtinBindings.emplace_back(node->key, node->data);
}

session::Snapshot Tallywick::sessionSnapshot() const {
    session::Snapshot snapshot;
    snapshot.mode = calc::mode;
    snapshot.stack.assign(nstack, nstack + (np + 1));
    // A '>' always binds new storage, so a name still on its built-in
    // storage was never assigned.
    for (const kernkit::HashNode* head : engine::varTable.head) {
        for (const kernkit::HashNode* node = head; node; node = node->next) {
            const bool builtin = std::any_of(builtinBindings.begin(), builtinBindings.end(),
                                             [&](const auto& b) { return b.second == node->data; });
            if (!builtin)
                snapshot.bindings.push_back({node->key, *static_cast<const double*>(node->data)});
        }
    }
    return snapshot;
}

void Tallywick::restoreSession() {
    rememberBuiltins();
    const auto& location = session::keptAt();
    if (!location) return;
    const bool restore = userDefaults->integerForKey("sessionRestoreOff") == 0;
    sessionStore = std::make_unique<session::Store>(*location);
    session::Store::Restored restored = sessionStore->open(restore);
    if (restored.snapshot) {
        const session::Snapshot& snapshot = *restored.snapshot;
        std::copy(snapshot.stack.begin(), snapshot.stack.end(), nstack);
        np = static_cast<int>(snapshot.stack.size()) - 1;
        for (const session::Binding& binding : snapshot.bindings)
            bindSilently(binding.name, binding.value);
        if (snapshot.mode != calc::mode) toggleMode();
    }
    if (!restored.tape.empty()) {
        std::string tape;
        for (session::TapeRecord& record : restored.tape) {
            tape += record.text;
            tape += record.command ? kCommandEnd : "\n";
            if (record.command) recall.add(std::move(record.text));
        }
        tapeField->replaceCharactersInRange(tapeField->length(), 0,
                                            platform::stringWithCString(tape.c_str()));
        tapeField->moveDown();
    }
    colorize();
    view();
}

void Tallywick::saveSession() {
    if (sessionStore) sessionStore->save(sessionSnapshot());
}

void Tallywick::keepTapeText(const char* text) {
    if (!sessionStore) return;
    tapePending += text;
    std::size_t start = 0;
    for (std::size_t end; (end = tapePending.find('\n', start)) != std::string::npos;
         start = end + 1)
        sessionStore->append({false, tapePending.substr(start, end - start)});
    tapePending.erase(0, start);
}

void Tallywick::appendCommand(const char* text) {
    const std::string line = std::string(text) + kCommandEnd;
    showOnTape(line.c_str());
    if (sessionStore) sessionStore->append({true, text});
    recall.add(text);
}

void Tallywick::recallLine(bool older) {
    const std::optional<std::string> line =
        older ? recall.older(platform::cString(stack2->stringValue())) : recall.newer();
    if (!line) return;
    stack2->setStringValue(platform::stringWithCString(line->c_str()));
    // The recalled line is there to be edited, not typed over.
    calc::overwrite = 0;
}

void Tallywick::clearSession(void*) {
    // Clearing the session starts afresh now, as a start with nothing kept
    // would: the stack, the bindings made by '>', the tape and the recalled
    // lines go; the input mode stays, as the keys the user is typing with.
    np = -1;
    calc::insert = 0;
    calc::buffer[0] = '\0';
    kernkit::hash_init(&engine::varTable);
    for (const auto& [key, data] : builtinBindings) kernkit::hash_add(&engine::varTable, key, data);
    tapeField->replaceCharactersInRange(0, tapeField->length(), "");
    tapePending.clear();
    recall.clear();
    if (sessionStore) sessionStore->clear();
    colorize();
    view();
    saveSession();
}
