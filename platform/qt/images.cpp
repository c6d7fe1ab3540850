#include "platform/qt/images.h"

#include <QFile>
#include <QString>

// Q_INIT_RESOURCE must be used outside any namespace. The resource object
// sits in a static library, whose initialiser the linker would drop unless
// something refers to it.
static void initTallywickResources() {
    Q_INIT_RESOURCE(tallywick_qt);
}

namespace platform::qt {

void initImageResources() {
    initTallywickResources();
}

std::unique_ptr<Image> loadImage(std::string_view name) {
    // Only plain file names: no way up or into other resource folders.
    if (name.empty() || name.find('/') != std::string_view::npos) return nullptr;
    const QString path =
        QStringLiteral(":/images/") + QString::fromUtf8(name.data(), qsizetype(name.size()));
    if (!QFile::exists(path)) return nullptr;
    QPixmap pixmap(path);
    if (pixmap.isNull()) return nullptr;
    return std::make_unique<Image>(std::string(name), std::move(pixmap));
}

} // namespace platform::qt
