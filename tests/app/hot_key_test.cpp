// The global hot key: which combination each index registers, the order of
// removal and registration, what an unknown index or a failed registration
// does, and termination.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/app/controller_fixture.h"

namespace {

using platform::headless::HotKeyCall;

constexpr std::uint32_t kQxtb = 0x71787462; // 'q' 'x' 't' 'b'

class HotKeyTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        controller.userDefaults = &platform::standardUserDefaults();
    }

    static std::string output(const std::function<void()>& action) {
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }
    // The two lines of an installation that went to the service.
    static std::string installed(int index, long status) {
        return "Installing hotKey " + std::to_string(index) +
               "\nHotKey created with OSStatus: " + std::to_string(status) + "\n";
    }
    std::string choose(int index) {
        return output([&] { ASSERT_TRUE(backend.chooseItemAtIndex("hotKeyPopUp", index)); });
    }
    const std::vector<HotKeyCall>& calls() { return backend.hotKeyService().calls(); }
    std::vector<const platform::headless::HotKeyRegistration*> current() {
        return backend.hotKeyService().current();
    }
    long storedHotKey() { return backend.standardUserDefaults().integerForKey("hotKey"); }

    // Every unregistration was handed a reference that an earlier successful
    // registration returned.
    void expectOnlyReturnedReferencesUnregistered() {
        std::vector<platform::HotKeyRef> returned;
        for (const HotKeyCall& call : calls()) {
            if (call.kind == HotKeyCall::Kind::registration) {
                if (call.status == 0) returned.push_back(call.ref);
            } else {
                EXPECT_NE(std::find(returned.begin(), returned.end(), call.ref), returned.end());
                EXPECT_EQ(call.status, 0) << "unregistered a reference twice or a foreign one";
            }
        }
    }
};

struct Combination {
    int index;
    std::uint32_t keyCode;
    std::uint32_t modifiers;
};

// The combinations as the preferences list offers them: Escape, the 1 key of
// the main row and Space with command 0x100, shift 0x200, option 0x800,
// control 0x1000.
const Combination kTable[] = {
    {0, 53, 0x100}, {1, 53, 0x300}, {2, 53, 0x1100}, {3, 18, 0x100},
    {4, 18, 0x300}, {5, 49, 0x100}, {6, 49, 0x900},
};

TEST_F(HotKeyTest, EachIndexRegistersItsCombinationUnderOneIdentity) {
    for (const Combination& c : kTable) {
        SCOPED_TRACE(c.index);
        shell::hotKey = c.index;
        EXPECT_EQ(output([&] { controller.installHotKey(); }), installed(c.index, 0));
        const HotKeyCall& made = calls().back();
        ASSERT_EQ(made.kind, HotKeyCall::Kind::registration);
        EXPECT_EQ(made.keyCode, c.keyCode);
        EXPECT_EQ(made.modifiers, c.modifiers);
        EXPECT_EQ(made.signature, kQxtb);
        EXPECT_EQ(made.id, 0u);
        EXPECT_EQ(controller.outRef, made.ref);
        // Only the newest combination is in force, and a press of it arrives.
        ASSERT_EQ(current().size(), 1u);
        EXPECT_TRUE(backend.pressHotKey(c.keyCode, c.modifiers));
    }
}

TEST_F(HotKeyTest, FirstStartWithEmptyStoreRegistersCommandEscape) {
    controller.loadPrefs();
    EXPECT_EQ(output([&] { controller.installHotKey(); }), installed(0, 0));
    ASSERT_EQ(calls().size(), 1u); // nothing to remove first
    ASSERT_EQ(current().size(), 1u);
    EXPECT_EQ(current()[0]->keyCode, 53u);
    EXPECT_EQ(current()[0]->modifiers, 0x100u);
}

TEST_F(HotKeyTest, ChoosingAnEntryStoresItAndReplacesTheRegistration) {
    shell::hotKey = 0;
    output([&] { controller.installHotKey(); });
    const platform::HotKeyRef first = controller.outRef;

    EXPECT_EQ(choose(6), installed(6, 0));
    EXPECT_EQ(shell::hotKey, 6);
    EXPECT_EQ(storedHotKey(), 6);
    ASSERT_EQ(calls().size(), 3u);
    EXPECT_EQ(calls()[1].kind, HotKeyCall::Kind::unregistration);
    EXPECT_EQ(calls()[1].ref, first);
    EXPECT_EQ(calls()[2].keyCode, 49u);
    EXPECT_EQ(calls()[2].modifiers, 0x900u);
    ASSERT_EQ(current().size(), 1u);
    EXPECT_EQ(current()[0], calls()[2].ref);
}

TEST_F(HotKeyTest, ChoosingTheSameEntryTwiceRegistersItAnewEachTime) {
    shell::hotKey = 3;
    output([&] { controller.installHotKey(); });
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const platform::HotKeyRef before = controller.outRef;
        const std::size_t callsBefore = calls().size();
        // The service refuses a combination already in force, so success
        // shows that the old registration was gone before the new one.
        EXPECT_EQ(choose(3), installed(3, 0));
        ASSERT_EQ(calls().size(), callsBefore + 2);
        EXPECT_EQ(calls()[callsBefore].kind, HotKeyCall::Kind::unregistration);
        EXPECT_EQ(calls()[callsBefore].ref, before);
        EXPECT_NE(controller.outRef, before);
        EXPECT_EQ(current().size(), 1u);
    }
    expectOnlyReturnedReferencesUnregistered();
}

TEST_F(HotKeyTest, UnknownIndexRegistersNothing) {
    const std::int32_t kUnknown[] = {7, -1, 100, std::numeric_limits<std::int32_t>::min()};
    for (std::int32_t index : kUnknown) {
        SCOPED_TRACE(index);
        // At start-up: nothing registered before, so nothing to remove.
        shell::hotKey = index;
        EXPECT_EQ(output([&] { controller.installHotKey(); }),
                  "Installing hotKey " + std::to_string(index) +
                      "\n!!! Undefined HotKey Type!\nHotKey created with OSStatus: -50\n");
        EXPECT_TRUE(calls().empty());
        EXPECT_EQ(controller.outRef, nullptr);
    }
}

TEST_F(HotKeyTest, StoredUnknownIndexAtStartUp) {
    for (long stored : {7L, -1L}) {
        SCOPED_TRACE(stored);
        backend.standardUserDefaults().setInteger(stored, "hotKey");
        controller.loadPrefs();
        const std::string printed = output([&] { controller.installHotKey(); });
        EXPECT_EQ(printed.find("Installing hotKey " + std::to_string(stored) +
                               "\n!!! Undefined HotKey Type!\n"),
                  0u);
        EXPECT_TRUE(calls().empty());
    }
}

TEST_F(HotKeyTest, UnknownIndexAfterARegistrationRemovesIt) {
    shell::hotKey = 5;
    output([&] { controller.installHotKey(); });
    const platform::HotKeyRef registered = controller.outRef;

    // A list without a selection reports -1.
    ui->hotKeyPopUp->selectItemAtIndex(-1);
    const std::string printed = output([&] { controller.setHotKey(ui->hotKeyPopUp); });
    EXPECT_EQ(printed, "Installing hotKey -1\n!!! Undefined HotKey Type!\n"
                       "HotKey created with OSStatus: -50\n");
    EXPECT_EQ(shell::hotKey, -1);
    EXPECT_EQ(storedHotKey(), -1);
    EXPECT_TRUE(current().empty());
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[1].ref, registered);
    EXPECT_EQ(controller.outRef, nullptr);

    // The next choice has nothing left to remove.
    EXPECT_EQ(choose(2), installed(2, 0));
    ASSERT_EQ(calls().size(), 3u);
    EXPECT_EQ(calls()[2].kind, HotKeyCall::Kind::registration);
    expectOnlyReturnedReferencesUnregistered();
}

TEST_F(HotKeyTest, FailedRegistrationPrintsItsStatusAndIsNeverUnregistered) {
    const std::int32_t kFailures[] = {-9878, 1, platform::hotKeyStatus::unsupported};
    for (std::int32_t status : kFailures) {
        SCOPED_TRACE(status);
        backend.hotKeyService().failNextRegistration(status);
        const std::string printed = choose(4);
        EXPECT_EQ(printed, installed(4, status));
        // Still the store and hotKey follow the choice.
        EXPECT_EQ(shell::hotKey, 4);
        EXPECT_EQ(storedHotKey(), 4);
        EXPECT_TRUE(current().empty());
        // Something is held, so the next installation removes first...
        EXPECT_NE(controller.outRef, nullptr);
    }
    // ... without handing the service anything it did not return.
    EXPECT_EQ(choose(4), installed(4, 0));
    EXPECT_EQ(current().size(), 1u);
    for (const HotKeyCall& call : calls()) EXPECT_EQ(call.kind, HotKeyCall::Kind::registration);
}

TEST_F(HotKeyTest, ADeferredAnswerPrintsItsStatusWhenItComes) {
    for (const std::int32_t answer : {0, -1}) {
        SCOPED_TRACE(answer);
        backend.hotKeyService().deferNextAnswer();
        // Only the first line while the desktop asks its user.
        EXPECT_EQ(choose(3), "Installing hotKey 3\n");
        ASSERT_EQ(current().size(), 1u);
        EXPECT_EQ(controller.outRef, current()[0]);
        EXPECT_EQ(output([&] { EXPECT_TRUE(backend.hotKeyService().answerDeferred(answer)); }),
                  "HotKey created with OSStatus: " + std::to_string(answer) + "\n");
    }
    // The registration waiting for its answer is the one removed next.
    const platform::HotKeyRef waiting = controller.outRef;
    choose(5);
    EXPECT_EQ(calls()[calls().size() - 2].ref, waiting);
    EXPECT_EQ(calls()[calls().size() - 2].kind, HotKeyCall::Kind::unregistration);
}

TEST_F(HotKeyTest, AnAnswerForARegistrationEndedMeanwhileIsNotPrinted) {
    backend.hotKeyService().deferNextAnswer();
    EXPECT_EQ(choose(1), "Installing hotKey 1\n");
    // Another choice before the desktop answered: the late answer has no one to go to.
    EXPECT_EQ(choose(2), installed(2, 0));
    EXPECT_EQ(output([&] { EXPECT_FALSE(backend.hotKeyService().answerDeferred(0)); }), "");
    backend.hotKeyService().deferNextAnswer();
    choose(4);
    output([&] { controller.terminate(); });
    EXPECT_EQ(output([&] { EXPECT_FALSE(backend.hotKeyService().answerDeferred(0)); }), "");
}

TEST_F(HotKeyTest, CombinationHeldByAnotherProgramFails) {
    platform::HotKeyRef theirs = nullptr;
    ASSERT_EQ(backend.hotKeyService().registerHotKey(49, 0x100, 0, 0, &theirs), 0);

    EXPECT_EQ(choose(5), installed(5, platform::hotKeyStatus::taken));
    output([&] { controller.terminate(); });
    // Their registration is untouched: we never held a reference to it.
    ASSERT_EQ(current().size(), 1u);
    EXPECT_EQ(current()[0], theirs);
    EXPECT_TRUE(backend.application().isTerminated());
}

TEST_F(HotKeyTest, TerminateUnregistersExactlyTheLastRegistrationFirst) {
    shell::hotKey = 0;
    output([&] { controller.installHotKey(); });
    for (int index : {1, 6, 3}) choose(index);
    const platform::HotKeyRef last = controller.outRef;
    const std::size_t callsBefore = calls().size();
    backend.journal().clear();

    EXPECT_EQ(output([&] { controller.terminate(); }), "");
    ASSERT_EQ(calls().size(), callsBefore + 1);
    EXPECT_EQ(calls().back().kind, HotKeyCall::Kind::unregistration);
    EXPECT_EQ(calls().back().ref, last);
    EXPECT_TRUE(current().empty());
    EXPECT_EQ(controller.outRef, nullptr);
    EXPECT_TRUE(backend.application().isTerminated());
    // The removal comes before the end.
    const std::vector<std::string> expected = {"unregisterHotKey ref 4 -> status 0", "terminate"};
    EXPECT_EQ(backend.journal().lines(), expected);
    expectOnlyReturnedReferencesUnregistered();
}

TEST_F(HotKeyTest, TerminateWithoutARegistrationCallsNoService) {
    // Never installed, and installed but failed.
    output([&] { controller.terminate(); });
    backend.hotKeyService().failNextRegistration(-1);
    output([&] { controller.installHotKey(); });
    output([&] { controller.terminate(); });
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].kind, HotKeyCall::Kind::registration);
    EXPECT_EQ(controller.outRef, nullptr);
    EXPECT_TRUE(backend.application().isTerminated());
}

} // namespace
