// A plot raster for a terminal: a grid of cells, each 2 dots wide and 4 high
// as Unicode braille draws them, with lines set into it dot by dot. Two
// layers, so that thin lines (axes) can be told from the curve where only
// ASCII can be shown.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::tui {

enum class Layer : std::uint8_t { axis = 1, curve = 2 };

class DotGrid {
  public:
    // Negative sizes count as 0.
    DotGrid(int columns, int rows);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int dotWidth() const { return columns_ * 2; }
    int dotHeight() const { return rows_ * 4; }

    // Sets the dot at (x, y), x to the right and y downwards from the top
    // left; a dot outside the grid is ignored.
    void set(int x, int y, Layer layer);
    // Sets the dots of the straight line between two points in dot
    // coordinates (fractions allowed), clipped to the grid. Ends that are
    // not finite draw nothing.
    void line(double x0, double y0, double x1, double y1, Layer layer);

    // The braille character of a cell (U+2800 plus its dots); U+2800 for an
    // empty cell or one outside the grid.
    char32_t braille(int column, int row) const;
    // The cell in ASCII: '*' where the curve passes, '-', '|' or '+' where
    // only an axis does, ' ' where nothing does.
    char ascii(int column, int row) const;
    // Whether any dot of a layer is set in the cell.
    bool has(int column, int row, Layer layer) const;

  private:
    std::uint8_t bits(int column, int row, Layer layer) const;

    int columns_;
    int rows_;
    // One byte per cell and layer: the braille dot bits.
    std::vector<std::uint8_t> axis_;
    std::vector<std::uint8_t> curve_;
};

} // namespace platform::tui
