// Image resources of the Qt backend, compiled into the program
// (tallywick_qt.qrc): active.png, inactive.png, deg.png, rad.png and the
// program's icon tallywick.png, drawn by resources/make_images.sh.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <QPixmap>

#include "platform/views.h"

namespace platform::qt {

inline constexpr std::string_view kProgramIcon = "tallywick.png";

class Image final : public platform::Image {
  public:
    Image(std::string name, QPixmap pixmap)
        : platform::Image(std::move(name)), pixmap_(std::move(pixmap)) {}
    const QPixmap& pixmap() const { return pixmap_; }

  private:
    QPixmap pixmap_;
};

// Makes the compiled-in resources reachable; safe to call more than once.
void initImageResources();
// The resource of that file name, or null when there is none.
std::unique_ptr<Image> loadImage(std::string_view name);

} // namespace platform::qt
