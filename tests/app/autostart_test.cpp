// Start at login: the entry in the autostart folder appears and goes away,
// the folder comes from the environment by the XDG rules, and a folder that
// cannot be written is reported, not fatal.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/autostart.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the test's lifetime (unset: nothing).
class ScopedVariable {
  public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class AutostartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("tallywick-autostart-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root;
};

TEST_F(AutostartTest, TheEntryAppearsWithItsFoldersAndGoesAway) {
    // Neither the config folder nor its autostart folder exists yet.
    ScopedVariable config("XDG_CONFIG_HOME", (root / "new" / "config").string());
    const fs::path entry = root / "new/config/autostart/org.tallywick.Tallywick.desktop";
    ASSERT_EQ(autostart::entryPath(), entry.string());

    EXPECT_EQ(autostart::setEnabled(true), "");
    ASSERT_TRUE(fs::is_regular_file(entry));
    const std::string text = read(entry);
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
    for (const char* line :
         {"\nType=Application\n", "\nExec=tallywick\n", "\nIcon=org.tallywick.Tallywick\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " missing from\n" << text;
    }
    // Written again over itself; no partial file left beside it.
    EXPECT_EQ(autostart::setEnabled(true), "");
    EXPECT_EQ(read(entry), text);
    EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), {}), 1);

    EXPECT_EQ(autostart::setEnabled(false), "");
    EXPECT_FALSE(fs::exists(entry));
    // Removing what is not there is no failure.
    EXPECT_EQ(autostart::setEnabled(false), "");
}

TEST_F(AutostartTest, TheFolderFollowsTheXdgRules) {
    struct Case {
        std::optional<std::string> xdgConfigHome, home;
        std::string expected; // relative to root; "" for none
    };
    const std::string r = root.string();
    const Case cases[] = {
        {r + "/xdg", r + "/home", "/xdg/autostart/org.tallywick.Tallywick.desktop"},
        {std::nullopt, r + "/home", "/home/.config/autostart/org.tallywick.Tallywick.desktop"},
        {"", r + "/home", "/home/.config/autostart/org.tallywick.Tallywick.desktop"},
        // A relative XDG_CONFIG_HOME is ignored, as is a relative HOME.
        {"relative/xdg", r + "/home", "/home/.config/autostart/org.tallywick.Tallywick.desktop"},
        {std::nullopt, "relative-home", ""},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        ScopedVariable config("XDG_CONFIG_HOME", c.xdgConfigHome);
        ScopedVariable home("HOME", c.home);
        const std::string expected = c.expected.empty() ? "" : r + c.expected;
        EXPECT_EQ(autostart::entryPath(), expected)
            << "XDG_CONFIG_HOME=" << c.xdgConfigHome.value_or("(unset)")
            << " HOME=" << c.home.value_or("(unset)");
        if (expected.empty()) {
            EXPECT_NE(autostart::setEnabled(true), "");
        }
    }
}

TEST_F(AutostartTest, AFolderThatCannotBeWrittenIsReported) {
    // A plain file where a folder should be: refused also to root.
    std::ofstream(root / "config") << "not a folder";
    ScopedVariable config("XDG_CONFIG_HOME", (root / "config").string());
    const std::string error = autostart::setEnabled(true);
    EXPECT_NE(error.find((root / "config").string()), std::string::npos) << error;
    EXPECT_NE(autostart::setEnabled(false), "");

    // The entry's name taken by a folder: it can be neither written nor removed.
    ScopedVariable other("XDG_CONFIG_HOME", (root / "other").string());
    fs::create_directories(root / "other/autostart/org.tallywick.Tallywick.desktop/inside");
    EXPECT_NE(autostart::setEnabled(true), "");
    EXPECT_NE(autostart::setEnabled(false), "");
    EXPECT_TRUE(fs::is_directory(root / "other/autostart/org.tallywick.Tallywick.desktop"));
}

} // namespace
