// Qt key presses as the program's key events: the characters and modifier
// flags that reach the key routing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/event.h"
#include "platform/qt/keys.h"
#include "tests/platform/qt_test_support.h"

namespace {

using platform::qt::KeyPress;
using platform::qt::translateKey;
namespace modifier = platform::modifier;

// The Clear and forward Delete cases below share Qt::Key_Delete, so only their keysym and text
// tell them apart. These two names keep that pair readable.
constexpr quint32 kClearKeysym = 0xff0b;
constexpr quint32 kDeleteKeysym = 0xffff;

// One press as Qt would deliver it, with key, modifiers, raw text and native keysym, set beside
// what translateKey must answer. For Ctrl combinations the raw text is a control character, so
// characters can differ from text.
struct Case {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char16_t* text; // what Qt reports as the event's text
    quint32 keysym;
    std::u16string characters; // what the program sees
    std::uint32_t flags;
};

// Each case is built by qttest::keyPress with its own keysym and then translated. Every case must
// give an event with exactly the listed characters and flags. No case passes a repeat argument, so
// none may come out flagged as a repeat.
TEST(QtKeys, PressesBecomeTheCharactersAndFlagsTheProgramKnows) {
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // Ctrl maps to modifier::command, Alt to option and Meta (Super) to control. Alt turns only
    // some letters into symbols; a shifted Alt letter and other Alt letters type themselves.
    const Case cases[] = {
        {"a letter", Qt::Key_A, none, u"a", 0x61, u"a", 0},
        {"a digit on the keypad", Qt::Key_7, Qt::KeypadModifier, u"7", 0xffb7, u"7", 0},
        {"shifted", Qt::Key_ParenLeft, Qt::ShiftModifier, u"(", 0x28, u"(", modifier::shift},
        {"the backquote", Qt::Key_QuoteLeft, none, u"`", 0x60, u"`", 0},
        {"Ctrl+c: the letter, not Qt's control character", Qt::Key_C, Qt::ControlModifier, u"\x03",
         0x63, u"c", modifier::command},
        {"Ctrl+Shift+b gives B", Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier, u"\x02", 0x42,
         u"B", modifier::command | modifier::shift},
        {"Ctrl+;", Qt::Key_Semicolon, Qt::ControlModifier, u";", 0x3b, u";", modifier::command},
        {"Ctrl+Shift+1 types !", Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, u"!",
         0x21, u"!", modifier::command | modifier::shift},
        {"Backspace is Delete 127", Qt::Key_Backspace, none, u"\b", 0xff08, u"\x7f", 0},
        {"Return 13", Qt::Key_Return, none, u"\r", 0xff0d, u"\r", 0},
        {"keypad Enter 3", Qt::Key_Enter, Qt::KeypadModifier, u"\r", 0xff8d, u"\x03", 0},
        {"keypad 5 without Num Lock is Clear", Qt::Key_Clear, Qt::KeypadModifier, u"", 0xff9d,
         u"\xf739", 0},
        {"the X Clear key, which Qt calls Delete", Qt::Key_Delete, none, u"\x0b", kClearKeysym,
         u"\xf739", 0},
        {"forward Delete adds nothing printable", Qt::Key_Delete, none, u"\x7f", kDeleteKeysym,
         u"\xf728", 0},
        {"Escape", Qt::Key_Escape, none, u"\x1b", 0xff1b, u"\x1b", 0},
        {"Insert", Qt::Key_Insert, none, u"", 0xff63, u"\xf727", 0},
        {"Shift+Insert, the paste key", Qt::Key_Insert, Qt::ShiftModifier, u"", 0xff63, u"\xf727",
         modifier::shift},
        {"Ctrl+v: the letter", Qt::Key_V, Qt::ControlModifier, u"\x16", 0x76, u"v",
         modifier::command},
        {"an arrow", Qt::Key_Left, none, u"", 0xff51, u"\xf702", 0},
        {"Alt+p is pi", Qt::Key_P, Qt::AltModifier, u"p", 0x70, u"\x03c0", modifier::option},
        {"Alt+v is the square root", Qt::Key_V, Qt::AltModifier, u"v", 0x76, u"\x221a",
         modifier::option},
        {"Alt+Shift+p stays P", Qt::Key_P, Qt::AltModifier | Qt::ShiftModifier, u"P", 0x50, u"P",
         modifier::option | modifier::shift},
        {"Alt with another letter types it", Qt::Key_X, Qt::AltModifier, u"x", 0x78, u"x",
         modifier::option},
        {"Super is control", Qt::Key_A, Qt::MetaModifier, u"a", 0x61, u"a", modifier::control},
        {"a typed pi stays Unicode", 0x03c0, none, u"\x03c0", 0x7f0, u"\x03c0", 0},
        {"an accented letter", Qt::Key_Eacute, none, u"\x00e9", 0xe9, u"\x00e9", 0},
    };
    // SCOPED_TRACE tags any failure with the case's description, because one test walks the whole
    // table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QKeyEvent event =
            qttest::keyPress(c.key, c.modifiers, QString::fromUtf16(c.text), c.keysym);
        // translateKey answers an optional; an empty one means no event, which ASSERT_TRUE rejects
        // for every case here.
        const std::optional<KeyPress> press = translateKey(event);
        ASSERT_TRUE(press.has_value());
        EXPECT_EQ(press->characters, c.characters);
        EXPECT_EQ(press->modifierFlags, c.flags);
        EXPECT_FALSE(press->isARepeat);
    }
}

// Modifier keys pressed alone, lock keys, a dead accent and a media key, all with empty text and
// no keysym argument, must each give an empty optional rather than an event.
TEST(QtKeys, ModifierKeysAloneAndKeysWithoutTextGiveNoEvent) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
    } silent[] = {
        {Qt::Key_Shift, Qt::ShiftModifier},  {Qt::Key_Control, Qt::ControlModifier},
        {Qt::Key_Alt, Qt::AltModifier},      {Qt::Key_Meta, Qt::MetaModifier},
        {Qt::Key_Super_L, Qt::MetaModifier}, {Qt::Key_CapsLock, Qt::NoModifier},
        {Qt::Key_NumLock, Qt::NoModifier},   {Qt::Key_Dead_Acute, Qt::NoModifier},
        {Qt::Key_VolumeUp, Qt::NoModifier},
    };
    for (const auto& s : silent) {
        SCOPED_TRACE(s.key);
        // The key code alone serves as the trace, since these entries carry no description.
        EXPECT_FALSE(translateKey(qttest::keyPress(s.key, s.modifiers, QString())).has_value());
    }
}

// A held Ctrl+g, passed to keyPress with its repeat argument true, still becomes the letter "g"
// rather than its control character, and keeps the repeat flag.
TEST(QtKeys, TheRepeatFlagOfAHeldKeyIsKept) {
    const auto press = translateKey(
        qttest::keyPress(Qt::Key_G, Qt::ControlModifier, QStringLiteral("\x07"), 0x67, true));
    ASSERT_TRUE(press.has_value());
    EXPECT_EQ(press->characters, u"g");
    EXPECT_TRUE(press->isARepeat);
}

// modifierFlags is tested apart from translateKey. Each Qt modifier maps to its own bit, so a
// combination gives the OR of the single bits.
TEST(QtKeys, ModifierFlagsMapEachQtModifierToOneBit) {
    using platform::qt::modifierFlags;
    EXPECT_EQ(modifierFlags(Qt::NoModifier), 0u);
    // The Control bit is checked against the literal 0x100000 as well as through the modifier
    // names.
    EXPECT_EQ(modifierFlags(Qt::ControlModifier), 0x100000u);
    // Shift, Alt and Meta together must give exactly shift, option and control, with Meta becoming
    // the program's control flag.
    EXPECT_EQ(modifierFlags(Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier),
              modifier::shift | modifier::option | modifier::control);
    // The keypad bit is no modifier of the program's.
    EXPECT_EQ(modifierFlags(Qt::KeypadModifier), 0u);
}

} // namespace
