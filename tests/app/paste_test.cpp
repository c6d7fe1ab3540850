// Pasting (Ctrl+v, Shift+Insert) and copying from the tape (Ctrl+c in the
// Tape window) on the started program. The clipboard's text comes from
// another program, as the desktop hands it over; keys go in as events.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/Application.h"
#include "app/state.h"
#include "engine/evaluator.h"
#include "platform/headless/backend.h"
#include "platform/text.h"
#include "program_fixture.h"

namespace {

namespace headless = platform::headless;
namespace keys = platform::key;
constexpr std::uint32_t kCommand = platform::modifier::command;
constexpr std::uint32_t kShift = platform::modifier::shift;
constexpr std::size_t kLineCapacity = 1023;

// Each press and each typed text runs with standard output captured, and the output is appended to
// printed, so a test can check after all its presses that nothing such as "Unknown Cmd Sequence"
// was printed.
class Paste : public StartedProgramTest {
  protected:
    // Another program puts text on the clipboard.
    void clip(std::string_view text) { backend.generalPasteboard().putText(text); }
    // The arguments go straight to backend.pressKey; repeat is the held-key flag that
    // CtrlVIsAPasteNotAnUnknownShortcut uses to send a held Ctrl+v.
    void press(char16_t character, std::uint32_t modifiers = 0, bool repeat = false,
               platform::Window* window = nullptr) {
        testing::internal::CaptureStdout();
        backend.pressKey(character, modifiers, repeat, window);
        printed += testing::internal::GetCapturedStdout();
    }
    void type(std::string_view text) {
        testing::internal::CaptureStdout();
        backend.typeText(text);
        printed += testing::internal::GetCapturedStdout();
    }
    // Only Ctrl+v goes through here; the Shift+Insert cases press their keys directly.
    void pasteKey() { press(u'v', kCommand); }
    // The backquote key switches between the modes, and the check makes sure the switch took
    // before any RPN case runs, mode 1 being RPN as these tests read calc::mode.
    void toRpn() {
        press(u'`');
        ASSERT_EQ(calc::mode, 1);
    }
    // An empty command line, at its first character or not.
    void freshLine(std::uint8_t overwrite) {
        // Clear empties the line, then overwrite is set by hand: with 1 the next typed character
        // replaces the line, as the case "the first character empties the line" shows, and with 0
        // it is appended.
        press(keys::clear);
        calc::overwrite = overwrite;
    }

    // stack2 is the command line being typed and stack1 the main display that shows results.
    std::string line() const { return ui->stack2->stringValue(); }
    std::string mainLine() const { return ui->stack1->stringValue(); }
    // These are the raw bytes stored under the string type, so the copy tests compare them as Mac
    // OS Roman bytes such as "\x8E" rather than as UTF-8.
    std::optional<std::string> clipboardBytes() {
        return backend.generalPasteboard().dataForType(platform::kStringPboardType);
    }
    // Everything a paste may change, and what it never should: the lines,
    // the entry, the stack, the tape, the mode, the error display, the beeps.
    std::string state() const {
        // One string holds everything a paste could touch, so a single comparison of before and
        // after catches any change and the failure message shows which part moved.
        std::string text = "line \"" + line() + "\" main \"" + mainLine() + "\" entry \"" +
                           calc::buffer + "\" insert " + std::to_string(calc::insert) +
                           " overwrite " + std::to_string(calc::overwrite) + " mode " +
                           std::to_string(calc::mode) + " timer " + std::to_string(calc::timer) +
                           " beeps " + std::to_string(backend.beepCount()) + " stack";
        // The stack runs from 0 to np, so an empty stack (np == -1) adds no values.
        for (int k = 0; k <= engine::np; ++k) text += ' ' + std::to_string(engine::nstack[k]);
        return text + " tape \"" + ui->tapeField->string() + '"';
    }

    // It is never cleared between the cases of a test, so a check on it covers every press the
    // test made.
    std::string printed; // standard output of the presses
};

// --- Algebraic mode --------------------------------------------------------------

struct LineCase {
    const char* what;
    std::string clipboard;
    std::uint8_t overwrite; // before the paste, on a line holding "7*"
    std::string line;       // the command line afterwards
};

TEST_F(Paste, AlgebraicPasteTypesTheFirstLineKeyByKey) {
    const LineCase cases[] = {
        {"an expression", "2*(3+4)", 0, "7*2*(3+4)"},
        {"the first character empties the line", "2*(3+4)", 1, "2*(3+4)"},
        {"pi and the root as their keys type them", "\u03C0+\u221A4", 0, "7*pi+sqrt4"},
        {"up to the first line end", "1+2\n3+4", 0, "7*1+2"},
        {"a carriage return ends it too", "1+2\r\n3", 0, "7*1+2"},
        {"and the Unicode line separators", "5\u20286", 0, "7*5"},
        {"a paragraph separator", "5\u20296", 0, "7*5"},
        {"the next-line control", "5\u00856", 0, "7*5"},
        {"characters outside Mac OS Roman left out", "1\u4E2D\U0001F600\u2603+2", 0, "7*1+2"},
        {"Mac OS Roman beyond ASCII kept", "\u00E9\u20AC", 0, "7*\u00E9\u20AC"},
        {"control characters left out", "1\t\x7f+2\x03\x1b", 0, "7*1+2"},
        {"NUL left out", std::string{'1', '\0', '+', '\0', '2'}, 0, "7*1+2"},
        {"malformed UTF-8 left out", "1\xff+\xc3(2\xe2\x82)\xc3", 0, "7*1+(2)"},
        {"the backquote is text, no mode switch", "`1", 0, "7*`1"},
        {"Clear's and Delete's codes do not act", "1\uF739\uF728", 0, "7*1"},
        {"leading blanks are typed", "  1", 0, "7*  1"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        freshLine(0);
        type("7*");
        // Overwrite is set after "7*" is typed, so it only affects the paste. With 1 the paste's
        // first character replaces "7*".
        calc::overwrite = c.overwrite;
        const std::string mainBefore = mainLine();
        const std::string tapeBefore = ui->tapeField->string();
        const int npBefore = engine::np;
        clip(c.clipboard);
        pasteKey();
        EXPECT_EQ(line(), c.line);
        EXPECT_EQ(calc::overwrite, 0);
        // Nothing evaluated.
        EXPECT_EQ(mainLine(), mainBefore);
        EXPECT_EQ(ui->tapeField->string(), tapeBefore);
        EXPECT_EQ(engine::np, npBefore);
        EXPECT_EQ(calc::mode, 0);
    }
    // Across all the cases, Ctrl+v never fell through to the unknown-command path.
    EXPECT_EQ(printed.find("Unknown Cmd Sequence"), std::string::npos);
}

// The pasted line end only ends what is typed. The tape stays empty until the user's own Return
// evaluates the line, which puts the expression line and its result in exponent form on the tape.
TEST_F(Paste, APastedLineIsEvaluatedOnlyByTheUsersReturn) {
    clip("2*(3+4)\n");
    pasteKey();
    EXPECT_EQ(ui->tapeField->string(), "");
    press(keys::returnKey);
    EXPECT_EQ(mainLine(), "14");
    EXPECT_EQ(ui->tapeField->string(), "2*(3+4)     \n1.400000000e+01\n");
}

// Each clipboard types no character at all. It is empty, holds only line ends or left-out
// characters, holds Clear's code, or starts with a line end before "2+3", since only the first
// line is taken. The whole state must match, so overwrite 1 also stays 1 and no beep sounds.
TEST_F(Paste, ClipboardsThatTypeNothingChangeNothing) {
    const std::string clipboards[] = {
        "",
        "\n",
        "\r\n",
        "\u2028",
        std::string(1, '\0'),
        std::string(4096, '\0'),
        "\x01\x02\x7f\x1b",
        "\xff\xfe\xc3",
        "\u4E2D\u6587",
        "\uF739", // Clear's code
        "\n2+3",
    };
    // Both overwrite values are tried, so a paste that types nothing must not empty the line
    // either.
    for (std::uint8_t overwrite : {0, 1}) {
        for (const std::string& clipboard : clipboards) {
            SCOPED_TRACE(testing::Message()
                         << headless::quoted(clipboard) << " overwrite " << int(overwrite));
            freshLine(0);
            type("1+");
            calc::overwrite = overwrite;
            const std::string before = state();
            clip(clipboard);
            pasteKey();
            EXPECT_EQ(state(), before);
        }
    }
}

// The paste counts the bytes already on the line and adds only as much as fits in 1023. For
// example, 1000 typed '1's leave room for 23 of the 3000 '2's, while overwrite 1 empties the line
// first so all 1023 fit. A key's text goes in whole or not at all: with 1020 typed, sqrt's four
// bytes would make 1024, so nothing is added; with 1019 they make exactly 1023.
TEST_F(Paste, ThePasteKeepsTheLineWithin1023Bytes) {
    struct Case {
        const char* what;
        std::size_t typed; // '1's on the line before
        std::uint8_t overwrite;
        std::string clipboard;
        std::string added; // what the paste added
    };
    const std::string many(3000, '2');
    const std::string accents = [] {
        std::string text;
        // 1500 of them cost 1500 line bytes, so 1023 fit, and the expected text takes 2 * 1023
        // bytes of the UTF-8 string.
        for (int k = 0; k < 1500; ++k) text += "\u00E9"; // two bytes in UTF-8, one here
        return text;
    }();
    const Case cases[] = {
        {"a long clipboard is cut", 0, 0, many, std::string(1023, '2')},
        {"after what is on the line", 1000, 0, many, std::string(23, '2')},
        {"a line emptied first has room for all", 1000, 1, many, std::string(1023, '2')},
        // \u takes exactly four digits: "\u03C03" is pi, then 3.
        {"pi fits in two bytes", 1021, 0, "\u03C03", "pi"},
        {"sqrt takes four: not half of it", 1020, 0, "\u221A3", ""},
        {"sqrt in the last four", 1019, 0, "\u221A3", "sqrt"},
        {"a full line takes nothing", 1023, 0, "3", ""},
        {"nor a line typed longer", 1100, 0, "3", ""},
        {"Mac OS Roman bytes are counted", 0, 0, accents, accents.substr(0, 2 * 1023)},
        {"left-out characters cost nothing", 1022, 0, "\x01\u4E2D3", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshLine(0);
        // The '1's are set straight into the field rather than typed, so a line longer than the
        // capacity (1100) can be set up.
        controller.stack2->setStringValue(std::string(c.typed, '1'));
        calc::overwrite = c.overwrite;
        clip(c.clipboard);
        pasteKey();
        // With overwrite 1 the earlier '1's are gone, and only the paste's text remains.
        const std::string kept = c.overwrite ? "" : std::string(c.typed, '1');
        EXPECT_EQ(line(), kept + c.added);
        // The byte bound is checked only for lines that started within it; a line set up at 1100
        // is only checked to gain nothing.
        if (c.typed <= kLineCapacity) {
            EXPECT_LE(platform::cString(line()).size(), kLineCapacity);
        }
    }
}

TEST_F(Paste, MegabytesOnTheClipboardStayBounded) {
    struct Case {
        const char* what;
        std::string clipboard;
        std::string line;
    };
    // 2u << 20 is 2,097,152 bytes, far past the reach.
    const std::size_t megabytes = 2u << 20;
    const std::size_t lookahead = 64 * 1024; // bytes of the clipboard a paste reads
    // Characters the paste leaves out: three bytes each.
    auto leftOut = [](std::size_t bytes) {
        // The text holds only whole three-byte characters, so leftOut(n) is n rounded down to a
        // multiple of 3; for example, leftOut(65534) holds 65532 bytes.
        std::string text;
        while (text.size() + 3 <= bytes) text += "\u4E2D";
        return text;
    };
    // The reach is bytes 0 to 65535. leftOut(65534) plus "5" puts the 5 at byte 65532, inside the
    // reach. leftOut(65536) is 65535 bytes, so '\x01' is the last byte read and the 5 at 65536 is
    // never seen. leftOut(65535) is exactly 65535 bytes, so the é's first byte is the last one in
    // reach.
    const Case cases[] = {
        {"one long line", std::string(megabytes, '9'), std::string(kLineCapacity, '9')},
        {"lines",
         [&] {
             std::string text;
             while (text.size() < megabytes) text += "1+2\n";
             return text;
         }(),
         "1+2"},
        {"left-out characters, then a digit in reach", leftOut(lookahead - 2) + "5", "5"},
        {"left-out characters, a digit out of reach", leftOut(lookahead) + '\x01' + "5", ""},
        {"megabytes left out", leftOut(megabytes) + "5", ""},
        {"NUL bytes", std::string(megabytes, '\0') + "6", ""},
        {"malformed UTF-8", std::string(megabytes, '\xff') + "7", ""},
        // The last byte in reach starts an é.
        {"a character cut in two at the end of the reach", leftOut(lookahead - 1) + "\u00E9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshLine(0);
        clip(c.clipboard);
        backend.journal().clear(); // the clipboard's journal line is as long as the text
        const auto start = std::chrono::steady_clock::now();
        pasteKey();
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(line(), c.line);
        // Bounded whatever the clipboard's size: well under a second even
        // unoptimised under sanitizers.
        EXPECT_LT(took, std::chrono::seconds(2));
        // Nothing is evaluated in any case, the "lines" case included, whose many line ends all
        // come after the first line.
        EXPECT_EQ(engine::np, -1);
        EXPECT_EQ(ui->tapeField->string(), "");
    }
}

// --- RPN mode --------------------------------------------------------------------

struct EntryCase {
    const char* what;
    const char* typed; // RPN keys before the paste
    std::string clipboard;
    const char* entry; // the entry afterwards ("" with insert 0: none)
    // 1 while an entry is being typed, 0 when there is none.
    std::uint8_t insert;
};

// Only the leading number is taken: blanks are skipped, then digits and at most one point are
// read, and anything else ends it. A leading sign, a word, pi or a digit from another script types
// nothing, and insert stays 0. A leading zero is dropped as its key drops it, so "0.5" gives ".5".
// An entry that is already being typed keeps its point, so "1." followed by "5.5" gives "1.5".
TEST_F(Paste, RpnPasteTypesOnlyTheLeadingNumberIntoTheEntry) {
    toRpn();
    const EntryCase cases[] = {
        {"a number", "", "42.5", "42.5", 1},
        {"leading blanks skipped", "", " \t 42", "42", 1},
        {"an exponent ends it", "", "1.5e3", "1.5", 1},
        {"a sign ends it", "", "12-3", "12", 1},
        {"a leading sign: nothing", "", "-5", "", 0},
        {"a second point ends it", "", "3.14.15", "3.14", 1},
        {"a line end ends it", "", "12\n34", "12", 1},
        {"a leading zero as the key types it", "", "0.5", ".5", 1},
        {"a word: nothing", "", "abc", "", 0},
        {"pi: nothing", "", "\u03C0", "", 0},
        {"a blank inside ends it", "", "1 2", "1", 1},
        {"an entry being typed goes on", "12", "34", "1234", 1},
        {"its point counts as the one point", "1.", "5.5", "1.5", 1},
        {"an entered number is replaced", "7\r", "8", "8", 1},
        {"only blanks: nothing", "", "   ", "", 0},
        {"a digit in another script: nothing", "", "\u0663", "", 0},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty stack and no entry, by way of the keys.
        while (engine::np >= 0 || calc::insert == 1) press(keys::clear);
        while (calc::timer > 0) backend.tick();
        // After the stack is emptied and the timer run down, no entry and overwrite 1 are set by
        // hand so that every case starts alike.
        calc::insert = 0;
        calc::overwrite = 1;
        type(c.typed);
        const int npBefore = engine::np;
        const std::string tapeBefore = ui->tapeField->string();
        clip(c.clipboard);
        pasteKey();
        EXPECT_EQ(calc::insert, c.insert);
        if (c.insert == 1) {
            EXPECT_STREQ(calc::buffer, c.entry);
            // The main line shows the entry being typed, or "0" when that entry is still empty.
            EXPECT_EQ(mainLine(), *c.entry ? c.entry : "0");
        }
        EXPECT_EQ(engine::np, npBefore);
        EXPECT_EQ(ui->tapeField->string(), tapeBefore);
        EXPECT_EQ(calc::mode, 1);
    }
}

// The pasted 3.5 stays an entry and is not pushed, so np is still 0 with only 2 on the stack. Then
// "*" takes it as its second operand, which gives 2 * 3.5 = 7 and leaves one value.
TEST_F(Paste, APastedEntryIsOneTheOperatorsUse) {
    toRpn();
    type("2\r");
    clip("3.5\n");
    pasteKey();
    EXPECT_EQ(engine::np, 0); // no Return pressed
    type("*");
    EXPECT_EQ(mainLine(), "7");
    EXPECT_EQ(engine::np, 0);
}

// While "12.5" is being typed, a clipboard with no leading number leaves everything as it was.
// Examples are a lone sign, an exponent alone, a lone point, or "5" behind a malformed byte.
TEST_F(Paste, RpnClipboardsWithoutANumberChangeNothing) {
    toRpn();
    type("12.5");
    const std::string clipboards[] = {
        "",
        "\n",
        "-",
        "e5",
        std::string(3, '\0'),
        "\xff"
        "5",
        "\u221A",
        ".",
        "+",
    };
    for (const std::string& clipboard : clipboards) {
        SCOPED_TRACE(headless::quoted(clipboard));
        const std::string before = state();
        clip(clipboard);
        pasteKey();
        EXPECT_EQ(state(), before);
    }
}

// A long run of digits fills the entry up to kBufferSize - 1 characters. With 2 MiB of zeros
// before a 5, the zeros add nothing and the 5 is never reached, yet the paste must still return in
// time. It ends with an empty entry that is still open (insert 1) and nothing pushed.
TEST_F(Paste, RpnMegabytesFillTheEntryAtMost) {
    toRpn();
    const std::size_t megabytes = 2u << 20;
    clip(std::string(megabytes, '4'));
    pasteKey();
    EXPECT_EQ(std::string(calc::buffer), std::string(calc::kBufferSize - 1, '4'));
    // Leading zeros add nothing to the entry: the paste still stops.
    press(keys::clear);
    clip(std::string(megabytes, '0') + "5");
    const auto start = std::chrono::steady_clock::now();
    pasteKey();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_STREQ(calc::buffer, "");
    EXPECT_EQ(calc::insert, 1);
    EXPECT_EQ(engine::np, -1);
}

// --- The keys ---------------------------------------------------------------------

TEST_F(Paste, CtrlVAndShiftInsertPasteOtherInsertsDoNot) {
    // Only lowercase v with Ctrl, and Insert with Shift (Alt allowed), paste. Adding Ctrl to
    // Shift+Insert, or Shift to Ctrl+v (the uppercase V), does not.
    struct Case {
        const char* what;
        char16_t character;
        std::uint32_t modifiers;
        bool pastes;
    };
    const Case cases[] = {
        {"Ctrl+v", u'v', kCommand, true},
        {"Shift+Insert", keys::insert, kShift, true},
        {"Shift+Alt+Insert", keys::insert, kShift | platform::modifier::option, true},
        {"Insert alone", keys::insert, 0, false},
        {"Ctrl+Shift+Insert", keys::insert, kCommand | kShift, false},
        {"Ctrl+V", u'V', kCommand | kShift, false},
        {"v alone", u'v', 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each key is tried in both modes. In RPN mode what was typed is the entry, counted only
        // while insert is 1.
        for (int mode = 0; mode < 2; ++mode) {
            freshLine(0);
            if (calc::mode != mode) press(u'`'); // no entry after the switch
            clip("42");
            press(c.character, c.modifiers);
            const std::string typed =
                mode == 0 ? line() : std::string(calc::insert == 1 ? calc::buffer : "");
            if (c.pastes) {
                EXPECT_EQ(typed, "42");
            } else {
                EXPECT_EQ(typed.find("42"), std::string::npos);
            }
        }
        // The inner loop ends in RPN mode, so the backquote switches back to algebraic mode before
        // the next key.
        press(u'`');
    }
}

// Nothing at all is printed for Ctrl+v. Two held repeats then add two more 1s to the first one.
TEST_F(Paste, CtrlVIsAPasteNotAnUnknownShortcut) {
    clip("1");
    pasteKey();
    EXPECT_EQ(printed, "");
    // A held Ctrl+v pastes again, as a held key types again.
    press(u'v', kCommand, true);
    press(u'v', kCommand, true);
    EXPECT_EQ(line(), "111");
}

// Ctrl+b sets shell::collapsed. Either paste key clears it again, and the first status bar item
// then shows the calculator view.
TEST_F(Paste, APasteBringsTheDisplayBackAsTypingDoes) {
    for (bool shiftInsert : {false, true}) {
        SCOPED_TRACE(shiftInsert ? "Shift+Insert" : "Ctrl+v");
        press(u'b', kCommand);
        ASSERT_EQ(shell::collapsed, 1);
        clip("5");
        if (shiftInsert)
            press(keys::insert, kShift);
        else
            pasteKey();
        EXPECT_EQ(shell::collapsed, 0);
        EXPECT_EQ(backend.systemStatusBar().items().at(0)->view(), controller.calcView);
    }
}

// After 6*7 is evaluated, Ctrl+c copies the main line's "42", and pasting it appends it to "1+".
TEST_F(Paste, WhatTheProgramCopiedPastesBack) {
    type("6*7");
    press(keys::returnKey);
    press(u'c', kCommand);
    ASSERT_EQ(clipboardBytes(), "42");
    type("1+");
    pasteKey();
    EXPECT_EQ(line(), "1+42");
}

// --- Copying from the tape --------------------------------------------------------

class TapeCopy : public Paste {
  protected:
    // The tape gets two evaluated lines, "2+3" and one holding é. The main line must still show 5,
    // and the timer is run down so no pending change arrives later. The rfind at position 0 is a
    // prefix check on the tape.
    void SetUp() override {
        Paste::SetUp();
        type("2+3");
        press(keys::returnKey);
        type("\u00E9"); // a line with a Mac OS Roman character on the tape
        press(keys::returnKey);
        while (calc::timer > 0) backend.tick();
        ui->tapeWindow->makeKeyAndOrderFront();
        ASSERT_EQ(tape().rfind("2+3     \n5.000000000e+00\n\u00E9", 0), 0u);
        ASSERT_EQ(mainLine(), "5");
    }
    std::string tape() const { return ui->tapeField->string(); }
    // Selects the first occurrence of text, counted in UTF-16 units as the
    // view counts.
    void select(std::string_view text) {
        const std::size_t at = tape().find(text);
        ASSERT_NE(at, std::string::npos);
        select(platform::length(tape().substr(0, at)), platform::length(text));
    }
    void select(std::size_t location, std::size_t length) {
        ui->tapeField->setSelectedRange(location, length);
    }
    void copyIn(platform::Window* window) { press(u'c', kCommand, false, window); }
};

// Ctrl+c in the Tape window copies the selection when there is one. An empty selection, or the key
// pressed at the strip, copies the main line "5" instead. A range running past the end is cut to
// the last three units.
TEST_F(TapeCopy, CtrlCInTheTapeCopiesTheSelectionElseTheMainLine) {
    struct Case {
        const char* what;
        std::function<void()> selecting;
        bool inTape; // Ctrl+c pressed in the Tape window, else at the strip
        std::string copied;
    };
    // The length is counted in view units, so end - 3 starts three units before the end.
    const std::size_t end = ui->tapeField->length();
    const Case cases[] = {
        {"a value", [&] { select("5.000000000e+00"); }, true, "5.000000000e+00"},
        {"across lines", [&] { select("2+3     \n5.0"); }, true, "2+3     \n5.0"},
        {"as Mac OS Roman bytes", [&] { select("\u00E9"); }, true, "\x8E"},
        {"no selection: the main line", [&] { select(9, 0); }, true, "5"},
        {"a selection, but Ctrl+c at the strip", [&] { select("2+3"); }, false, "5"},
        {"past the end, cut at the end", [&] { select(end - 3, 100); }, true,
         platform::cString(platform::substringFromIndex(tape(), end - 3))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // "other" is put there first so that a case that copied nothing fails its comparison.
        clip("other"); // something else on the clipboard first
        c.selecting();
        copyIn(c.inTape ? ui->tapeWindow : nullptr);
        EXPECT_EQ(clipboardBytes(), c.copied);
        // After each copy the controller owns the clipboard.
        EXPECT_EQ(backend.generalPasteboard().owner(), &controller);
    }
    EXPECT_EQ(printed.find("Unknown Cmd Sequence"), std::string::npos);
}

// The stack is emptied in RPN mode and the timer run down so that state() is stable. Copying the
// selection changes only the clipboard. Without a selection, the main line's copy shows
// *Underflow* and the clipboard keeps "2+3".
TEST_F(TapeCopy, CopyingTheSelectionChangesNothingElse) {
    // Even on an empty stack, where copying the main line fails.
    toRpn();
    while (engine::np >= 0) press(keys::clear);
    while (calc::timer > 0) backend.tick();
    const std::string before = state();
    select("2+3");
    copyIn(ui->tapeWindow);
    EXPECT_EQ(clipboardBytes(), "2+3");
    EXPECT_EQ(state(), before);
    // Without a selection it is the main line's copy, which finds the stack
    // empty and leaves the clipboard alone.
    select(0, 0);
    copyIn(ui->tapeWindow);
    EXPECT_EQ(mainLine(), "*Underflow*");
    EXPECT_EQ(clipboardBytes(), "2+3");
}

// The tape grows when "1" is evaluated, which drops the selection, so Ctrl+c falls back to the
// main line and copies "1".
TEST_F(TapeCopy, ANewTapeLineDropsTheSelection) {
    select("5.000000000e+00");
    type("1");
    press(keys::returnKey); // the tape grows
    EXPECT_EQ(ui->tapeField->selectedText(), "");
    copyIn(ui->tapeWindow);
    EXPECT_EQ(clipboardBytes(), "1");
}

} // namespace
