// Headless views, windows and the interface built from them: every view
// keeps its state in memory and answers it back, with a name (its outlet
// name) for the journal and for scripts; drawing goes to the Canvas.
//
// Text metrics: every character is 10 pixels wide, so sizeToFit makes a
// field of 13 characters 130 pixels wide.
//
// Layout, in pixels: calcView is 160 x 22 with stack1 (0, 11, 120, 11) over
// stack2 (0, 0, 120, 11) and the two icons at its right; smallView is 22 x 22;
// the graph view is 240 x 180.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/drawing.h"
#include "platform/interface.h"
#include "platform/menu.h"
#include "platform/views.h"
#include "platform/window.h"

namespace platform::headless {

class Journal;
class ViewRecord;
inline constexpr double kCharacterWidth = 10;
inline constexpr double kCalcViewWidth = 160;

// Where drawing goes: the strokes of each drawing of a custom view.
class Canvas {
  public:
    // A view starts and ends drawing; strokes in between belong to it.
    void begin(const std::string& viewName);
    void end();
    void stroke(const BezierPath& path);

    // The paths stroked by the last completed drawing, in order.
    const std::vector<BezierPath>& lastDrawing() const { return last_; }
    const std::string& lastView() const { return lastView_; }
    // Drawings completed so far.
    int drawCount() const { return draws_; }
    // Strokes made while no view was drawing: they draw nothing.
    int strokesOutsideDrawing() const { return stray_; }

  private:
    bool drawing_ = false;
    std::string view_;
    std::vector<BezierPath> current_;
    std::vector<BezierPath> last_;
    std::string lastView_;
    int draws_ = 0;
    int stray_ = 0;
};

class View;

// A window on the simulated desktop; the order and the key window are the
// application's (platform/application.h).
class Window final : public platform::Window {
  public:
    using platform::Window::Window;

    // The view that holds the window's controls.
    View* contentView() const { return content_; }
    void setContentView(View& content) { content_ = &content; }
    // Views that draw when the window comes on screen.
    void addView(ViewRecord& view) { views_.push_back(&view); }
    void didAppear();

  private:
    View* content_ = nullptr;
    std::vector<ViewRecord*> views_;
};

// State common to all headless views, whatever interface they implement.
class ViewRecord {
  public:
    explicit ViewRecord(Rect frame) : frame_(frame) {}
    virtual ~ViewRecord() = default;
    ViewRecord(const ViewRecord&) = delete;
    ViewRecord& operator=(const ViewRecord&) = delete;

    // The outlet's name (interface.h), or the control's own; given once, by
    // the interface builder.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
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

    std::string selectedText() const override;

    // Insertion point, in UTF-16 code units from the start; a user may put
    // it anywhere with a click (clamped to the text).
    std::size_t insertionPoint() const { return insertion_; }
    void setInsertionPoint(std::size_t location) {
        insertion_ = std::min(location, text_.size());
        anchor_ = insertion_;
    }
    // The user selects length code units from location (clamped to the
    // text), dragging forward: the insertion point ends the selection.
    void setSelectedRange(std::size_t location, std::size_t length);
    int moveDownCount() const { return moveDowns_; }

  private:
    std::u16string text_; // UTF-16, so that locations are plain indices
    std::size_t insertion_ = 0;
    std::size_t anchor_ = 0; // the other end of the selection; insertion_ when none
    int moveDowns_ = 0;
};

// The items and the selection are the shared model's; nothing else shows.
class PopUpButton final : public ViewOf<platform::PopUpButton> {
  public:
    using ViewOf::ViewOf;
    // The user chooses the entry at index (Backend::chooseItemAtIndex).
    void choose(int index) { userDidSelect(index); }

  private:
    void didRemoveAllItems() override {}
    void didAddItem(const std::string&) override {}
    void didSelectItem(int) override {}
};

class CheckBox final : public ViewOf<platform::CheckBox> {
  public:
    using ViewOf::ViewOf;
    bool state() const override { return on_; }
    void setState(bool on) override { on_ = on; }

  private:
    bool on_ = false;
};

class ImageView final : public ViewOf<platform::ImageView> {
  public:
    // image: shown from the start, without a journal line.
    ImageView(Rect frame, Journal& journal, Image* image = nullptr)
        : ViewOf(frame), journal_(journal), image_(image) {}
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
    CustomView(Rect frame, Canvas& canvas) : ViewOf(frame), canvas_(canvas) {}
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
    Button(Rect frame, std::string title) : ViewOf(frame), title_(std::move(title)) {}
    const std::string& title() const { return title_; }

  private:
    std::string title_;
};

// The headless type of each kind of outlet.
struct HeadlessTypes {
    using View = headless::View;
    using TextField = headless::TextField;
    using TextView = headless::TextView;
    using ImageView = headless::ImageView;
    using PopUpButton = headless::PopUpButton;
    using CheckBox = headless::CheckBox;
    using CustomView = headless::CustomView;
    using Window = headless::Window;
    using Menu = platform::Menu;
};

// The interface description: the outlets with their headless types (the one
// list in platform/interface.h), and the parts the program never sees.
struct InterfaceObjects : platform::Controls<HeadlessTypes> {
    ImageView* smallIcon = nullptr; // the collapsed item's icon, in smallView
    Button* moveLeftButton = nullptr;
    Button* moveRightButton = nullptr;
    Button* clearSessionButton = nullptr;
    Button* convertButton = nullptr;
    Button* applyButton = nullptr;
    Button* boundsButton = nullptr;
    Window* graphWindow = nullptr; // graphView->window()
    Window* tapeWindow = nullptr;  // tapeField->window()

    // The outlets as the program receives them.
    platform::Interface outlets;

    // The view with that name (an outlet's, a button's, smallIcon, or a
    // window's content view: "<title> content"), or null.
    ViewRecord* viewNamed(std::string_view name) const;

    platform::Menu menuOwner;
    std::vector<std::unique_ptr<ViewRecord>> views;
    std::vector<std::unique_ptr<Window>> windows;

  private:
    std::array<ViewRecord*, 7> extraControls() const;
};

// Builds every object; no delegate is set yet. image answers imageNamed.
std::unique_ptr<InterfaceObjects>
buildInterface(platform::Application& application, Canvas& canvas, Journal& journal,
               const std::function<Image*(std::string_view)>& image);

} // namespace platform::headless
