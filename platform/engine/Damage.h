#pragma once

// Which parts of a frame changed, on a grid of 16 x 16 pixel tiles: marking
// costs the same however many small things are drawn (an explosion is a
// thousand 2 x 2 dots), and the changed tiles come out as a few rectangles,
// runs of tiles in a row joined with equal runs below them.

#include <cstdint>
#include <vector>

namespace platform::engine {

struct TileRect {
    int x, y, width, height; // pixels, inside the frame
    bool operator==(TileRect const&) const = default;
};

class Damage {
public:
    static constexpr int tile = 16;

    void resize(int width, int height);
    void mark(int x, int y, int width, int height); // clipped to the frame
    void mark_all();
    void clear();
    bool empty() const;
    // Both marked sets together (this frame's and the last one's).
    void add(Damage const&);
    std::vector<TileRect> rectangles() const;

private:
    int m_width = 0, m_height = 0, m_columns = 0, m_rows = 0;
    std::vector<uint8_t> m_tiles;
};

}
