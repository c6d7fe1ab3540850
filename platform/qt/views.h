// Qt views: each view of the program is a Qt widget that also implements the
// layer's interface (views.h), so that Qt owns it with its parent.
//
// Frames are in the parent's coordinates with the origin at the bottom-left
// corner, as the program gives them; a view keeps its frame as set and places
// its widget from it whenever the frame or the parent's height changes. A
// view may fill its parent instead (the tape in its window, tape_view.h), following the
// parent's size as a desktop's autoresizing views do.
//
// Note on names: platform::View::window() (the program's window) hides
// QWidget::window() (the top-level widget) in these classes; Qt itself
// reaches the latter through QWidget.
//
// Also here: the images the views show (compiled into the program,
// tallywick_qt.qrc) and where BezierPath::stroke draws (Drawing).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineF>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QWidget>

#include "platform/views.h"

class QPainter;
class QSvgRenderer;

namespace platform {
class BezierPath;
}

namespace platform::qt {

// An image resource, known by the name the program asks for. The icons of
// the strip (active.png, inactive.png, deg.png, rad.png, alg.png, rpn.png)
// are drawings (resources/*.svg), painted afresh at the screen's scale; the
// program's icon tallywick.png is a bitmap.
class Image final : public platform::Image {
  public:
    Image(std::string name, QPixmap pixmap);
    Image(std::string name, std::shared_ptr<QSvgRenderer> drawing);
    // The size it is drawn at on a screen of scale 1.
    QSize size() const;
    bool isVector() const { return drawing_ != nullptr; }
    // Draws the image into target, which it fills.
    void paint(QPainter& painter, const QRectF& target) const;
    // The image at pixelRatio (1 for a ratio outside 0 to 16), for those who
    // need a bitmap.
    QPixmap pixmap(qreal pixelRatio = 1) const;

  private:
    QPixmap pixmap_;
    std::shared_ptr<QSvgRenderer> drawing_;
};

// Where BezierPath::stroke draws: the painter of the custom view being
// painted. A view's paint handler opens a Scope around the program's
// drawing; strokes outside any scope draw nothing.
class Drawing {
  public:
    class Scope {
      public:
        Scope(Drawing& drawing, QPainter& painter);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        Drawing& drawing_;
    };

    // Draws the outline of path in black with the path's line width, butt
    // caps and mitred joins. A point that is not a finite number breaks the
    // outline there; lines are cut to a large box around the view first, so
    // that a far-off sample cannot make the rasteriser work without end.
    void stroke(const BezierPath& path);
    bool isDrawing() const { return !painters_.empty(); }

  private:
    // Straight single-segment strokes of one width wait here and go to the
    // painter together: a plot is over a hundred of them, and the painter's
    // set-up per call costs more than the rasterising. Each line is still
    // drawn on its own, so the pixels are those of one call per stroke.
    void flushLines();
    // The current painter with pen_ and no brush.
    QPainter& strokingPainter();

    std::vector<QPainter*> painters_;
    QPen pen_{QBrush(Qt::black), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin};
    QPainterPath outline_;
    std::vector<QLineF> lines_; // waiting, drawn with pen_
    QColor ink_;                // the strokes' colour in the scheme in force
};

// The program's window showing widget: the Window of its top-level widget,
// null for the status strip and for views not in a window.
platform::Window* windowOf(const QWidget& widget);

// A view that places itself in its parent.
class Placed {
  public:
    virtual ~Placed() = default;
    virtual void place() = 0;
};

// Re-places the views among widget's children, after widget was resized.
void placeChildren(QWidget& widget);

template <class Widget, class Interface>
class ViewWidget : public Widget, public Interface, public Placed {
  public:
    explicit ViewWidget(const Rect& frame, QWidget* parent = nullptr)
        : Widget(parent), frame_(frame) {
        place();
    }

    Rect frame() const override { return frame_; }
    void setFrame(const Rect& frame) override {
        frame_ = frame;
        place();
    }
    // Drawn when control is back in the event loop, with whatever else the
    // same event changed: a key displays up to three views, and each paint
    // waits for the X server to take the previous image.
    void display() override { this->update(); }
    platform::Window* window() const override { return windowOf(*this); }

    // bottomInset: room left free below the view (a row of buttons).
    void setFillsParent(bool fills, double bottomInset = 0) {
        fillsParent_ = fills;
        bottomInset_ = bottomInset;
        place();
    }

    void place() override {
        QWidget* parent = this->parentWidget();
        if (fillsParent_ && parent)
            frame_ = Rect{0, bottomInset_, double(parent->width()),
                          std::max(double(parent->height()) - bottomInset_, 0.0)};
        const int width = std::max(drawnWidth(), 0);
        const int height = std::max(int(std::lround(frame_.height)), 0);
        if (!parent) {
            this->resize(width, height);
            return;
        }
        // Flip the bottom-left origin into Qt's top-left one.
        const long top = std::lround(parent->height() - frame_.y - frame_.height);
        this->setGeometry(int(std::lround(frame_.x)), int(top), width, height);
    }

  protected:
    // The width the widget takes on screen: the frame's, unless the view
    // draws more than its frame holds.
    virtual int drawnWidth() const { return int(std::lround(frame_.width)); }
    void resizeEvent(QResizeEvent* event) override {
        Widget::resizeEvent(event);
        placeChildren(*this);
    }

    Rect frame_;
    bool fillsParent_ = false;
    double bottomInset_ = 0;
};

// A plain view holding others.
class ContainerView final : public ViewWidget<QWidget, platform::View> {
  public:
    using ViewWidget::ViewWidget;
};

// A line of text the program writes and the user reads: the display lines,
// in the application's font, in the text colour as the colour scheme shows
// it on the strip. What does not fit in the frame is handled in
// one of two ways:
//   scroll: the whole text is drawn from the left edge, beyond the frame,
//     as the command line is shifted left to keep its end in view; the
//     parent cuts off what lies outside;
//   elide: the text is cut at the right with "…" (the main line: a long
//     message must not run under the icons). The text the field holds stays
//     whole.
// With the logging category tallywick.display at debug level, each painting
// prints the text drawn and its width against the room in the frame.
class DisplayLine final : public ViewWidget<QWidget, platform::TextField> {
  public:
    enum class Overflow { scroll, elide };

    DisplayLine(const Rect& frame, Overflow overflow, QWidget* parent);
    std::string stringValue() const override { return text_; }
    void setStringValue(const std::string& text) override;
    Color textColor() const override { return color_; }
    void setTextColor(const Color& color) override;
    void sizeToFit() override;

    // The text as painted: elided where this line elides and the text is
    // wider than the room inside the frame.
    QString drawnText() const;
    // The room for text inside the frame: its width less the margins.
    int room() const;

    // Inner margin left and right of the text, in pixels.
    static constexpr int kMargin = 4;

  protected:
    int drawnWidth() const override;
    void paintEvent(QPaintEvent* event) override;

  private:
    int textWidth() const;

    Overflow overflow_;
    std::string text_;
    QString shown_;
    Color color_{0, 0, 0, 1};
};

// A field the user types into; Return sends its action.
class EditField final : public ViewWidget<QLineEdit, platform::TextField> {
  public:
    EditField(const Rect& frame, QWidget* parent);
    std::string stringValue() const override { return text().toStdString(); }
    void setStringValue(const std::string& text) override { setText(QString::fromStdString(text)); }
    Color textColor() const override { return color_; }
    void setTextColor(const Color& color) override;
    void sizeToFit() override;
    void onAction(std::function<void()> action) { action_ = std::move(action); }

  protected:
    // A new scheme shows the set colour anew.
    void changeEvent(QEvent* event) override;

  private:
    void showTextColor();

    bool colorSet_ = false;
    Color color_{0, 0, 0, 1};
    std::function<void()> action_;
};

// A pop-up list: shows the items and selection the layer keeps (views.h);
// the user's choice updates the selection and sends the action
// (programmatic selection does not).
class PopUp final : public ViewWidget<QComboBox, platform::PopUpButton> {
  public:
    PopUp(const Rect& frame, QWidget* parent);
    void onAction(std::function<void()> action) { action_ = std::move(action); }

  protected:
    void didRemoveAllItems() override;
    void didAddItem(const std::string& title) override;
    void didSelectItem(int index) override;

  private:
    std::function<void()> action_;
};

// Shows an image of the backend, scaled down to fit if needed and centred.
class ImageView final : public ViewWidget<QWidget, platform::ImageView> {
  public:
    ImageView(const Rect& frame, QWidget* parent, platform::Image* image = nullptr);
    platform::Image* image() const override { return image_; }
    void setImage(platform::Image* image) override;
    // Called after every setImage with the new image.
    void onChange(std::function<void(platform::Image*)> changed) { changed_ = std::move(changed); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    platform::Image* image_;
    std::function<void(platform::Image*)> changed_;
};

// A view the program draws: its handler strokes paths through the backend's
// Drawing, in coordinates with the origin at the bottom-left corner, on a
// plain background.
//
// As a readable plot (the graph), the view also writes the labels the
// handler gives at the ends of the axes, kept inside the view, and the
// handler leaves out lines across poles.
class DrawnView final : public ViewWidget<QWidget, platform::CustomView> {
  public:
    DrawnView(const Rect& frame, Drawing& drawing, QWidget* parent);
    void setDrawRect(DrawRect handler) override { handler_ = std::move(handler); }
    bool isReadablePlot() const override { return readable_; }
    void setAxisLabels(const AxisLabels& labels) override { labels_ = labels; }
    void setReadablePlot(bool readable) { readable_ = readable; }

    // The labels of the last drawing, if it had any.
    const std::optional<AxisLabels>& axisLabels() const { return labels_; }
    // Where each label of the last drawing stood, in Qt's coordinates
    // (left, right, bottom, top); empty when the last drawing had none.
    const std::vector<QRect>& labelRects() const { return labelRects_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void drawLabels(QPainter& painter);

    Drawing& drawing_;
    DrawRect handler_;
    bool readable_ = false;
    std::optional<AxisLabels> labels_;
    std::vector<QRect> labelRects_;
};

// A push button of the interface description; the program never sees it.
class Button final : public ViewWidget<QPushButton, platform::View> {
  public:
    Button(const Rect& frame, const QString& title, QWidget* parent);
    void onAction(std::function<void()> action) { action_ = std::move(action); }

  private:
    std::function<void()> action_;
};

// An on/off choice; a click of the user sends the action.
class CheckBox final : public ViewWidget<QCheckBox, platform::CheckBox> {
  public:
    CheckBox(const Rect& frame, const QString& title, QWidget* parent);
    bool state() const override { return isChecked(); }
    void setState(bool on) override { setChecked(on); }
    void onAction(std::function<void()> action) { action_ = std::move(action); }

  private:
    std::function<void()> action_;
};

// A fixed caption beside a control.
class Label final : public ViewWidget<QLabel, platform::View> {
  public:
    Label(const Rect& frame, const QString& text, QWidget* parent);
};

} // namespace platform::qt
