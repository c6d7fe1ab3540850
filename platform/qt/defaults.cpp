#include "platform/qt/defaults.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTimer>
#include <QVariant>

namespace platform::qt {

namespace {

QString qKey(const std::string& key) {
    return QString::fromStdString(key);
}

bool isFloating(const QVariant& value) {
    const int type = value.metaType().id();
    return type == QMetaType::Float || type == QMetaType::Double;
}

} // namespace

UserDefaults::UserDefaults()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Tallywick"),
                                            QStringLiteral("Tallywick"))),
      flushTimer_(std::make_unique<QTimer>()) {
    flushTimer_->setSingleShot(true);
    flushTimer_->setInterval(0);
    QObject::connect(flushTimer_.get(), &QTimer::timeout, [this] { flush(); });
}

UserDefaults::~UserDefaults() {
    if (flushTimer_->isActive()) flush();
}

long UserDefaults::integerForKey(const std::string& key) const {
    const QVariant value = settings_->value(qKey(key));
    if (!value.isValid()) return 0;
    bool ok = false;
    if (!isFloating(value)) {
        const qlonglong integer = value.toLongLong(&ok);
        if (ok) return truncatedToLong(double(integer));
    }
    const double real = value.toDouble(&ok); // a float, or text holding one
    return ok ? truncatedToLong(real) : 0;
}

float UserDefaults::floatForKey(const std::string& key) const {
    const QVariant value = settings_->value(qKey(key));
    if (!value.isValid()) return 0;
    bool ok = false;
    const float real = value.toFloat(&ok);
    return ok ? real : 0;
}

void UserDefaults::setInteger(long value, const std::string& key) {
    store(qKey(key), QVariant(qlonglong(value)));
}

void UserDefaults::setFloat(float value, const std::string& key) {
    store(qKey(key), QVariant(value));
}

void UserDefaults::store(const QString& key, const QVariant& value) {
    // The program writes "collapsed" = 0 on every key press: rewriting the
    // file each time would cost a millisecond and a disk write per key. Take
    // in what another process wrote meanwhile (unless our own write is still
    // to come), and write only a change.
    if (!flushTimer_->isActive()) settings_->sync();
    const QVariant held = settings_->value(key);
    if (held.isValid() && held.toString() == value.toString()) return;
    settings_->setValue(key, value);
    // Start-up stores several values in a row: write them out together once
    // control is back in the event loop, one file write instead of one each.
    // Without an event loop, write at once.
    if (QCoreApplication::instance())
        flushTimer_->start();
    else
        flush();
}

void UserDefaults::flush() {
    flushTimer_->stop();
    settings_->sync();
    writeFailed_ = settings_->status() != QSettings::NoError;
}

std::string UserDefaults::fileName() const {
    return settings_->fileName().toStdString();
}

} // namespace platform::qt
