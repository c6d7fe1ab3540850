// The tool windows worked by keys alone on Qt, the program running: the
// Units window's lists by Tab, the arrows and Return; every control of
// Preferences and Bounds by Tab and by the arrows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QWindow>

#include "app/Application.h"
#include "app/key_help.h"
#include "app/state.h"
#include "engine/evaluator.h"
#include "platform/qt/backend.h"
#include "tests/platform/qt_test_support.h"

namespace {

using namespace platform::qt;

class QtKeyboard : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::internal::CaptureStdout();
        program.start();
        testing::internal::GetCapturedStdout();
        ui = backend.interfaceObjects();
    }

    // Shows window with the keyboard in first; answers whether it got there.
    bool open(Window& window, QWidget& first) {
        window.makeKeyAndOrderFront();
        first.setFocus();
        return qttest::processUntil([&first] { return first.hasFocus(); });
    }
    // A key press as Qt delivers it: to the window's native window first.
    void press(Window& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               const QString& text = {}) {
        QKeyEvent event = qttest::keyPress(key, modifiers, text);
        QCoreApplication::sendEvent(window.widget().windowHandle(), &event);
    }
    static QWidget* focused() { return QApplication::focusWidget(); }

    // The controls of window that take the focus by keys, in no order.
    static std::set<QWidget*> focusableControls(Window& window) {
        std::set<QWidget*> controls;
        for (QWidget* child : window.widget().findChildren<QWidget*>())
            if (child->focusPolicy() & Qt::TabFocus) controls.insert(child);
        return controls;
    }

    Backend backend;
    platform::BackendScope scope{backend};
    Program program;
    InterfaceObjects* ui = nullptr;
};

TEST_F(QtKeyboard, TabMovesAlongTheUnitListsAndBack) {
    Window& units = *ui->unitWindow;
    ASSERT_TRUE(open(units, *ui->unitPopUp));
    QWidget* order[] = {ui->unitPopUp, ui->unitFrom, ui->unitTo};
    for (QWidget* next : {order[1], order[2]}) {
        press(units, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        EXPECT_EQ(focused(), next);
    }
    for (QWidget* previous : {order[1], order[0]}) {
        press(units, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), previous);
    }
    EXPECT_EQ(ui->stack2->stringValue(), ""); // the calculator saw none of them
}

// Down and Up on the category choose the next and previous one and refill
// the unit lists, as a choice with the mouse does; on a unit list they
// choose its next and previous unit.
TEST_F(QtKeyboard, UpAndDownChangeTheFocusedListsChoice) {
    Window& units = *ui->unitWindow;
    ASSERT_TRUE(open(units, *ui->unitPopUp));
    const int category = ui->unitPopUp->indexOfSelectedItem();
    const std::string firstUnit = ui->unitFrom->itemTitleAtIndex(0);
    press(units, Qt::Key_Down);
    EXPECT_EQ(ui->unitPopUp->indexOfSelectedItem(), category + 1);
    EXPECT_EQ(ui->unitPopUp->currentIndex(), category + 1);
    EXPECT_NE(ui->unitFrom->itemTitleAtIndex(0), firstUnit); // refilled by changeUnitType
    EXPECT_EQ(ui->unitFrom->indexOfSelectedItem(), 0);
    press(units, Qt::Key_Up);
    EXPECT_EQ(ui->unitPopUp->indexOfSelectedItem(), category);
    EXPECT_EQ(ui->unitFrom->itemTitleAtIndex(0), firstUnit);

    press(units, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    ASSERT_EQ(focused(), ui->unitFrom);
    press(units, Qt::Key_Down);
    EXPECT_EQ(ui->unitFrom->indexOfSelectedItem(), 1);
    press(units, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    ASSERT_EQ(focused(), ui->unitTo);
    const int last = ui->unitTo->numberOfItems() - 1;
    ui->unitTo->selectItemAtIndex(last);
    press(units, Qt::Key_Up);
    EXPECT_EQ(ui->unitTo->indexOfSelectedItem(), last - 1);
    press(units, Qt::Key_Down);
    press(units, Qt::Key_Down); // at the end it stays
    EXPECT_EQ(ui->unitTo->indexOfSelectedItem(), last);
    EXPECT_EQ(ui->unitFrom->indexOfSelectedItem(), 1); // the other list kept its choice
    EXPECT_EQ(ui->stack2->stringValue(), "");
}

// Digits typed in the window reach the calculator; Return enters them and
// converts from the chosen unit to the other.
TEST_F(QtKeyboard, ReturnInTheUnitWindowConverts) {
    Window& units = *ui->unitWindow;
    ASSERT_TRUE(open(units, *ui->unitPopUp));
    ui->unitPopUp->selectItemAtIndex(ui->unitPopUp->indexOfItemWithTitle("Distance"));
    program.controller.changeUnitType(ui->unitPopUp);
    ui->unitFrom->selectItemAtIndex(ui->unitFrom->indexOfItemWithTitle("km"));
    ui->unitTo->selectItemAtIndex(ui->unitTo->indexOfItemWithTitle("m"));
    for (const char c : std::string("1.5")) press(units, c, Qt::NoModifier, QString(QChar(c)));
    EXPECT_EQ(ui->stack2->stringValue(), "1.5");
    press(units, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    ASSERT_EQ(engine::np, 0);
    EXPECT_EQ(engine::nstack[0], 1500);
    EXPECT_EQ(ui->stack1->stringValue(), "1500");
}

// From the first control, Tab, and the arrow that leaves each kind of
// control (Right on a list, whose Up and Down choose; Down in a field,
// whose Left and Right move the cursor; Down on a button), visit every
// control that takes the focus and come back to the first.
TEST_F(QtKeyboard, TabAndTheArrowsReachEveryControlOfPreferencesAndBounds) {
    struct Case {
        Window* window;
        QWidget* first;
    };
    const Case cases[] = {{ui->prefsWindow, ui->hotKeyPopUp},
                          {ui->boundsWindow, dynamic_cast<QWidget*>(ui->xMin)}};
    for (const Case& c : cases) {
        for (const bool arrows : {false, true}) {
            SCOPED_TRACE(c.window->title() + (arrows ? " by arrows" : " by Tab"));
            ASSERT_TRUE(open(*c.window, *c.first));
            const std::set<QWidget*> controls = focusableControls(*c.window);
            ASSERT_GE(controls.size(), 3u);
            std::set<QWidget*> visited{c.first};
            for (std::size_t step = 0; step < controls.size(); ++step) {
                QWidget* at = focused();
                if (!arrows) {
                    press(*c.window, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
                } else if (qobject_cast<QComboBox*>(at)) {
                    press(*c.window, Qt::Key_Right);
                } else {
                    press(*c.window, Qt::Key_Down);
                }
                ASSERT_NE(focused(), at) << "stuck at " << at->metaObject()->className();
                visited.insert(focused());
            }
            EXPECT_EQ(visited, controls);
            EXPECT_EQ(focused(), c.first); // round the chain
            c.window->performClose();
        }
    }
}

// The arrows a control uses stay the control's: Left and Right in a field
// move the cursor, Up and Down on the hot-key list choose another key.
TEST_F(QtKeyboard, ArrowsAControlUsesStayWithIt) {
    ASSERT_TRUE(open(*ui->boundsWindow, *dynamic_cast<QWidget*>(ui->xMin)));
    auto* field = dynamic_cast<QLineEdit*>(ui->xMin);
    field->setCursorPosition(1);
    press(*ui->boundsWindow, Qt::Key_Right);
    EXPECT_EQ(focused(), field);
    EXPECT_EQ(field->cursorPosition(), 2);
    press(*ui->boundsWindow, Qt::Key_Left);
    EXPECT_EQ(field->cursorPosition(), 1);
    ui->boundsWindow->performClose();

    ASSERT_TRUE(open(*ui->prefsWindow, *ui->hotKeyPopUp));
    const int hotKey = ui->hotKeyPopUp->indexOfSelectedItem();
    press(*ui->prefsWindow, hotKey == 0 ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(focused(), ui->hotKeyPopUp);
    EXPECT_NE(ui->hotKeyPopUp->indexOfSelectedItem(), hotKey);
}

// The help windows show their texts from the first line, whatever was shown
// before; the list is the one the key routing makes.
TEST_F(QtKeyboard, TheHelpWindowsShowTheirTextsFromTheTop) {
    for (const platform::Action action :
         {platform::Action::showShortcuts, platform::Action::showAbout,
          platform::Action::showShortcuts}) {
        program.controller.performAction(action, nullptr);
        qttest::processEvents();
    }
    TapeView& list = *ui->shortcutsField;
    ASSERT_TRUE(ui->shortcutsWindow->isVisible());
    EXPECT_TRUE(ui->aboutWindow->isVisible());
    EXPECT_EQ(list.string(), keyHelpText());
    EXPECT_EQ(list.insertionPoint(), 0u);
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);
    EXPECT_GT(list.verticalScrollBar()->maximum(), 0); // longer than the window: it scrolls
    EXPECT_EQ(ui->aboutField->insertionPoint(), 0u);
}

} // namespace
