// Geometry and colour values shared by every view and backend.
#pragma once

namespace platform {

// A point handed to the drawing facility. Single precision on purpose: the
// plot computes in double and rounds exactly once, here.
struct Point {
    float x = 0;
    float y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

// A view's position and size in its parent's coordinates, origin at the
// bottom-left corner, y growing upwards.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

// A calibrated RGB colour with alpha, each component from 0 to 1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    friend bool operator==(const Color&, const Color&) = default;
};

inline Color colorWithCalibratedRed(double red, double green, double blue, double alpha) {
    return Color{red, green, blue, alpha};
}

} // namespace platform
