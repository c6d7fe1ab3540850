// A long session on the headless backend forgets what the backend recorded
// (the journal, events, removed status items, past hot-key registrations)
// while the desktop and the program go on as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Application.h"
#include "platform/headless/backend.h"

namespace {

TEST(ForgettingRecordings, KeepsWhatIsInForceWorking) {
    platform::headless::Backend backend;
    platform::BackendScope scope{backend};
    Program program;
    ::testing::internal::CaptureStdout();
    program.start();
    // Items removed by moving, registrations replaced by choosing.
    for (int k = 1; k <= 3; ++k) {
        backend.trigger("moveLeftButton");
        backend.trigger("moveRightButton");
        backend.chooseItemAtIndex("hotKeyPopUp", k);
    }
    ASSERT_EQ(backend.systemStatusBar().allItems().size(), 7u);
    ASSERT_EQ(backend.hotKeyService().calls().size(), 7u);

    backend.forgetRecordings();
    EXPECT_TRUE(backend.journal().lines().empty());
    EXPECT_TRUE(backend.logLines().empty());
    EXPECT_TRUE(backend.deliveredEvents().empty());
    EXPECT_TRUE(backend.hotKeyService().calls().empty());
    const Tallywick& controller = program.controller;
    EXPECT_EQ(backend.systemStatusBar().allItems(),
              std::vector<platform::headless::StatusItem*>{
                  static_cast<platform::headless::StatusItem*>(controller.menuStatusItem)});
    ASSERT_EQ(backend.hotKeyService().current().size(), 1u);
    EXPECT_EQ(controller.outRef, backend.hotKeyService().current()[0]);

    // What is left works as before, and new items and registrations go on
    // with the numbers after the forgotten ones.
    EXPECT_TRUE(backend.pressHotKey());
    EXPECT_TRUE(backend.application().isActive());
    backend.trigger("moveLeftButton");
    backend.chooseItemAtIndex("hotKeyPopUp", 0);
    ::testing::internal::GetCapturedStdout();
    const std::vector<std::string>& journal = backend.journal().lines();
    for (const char* line :
         {"removeStatusItem item 7", "statusItemWithLength 0 priority 0 -> item 8",
          "unregisterHotKey ref 4 -> status 0",
          "registerHotKey 53 0x100 'qxtb' 0 -> status 0 ref 5"}) {
        EXPECT_NE(std::find(journal.begin(), journal.end(), line), journal.end()) << line;
    }
    EXPECT_EQ(backend.systemStatusBar().items().size(), 1u);
    EXPECT_EQ(backend.hotKeyService().current().size(), 1u);
}

} // namespace
