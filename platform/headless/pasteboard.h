// The headless clipboard: the declared types, their data and owner.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"

namespace platform::headless {

class Journal;

class Pasteboard final : public platform::Pasteboard {
  public:
    explicit Pasteboard(Journal& journal) : journal_(journal) {}

    long declareTypes(const std::vector<std::string>& types, void* owner) override;
    bool setData(std::string_view bytes, std::string_view type) override;

    const std::vector<std::string>& types() const { return types_; }
    void* owner() const { return owner_; }
    long changeCount() const { return changeCount_; }
    // The bytes set for type; nothing when the type holds no data.
    std::optional<std::string> dataForType(std::string_view type) const;

  private:
    Journal& journal_;
    std::vector<std::string> types_;
    std::map<std::string, std::string, std::less<>> data_;
    void* owner_ = nullptr;
    long changeCount_ = 0;
};

} // namespace platform::headless
