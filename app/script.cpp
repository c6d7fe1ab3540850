/*
 * Runs the whole program without a desktop, driven by a line script. run binds the settings store,
 * starts Program, then feeds each line that is neither empty nor a '#' comment to a Runner.
 * Runner::execute splits a line at its first space into a command name and an optional argument,
 * finds the name in kCommands and calls that member through a member-function pointer. Input
 * commands drive the headless backend or the interface objects; report commands print to standard
 * output, while errors go to standard error after output is flushed. The first failing line, a
 * failed defaults write or the application terminating ends the run.
 */
#include "app/script.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/Application.h"
#include "engine/evaluator.h"
#include "engine/format.h"
#include "platform/headless/backend.h"

namespace script {

namespace {

namespace headless = platform::headless;

// A script stops with this text as its error line.
struct Failure {
    std::string message;
};
using Outcome = std::optional<Failure>;

// The argument of a command: everything after the single space that follows
// the command's name; nothing when the line is the name alone.
using Argument = std::optional<std::string_view>;

constexpr long kMaxTicks = 1000000; // a script's tick count stays well bounded

// True only when the whole text parses as a Number: "12" gives 12, but "", "12x", " 12", an
// out-of-range value, or "-1" for an unsigned Number all fail.
template <class Number> bool readWhole(std::string_view text, Number& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // ptr == end rejects trailing characters that from_chars would otherwise leave unread.
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// A value as the reports print it: every bit, and NaN the same on every
// machine.
std::string exact(double value) {
    char text[64];
    // Seventeen significant digits are enough to bring back any double exactly.
    engine::formatNumber(text, sizeof text, "%.17g", value);
    return text;
}

std::string shortNumber(double value) {
    char text[64];
    // %g keeps six significant digits, so 0.5 prints 0.5 and 10000000 prints 1e+07.
    std::snprintf(text, sizeof text, "%g", value + 0.0); // + 0.0: no "-0" offsets
    return text;
}

// The four components in red, green, blue, alpha order, comma separated, e.g. 1,0,0,1.
std::string colorText(const platform::Color& color) {
    return shortNumber(color.red) + ',' + shortNumber(color.green) + ',' + shortNumber(color.blue) +
           ',' + shortNumber(color.alpha);
}

// fwrite sends the bytes as they are, embedded zero bytes included, then one line end.
void print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// Standard error and standard output share a terminal or a file: whatever
// the program printed so far comes first.
void printError(const std::string& line) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

// Backend log messages go to standard error, with a line end added only when the message lacks
// one; standard output is flushed first so the two streams keep their order.
void echoLog(std::string_view message) {
    std::fflush(stdout);
    std::fwrite(message.data(), 1, message.size(), stderr);
    if (message.empty() || message.back() != '\n') std::fputc('\n', stderr);
    std::fflush(stderr);
}

class Runner {
  public:
    // ui_ dereferences backend.interfaceObjects() here, so the interface objects must exist by
    // then; run builds the Runner only after program.start().
    Runner(headless::Backend& backend, Program& program)
        : backend_(backend), program_(program), ui_(*backend.interfaceObjects()) {}

    // Carries out one line that is neither empty nor a comment.
    Outcome execute(std::string_view line);

  private:
    // One table row: the name is compared exactly with the text before the first space, and run is
    // the member that receives the argument.
    struct Command {
        std::string_view name;
        Outcome (Runner::*run)(Argument);
        bool bare = false; // takes no argument, not even a blank
    };
    static const Command kCommands[];

    // Input.

    Outcome type(Argument text) {
        if (!text) return Failure{"type needs a text"};
        backend_.typeText(*text);
        return {};
    }

    // Another program puts text on the clipboard; "\n" stands for a line end.
    Outcome copyText(Argument text) {
        if (!text) return Failure{"copy needs a text"};
        std::string utf8;
        for (std::size_t k = 0; k < text->size(); ++k) {
            // Only a backslash followed by n becomes a line end; any other backslash is kept, so
            // a\tb stays four characters and a\nb becomes a, line end, b.
            if ((*text)[k] == '\\' && k + 1 < text->size() && (*text)[k + 1] == 'n') {
                utf8 += '\n';
                ++k;
            } else {
                utf8 += (*text)[k];
            }
        }
        backend_.generalPasteboard().putText(utf8);
        return {};
    }

    Outcome key(Argument name) {
        // Names are tried first, exactly and case-sensitively; Pi and Sqrt press the Unicode pi
        // and square-root characters.
        static constexpr std::pair<std::string_view, char16_t> kNames[] = {
            {"Return", platform::key::returnKey},
            {"Enter", platform::key::enter},
            {"Delete", platform::key::deleteKey},
            {"Clear", platform::key::clear},
            {"Pi", u'\u03C0'},
            {"Sqrt", u'\u221A'},
            {"Backquote", u'`'},
            {"Up", platform::key::upArrow},
            {"Down", platform::key::downArrow},
        };
        if (!name) return Failure{"key needs a name or a character code"};
        for (const auto& [keyName, character] : kNames) {
            if (*name == keyName) {
                backend_.pressKey(character);
                return {};
            }
        }
        // Otherwise the name must be a whole decimal code that fits one UTF-16 unit: key 13
        // presses code 13, key 70000 fails.
        unsigned code = 0;
        if (!readWhole(*name, code) || code > 0xFFFF) {
            return Failure{"unknown key '" + std::string(*name) +
                           "' (Return, Enter, Delete, Clear, Pi, Sqrt, Backquote, Up, Down or a "
                           "code up to 65535)"};
        }
        backend_.pressKey(static_cast<char16_t>(code));
        return {};
    }

    Outcome command(Argument character, bool repeat) {
        // codePointCount rejects an empty argument and one of two or more characters, so "cmd ab"
        // fails.
        if (!character || platform::codePointCount(*character) != 1) {
            return Failure{"cmd needs exactly one character"};
        }
        // The character is pressed with the command modifier; repeat is passed to pressKey
        // unchanged, true only for cmd-repeat.
        backend_.pressKey(platform::utf16FromUtf8(*character), platform::modifier::command, repeat);
        return {};
    }
    Outcome cmd(Argument character) { return command(character, false); }
    Outcome cmdRepeat(Argument character) { return command(character, true); }

    Outcome tick(Argument count) {
        // No argument means one tick and tick 0 does nothing; any count must be a whole decimal
        // from 0 to kMaxTicks.
        long n = 1;
        if (count && (!readWhole(*count, n) || n < 0 || n > kMaxTicks)) {
            return Failure{"tick takes a count from 0 to " + std::to_string(kMaxTicks)};
        }
        for (long k = 0; k < n; ++k) backend_.tick();
        return {};
    }

    Outcome hotkey(Argument) {
        // An unregistered combination does not reach the program.
        backend_.pressHotKey();
        return {};
    }
    Outcome click(Argument) {
        backend_.clickMouse();
        return {};
    }
    Outcome activate(Argument) {
        backend_.activate();
        return {};
    }
    Outcome deactivate(Argument) {
        backend_.deactivate();
        return {};
    }

    Outcome select(Argument argument) {
        // The argument is "OUTLET ENTRY"; an outlet matching none of the four names leaves list
        // null and fails.
        const auto [outlet, entry] = split(argument);
        headless::PopUpButton* list = nullptr;
        if (outlet == "unitPopUp") list = ui_.unitPopUp;
        if (outlet == "unitFrom") list = ui_.unitFrom;
        if (outlet == "unitTo") list = ui_.unitTo;
        if (outlet == "hotKeyPopUp") list = ui_.hotKeyPopUp;
        if (!list || !entry) {
            return Failure{"select needs unitPopUp, unitFrom, unitTo or hotKeyPopUp and an entry"};
        }
        // An index outside the list is taken as the desktop takes it: no
        // selection.
        int index = 0;
        // A whole number is used as an index even when some item has that number as its title, so
        // "select unitTo 3" picks index 3.
        if (!readWhole(*entry, index)) {
            index = list->indexOfItemWithTitle(std::string(*entry));
            if (index < 0) {
                return Failure{std::string(outlet) + " has no entry '" + std::string(*entry) + "'"};
            }
        }
        list->selectItemAtIndex(index);
        return {};
    }

    Outcome toggle(Argument box) {
        // toggleCheckBox answers false for a box name it does not know.
        if (!box || !backend_.toggleCheckBox(*box)) {
            return Failure{"toggle needs restoreSessionBox, trayIconBox or loginStartBox"};
        }
        return {};
    }

    Outcome set(Argument argument) {
        const auto [field, value] = split(argument);
        headless::TextField* target = nullptr;
        if (field == "xMin") target = ui_.xMin;
        if (field == "xMax") target = ui_.xMax;
        if (field == "yMin") target = ui_.yMin;
        if (field == "yMax") target = ui_.yMax;
        if (!target || !value) return Failure{"set needs xMin, xMax, yMin or yMax and a value"};
        // The value goes in as text, unparsed, as if typed into the field; checking it is left to
        // whoever reads the field.
        target->setStringValue(std::string(*value));
        return {};
    }

    Outcome action(Argument name) {
        using platform::Action;
        static constexpr Action kAllowed[] = {
            Action::convert,         Action::changeUnitType,
            Action::setHotKey,       Action::setRestoreSession,
            Action::clearSession,    Action::setTrayIcon,
            Action::setStartAtLogin, Action::moveLeft,
            Action::moveRight,       Action::toggleBoundsWindow,
            Action::alteredBounds,
        };
        // Without an argument, or with a name actionNamed cannot resolve, found stays empty and
        // matches no allowed action.
        const std::optional<Action> found =
            name ? platform::actionNamed(*name) : std::optional<Action>();
        for (Action allowed : kAllowed) {
            if (found == allowed) {
                // The controller is passed as the action's sender.
                program_.controller.performAction(allowed, &program_.controller);
                return {};
            }
        }
        return Failure{"action needs convert:, changeUnitType:, setHotKey:, "
                       "setRestoreSession:, clearSession:, setTrayIcon:, setStartAtLogin:, "
                       "moveLeft:, moveRight:, toggleBoundsWindow: or alteredBounds:"};
    }

    // The user chooses the status item's menu entry of that title.
    Outcome menu(Argument title) {
        if (!title || !backend_.chooseMenuItem(std::string(*title)))
            return Failure{"menu needs the title of an entry of the menu"};
        return {};
    }

    // Reports.

    // The text of a read-only window between two marker lines.
    static void printText(const char* name, const std::string& text) {
        print(std::string("--- ") + name);
        std::fwrite(text.data(), 1, text.size(), stdout);
        // A text lacking a final newline gets one before the marker, and the marker says so,
        // keeping the report unambiguous.
        print(text.empty() || text.back() == '\n' ? "--- end" : "\n--- end, no final newline");
    }

    Outcome keys(Argument) {
        printText("keys", ui_.shortcutsField->string());
        return {};
    }

    Outcome about(Argument) {
        printText("about", ui_.aboutField->string());
        return {};
    }

    Outcome show(Argument) {
        // Two lines: each stack field's quoted text and color, and for stack2 also its frame's x.
        print("stack1 " + headless::quoted(ui_.stack1->stringValue()) + ' ' +
              colorText(ui_.stack1->textColor()));
        print("stack2 " + headless::quoted(ui_.stack2->stringValue()) + ' ' +
              colorText(ui_.stack2->textColor()) + " x=" + shortNumber(ui_.stack2->frame().x));
        return {};
    }

    Outcome stack(Argument) {
        print("np=" + std::to_string(engine::np));
        // np is the index of the top entry, so this prints nstack[0] through nstack[np], bottom
        // first, one exact value per line.
        for (int k = 0; k <= engine::np; ++k) print(exact(engine::nstack[k]));
        return {};
    }

    Outcome tape(Argument) {
        const std::string text = ui_.tapeField->string();
        print("--- tape");
        std::fwrite(text.data(), 1, text.size(), stdout);
        // Same framing as printText, under the name tape.
        print(text.empty() || text.back() == '\n' ? "--- end" : "\n--- end, no final newline");
        return {};
    }

    Outcome clipboard(Argument) {
        const std::optional<std::string> bytes =
            backend_.generalPasteboard().dataForType(platform::kStringPboardType);
        // The clipboard holds the program's own bytes; show them as text.
        print(bytes ? "clipboard " + headless::quoted(platform::stringWithMacRoman(*bytes))
                    : "clipboard none");
        return {};
    }

    Outcome defaults(Argument) {
        // The serialized store is printed as it comes, with no line end added.
        std::fputs(
            headless::UserDefaults::serialize(backend_.standardUserDefaults().values()).c_str(),
            stdout);
        return {};
    }

    Outcome status(Argument) {
        std::string windows;
        // Window titles are gathered once, comma joined, and repeated on each status item's line;
        // with no status items nothing is printed.
        for (const platform::Window* window : backend_.application().windows()) {
            if (!windows.empty()) windows += ',';
            windows += window->title();
        }
        if (windows.empty()) windows = "none";
        for (const headless::StatusItem* item : backend_.systemStatusBar().items()) {
            const platform::View* view = item->view();
            // The item's view is compared by identity with the controller's two views; any other
            // view reports as other.
            const char* viewName = view == nullptr                         ? "none"
                                   : view == program_.controller.calcView  ? "calcView"
                                   : view == program_.controller.smallView ? "smallView"
                                                                           : "other";
            print("status length=" + shortNumber(item->length()) + " view=" + viewName +
                  " priority=" + std::to_string(item->priority()) + " windows=" + windows);
        }
        return {};
    }

    Outcome graph(Argument) {
        const graphing::GraphData data = program_.controller.graphData();
        // Reports three samples, at indexes 0, 60 and kSteps, and the number of strokes in the
        // canvas's last drawing.
        print("graph steps=" + std::to_string(data.steps) + " xMin=" + exact(data.xMin) +
              " xMax=" + exact(data.xMax) + " yMin=" + exact(data.yMin) +
              " yMax=" + exact(data.yMax) + " samples=" + exact(data.samples[0]) + ',' +
              exact(data.samples[60]) + ',' + exact(data.samples[graphing::kSteps]) +
              " strokes=" + std::to_string(backend_.canvas().lastDrawing().size()));
        return {};
    }

    Outcome beeps(Argument) {
        print("beeps " + std::to_string(backend_.beepCount()));
        return {};
    }

    // "NAME REST": the name, and the rest after the single space.
    static std::pair<std::string_view, Argument> split(Argument argument) {
        // Only the first space splits: "unitTo 3" gives unitTo and 3, "unitTo" alone gives no
        // rest, and "a  b" gives a and " b".
        if (!argument) return {{}, {}};
        const std::size_t space = argument->find(' ');
        if (space == std::string_view::npos) return {*argument, {}};
        return {argument->substr(0, space), argument->substr(space + 1)};
    }

    headless::Backend& backend_;
    Program& program_;
    headless::InterfaceObjects& ui_;
};

// execute searches these rows in order; rows marked true refuse any argument.
const Runner::Command Runner::kCommands[] = {
    {"type", &Runner::type},
    {"copy", &Runner::copyText},
    {"key", &Runner::key},
    {"cmd", &Runner::cmd},
    {"cmd-repeat", &Runner::cmdRepeat},
    {"tick", &Runner::tick},
    {"hotkey", &Runner::hotkey, true},
    {"click", &Runner::click, true},
    {"activate", &Runner::activate, true},
    {"deactivate", &Runner::deactivate, true},
    {"select", &Runner::select},
    {"toggle", &Runner::toggle},
    {"set", &Runner::set},
    {"action", &Runner::action},
    {"menu", &Runner::menu},
    {"keys", &Runner::keys, true},
    {"about", &Runner::about, true},
    {"show", &Runner::show, true},
    {"stack", &Runner::stack, true},
    {"tape", &Runner::tape, true},
    {"clipboard", &Runner::clipboard, true},
    {"defaults", &Runner::defaults, true},
    {"status", &Runner::status, true},
    {"graph", &Runner::graph, true},
    {"beeps", &Runner::beeps, true},
};

Outcome Runner::execute(std::string_view line) {
    // "type 1 + 2" runs type with "1 + 2"; "show " has an empty but present argument, which a bare
    // command refuses.
    const std::size_t space = line.find(' ');
    const std::string_view name = line.substr(0, space);
    const Argument argument =
        space == std::string_view::npos ? Argument() : Argument(line.substr(space + 1));
    for (const Command& command : kCommands) {
        if (command.name != name) continue;
        if (command.bare && argument) return Failure{std::string(name) + " takes no argument"};
        return (this->*command.run)(argument);
    }
    return Failure{"unknown command '" + std::string(name) + "'"};
}

} // namespace

int run(std::istream& input, const std::string& defaultsPath) {
    headless::Backend backend;
    // backend and scope are declared before program, so program is destroyed first while both
    // still exist.
    platform::BackendScope scope(backend);
    backend.setLogEcho(echoLog);
    headless::UserDefaults& store = backend.standardUserDefaults();
    // An empty path leaves the store unbound, so settings start empty and nothing is written to a
    // file.
    if (!defaultsPath.empty() && !store.bindToFile(defaultsPath)) {
        printError("tallywick: cannot read the defaults file '" + defaultsPath + "'");
        return 2;
    }
    Program program;
    program.start();
    Runner runner(backend, program);

    std::string line;
    // A failed write stops the run at once, start-up's writes included.
    for (long number = 1;
         !backend.application().isTerminated() && !store.writeFailed() && std::getline(input, line);
         ++number) {
        // A trailing carriage return is dropped so that scripts with CRLF line ends parse the
        // same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Skipped lines still advance number, so an error names the line as it is in the file.
        if (!line.empty() && line.front() != '#') {
            if (const Outcome failure = runner.execute(line)) {
                printError("tallywick: script line " + std::to_string(number) + ": " +
                           failure->message);
                return 2;
            }
        }
    }
    // bad() marks a read error; plain end of input only sets eof and fail and counts as success.
    if (input.bad()) {
        printError("tallywick: reading the script failed");
        return 2;
    }
    // Exit code 1 separates a write fault from script and read faults, which give 2.
    if (store.writeFailed()) {
        printError("tallywick: cannot write the defaults file '" + defaultsPath + "'");
        return 1;
    }
    // Flushing here surfaces a buffered write error before the run reports success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("tallywick: cannot write standard output\n", stderr);
        return 1;
    }
    return 0;
}

int runFile(const std::string& path, const std::string& defaultsPath) {
    // "-" reads the script from standard input.
    if (path == "-") return run(std::cin, defaultsPath);
    std::error_code error;
    // Binary mode hands line ends through untouched, which is why run strips the carriage return
    // itself.
    std::ifstream file(path, std::ios::binary);
    // A folder opens like a file here and only fails once read.
    if (!file || std::filesystem::is_directory(path, error)) {
        printError("tallywick: cannot read the script '" + path + "'");
        return 2;
    }
    return run(file, defaultsPath);
}

} // namespace script
