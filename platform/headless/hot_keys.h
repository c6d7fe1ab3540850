// The headless hot-key service: the registrations in force and a log of
// every call. A registration succeeds unless the combination is already
// registered (status taken) or a test asked the next one to fail.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/hot_key.h"

namespace platform::headless {

class Journal;

struct HotKeyRegistration final : HotKeyHandle {
    int number = 0; // 1 for the first successful registration, 2 for the next, ...
    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    bool registered = true;
};

struct HotKeyCall {
    enum class Kind { registration, unregistration };
    Kind kind;
    std::uint32_t keyCode = 0; // registrations only, like the next three
    std::uint32_t modifiers = 0;
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    HotKeyRef ref = nullptr; // the reference made or handed in; null for a failed registration
    std::int32_t status = 0;
};

class HotKeys final : public HotKeyService {
  public:
    explicit HotKeys(Journal& journal) : journal_(journal) {}

    std::int32_t registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                std::uint32_t signature, std::uint32_t id,
                                HotKeyRef* outRef) override;
    std::int32_t unregisterHotKey(HotKeyRef ref) override;

    // The next registration fails with status (non-zero) and registers nothing.
    void failNextRegistration(std::int32_t status) { nextFailure_ = status; }
    // Registrations in force, oldest first.
    std::vector<const HotKeyRegistration*> current() const;
    // The registration in force for the combination, or null.
    const HotKeyRegistration* find(std::uint32_t keyCode, std::uint32_t modifiers) const;
    const std::vector<HotKeyCall>& calls() const { return calls_; }
    // Drops the calls and destroys the registrations no longer in force
    // (Backend::forgetRecordings).
    void forgetPast();

  private:
    Journal& journal_;
    std::vector<std::unique_ptr<HotKeyRegistration>> registrations_;
    std::vector<HotKeyCall> calls_;
    std::optional<std::int32_t> nextFailure_;
    int made_ = 0;
};

} // namespace platform::headless
