// The whole program on the Qt backend, offscreen: Qt's own key and mouse
// events travel through the application-wide filter to the controller, and
// what the user would see lands in the strip, the windows, the clipboard and
// the settings file.
#include <gtest/gtest.h>

#include <string>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include "app/Application.h"
#include "app/state.h"
#include "platform/qt/backend.h"
#include "tests/platform/qt_test_support.h"

namespace {

using namespace platform::qt;

class QtProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::internal::CaptureStdout();
        program.start();
        startOutput = testing::internal::GetCapturedStdout();
        ui = backend.interfaceObjects();
    }

    StatusItem& item() { return *backend.systemStatusBar().items().at(0); }
    QWindow* stripWindow() { return item().strip().windowHandle(); }

    // A key press as Qt delivers it: to the native window first.
    void press(QWindow* window, int key, Qt::KeyboardModifiers modifiers, const QString& text,
               bool autoRepeat = false) {
        QKeyEvent event = qttest::keyPress(key, modifiers, text, 0, autoRepeat);
        QCoreApplication::sendEvent(window, &event);
    }
    // Types plain text at the strip, one press per character.
    void type(const std::string& text) {
        for (char c : text) {
            const QChar ch = QLatin1Char(c);
            press(stripWindow(), ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
        }
    }
    void command(char letter, QWindow* window = nullptr, bool autoRepeat = false) {
        press(window ? window : stripWindow(), Qt::Key_A + (letter - 'a'), Qt::ControlModifier,
              QString(QChar(letter - 'a' + 1)), autoRepeat);
    }
    void enter() { press(stripWindow(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }
    std::string settingsText() {
        QCoreApplication::processEvents(); // the store writes when the loop turns
        QFile file(QString::fromStdString(backend.standardUserDefaults().fileName()));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    Backend backend;
    platform::BackendScope scope{backend};
    Program program;
    InterfaceObjects* ui = nullptr;
    std::string startOutput;
};

TEST_F(QtProgram, StartUpShowsTheExpandedStripAtTheRightCorner) {
    // Offscreen there is no X server to grab keys on: the hot key reports
    // "no global grabs" (-3) and the program goes on.
    EXPECT_NE(startOutput.find("Installing hotKey 0\nHotKey created with OSStatus: -3\n"),
              std::string::npos)
        << startOutput;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(item().priority(), 49151);
    const StripLayout layout = stripLayout(QGuiApplication::font());
    EXPECT_EQ(item().strip().geometry(), QRect(area.right() + 1 - layout.viewWidth, area.top(),
                                               layout.viewWidth, layout.viewHeight));
    EXPECT_TRUE(item().strip().isVisible());
    EXPECT_EQ(ui->calcView->parentWidget(), &item().strip());
    EXPECT_EQ(ui->trigIcon->image(), backend.imageNamed("rad.png"));
    const std::string settings = settingsText();
    EXPECT_NE(settings.find("xMin=-12\n"), std::string::npos) << settings;
}

TEST_F(QtProgram, TypedKeysReachTheCommandLineOnceAndReturnEvaluates) {
    type("2*(3+4)");
    EXPECT_EQ(ui->stack2->stringValue(), "2*(3+4)");
    enter();
    EXPECT_EQ(ui->stack1->stringValue(), "14");
    EXPECT_EQ(ui->stack2->stringValue(), "");
    EXPECT_EQ(ui->tapeField->string(), "2*(3+4)     \n1.400000000e+01\n");
    command('c');
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "14");
}

TEST_F(QtProgram, ALongCommandLineIsShiftedToKeepItsEndInView) {
    const QString line = QStringLiteral("1+2+3+4+5+6+7+8+9+10+11+12+13+14+15");
    type(line.toStdString());
    const DisplayLine& stack2 = qttest::qtView<DisplayLine>(ui->stack2);
    const int fitted = stack2.fontMetrics().horizontalAdvance(line) + 2 * DisplayLine::kMargin;
    const int field = stripLayout(QGuiApplication::font()).lineWidth;
    ASSERT_GT(fitted, field);
    // Shifted by its width beyond the field's; the frame keeps its width.
    EXPECT_EQ(ui->stack2->frame().x, -(fitted - field));
    EXPECT_EQ(ui->stack2->frame().width, field);
    EXPECT_EQ(stack2.geometry().left(), -(fitted - field));
    EXPECT_EQ(stack2.geometry().width(), fitted); // the whole text is drawn
}

TEST_F(QtProgram, CommandShortcutsToggleTheToolWindows) {
    platform::Window* graph = ui->graphView->window();
    command('g');
    EXPECT_TRUE(graph->isVisible());
    EXPECT_TRUE(graph->isKeyWindow());
    // The graph window has the controller as delegate: its keys are the
    // calculator's too.
    command('g', ui->graphWindow->widget().windowHandle());
    EXPECT_FALSE(graph->isVisible());
    command('k');
    command('r');
    EXPECT_TRUE(ui->unitWindow->isVisible());
    EXPECT_TRUE(ui->tapeWindow->isKeyWindow());
    command('w'); // closes the key window
    EXPECT_FALSE(ui->tapeWindow->isVisible());
    EXPECT_TRUE(ui->unitWindow->isKeyWindow());
    // A held key that toggles acts once.
    command('r', nullptr, true);
    EXPECT_FALSE(ui->tapeWindow->isVisible());
}

TEST_F(QtProgram, KeysInTheBoundsWindowGoToItsFields) {
    ui->boundsWindow->makeKeyAndOrderFront();
    EditField& xMin = qttest::qtView<EditField>(ui->xMin);
    xMin.setFocus();
    ASSERT_TRUE(qttest::processUntil([&xMin] { return xMin.hasFocus(); }));
    xMin.selectAll();
    press(ui->boundsWindow->widget().windowHandle(), Qt::Key_3, Qt::NoModifier,
          QStringLiteral("3"));
    EXPECT_EQ(ui->xMin->stringValue(), "3");
    EXPECT_EQ(ui->stack2->stringValue(), ""); // the calculator saw nothing
    // Return in a field applies the bounds, which the store keeps.
    press(ui->boundsWindow->widget().windowHandle(), Qt::Key_Return, Qt::NoModifier,
          QStringLiteral("\r"));
    EXPECT_NE(settingsText().find("xMin=3\n"), std::string::npos) << settingsText();
}

// Escape and Ctrl+w close Preferences and Bounds, whose fields keep every
// other key, and the strip takes the keyboard back.
TEST_F(QtProgram, EscapeAndCtrlWCloseTheFieldWindowsAndTheStripTakesTheKeyboard) {
    struct Case {
        Window* window;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    const Case cases[] = {
        {ui->boundsWindow, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")},
        {ui->boundsWindow, Qt::Key_W, Qt::ControlModifier, QStringLiteral("\x17")},
        {ui->prefsWindow, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")},
        {ui->prefsWindow, Qt::Key_W, Qt::ControlModifier, QStringLiteral("\x17")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window->title() + (c.key == Qt::Key_Escape ? " Escape" : " Ctrl+w"));
        c.window->makeKeyAndOrderFront();
        QWidget& widget = c.window->widget();
        ASSERT_TRUE(qttest::processUntil([&widget] { return widget.isActiveWindow(); }));
        press(widget.windowHandle(), c.key, c.modifiers, c.text);
        EXPECT_FALSE(c.window->isVisible());
        EXPECT_FALSE(widget.isVisible());
        EXPECT_TRUE(qttest::processUntil([this] { return item().strip().isActiveWindow(); }));
        EXPECT_EQ(ui->stack2->stringValue(), ""); // the calculator typed nothing
    }
}

// The program shows that it has the keyboard from the first time it gets it,
// before it ever saw a key or a click.
TEST_F(QtProgram, TheFirstActivationShowsOnTheStrip) {
    testing::internal::CaptureStdout();
    item().strip().activateWindow();
    const bool active = qttest::processUntil([this] { return backend.application().isActive(); });
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(active);
    EXPECT_EQ(output, "1\n");
    EXPECT_EQ(ui->activeIcon->image(), backend.imageNamed("active.png"));
}

// Brought forward by the hot key, the program gives the strip the keyboard,
// whichever of its windows is in front.
TEST_F(QtProgram, TheHotKeyGivesTheStripTheKeyboardWithAWindowInFront) {
    command('r');
    ASSERT_TRUE(qttest::processUntil([this] { return ui->tapeWindow->widget().isActiveWindow(); }));
    platform::Event hotKey = platform::Event::hotKeyPressed();
    backend.application().hide();
    backend.application().deliver(hotKey);
    EXPECT_TRUE(qttest::processUntil([this] { return item().strip().isActiveWindow(); }));
    EXPECT_TRUE(backend.application().isActive());
    EXPECT_TRUE(ui->tapeWindow->isVisible());
    EXPECT_TRUE(ui->tapeWindow->isKeyWindow());
}

TEST_F(QtProgram, TheAngleModeIsStoredAndShown) {
    command('t');
    EXPECT_EQ(ui->trigIcon->image(), backend.imageNamed("deg.png"));
    EXPECT_NE(settingsText().find("trigMode=1\n"), std::string::npos);
    // Held, it toggles on every repetition.
    command('t', nullptr, true);
    EXPECT_NE(settingsText().find("trigMode=0\n"), std::string::npos);
}

TEST_F(QtProgram, CollapsingShrinksTheStripAndAPlainKeyExpandsIt) {
    command('b');
    EXPECT_EQ(item().strip().width(), 22);
    EXPECT_EQ(item().view(), ui->smallView);
    EXPECT_EQ(ui->smallView->parentWidget(), &item().strip());
    type("7");
    EXPECT_EQ(item().strip().width(), stripLayout(QGuiApplication::font()).viewWidth);
    EXPECT_EQ(item().view(), ui->calcView);
    EXPECT_EQ(ui->stack2->stringValue(), "7");
}

TEST_F(QtProgram, MovingLeftPutsANewStripAtTheLeftCorner) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The strip has the keyboard when the user moves it from its menu.
    item().strip().activateWindow();
    ASSERT_TRUE(qttest::processUntil([this] { return item().strip().isActiveWindow(); }));
    StatusItem* before = &item();
    program.controller.performAction(platform::Action::moveLeft, nullptr);
    EXPECT_NE(&item(), before);
    EXPECT_FALSE(before->isOnBar());
    EXPECT_EQ(item().priority(), 0);
    // The new strip takes the keyboard over.
    EXPECT_TRUE(qttest::processUntil([this] { return item().strip().isActiveWindow(); }));
    const StripLayout layout = stripLayout(QGuiApplication::font());
    EXPECT_EQ(item().strip().geometry(),
              QRect(area.left(), area.top(), layout.viewWidth, layout.viewHeight));
    EXPECT_EQ(ui->calcView->parentWidget(), &item().strip());
    EXPECT_NE(settingsText().find("left=1\n"), std::string::npos);
    // Keys typed at the new strip still reach the calculator.
    type("5");
    EXPECT_EQ(ui->stack2->stringValue(), "5");
}

TEST_F(QtProgram, AClickOnTheStripActivatesTheProgram) {
    ASSERT_FALSE(backend.application().isActive());
    const QPointF inside(10, 10);
    QMouseEvent click(QEvent::MouseButtonPress, inside, item().strip().mapToGlobal(inside),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(stripWindow(), &click);
    EXPECT_TRUE(qttest::processUntil([this] { return backend.application().isActive(); }));
    EXPECT_EQ(ui->activeIcon->image(), backend.imageNamed("active.png"));
}

TEST_F(QtProgram, TheHotKeyActivatesAndThenHides) {
    command('g');
    platform::Event hotKey = platform::Event::hotKeyPressed();
    backend.application().hide();
    ASSERT_FALSE(backend.application().isActive());
    backend.application().deliver(hotKey);
    EXPECT_TRUE(qttest::processUntil([this] { return backend.application().isActive(); }));
    EXPECT_TRUE(ui->graphWindow->isVisible());
    EXPECT_EQ(item().view(), ui->calcView);
    backend.application().deliver(hotKey);
    EXPECT_FALSE(backend.application().isActive());
    EXPECT_FALSE(ui->graphWindow->isVisible());
    EXPECT_TRUE(item().strip().isVisible()); // the strip stays
}

TEST_F(QtProgram, AnErrorShowsRedAndTheTimerRestoresTheDisplay) {
    type("$_");
    enter();
    EXPECT_EQ(ui->stack1->stringValue(), "# evil has a face");
    EXPECT_EQ(ui->stack1->textColor(), (platform::Color{1, 0, 0, 1}));
    // Two ticks of the 0.5-second timer later the mode's colours are back.
    EXPECT_TRUE(qttest::processUntil(
        [this] {
            return ui->stack1->textColor() == platform::Color{0, 0, 0.5, 1};
        },
        3000));
}

TEST_F(QtProgram, QuitEndsTheEventLoop) {
    command('q');
    EXPECT_TRUE(backend.application().isTerminated());
    EXPECT_EQ(backend.application().run(), 0); // returns at once
}

TEST_F(QtProgram, AClickOnAPreferencesCheckBoxStoresItsState) {
    QAbstractButton* box = ui->trayIconBox;
    ASSERT_TRUE(box->isChecked()); // shown by default
    box->click();
    EXPECT_FALSE(ui->trayIconBox->state());
    EXPECT_NE(settingsText().find("trayIconOff=1\n"), std::string::npos);
    // Set by the program, it sends nothing.
    ui->loginStartBox->setState(true);
    EXPECT_EQ(settingsText().find("startAtLogin"), std::string::npos);
}

} // namespace
