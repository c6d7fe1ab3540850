// The clipboard on Qt. The program's plain text is Mac OS Roman bytes; the
// desktop's clipboard gets it as Unicode text. Other declared types go on the
// clipboard as data of that MIME type, byte for byte.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/services.h"

namespace platform::qt {

class Pasteboard final : public platform::Pasteboard {
  public:
    long declareTypes(const std::vector<std::string>& types, void* owner) override;
    bool setData(std::string_view bytes, std::string_view type) override;

  private:
    void publish();

    std::vector<std::string> types_;
    std::map<std::string, std::string, std::less<>> data_;
    long changeCount_ = 0;
};

} // namespace platform::qt
