// Follows the desktop's light or dark preference: the Settings portal's
// org.freedesktop.appearance color-scheme (read at start, then each
// SettingChanged), and the desktop's palette when the portal says nothing or
// is not there. Each change applies the scheme (color_scheme.h).
//
// The portal is asked without waiting: the program starts in the palette's
// scheme and changes when the answer comes.
#pragma once

#include <cstdint>
#include <optional>

#include <QDBusVariant>
#include <QObject>
#include <QPalette>
#include <QString>

#include "platform/qt/color_scheme.h"

namespace platform::qt {

class Appearance final : public QObject {
    Q_OBJECT
  public:
    Appearance();
    ~Appearance() override;

    // The portal's last word, none before its answer or without it.
    std::optional<std::uint32_t> portalColorScheme() const { return portal_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

  private:
    void askPortal();
    void apply();

    std::optional<std::uint32_t> portal_;
    QPalette desktopPalette_; // the desktop's own, as it was before any of ours
    QPalette applied_;        // the palette the scheme last set
    bool applying_ = false;
};

// The color-scheme value in a portal answer: a number, possibly inside one
// or more variants; none for anything else.
std::optional<std::uint32_t> colorSchemeValue(const QVariant& value);

} // namespace platform::qt
