/*
 * Keeps the declared types and their data, and mirrors them on the system clipboard. declareTypes
 * resets both and raises the change count; setData then stores bytes for a declared type and
 * publishes the whole set again.
 */
#include "platform/qt/pasteboard.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/text.h"

namespace platform::qt {

long Pasteboard::declareTypes(const std::vector<std::string>& types, void*) {
    types_ = types;
    data_.clear();
    // Clearing the clipboard means the earlier contents do not stay visible under the new
    // declaration.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
    return ++changeCount_;
}

bool Pasteboard::setData(std::string_view bytes, std::string_view type) {
    // A type that was not declared is refused and nothing changes.
    if (std::find(types_.begin(), types_.end(), type) == types_.end()) return false;
    data_[std::string(type)] = std::string(bytes);
    // Each call rebuilds the clipboard data from every stored type, not just the new one.
    publish();
    return true;
}

void Pasteboard::publish() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    auto* mime = new QMimeData; // the clipboard takes it
    for (const auto& [type, bytes] : data_) {
        if (type == kStringPboardType) {
            mime->setText(QString::fromStdString(stringWithMacRoman(bytes)));
        } else {
            mime->setData(QString::fromStdString(type),
                          QByteArray(bytes.data(), qsizetype(bytes.size())));
        }
    }
    clipboard->setMimeData(mime);
}

} // namespace platform::qt
