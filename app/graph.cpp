// The plotter's controls: sampling the plotted expression over the bounds the
// user set, showing the plot, and applying edited bounds.
#include "app/Tallywick.h"
#include "graph/sampling.h"

void Tallywick::graph() {
    if (!graphing::holdsExpression(graphing::graphEQ)) return;

    const graphing::Bounds bounds{xMin->doubleValue(), xMax->doubleValue(), yMin->doubleValue(),
                                  yMax->doubleValue()};
    graphing::sample(graphing::graphEQ, bounds, graphing::graphData);

    graphView->display();
    platform::Window* window = graphView->window();
    if (window != nullptr && !window->isVisible()) window->makeKeyAndOrderFront();
}

graphing::GraphData Tallywick::graphData() const {
    return graphing::graphData;
}

void Tallywick::alteredBounds(void*) {
    // Bounds persist in single precision.
    const struct {
        platform::TextField* field;
        const char* key;
    } bounds[] = {{xMin, "xMin"}, {xMax, "xMax"}, {yMin, "yMin"}, {yMax, "yMax"}};
    if (userDefaults != nullptr)
        for (const auto& bound : bounds)
            userDefaults->setFloat(static_cast<float>(bound.field->doubleValue()), bound.key);
    graph();
}
