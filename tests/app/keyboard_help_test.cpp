// The keys a user is shown and the keys the program acts on: the Keyboard
// Shortcuts window's list against the routing, the About window, and the
// Units window worked by keys alone.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/key_help.h"
#include "engine/evaluator.h"
#include "platform/interface.h"
#include "program_fixture.h"

namespace {

constexpr std::uint32_t kCommand = platform::modifier::command;

class KeyboardHelp : public StartedProgramTest {
  protected:
    // What doing prints on standard output.
    static std::string printed(const std::function<void()>& doing) {
        testing::internal::CaptureStdout();
        doing();
        return testing::internal::GetCapturedStdout();
    }
    std::vector<std::string> visibleWindows() {
        std::vector<std::string> titles;
        for (const platform::Window* window : backend.application().windows())
            titles.push_back(window->title());
        return titles;
    }
};

// Every "Ctrl+X" the list names, X being one character.
std::set<char> listedCommandKeys() {
    std::set<char> keys;
    for (const KeyHelpSection& section : keyHelp()) {
        for (const KeyHelpRow& row : section.rows) {
            std::istringstream names(row.keys);
            std::string name;
            while (std::getline(names, name, ',')) {
                if (name.starts_with(' ')) name.erase(0, 1);
                if (name.size() == 6 && name.starts_with("Ctrl+")) keys.insert(name[5]);
            }
        }
    }
    return keys;
}

// Every printable character pressed with Ctrl: the routing answers the
// unknown ones with "Unknown Cmd Sequence"; the others must be listed, and
// nothing else is.
TEST_F(KeyboardHelp, TheListNamesExactlyTheCommandKeysTheRoutingTakes) {
    std::set<char> routed;
    for (char c = '!'; c <= '~'; ++c) {
        const std::string out =
            printed([&] { backend.pressKey(std::u16string(1, char16_t(c)), kCommand); });
        if (out.find("Unknown Cmd Sequence") == std::string::npos) routed.insert(c);
    }
    EXPECT_EQ(listedCommandKeys(), routed);
}

// The menu shows key equivalents: each one is a key the list names.
TEST_F(KeyboardHelp, EveryKeyEquivalentOfTheMenuIsListed) {
    const std::set<char> listed = listedCommandKeys();
    for (const platform::MenuEntry& entry : platform::kMenuEntries) {
        if (entry.keyEquivalent.empty()) continue;
        ASSERT_EQ(entry.keyEquivalent.size(), 1u) << entry.title;
        EXPECT_TRUE(listed.contains(entry.keyEquivalent[0])) << entry.title;
    }
}

TEST_F(KeyboardHelp, EveryRowHasKeysAndADescriptionAndTheTextShowsThemAll) {
    const std::string text = keyHelpText();
    for (const KeyHelpSection& section : keyHelp()) {
        EXPECT_NE(text.find(section.title + '\n'), std::string::npos) << section.title;
        ASSERT_FALSE(section.rows.empty()) << section.title;
        for (const KeyHelpRow& row : section.rows) {
            EXPECT_FALSE(row.keys.empty());
            EXPECT_FALSE(row.description.empty()) << row.keys;
            // One line: the keys, then the description in its column.
            const std::size_t at = text.find("  " + row.keys + "  ");
            ASSERT_NE(at, std::string::npos) << row.keys;
            const std::size_t end = text.find('\n', at);
            EXPECT_EQ(
                text.compare(end - row.description.size(), row.description.size(), row.description),
                0)
                << row.keys;
        }
    }
}

// The two menu entries open their windows with their texts; the windows
// close by key as the other tool windows do, and keys typed there reach the
// calculator.
TEST_F(KeyboardHelp, TheHelpEntriesOfTheMenuShowTheirWindows) {
    ASSERT_TRUE(backend.chooseMenuItem("Keyboard Shortcuts"));
    EXPECT_EQ(visibleWindows(), std::vector<std::string>{"Keyboard Shortcuts"});
    EXPECT_EQ(controller.shortcutsField->string(), keyHelpText());
    ASSERT_TRUE(backend.chooseMenuItem("About Tallywick"));
    EXPECT_EQ(visibleWindows(),
              (std::vector<std::string>{"About Tallywick", "Keyboard Shortcuts"}));
    const std::string about = controller.aboutField->string();
    EXPECT_EQ(about, aboutText());
    EXPECT_NE(about.find(std::string("Tallywick ") + TALLYWICK_PROJECT_VERSION + '\n'),
              std::string::npos);
    EXPECT_NE(about.find("MIT"), std::string::npos);
    EXPECT_NE(about.find("/usr/share/doc/tallywick/README.md"), std::string::npos);

    backend.typeText("2+3", controller.aboutField->window());
    EXPECT_EQ(controller.stack2->stringValue(), "2+3");
    backend.pressKey(platform::key::escape, 0, false, controller.aboutField->window());
    backend.pressKey(u'w', kCommand, false, controller.shortcutsField->window());
    EXPECT_TRUE(visibleWindows().empty());
    // Shown again, the text is the same, not doubled.
    ASSERT_TRUE(backend.chooseMenuItem("Keyboard Shortcuts"));
    EXPECT_EQ(controller.shortcutsField->string(), keyHelpText());
}

class UnitWindowKeys : public KeyboardHelp {
  protected:
    void SetUp() override {
        KeyboardHelp::SetUp();
        units = controller.unitWindow;
        units->makeKeyAndOrderFront();
    }
    void press(char16_t key, std::uint32_t modifiers = 0) {
        backend.pressKey(key, modifiers, false, units);
    }
    platform::Window* units = nullptr;
};

// Tab, Shift+Tab and the two arrows are the window's: they go to its lists
// (the desktop's default handling) and the calculator never sees them.
TEST_F(UnitWindowKeys, TabAndTheArrowsGoToTheLists) {
    const char16_t keys[] = {platform::key::tab, platform::key::backTab, platform::key::upArrow,
                             platform::key::downArrow};
    for (const char16_t key : keys) {
        for (const std::uint32_t modifiers : {0u, platform::modifier::shift}) {
            const std::size_t before = backend.defaultDispatchedEvents().size();
            const std::string out = printed([&] { press(key, modifiers); });
            ASSERT_EQ(backend.defaultDispatchedEvents().size(), before + 1) << int(key);
            EXPECT_EQ(backend.defaultDispatchedEvents().back().characters()[0], key);
            EXPECT_EQ(controller.stack2->stringValue(), "");
        }
    }
}

// Return and keypad Enter convert, as the Convert button does, after
// entering what was typed: in algebraic mode the line is evaluated first, in
// RPN mode the number entered. Digits and operators still reach the
// calculator, and outside the window Return evaluates again.
TEST_F(UnitWindowKeys, ReturnConvertsWhatWasTypedAndOtherKeysReachTheCalculator) {
    ASSERT_TRUE(backend.chooseItemWithTitle("unitPopUp", "Distance"));
    ASSERT_TRUE(backend.chooseItemWithTitle("unitFrom", "km"));
    ASSERT_TRUE(backend.chooseItemWithTitle("unitTo", "m"));
    for (const bool rpn : {false, true}) {
        SCOPED_TRACE(rpn ? "RPN" : "algebraic");
        if (rpn) backend.pressKey(u'`');
        engine::np = -1;
        backend.typeText(rpn ? "2.5" : "2+0.5", units);
        printed([&] { press(platform::key::returnKey); });
        ASSERT_EQ(engine::np, 0);
        EXPECT_EQ(engine::nstack[0], 2500);
        EXPECT_EQ(controller.stack1->stringValue(), "2500");
        printed([&] { press(platform::key::enter); }); // nothing typed: the top again
        ASSERT_EQ(engine::np, 0);
        EXPECT_EQ(engine::nstack[0], 2500000);
        // The same through the button, for comparison.
        ASSERT_TRUE(printed([&] { backend.trigger("convertButton"); }).find("km -> m") == 0);
        EXPECT_EQ(engine::nstack[0], 2500000000);
    }

    // Ctrl with these keys is a command, not the window's.
    const std::size_t before = backend.defaultDispatchedEvents().size();
    printed([&] { press(platform::key::tab, kCommand); });
    EXPECT_EQ(backend.defaultDispatchedEvents().size(), before);

    backend.pressKey(u'`');
    backend.typeText("1+1");
    printed([&] { backend.pressKey(platform::key::returnKey); });
    EXPECT_EQ(controller.stack1->stringValue(), "2");
}

} // namespace
