// Headless views: every view keeps its state in memory and answers it back,
// with a name (its outlet name) for the journal and for scripts.
//
// Text metrics: every character is 10 pixels wide, so sizeToFit makes a
// field of 13 characters 130 pixels wide.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/window.h"
#include "platform/views.h"

namespace platform::headless {

class Canvas;
class Journal;
inline constexpr double kCharacterWidth = 10;

// State common to all headless views, whatever interface they implement.
class ViewRecord {
  public:
    ViewRecord(std::string name, Rect frame) : name_(std::move(name)), frame_(frame) {}
    virtual ~ViewRecord() = default;
    ViewRecord(const ViewRecord&) = delete;
    ViewRecord& operator=(const ViewRecord&) = delete;

    const std::string& name() const { return name_; }
    // How many times display() was called on this view.
    int displayCount() const { return displays_; }
    // The view and its subviews, present and future, show in window (null:
    // in none).
    void placeInWindow(Window* window);
    void addSubview(ViewRecord& child);
    const std::vector<ViewRecord*>& subviews() const { return subviews_; }
    ViewRecord* superview() const { return superview_; }
    // Called when the window showing the view comes on screen.
    virtual void windowDidAppear() {}
    // The view as the program sees it; its address, as a void*, is the
    // sender of the actions the view sends.
    virtual platform::View& asView() = 0;

  protected:
    std::string name_;
    Rect frame_;
    int displays_ = 0;
    Window* window_ = nullptr;
    ViewRecord* superview_ = nullptr;
    std::vector<ViewRecord*> subviews_;
};

// The platform interface Base implemented over ViewRecord.
template <class Base> class ViewOf : public Base, public ViewRecord {
  public:
    using ViewRecord::ViewRecord;
    Rect frame() const override { return frame_; }
    void setFrame(const Rect& frame) override { frame_ = frame; }
    void display() override { ++displays_; }
    platform::Window* window() const override { return window_; }
    platform::View& asView() override { return *this; }
};

class View final : public ViewOf<platform::View> {
  public:
    using ViewOf::ViewOf;
};

class TextField final : public ViewOf<platform::TextField> {
  public:
    using ViewOf::ViewOf;
    std::string stringValue() const override { return text_; }
    void setStringValue(const std::string& text) override { text_ = text; }
    Color textColor() const override { return color_; }
    void setTextColor(const Color& color) override { color_ = color; }
    void sizeToFit() override;

  private:
    std::string text_;
    Color color_{0, 0, 0, 1};
};

class TextView final : public ViewOf<platform::TextView> {
  public:
    using ViewOf::ViewOf;
    std::string string() const override;
    std::size_t length() const override { return text_.size(); }
    void replaceCharactersInRange(std::size_t location, std::size_t length,
                                  const std::string& text) override;
    void moveDown() override;

    // Insertion point, in UTF-16 code units from the start; a user may put
    // it anywhere with a click (clamped to the text).
    std::size_t insertionPoint() const { return insertion_; }
    void setInsertionPoint(std::size_t location) { insertion_ = std::min(location, text_.size()); }
    int moveDownCount() const { return moveDowns_; }

  private:
    std::u16string text_; // UTF-16, so that locations are plain indices
    std::size_t insertion_ = 0;
    int moveDowns_ = 0;
};

class PopUpButton final : public ViewOf<platform::PopUpButton> {
  public:
    using ViewOf::ViewOf;
    void removeAllItems() override;
    void addItemWithTitle(const std::string& title) override;
    int numberOfItems() const override { return static_cast<int>(items_.size()); }
    std::string itemTitleAtIndex(int index) const override;
    int indexOfSelectedItem() const override { return selected_; }
    void selectItemAtIndex(int index) override;
    // Index of the first item with that title, -1 when there is none.
    int indexOfItemWithTitle(const std::string& title) const;

  private:
    std::vector<std::string> items_;
    int selected_ = -1;
};

class ImageView final : public ViewOf<platform::ImageView> {
  public:
    // image: shown from the start, without a journal line.
    ImageView(std::string name, Rect frame, Journal& journal, Image* image = nullptr)
        : ViewOf(std::move(name), frame), journal_(journal), image_(image) {}
    Image* image() const override { return image_; }
    void setImage(Image* image) override;
    // The name of the image shown, "" for none.
    std::string imageName() const { return image_ ? image_->name() : std::string(); }
    int setImageCount() const { return setImages_; }

  private:
    Journal& journal_;
    Image* image_;
    int setImages_ = 0;
};

// Draws into the backend's Canvas: on display(), and when its window comes
// on screen, as a desktop would.
class CustomView final : public ViewOf<platform::CustomView> {
  public:
    CustomView(std::string name, Rect frame, Canvas& canvas)
        : ViewOf(std::move(name), frame), canvas_(canvas) {}
    void setDrawRect(DrawRect handler) override { handler_ = std::move(handler); }
    void display() override;
    void windowDidAppear() override { draw(); }

  private:
    void draw();

    Canvas& canvas_;
    DrawRect handler_;
};

// A push button; the program never sees it, it is a control that sends an
// action (interface.h: kConnections).
class Button final : public ViewOf<platform::View> {
  public:
    Button(std::string name, Rect frame, std::string title)
        : ViewOf(std::move(name), frame), title_(std::move(title)) {}
    const std::string& title() const { return title_; }

  private:
    std::string title_;
};

} // namespace platform::headless
