// The defaults store on Qt: QSettings of organisation and application
// "Tallywick" (on Linux the file Tallywick/Tallywick.conf in the user's
// XDG configuration folder). The sets of one turn of the event loop are
// written out together when control returns to the loop (at once when there
// is no loop, and when the store goes away); a set that changes nothing (the
// file holds that value already) writes nothing.
//
// Integers are kept as integers, floats as single-precision values; QSettings
// writes a float as text, read back with toFloat() so that 0.1 comes back as
// the float nearest 0.1. A value the program did not write converts as the
// layer says (services.h); text that is no number reads as 0.
#pragma once

#include <memory>
#include <string>

#include "platform/services.h"

class QSettings;
class QString;
class QTimer;
class QVariant;

namespace platform::qt {

class UserDefaults final : public platform::UserDefaults {
  public:
    UserDefaults();
    ~UserDefaults() override;

    long integerForKey(const std::string& key) const override;
    void setInteger(long value, const std::string& key) override;
    float floatForKey(const std::string& key) const override;
    void setFloat(float value, const std::string& key) override;

    // The file the store lives in.
    std::string fileName() const;
    // Whether the last write failed (a folder that cannot be written).
    bool writeFailed() const { return writeFailed_; }
    // Writes what is still to be written now.
    void flush();

  private:
    // Sets key and has the file written, unless it holds value already.
    void store(const QString& key, const QVariant& value);

    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<QTimer> flushTimer_;
    bool writeFailed_ = false;
};

} // namespace platform::qt
