// The terminal's views, windows and the interface built from them. Views
// keep their state; the screen (screen.cpp) draws all of it after every
// batch of input, so a change needs no redraw request of its own. A window
// is a panel: its controls in the order Tab visits them, one of them
// focused.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/action.h"
#include "platform/interface.h"
#include "platform/menu.h"
#include "platform/views.h"
#include "platform/window.h"

namespace platform::tui {

class Window;

// The parts every view shares: a name (the outlet's) and the window.
class ViewRecord {
  public:
    virtual ~ViewRecord() = default;
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    virtual platform::View& asView() = 0;

  protected:
    std::string name_;
    platform::Rect frame_;
    Window* window_ = nullptr;

    friend class Builder;
};

template <class Base> class ViewOf : public Base, public ViewRecord {
  public:
    explicit ViewOf(platform::Rect frame = {}) { frame_ = frame; }
    platform::Rect frame() const override { return frame_; }
    void setFrame(const platform::Rect& frame) override { frame_ = frame; }
    void display() override {}
    platform::Window* window() const override;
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
    platform::Color textColor() const override { return color_; }
    void setTextColor(const platform::Color& color) override { color_ = color; }
    // One column per character, at the desktop's 10 pixels a character.
    void sizeToFit() override;

  private:
    std::string text_;
    platform::Color color_{0, 0, 0, 1};
};

// The tape: its text, and the first line in view. It follows its end (the
// newest line in view) until the user scrolls up, and again once the user
// scrolls back down to the end.
class TextView final : public ViewOf<platform::TextView> {
  public:
    using ViewOf::ViewOf;
    std::string string() const override;
    std::size_t length() const override { return text_.size(); }
    void replaceCharactersInRange(std::size_t location, std::size_t length,
                                  const std::string& text) override;
    void moveDown() override;
    // Nothing can be selected in a terminal panel.
    std::string selectedText() const override { return {}; }

    // The text as lines (a final line end ends the last line).
    std::vector<std::string> lines() const;
    // The first line shown in a panel of visibleLines lines.
    std::size_t firstVisibleLine(std::size_t visibleLines) const;
    // Scrolls by delta lines (negative: up) in a panel of visibleLines.
    void scrollBy(long delta, std::size_t visibleLines);
    void scrollToEnd() { following_ = true; }
    void scrollToStart() {
        following_ = false;
        top_ = 0;
    }

  private:
    std::u16string text_;
    std::size_t insertion_ = 0;
    std::size_t top_ = 0;
    bool following_ = true;
};

// The items and the selection are the shared model's; the panel shows the
// selected entry and the user steps through the list with the arrows.
class PopUpButton final : public ViewOf<platform::PopUpButton> {
  public:
    using ViewOf::ViewOf;
    // The user steps by delta entries (clamped to the list); answers whether
    // the selection changed.
    bool step(int delta);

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
    using ViewOf::ViewOf;
    platform::Image* image() const override { return image_; }
    void setImage(platform::Image* image) override { image_ = image; }
    std::string imageName() const { return image_ ? image_->name() : std::string(); }

  private:
    platform::Image* image_ = nullptr;
};

// The plot's view: the screen calls the handler while it rasterises the
// panel (strokes go to the backend's raster then).
class CustomView final : public ViewOf<platform::CustomView> {
  public:
    using ViewOf::ViewOf;
    void setDrawRect(DrawRect handler) override { handler_ = std::move(handler); }
    void draw() {
        if (handler_) handler_(platform::Rect{0, 0, frame_.width, frame_.height});
    }

  private:
    DrawRect handler_;
};

// A push button of a panel (interface.h: kConnections).
class Button final : public ViewOf<platform::View> {
  public:
    Button(std::string title, platform::Action action)
        : title_(std::move(title)), action_(action) {}
    const std::string& title() const { return title_; }
    platform::Action action() const { return action_; }

  private:
    std::string title_;
    platform::Action action_;
};

// One control of a panel, in the order Tab visits them.
struct Control {
    enum class Kind { popUp, field, button, check };
    Kind kind;
    ViewRecord* view;
    std::string label; // shown before it: "From", "x min"
    // The action it sends (a list when the user steps, a field on Return,
    // a button when pressed), and whether it sends one.
    platform::Action action = platform::Action::convert;
    bool sends = false;
};

class Window final : public platform::Window {
  public:
    enum class Content { form, tape, graph };
    Window(platform::Application& application, std::string title, Content content)
        : platform::Window(application, std::move(title)), content_(content) {}

    Content content() const { return content_; }
    std::vector<Control>& controls() { return controls_; }
    const std::vector<Control>& controls() const { return controls_; }
    // The focused control's index; -1 for none. In a panel whose keys go to
    // the calculator (keysToCalculator) no control has the focus until Tab
    // gives it one, and Tab past the last control gives it back; in the
    // others the first control starts with it.
    int focus() const { return focus_; }
    void setKeysToCalculator(bool calculator) {
        keysToCalculator_ = calculator;
        focus_ = calculator || controls_.empty() ? -1 : 0;
    }
    void moveFocus(int delta);
    Control* focusedControl();

  private:
    Content content_;
    std::vector<Control> controls_;
    int focus_ = -1;
    bool keysToCalculator_ = false;
};

struct TuiTypes {
    using View = tui::View;
    using TextField = tui::TextField;
    using TextView = tui::TextView;
    using ImageView = tui::ImageView;
    using PopUpButton = tui::PopUpButton;
    using CheckBox = tui::CheckBox;
    using CustomView = tui::CustomView;
    using Window = tui::Window;
    using Menu = platform::Menu;
};

struct InterfaceObjects : platform::Controls<TuiTypes> {
    Window* graphWindow = nullptr; // graphView->window()
    Window* tapeWindow = nullptr;  // tapeField->window()
    platform::Interface outlets;
    platform::Menu menuOwner;
    std::vector<std::unique_ptr<ViewRecord>> views;
    std::vector<std::unique_ptr<Window>> windows;
};

std::unique_ptr<InterfaceObjects> buildInterface(platform::Application& application);

template <class Base> platform::Window* ViewOf<Base>::window() const {
    return window_;
}

} // namespace platform::tui
