// Key routing on the started program: command shortcuts with their repeat
// rule, the mode switch, and keys reaching the current input mode. Keys go
// in as events, the way the desktop delivers them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/state.h"
#include "engine/evaluator.h"
#include "platform/headless/backend.h"
#include "program_fixture.h"

namespace {

namespace headless = platform::headless;
constexpr std::uint32_t kCommand = platform::modifier::command;

class KeyRouting : public StartedProgramTest {
  protected:
    void press(std::u16string characters, std::uint32_t modifiers = 0, bool repeat = false,
               platform::Window* window = nullptr) {
        backend.pressKey(std::move(characters), modifiers, repeat, window);
    }
    void command(char16_t c, bool repeat = false) { press(std::u16string(1, c), kCommand, repeat); }
    // What doing prints on standard output.
    static std::string printed(const std::function<void()>& doing) {
        testing::internal::CaptureStdout();
        doing();
        return testing::internal::GetCapturedStdout();
    }
    headless::StatusItem& item() { return *backend.systemStatusBar().items().at(0); }
    std::vector<std::string> visibleWindows() {
        std::vector<std::string> titles;
        for (const platform::Window* window : backend.application().windows())
            titles.push_back(window->title());
        return titles;
    }
    long journalCount(const std::string& line) {
        const auto& lines = backend.journal().lines();
        return std::count(lines.begin(), lines.end(), line);
    }
};

// Each shortcut's effect, seen through a description of the state it
// changes: a press must change it; its automatic repetition changes it again
// exactly when the shortcut acts on repetition.
struct ShortcutCase {
    char16_t character;
    bool actsOnRepeat;
    std::function<std::string()> state;
};

TEST_F(KeyRouting, EveryShortcutActsAndKeepsItsRepeatRule) {
    // Something to copy, and two tool windows for command-w to close.
    backend.typeText("7");
    backend.pressKey(platform::key::returnKey);
    ui->unitWindow->makeKeyAndOrderFront();
    ui->tapeWindow->makeKeyAndOrderFront();
    ui->boundsWindow->makeKeyAndOrderFront();
    auto isVisible = [](platform::Window* window) {
        return window->isVisible() ? "shown" : "closed";
    };
    const ShortcutCase cases[] = {
        {';', false,
         [&] {
             return std::string(isVisible(ui->prefsWindow)) +
                    std::to_string(journalCount("Preferences makeKeyAndOrderFront"));
         }},
        {'c', true, [&] { return std::to_string(backend.generalPasteboard().changeCount()); }},
        {'g', false, [&] { return std::string(isVisible(ui->graphWindow)); }},
        {'k', false, [&] { return std::string(isVisible(ui->unitWindow)); }},
        {'r', false, [&] { return std::string(isVisible(ui->tapeWindow)); }},
        {'t', true, [&] { return std::to_string(engine::trigMode) + ui->trigIcon->imageName(); }},
        {'w', true,
         [&] {
             std::string titles;
             for (const std::string& title : visibleWindows()) titles += title + ' ';
             return titles;
         }},
        {'b', false,
         [&] { return std::to_string(shell::collapsed) + std::to_string(journalCount("hide")); }},
        {'h', false,
         [&] { return std::to_string(shell::collapsed) + std::to_string(journalCount("hide")); }},
        {'q', true, [&] { return std::to_string(journalCount("terminate")); }},
    };
    for (const ShortcutCase& c : cases) {
        SCOPED_TRACE(std::string("command-") + static_cast<char>(c.character));
        // Before b and h the item is expanded again, so that they have
        // something to collapse.
        shell::collapsed = 0;
        const std::string before = c.state();
        std::string output = printed([&] { command(c.character); });
        const std::string afterPress = c.state();
        EXPECT_NE(afterPress, before);
        output += printed([&] { command(c.character, true); });
        const std::string afterRepeat = c.state();
        if (c.actsOnRepeat) {
            EXPECT_NE(afterRepeat, afterPress);
        } else {
            EXPECT_EQ(afterRepeat, afterPress);
        }
        // A listed shortcut never reports itself as unknown.
        EXPECT_EQ(output.find("Unknown Cmd Sequence"), std::string::npos);
    }
}

TEST_F(KeyRouting, ShortcutsNeitherExpandTheItemNorWriteTheStore) {
    command('b');
    ASSERT_EQ(item().view(), controller.smallView);
    const auto writesBefore = journalCount("setInteger 0 collapsed");
    for (char16_t c : {u't', u'g', u'k', u'r', u';', u'c', u'w', u'B', u'x'}) {
        printed([&] { command(c); });
        EXPECT_EQ(item().length(), 22);
        EXPECT_EQ(item().view(), controller.smallView);
    }
    EXPECT_EQ(journalCount("setInteger 0 collapsed"), writesBefore);
    EXPECT_EQ(shell::collapsed, 1);
}

TEST_F(KeyRouting, UnmatchedCommandPressesPrintTheirCodeAndDoNothingElse) {
    struct Case {
        std::u16string characters;
        bool repeat;
        const char* output;
    };
    const Case cases[] = {
        {u"B", false, "Unknown Cmd Sequence: 66\n"}, // letters match in lower case only
        {u"B", true, "Unknown Cmd Sequence: 66\n"},  // unmatched presses act on repetition
        {u"Q", false, "Unknown Cmd Sequence: 81\n"},
        {u"1", false, "Unknown Cmd Sequence: 49\n"},
        {u"`", false, "Unknown Cmd Sequence: 96\n"}, // no mode switch with command
        {u"\u03C0", false, "Unknown Cmd Sequence: 960\n"},
        {u"\uF739", false, "Unknown Cmd Sequence: 63289\n"},
    };
    for (const Case& c : cases) {
        const auto items = backend.systemStatusBar().allItems().size();
        const std::string journalBefore = std::to_string(backend.journal().lines().size());
        EXPECT_EQ(printed([&] { press(c.characters, kCommand, c.repeat); }), c.output);
        EXPECT_EQ(item().view(), controller.calcView);
        EXPECT_EQ(item().length(), 160);
        EXPECT_EQ(backend.systemStatusBar().allItems().size(), items);
        EXPECT_EQ(calc::mode, 0);
        // Only the event itself was recorded: no window, store or item call.
        EXPECT_EQ(backend.journal().lines().size(), std::stoul(journalBefore) + 1);
    }
}

TEST_F(KeyRouting, OnlyTheFirstCodeUnitOfAPressCounts) {
    // "bq" with command is command-b: it collapses, and nothing quits.
    printed([&] { press(u"bq", kCommand); });
    EXPECT_EQ(shell::collapsed, 1);
    EXPECT_FALSE(backend.application().isTerminated());
    // Without command only the first character reaches the command line.
    press(u"42");
    EXPECT_EQ(ui->stack2->stringValue(), "4");
}

TEST_F(KeyRouting, CommandSemicolonBringsPreferencesForwardWithoutClosingThem) {
    command(';');
    ui->tapeWindow->makeKeyAndOrderFront();
    EXPECT_EQ(visibleWindows(), (std::vector<std::string>{"Tape", "Preferences"}));
    command(';');
    EXPECT_EQ(visibleWindows(), (std::vector<std::string>{"Preferences", "Tape"}));
    EXPECT_TRUE(ui->prefsWindow->isKeyWindow());
}

TEST_F(KeyRouting, CommandWWithoutAKeyWindowDoesNothing) {
    ASSERT_EQ(backend.application().keyWindow(), nullptr);
    EXPECT_EQ(printed([&] { command('w'); }), "");
    EXPECT_TRUE(visibleWindows().empty());
}

// Escape and command-w close the front tool window wherever they are typed,
// in Preferences and Bounds too (windows without a delegate, whose fields
// keep every other key). The keyboard goes back to the strip, not to the
// window behind; neither the calculator nor a field sees the key.
TEST_F(KeyRouting, EscapeAndCommandWCloseTheWindowAndTheStripGetsTheKeyboard) {
    struct Key {
        const char* name;
        char16_t character;
        std::uint32_t modifiers;
    };
    const Key keys[] = {
        {"Escape", platform::key::escape, 0},
        {"shift-Escape", platform::key::escape, platform::modifier::shift},
        {"command-w", u'w', kCommand},
    };
    platform::Window* const windows[] = {ui->prefsWindow, ui->boundsWindow, ui->unitWindow,
                                         ui->graphWindow, ui->tapeWindow};
    for (const Key& key : keys) {
        for (platform::Window* window : windows) {
            SCOPED_TRACE(std::string(key.name) + " in " + window->title());
            platform::Window* behind = window == ui->tapeWindow ? ui->unitWindow : ui->tapeWindow;
            behind->makeKeyAndOrderFront();
            window->makeKeyAndOrderFront();
            ASSERT_EQ(backend.keyboardWindow(), window);
            const std::size_t dispatched = backend.defaultDispatchedEvents().size();
            const long writes = journalCount("setInteger 0 collapsed");
            EXPECT_EQ(printed([&] {
                          press(std::u16string(1, key.character), key.modifiers, false, window);
                      }),
                      "");
            EXPECT_EQ(visibleWindows(), std::vector<std::string>{behind->title()});
            EXPECT_TRUE(behind->isKeyWindow());
            EXPECT_TRUE(backend.programHasKeyboard());
            EXPECT_EQ(backend.keyboardWindow(), nullptr); // the strip
            EXPECT_EQ(backend.defaultDispatchedEvents().size(), dispatched);
            EXPECT_EQ(journalCount("setInteger 0 collapsed"), writes);
            EXPECT_EQ(ui->stack2->stringValue(), "");
            behind->performClose();
        }
    }
}

TEST_F(KeyRouting, PreferencesAndBoundsFieldsKeepEveryOtherKey) {
    struct Key {
        std::u16string characters;
        std::uint32_t modifiers;
    };
    const Key keys[] = {
        {u"7", 0},        {u"w", 0},        {u"\r", 0},       {u"W", kCommand},
        {u"t", kCommand}, {u"g", kCommand}, {u"k", kCommand}, {u"r", kCommand},
        {u";", kCommand}, {u"c", kCommand}, {u"h", kCommand}, {u"\x1b", kCommand},
    };
    for (platform::Window* window : {ui->prefsWindow, ui->boundsWindow}) {
        window->makeKeyAndOrderFront();
        for (const Key& key : keys) {
            SCOPED_TRACE(window->title() + " " + platform::utf8FromUtf16(key.characters));
            const std::size_t dispatched = backend.defaultDispatchedEvents().size();
            EXPECT_EQ(printed([&] { press(key.characters, key.modifiers, false, window); }), "");
            EXPECT_EQ(backend.defaultDispatchedEvents().size(), dispatched + 1);
            EXPECT_EQ(visibleWindows(), std::vector<std::string>{window->title()});
            EXPECT_EQ(backend.keyboardWindow(), window);
        }
        window->performClose();
    }
    // The calculator saw none of them.
    EXPECT_EQ(ui->stack2->stringValue(), "");
    EXPECT_EQ(engine::trigMode, 0);
    EXPECT_EQ(shell::collapsed, 0);
    EXPECT_EQ(journalCount("setInteger 0 collapsed"), 0);
    EXPECT_EQ(backend.generalPasteboard().changeCount(), 0);
}

TEST_F(KeyRouting, EscapeAtTheStripClosesTheFrontWindowAndAloneReachesTheCommandLine) {
    ui->graphWindow->makeKeyAndOrderFront();
    ui->tapeWindow->makeKeyAndOrderFront();
    backend.deactivate();
    backend.clickMouse(); // on the strip: the program comes back with the keyboard there
    ASSERT_TRUE(backend.programHasKeyboard());
    ASSERT_EQ(backend.keyboardWindow(), nullptr);
    press(std::u16string(1, platform::key::escape));
    EXPECT_EQ(visibleWindows(), std::vector<std::string>{"Graph"});
    press(std::u16string(1, platform::key::escape));
    EXPECT_TRUE(visibleWindows().empty());
    EXPECT_EQ(backend.keyboardWindow(), nullptr);
    EXPECT_EQ(journalCount("setInteger 0 collapsed"), 0);
    EXPECT_EQ(ui->stack2->stringValue(), "");
    // With no window left, Escape is a key of the command line like any other.
    printed([&] { command('b'); });
    press(std::u16string(1, platform::key::escape));
    EXPECT_EQ(item().view(), controller.calcView);
    EXPECT_EQ(journalCount("setInteger 0 collapsed"), 1);
    EXPECT_EQ(ui->stack2->stringValue(), "\x1b");
}

// Closing a window by its own shortcut follows the same rule: the keyboard
// goes to the strip when the window had it, and stays where it is otherwise.
TEST_F(KeyRouting, ToggledOffWindowsGiveTheKeyboardToTheStripOnlyWhenTheyHadIt) {
    command('r');
    command('g');
    ASSERT_EQ(backend.keyboardWindow(), ui->graphWindow);
    command('r'); // the tape, behind the graph window that has the keyboard
    EXPECT_EQ(backend.keyboardWindow(), ui->graphWindow);
    EXPECT_TRUE(ui->graphWindow->isKeyWindow());
    command('k');
    command('g');
    EXPECT_EQ(visibleWindows(), std::vector<std::string>{"Units"});
    EXPECT_TRUE(ui->unitWindow->isKeyWindow());
    EXPECT_EQ(backend.keyboardWindow(), ui->unitWindow);
    press(u"k", kCommand, false, ui->unitWindow);
    EXPECT_TRUE(visibleWindows().empty());
    EXPECT_TRUE(backend.programHasKeyboard());
    EXPECT_EQ(backend.keyboardWindow(), nullptr);
}

TEST_F(KeyRouting, HoldingCommandGTogglesTheGraphWindowOnce) {
    command('g');
    for (int k = 0; k < 5; ++k) EXPECT_EQ(printed([&] { command('g', true); }), "");
    EXPECT_EQ(visibleWindows(), std::vector<std::string>{"Graph"});
    command('g');
    EXPECT_TRUE(visibleWindows().empty());
}

TEST_F(KeyRouting, APlainKeyExpandsTheItemAndWritesCollapsedBeforeActing) {
    struct Case {
        std::uint32_t modifiers; // without command
        std::u16string key;
        const char* line; // the command line afterwards
    };
    const Case cases[] = {
        {0, u"1", "1"},
        {platform::modifier::option, u"2", "12"},
        {platform::modifier::control, u"+", "12+"},
        {platform::modifier::shift, u"(", "12+("},
    };
    for (const Case& c : cases) {
        printed([&] { command('b'); });
        ASSERT_EQ(item().view(), controller.smallView);
        const auto writes = journalCount("setInteger 0 collapsed");
        press(c.key, c.modifiers);
        EXPECT_EQ(shell::collapsed, 0);
        EXPECT_EQ(item().view(), controller.calcView);
        EXPECT_EQ(item().length(), 160);
        EXPECT_EQ(journalCount("setInteger 0 collapsed"), writes + 1);
        EXPECT_EQ(backend.standardUserDefaults().integerForKey("collapsed"), 0);
        EXPECT_EQ(ui->stack2->stringValue(), c.line);
    }
    // The store is written before the item changes, and the item expands
    // before the key reaches the command line (which redraws calcView).
    const auto& lines = backend.journal().lines();
    const auto write = std::find(lines.rbegin(), lines.rend(), "setInteger 0 collapsed");
    const auto expand = std::find(lines.rbegin(), lines.rend(), "item 1 setView calcView");
    ASSERT_NE(write, lines.rend());
    ASSERT_NE(expand, lines.rend());
    EXPECT_GT(write - lines.rbegin(), expand - lines.rbegin());
}

TEST_F(KeyRouting, BackquoteSwitchesModesInsteadOfReachingThem) {
    backend.typeText("12");
    ASSERT_EQ(ui->stack2->stringValue(), "12");
    printed([&] { command('b'); });
    press(u"`");
    EXPECT_EQ(calc::mode, 1);
    EXPECT_EQ(item().view(), controller.calcView); // expanded first
    // The RPN lines, redisplayed: an empty stack shows "-" twice.
    EXPECT_EQ(ui->stack1->stringValue(), "-");
    EXPECT_EQ(ui->stack2->stringValue(), "-");
    EXPECT_EQ(ui->stack2->textColor(), (platform::Color{0, 0, 1, 1}));
    // The mode is shown by an icon as well as by the colours.
    EXPECT_EQ(ui->modeIcon->imageName(), "rpn.png");
    backend.typeText("5");
    EXPECT_EQ(calc::insert, 1);
    press(u"`");
    EXPECT_EQ(calc::mode, 0);
    // The pending 5 was pushed on the way into algebraic mode, and the
    // backquote did not land on the command line.
    EXPECT_EQ(engine::np, 0);
    EXPECT_EQ(ui->stack1->stringValue(), "5");
    EXPECT_EQ(ui->stack2->stringValue(), "");
    EXPECT_EQ(ui->tapeField->string(), "");
    EXPECT_EQ(ui->modeIcon->imageName(), "alg.png");
    EXPECT_EQ(journalCount("setInteger 0 collapsed"), 5);
}

TEST_F(KeyRouting, KeysReachTheCurrentMode) {
    backend.typeText("3");
    backend.pressKey(platform::key::returnKey);
    EXPECT_EQ(ui->tapeField->string(), "3     \n3.000000000e+00\n");
    press(u"`");
    backend.typeText("4");
    backend.pressKey(platform::key::returnKey);
    backend.typeText("+");
    // Return left 4 pending, and + pushed it once more: 4 + 4 above the 3.
    EXPECT_EQ(engine::np, 1);
    EXPECT_EQ(engine::nstack[0], 3);
    EXPECT_EQ(engine::nstack[1], 8);
    EXPECT_EQ(ui->stack1->stringValue(), "8");
    EXPECT_EQ(ui->stack2->stringValue(), "3");
}

// Characters from 128 up are Unicode on their way through the routing; the
// command line adds their Mac OS Roman byte, or nothing without one.
TEST_F(KeyRouting, UnicodeCharactersBecomeTheProgramsOwnCharacters) {
    struct Case {
        std::u16string key;
        const char* line;  // after "1" and the key
        const char* bytes; // the Mac OS Roman bytes Return hands to the tape
    };
    const Case cases[] = {
        {u"\u00E9", "1\u00E9", "1\x8E"}, // é
        {u"\u20AC", "1\u20AC", "1\xDB"}, // €
        {u"\u03C0", "1pi", "1pi"},       // π names the constant
        {u"\u221A", "1sqrt", "1sqrt"},   // √ names the function
        {u"\u2603", "1", "1"},           // no such character: adds nothing
        {u"\uF700", "1", "1"},           // an arrow key
        {u"\U0001F600", "1", "1"},       // beyond the first plane
        {u"\u0080", "1", "1"},           // a C1 control is not Mac OS Roman 0x80
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        backend.typeText("1");
        press(c.key);
        EXPECT_EQ(ui->stack2->stringValue(), c.line);
        // Return hands the line on as Mac OS Roman bytes.
        const std::size_t tapeBefore = platform::cString(ui->tapeField->string()).size();
        printed([&] { backend.pressKey(platform::key::returnKey); });
        const std::string added = platform::cString(ui->tapeField->string()).substr(tapeBefore);
        EXPECT_EQ(added.substr(0, added.find(' ')), c.bytes);
    }
}

TEST_F(KeyRouting, AKeyWithoutCharactersIsIgnored) {
    printed([&] { command('b'); });
    const auto lines = backend.journal().lines().size();
    press(u"");
    press(u"", kCommand);
    // Two events recorded, nothing done: still collapsed, nothing written.
    EXPECT_EQ(backend.journal().lines().size(), lines + 2);
    EXPECT_EQ(shell::collapsed, 1);
    EXPECT_EQ(item().view(), controller.smallView);
}

TEST_F(KeyRouting, ClearAndDeleteKeysKeepTheirCodesOnTheWay) {
    backend.typeText("12");
    backend.pressKey(platform::key::deleteKey);
    EXPECT_EQ(ui->stack2->stringValue(), "1");
    backend.pressKey(platform::key::clear);
    EXPECT_EQ(ui->stack2->stringValue(), "");
    press(u"`");
    backend.typeText("9");
    backend.pressKey(platform::key::enter);
    backend.pressKey(u'\u221A'); // the pending 9 goes on again and is rooted
    EXPECT_EQ(engine::np, 1);
    EXPECT_EQ(engine::nstack[1], 3);
    backend.pressKey(platform::key::clear);
    EXPECT_EQ(engine::np, 0);
    EXPECT_EQ(engine::nstack[0], 9);
}

} // namespace
