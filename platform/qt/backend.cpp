#include "platform/qt/backend.h"

#include <cstdio>
#include <string>

#include <QApplication>
#include <QDateTime>
#include <QIcon>
#include <QWindow>
#include <unistd.h>

#include "platform/qt/x11.h"

namespace platform::qt {

bool prepareDisplay() {
    return x11::prepareDisplay();
}

Backend::Backend() {
    initImageResources();
    windows_.setTopMargin(kStripHeight);
    if (qApp) {
        qApp->installEventFilter(&filter_);
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/tallywick.png")));
        // The program lives in its status strip; closing the last window must
        // not end it.
        QApplication::setQuitOnLastWindowClosed(false);
    }
}

Backend::~Backend() {
    if (qApp) qApp->removeEventFilter(&filter_);
    // Do not leave a dangling current backend behind.
    platform::Backend* previous = setBackend(nullptr);
    if (previous != this) setBackend(previous);
}

const platform::Interface& Backend::loadInterface(ActionTarget& target, void* windowDelegate) {
    if (!objects_) {
        objects_ = buildInterface(windows_, drawing_,
                                  [this](std::string_view name) { return imageNamed(name); });
        connectControls(*objects_,
                        [this](Action action, void* sender) { perform(action, sender); });
    }
    target_ = &target;
    const std::pair<Window*, WindowDescription> windows[] = {
        {objects_->prefsWindow, kPrefsWindow},   {objects_->unitWindow, kUnitWindow},
        {objects_->boundsWindow, kBoundsWindow}, {objects_->graphWindow, kGraphWindow},
        {objects_->tapeWindow, kTapeWindow},
    };
    for (const auto& [window, description] : windows) {
        window->setDelegate(description.controllerIsDelegate ? windowDelegate : nullptr);
    }
    return objects_->outlets;
}

platform::Timer* Backend::scheduledTimer(double interval, std::function<void()> function) {
    timers_.push_back(std::make_unique<Timer>(interval, std::move(function)));
    return timers_.back().get();
}

Image* Backend::imageNamed(std::string_view name) {
    auto found = images_.find(name);
    if (found == images_.end()) {
        std::unique_ptr<Image> image = loadImage(name);
        if (!image) return nullptr;
        found = images_.emplace(std::string(name), std::move(image)).first;
    }
    return found->second.get();
}

void Backend::beep() {
    QApplication::beep();
}

void Backend::log(std::string_view message) {
    const QByteArray stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8();
    std::string line = stamp.toStdString() + " tallywick[" + std::to_string(getpid()) + "] ";
    line += message;
    if (line.back() != '\n') line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::optional<platform::Window*> Backend::classify(const QWindow* window) const {
    if (Window* ours = windows_.windowWithHandle(window)) return ours;
    if (statusBar_.isStrip(window)) return nullptr;
    return std::nullopt;
}

void Backend::perform(Action action, void* sender) {
    if (target_) target_->performAction(action, sender);
}

void Backend::deliverHotKey() {
    Event event = Event::hotKeyPressed();
    application_.deliver(event, nullptr);
}

} // namespace platform::qt
