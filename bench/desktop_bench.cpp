// desktop_bench: the Qt backend's views, offscreen, beside Qt's own floors.
//
// Tape/append/LINES: one command's two lines appended to the tape (and the
// insertion point moved down, as the program does), then one turn of the
// event loop with the tape window shown, so that layout and repaint are
// paid; the tape holds LINES lines before the first append. If appending
// cost grows with the tape, the three figures part.
//
// Plot/draw/*: the plot's drawing into a 240×180 image through the view's
// paint handler (QWidget::render), the 122 strokes of the plot (120 curve
// segments and 2 axes, each its own path) against a widget drawing the same
// 121 samples as one polyline with QPainter, same pen, hints and transform
// (the floor). The program's plot also labels its bounds and draws two
// axes the floor does not: Plot/draw/tallywick_unlabelled leaves the labels
// out, Plot/draw/floor_with_axes adds the axes to the floor, so that these
// two draw the same lines. Plot/redraw/*: sampling for new bounds, then the
// drawing: a resize or a bounds change of the graph.
#include <benchmark/benchmark.h>
#include <ext/stdio_filebuf.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <QTemporaryDir>
#include <QWidget>

#include "engine/builtins.h"
#include "graph/Graph.h"
#include "graph/sampling.h"
#include "platform/platform.h"
#include "platform/qt/backend.h"
#include "platform/qt/interface.h"
#include "platform/qt/views.h"

namespace {

class NoActions final : public platform::ActionTarget {
  public:
    void performAction(platform::Action, void*) override {}
};

// The Qt backend with its interface loaded and nothing behind the controls.
struct Interface {
    platform::qt::Backend backend;
    platform::BackendScope scope{backend};
    NoActions target;
    int delegate = 0;
    const platform::Interface& ui = backend.loadInterface(target, &delegate);
    platform::qt::InterfaceObjects& objects = *backend.interfaceObjects();
};

// Made on first use, ended before the QApplication.
std::unique_ptr<Interface> shared;

Interface& interface() {
    if (!shared) shared = std::make_unique<Interface>();
    return *shared;
}

// Two lines as the tape gets them for one command.
const std::string kCommandLines = "1.25+2.25+3.25     \n6.750000000e+00\n";

void tapeAppend(benchmark::State& state) {
    Interface& ui = interface();
    platform::qt::TapeView& tape = *ui.objects.tapeField;
    tape.replaceCharactersInRange(0, tape.length(), "");
    ui.objects.tapeWindow->makeKeyAndOrderFront();
    std::string earlier;
    for (long i = 0; i < state.range(0) / 2; ++i) earlier += kCommandLines;
    tape.replaceCharactersInRange(0, 0, earlier);
    tape.moveDown();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        tape.replaceCharactersInRange(tape.length(), 0, kCommandLines);
        tape.moveDown();
        QCoreApplication::processEvents();
    }
    const std::string text = tape.string();
    state.counters["lines_at_end"] = double(std::count(text.begin(), text.end(), '\n'));
}

// The curve of sin(x)*x over the program's default bounds.
graphing::GraphData sampled(const char* expression, const graphing::Bounds& bounds) {
    graphing::GraphData data{};
    graphing::sample(expression, bounds, data);
    return data;
}

constexpr graphing::Bounds kBounds{-12, 12, -9, 9};
constexpr graphing::Bounds kOtherBounds{-6, 6, -12, 12};
constexpr const char* kCurve = "sin(x)*x";

QImage canvas() {
    QImage image(240, 180, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

void plotDrawTallywick(benchmark::State& state) {
    Interface& ui = interface();
    const graphing::GraphData data = sampled(kCurve, kBounds);
    graphing::Graph graph(*ui.objects.graphView, [&data] { return data; });
    auto& view = static_cast<QWidget&>(*ui.objects.graphView);
    view.resize(240, 180);
    QImage image = canvas();
    for (auto _ : state) {
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (getenv("DUMP")) image.save(getenv("DUMP"));
}

// The plot's drawing without the labels of its bounds, as beside the floor
// with axes below: the same lines, drawn by the program.
void plotDrawTallywickUnlabelled(benchmark::State& state) {
    Interface& ui = interface();
    ui.objects.graphView->setReadablePlot(false);
    plotDrawTallywick(state);
    ui.objects.graphView->setReadablePlot(true);
}

// The floor: the same samples as one QPainter polyline; with axes, also the
// plot's two axes (half a unit wide, through the value 0 and x = 0) as two
// lines, so that it draws what the program draws but the labels.
class PolylineView final : public QWidget {
  public:
    PolylineView(const graphing::GraphData& data, bool withAxes) : withAxes_(withAxes) {
        resize(240, 180);
        const double c = (data.yMax + data.yMin) * 0.5;
        const double s = 90 / ((data.yMax - data.yMin) * 0.5);
        for (int i = 0; i <= data.steps; ++i)
            points_.append(QPointF(i * 240.0 / data.steps, (data.samples[i] - c) * s + 90));
        const double zeroHeight = 90 - c * s;
        const double zeroX = (-(data.xMax + data.xMin) * 120) / (data.xMax - data.xMin) + 120;
        axes_[0] = QLineF(0, zeroHeight, 240, zeroHeight);
        axes_[1] = QLineF(zeroX, 0, zeroX, 180);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0, height());
        painter.scale(1, -1);
        QPen pen(Qt::black);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        if (withAxes_) {
            pen.setWidthF(0.5);
            painter.setPen(pen);
            painter.drawLines(axes_, 2);
        }
        pen.setWidthF(1);
        painter.setPen(pen);
        painter.drawPolyline(points_);
    }

  private:
    QPolygonF points_;
    QLineF axes_[2];
    bool withAxes_;
};

void plotDrawFloor(benchmark::State& state, bool withAxes) {
    interface();
    PolylineView view(sampled(kCurve, kBounds), withAxes);
    QImage image = canvas();
    for (auto _ : state) {
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void plotRedrawTallywick(benchmark::State& state) {
    Interface& ui = interface();
    graphing::GraphData data{};
    graphing::Graph graph(*ui.objects.graphView, [&data] { return data; });
    auto& view = static_cast<QWidget&>(*ui.objects.graphView);
    view.resize(240, 180);
    QImage image = canvas();
    bool other = false;
    for (auto _ : state) {
        graphing::sample(kCurve, other ? kOtherBounds : kBounds, data);
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
        other = !other;
    }
}

void plotRedrawFloor(benchmark::State& state) {
    interface();
    graphing::GraphData data{};
    bool other = false;
    QImage image = canvas();
    for (auto _ : state) {
        graphing::sample(kCurve, other ? kOtherBounds : kBounds, data);
        PolylineView view(data, false);
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
        other = !other;
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // The program's diagnostics go to /dev/null, the results to the original output.
    std::fflush(stdout);
    const int results = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (results < 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0) {
        std::perror("desktop_bench: redirecting standard output");
        return 1;
    }
    close(null);
    __gnu_cxx::stdio_filebuf<char> buffer(results, std::ios::out);
    std::ostream out(&buffer);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings(QDir::tempPath() + QStringLiteral("/tallywick-desktop-bench-XXXXXX"));
    if (!settings.isValid()) return 2;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    QApplication app(argc, argv);
    std::setlocale(LC_ALL, "C");
    engine::init(&engine::varTable, &engine::funcTable, &engine::unitTable);

    for (long lines : {1000L, 10000L, 100000L})
        benchmark::RegisterBenchmark("Tape/append", tapeAppend)
            ->Arg(lines)
            ->Iterations(1000)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Plot/draw/tallywick", plotDrawTallywick)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Plot/draw/floor", plotDrawFloor, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Plot/draw/tallywick_unlabelled", plotDrawTallywickUnlabelled)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Plot/draw/floor_with_axes", plotDrawFloor, true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Plot/redraw/tallywick", plotRedrawTallywick)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Plot/redraw/floor", plotRedrawFloor)
        ->Unit(benchmark::kMicrosecond);

    benchmark::ConsoleReporter console;
    console.SetOutputStream(&out);
    console.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&console);
    benchmark::Shutdown();
    out.flush();
    shared.reset();
    return 0;
}
