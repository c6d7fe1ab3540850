// The defaults store on QSettings: what the program stores comes back the
// same, in this run and the next, and lands in the XDG settings file.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include "platform/qt/defaults.h"

namespace {

using platform::qt::UserDefaults;

// Returns an empty string when the file cannot be opened, so the callers' find() checks fail
// rather than read anything.
std::string fileText(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// The store's file is the organisation and application folder and file shown, under
// QStandardPaths' generic config location.
TEST(QtDefaults, TheStoreIsTallywickTallywickUnderTheXdgConfigFolder) {
    UserDefaults defaults;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_EQ(defaults.fileName(),
              (config + QStringLiteral("/Tallywick/Tallywick.conf")).toStdString());
}

// A key that was never set reads 0 through both the integer and the float getter.
TEST(QtDefaults, AKeyNeverStoredReadsZero) {
    UserDefaults defaults;
    EXPECT_EQ(defaults.integerForKey("hotKey"), 0);
    EXPECT_EQ(defaults.floatForKey("xMin"), 0.0f);
}

// The values cover a float that is not exact in decimal, the largest finite float, the smallest
// denormal, negative zero and infinity. Each is checked in the same store and again in a new store
// that reads from the file.
TEST(QtDefaults, FloatsComeBackAsTheSameSinglePrecisionValueInTheNextRun) {
    const float values[] = {0.1f,          -12.0f,   9.0f,  1e-30f,
                            3.4028235e38f, 1.4e-45f, -0.0f, std::numeric_limits<float>::infinity()};
    {
        UserDefaults defaults;
        for (int k = 0; k < int(std::size(values)); ++k) {
            defaults.setFloat(values[k], "float" + std::to_string(k));
            EXPECT_EQ(defaults.floatForKey("float" + std::to_string(k)), values[k]);
        }
        // After all eight sets the store reports no failed write.
        EXPECT_FALSE(defaults.writeFailed());
    }
    // A new store, made after the first one is destroyed, must find the values on disk.
    UserDefaults nextRun;
    for (int k = 0; k < int(std::size(values)); ++k) {
        SCOPED_TRACE(values[k]);
        const float back = nextRun.floatForKey("float" + std::to_string(k));
        EXPECT_EQ(back, values[k]);
        // -0.0f == 0.0f is true, so EXPECT_EQ alone cannot tell a lost sign; signbit can.
        EXPECT_EQ(std::signbit(back), std::signbit(values[k]));
    }
    // 0.1 is stored as the float nearest 0.1, not as the decimal 0.1.
    EXPECT_EQ(double(nextRun.floatForKey("float0")), 0.100000001490116119384765625);
}

// NaN never equals itself, so the check uses isnan. The first store is still alive and the event
// loop has not turned, so the value must reach a second store at once.
TEST(QtDefaults, ANotANumberFloatStaysNotANumber) {
    UserDefaults defaults;
    defaults.setFloat(std::numeric_limits<float>::quiet_NaN(), "yMax");
    UserDefaults nextRun;
    EXPECT_TRUE(std::isnan(nextRun.floatForKey("yMax")));
}

TEST(QtDefaults, TheSetsOfOneTurnAreOnDiskWhenTheLoopTurns) {
    UserDefaults defaults;
    defaults.setInteger(1, "trigMode");
    defaults.setFloat(-12, "xMin");
    // One turn of the event loop, with the store still open: nothing waits
    // for the store to go away.
    QCoreApplication::processEvents();
    const std::string text = fileText(defaults.fileName());
    // The match includes the newline, so the value must be written on a line of its own in exactly
    // this form.
    EXPECT_NE(text.find("trigMode=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("xMin=-12\n"), std::string::npos) << text;
}

// Setting the value the store already holds must not rewrite the file. The 30 ms sleep gives a
// rewrite the chance to carry a later modification time.
TEST(QtDefaults, ASetThatChangesNothingLeavesTheFileAloneButAnotherProgramsChangeIsUndone) {
    UserDefaults defaults;
    defaults.setInteger(0, "collapsed");
    QCoreApplication::processEvents();
    const QString path = QString::fromStdString(defaults.fileName());
    const QDateTime written = QFileInfo(path).lastModified();
    QThread::msleep(30);
    for (int k = 0; k < 10; ++k) defaults.setInteger(0, "collapsed"); // every key press
    QCoreApplication::processEvents();
    EXPECT_EQ(QFileInfo(path).lastModified(), written);
    // Another program (or a second copy) writes meanwhile: the next set
    // puts the program's value back.
    {
        // QSettings writes its changes when it is destroyed, so this scope puts the outside value
        // in the file before the next set.
        QSettings other(path, QSettings::IniFormat);
        other.setValue("collapsed", 5);
    }
    // The store still holds 0, yet the file must be rewritten. The no-change check therefore
    // cannot compare only against the store's own last value.
    defaults.setInteger(0, "collapsed");
    QCoreApplication::processEvents();
    EXPECT_NE(fileText(defaults.fileName()).find("collapsed=0\n"), std::string::npos);
    EXPECT_EQ(UserDefaults().integerForKey("collapsed"), 0);
}

// A float read as an integer is truncated toward zero (-12.75 gives -12), a value too large
// saturates at the largest long, and NaN gives 0. An integer read as a float is exact.
TEST(QtDefaults, IntegersAndFloatsConvertIntoEachOther) {
    UserDefaults defaults;
    defaults.setInteger(-3, "left");
    defaults.setFloat(-12.75f, "xMin");
    defaults.setFloat(1e30f, "huge");
    defaults.setFloat(std::numeric_limits<float>::quiet_NaN(), "nan");
    EXPECT_EQ(defaults.floatForKey("left"), -3.0f);
    EXPECT_EQ(defaults.integerForKey("xMin"), -12); // toward zero
    EXPECT_EQ(defaults.integerForKey("huge"), std::numeric_limits<long>::max());
    EXPECT_EQ(defaults.integerForKey("nan"), 0);
    // The largest long survives as an integer.
    defaults.setInteger(std::numeric_limits<long>::max(), "max");
    EXPECT_EQ(UserDefaults().integerForKey("max"), std::numeric_limits<long>::max());
}

// Strings written by another QSettings are parsed as numbers: "6" gives 6, "2.9" truncates to 2, a
// non-number gives 0 through both getters, and "-9" gives -9.0f.
TEST(QtDefaults, ValuesWrittenByHandReadAsTheirNumbersOrZero) {
    {
        UserDefaults defaults; // makes the file's folder
        defaults.setInteger(0, "collapsed");
        // A second QSettings on the same path. sync() flushes its writes before the new store
        // below reads them.
        QSettings byHand(QString::fromStdString(defaults.fileName()), QSettings::IniFormat);
        byHand.setValue("hotKey", QStringLiteral("6"));
        byHand.setValue("trigMode", QStringLiteral("2.9"));
        byHand.setValue("left", QStringLiteral("left"));
        byHand.setValue("yMin", QStringLiteral("-9"));
        byHand.sync();
    }
    UserDefaults defaults;
    EXPECT_EQ(defaults.integerForKey("hotKey"), 6);
    EXPECT_EQ(defaults.integerForKey("trigMode"), 2);
    EXPECT_EQ(defaults.integerForKey("left"), 0);
    EXPECT_EQ(defaults.floatForKey("left"), 0.0f);
    EXPECT_EQ(defaults.floatForKey("yMin"), -9.0f);
}

} // namespace
