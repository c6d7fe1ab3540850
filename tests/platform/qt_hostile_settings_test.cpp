// The Qt backend's settings file (QSettings, Tallywick/Tallywick.conf under
// the XDG config folder) holding values out of range or of the wrong type:
// the desktop program starts from it without a crash, each value takes its
// path (taken as it is, the unknown hot-key path, the group rule of the plot
// bounds), and the calculator works afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QWindow>

#include "app/Application.h"
#include "app/state.h"
#include "engine/evaluator.h"
#include "platform/qt/backend.h"
#include "tests/platform/qt_test_support.h"

namespace {

using namespace platform::qt;

const std::string kUnits = "Force\nDistance\nTemperature\nN\ndyne\n";

class QtHostileSettings : public ::testing::Test {
  protected:
    // Writes the settings file, then starts the program on it; answers what
    // start-up printed. Each test runs in a process and a settings folder of
    // its own (qt_test_main).
    std::string startWith(const std::string& settings) {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/Tallywick");
        EXPECT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/Tallywick.conf"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(("[General]\n" + settings).c_str());
        file.close();

        backend.emplace();
        scope.emplace(*backend);
        program.emplace();
        ::testing::internal::CaptureStdout();
        program->start();
        ui = backend->interfaceObjects();
        return ::testing::internal::GetCapturedStdout();
    }

    StatusItem& item() { return *backend->systemStatusBar().items().at(0); }
    std::vector<std::string> boundFields() const {
        return {ui->xMin->stringValue(), ui->xMax->stringValue(), ui->yMin->stringValue(),
                ui->yMax->stringValue()};
    }
    std::string settingsText() {
        QCoreApplication::processEvents(); // the store writes when the loop turns
        QFile file(QString::fromStdString(backend->standardUserDefaults().fileName()));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    // Keys as Qt delivers them, at the strip.
    void press(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent event = qttest::keyPress(key, modifiers, text);
        QCoreApplication::sendEvent(item().strip().windowHandle(), &event);
    }
    // Types a command line and Return; answers the main line.
    std::string enter(const std::string& line) {
        ::testing::internal::CaptureStdout();
        for (char c : line) {
            const QChar ch = QLatin1Char(c);
            press(ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
        }
        press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        ::testing::internal::GetCapturedStdout();
        return ui->stack1->stringValue();
    }
    void commandT() { press(Qt::Key_T, Qt::ControlModifier, QString(QChar(20))); }

    // Declared in the order they are built; destroyed the other way round.
    std::optional<Backend> backend;
    std::optional<platform::BackendScope> scope;
    std::optional<Program> program;
    InterfaceObjects* ui = nullptr;
};

// A hot-key index that names no combination takes the unknown path: nothing
// is grabbed, and the list shows no entry.
struct UnknownHotKey {
    const char* name;
    const char* setting;
    const char* installing;

    friend void PrintTo(const UnknownHotKey& c, std::ostream* out) { *out << c.setting; }
};

class QtUnknownHotKeys : public QtHostileSettings,
                         public ::testing::WithParamInterface<UnknownHotKey> {};

TEST_P(QtUnknownHotKeys, RegisterNothing) {
    EXPECT_EQ(startWith(GetParam().setting),
              kUnits + "Installing hotKey " + GetParam().installing +
                  "\n!!! Undefined HotKey Type!\nHotKey created with OSStatus: -50\n");
    EXPECT_EQ(program->controller.outRef, nullptr);
    EXPECT_EQ(ui->hotKeyPopUp->indexOfSelectedItem(), -1);
    EXPECT_EQ(enter("1+2"), "3");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, QtUnknownHotKeys,
    ::testing::Values(UnknownHotKey{"Largest", "hotKey=2147483647\n", "2147483647"},
                      UnknownHotKey{"MinusOne", "hotKey=-1\n", "-1"},
                      // Beyond 32 bits it stays out of range instead of
                      // wrapping round to a valid index.
                      UnknownHotKey{"TwoToThe32", "hotKey=4294967296\n", "2147483647"}),
    [](const auto& info) { return std::string(info.param.name); });

// Text where a number belongs reads as 0: the first combination, radians,
// the usual place, the default bounds.
TEST_F(QtHostileSettings, TextWhereNumbersBelongReadsAsZero) {
    const std::string printed =
        startWith("hotKey=six\ntrigMode=degrees\nleft=@Invalid()\nxMin=left\nxMax=12abc\n"
                  "yMin=\nyMax=0x10\n");
    EXPECT_NE(printed.find("Installing hotKey 0\nHotKey created with OSStatus: "),
              std::string::npos)
        << printed;
    EXPECT_EQ(ui->hotKeyPopUp->indexOfSelectedItem(), 0);
    EXPECT_EQ(engine::trigMode, 0);
    EXPECT_EQ(ui->trigIcon->image(), backend->imageNamed("rad.png"));
    EXPECT_EQ(item().priority(), 49151);
    EXPECT_EQ(boundFields(), (std::vector<std::string>{"-12", "12", "-9", "9"}));
    EXPECT_EQ(enter("1+2"), "3");
}

// trigMode 2 shows degrees but computes in radians; the next toggle sets 0.
// left 2 is the usual place, and both moves then act.
TEST_F(QtHostileSettings, ModeAndPlacementOtherThanZeroOrOne) {
    startWith("trigMode=2\nleft=2\n");
    EXPECT_EQ(ui->trigIcon->image(), backend->imageNamed("deg.png"));
    EXPECT_EQ(enter("sin(90)"), "0.893996663601"); // sin of 90 radians
    commandT();
    EXPECT_EQ(engine::trigMode, 0);
    EXPECT_EQ(ui->trigIcon->image(), backend->imageNamed("rad.png"));
    EXPECT_NE(settingsText().find("trigMode=0\n"), std::string::npos) << settingsText();

    EXPECT_EQ(item().priority(), 49151);
    ::testing::internal::CaptureStdout();
    program->controller.moveRight(nullptr);
    EXPECT_EQ(shell::left, 0);
    EXPECT_NE(settingsText().find("left=0\n"), std::string::npos) << settingsText();
    program->controller.moveLeft(nullptr);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(item().priority(), 0);
}

// The bounds are used as they are unless all four read as 0, whatever they
// hold; the plot over them draws without a crash.
struct Bounds {
    const char* name;
    const char* settings;
    std::vector<std::string> fields;

    friend void PrintTo(const Bounds& c, std::ostream* out) { *out << c.settings; }
};

class QtHostileBounds : public QtHostileSettings, public ::testing::WithParamInterface<Bounds> {};

TEST_P(QtHostileBounds, FollowTheGroupRule) {
    startWith(GetParam().settings);
    EXPECT_EQ(boundFields(), GetParam().fields);
    EXPECT_EQ(enter("g[x^2]"), "-");
    EXPECT_EQ(program->controller.graphData().steps, 120);
    EXPECT_EQ(enter("1+2"), "3");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, QtHostileBounds,
    ::testing::Values(Bounds{"NaN", "xMin=nan\n", {"nan", "0", "0", "0"}},
                      Bounds{"Infinities", "xMin=-inf\nxMax=inf\n", {"-inf", "inf", "0", "0"}},
                      // Beyond single precision the float read is an infinity.
                      Bounds{"BeyondSinglePrecision", "yMax=1e39\n", {"0", "0", "0", "inf"}},
                      // Below it, 0: with the others 0, the defaults.
                      Bounds{"BelowSinglePrecision", "xMin=1e-50\n", {"-12", "12", "-9", "9"}},
                      Bounds{"TextBesideANumber", "xMin=abc\nyMax=3\n", {"0", "0", "0", "3"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
