#pragma once

// A rectangle of pixels on the screen or in a window, as the benchmarks that watch
// the real application from outside read and compare them.
namespace tovalen::bench {

struct PixelRect
{
    int x = 0, y = 0, width = 0, height = 0;

    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    PixelRect movedBy(int dx, int dy) const { return {x + dx, y + dy, width, height}; }
};

} // namespace tovalen::bench
