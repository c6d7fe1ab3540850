// The desktop's colour scheme from its Settings portal: run by
// tests/support/with_mock_portal.sh on a private bus whose mock portal
// prefers dark at first. The program follows each SettingChanged of
// color-scheme and nothing else; with no preference the palette decides
// (light, offscreen).
#include <gtest/gtest.h>

#include <cstdint>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include "platform/qt/appearance.h"
#include "platform/qt/color_scheme.h"
#include "tests/platform/qt_test_support.h"

namespace {

using namespace platform::qt;

const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

class Portal : public ::testing::Test {
  protected:
    void SetUp() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() ||
            !bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop")))
            GTEST_SKIP() << "no mock portal: run under tests/support/with_mock_portal.sh 1";
    }
    void TearDown() override { set(kGroup, kKey, 1); } // as the next test expects it

    // Changes a setting of the mock portal, which announces it.
    static void set(const QString& group, const QString& key, std::uint32_t value) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.tallywick.test.MockPortal"), QStringLiteral("Set"));
        call << group << key << value;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    static bool becomes(Scheme scheme) {
        return qttest::processUntil([scheme] { return currentScheme() == scheme; }, 10000);
    }
    // Lets any signal on its way arrive.
    static void settle() {
        qttest::processUntil([] { return false; }, 300);
    }
};

TEST_F(Portal, TheStartingPreferenceIsReadAndEveryChangeFollowed) {
    Appearance appearance;
    ASSERT_TRUE(becomes(Scheme::dark));
    EXPECT_EQ(appearance.portalColorScheme(), 1u);
    EXPECT_TRUE(isDarkPalette(QApplication::palette()));

    struct Step {
        std::uint32_t value;
        Scheme scheme;
    };
    // 2 prefers light; 0 leaves it to the palette, light here.
    for (const Step& step : {Step{2, Scheme::light}, Step{1, Scheme::dark}, Step{0, Scheme::light},
                             Step{1, Scheme::dark}}) {
        SCOPED_TRACE(step.value);
        set(kGroup, kKey, step.value);
        EXPECT_TRUE(becomes(step.scheme));
        EXPECT_EQ(appearance.portalColorScheme(), step.value);
        EXPECT_EQ(isDarkPalette(QApplication::palette()), step.scheme == Scheme::dark);
    }
}

TEST_F(Portal, OtherSettingsLeaveTheSchemeAlone) {
    Appearance appearance;
    ASSERT_TRUE(becomes(Scheme::dark));
    set(kGroup, QStringLiteral("accent-color"), 2);
    set(QStringLiteral("org.gnome.desktop.interface"), kKey, 2);
    settle();
    EXPECT_EQ(currentScheme(), Scheme::dark);
    EXPECT_EQ(appearance.portalColorScheme(), 1u);
}

TEST_F(Portal, WithoutTheWatcherNothingFollows) {
    {
        Appearance appearance;
        ASSERT_TRUE(becomes(Scheme::dark));
    }
    // A change after the watcher is gone reaches nobody: no dangling
    // connection, no crash.
    set(kGroup, kKey, 2);
    settle();
    EXPECT_EQ(currentScheme(), Scheme::dark);
}

} // namespace
