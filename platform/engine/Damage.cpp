#include "platform/engine/Damage.h"

#include <algorithm>

namespace platform::engine {

void Damage::resize(int width, int height)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_columns = (m_width + tile - 1) / tile;
    m_rows = (m_height + tile - 1) / tile;
    m_tiles.assign(size_t(m_columns) * size_t(m_rows), 0);
}

void Damage::mark(int x, int y, int width, int height)
{
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + width, m_width), y1 = std::min(y + height, m_height);
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int row = y0 / tile; row <= (y1 - 1) / tile; ++row)
        for (int column = x0 / tile; column <= (x1 - 1) / tile; ++column)
            m_tiles[size_t(row) * size_t(m_columns) + size_t(column)] = 1;
}

void Damage::mark_all() { std::fill(m_tiles.begin(), m_tiles.end(), 1); }
void Damage::clear() { std::fill(m_tiles.begin(), m_tiles.end(), 0); }
bool Damage::empty() const { return std::find(m_tiles.begin(), m_tiles.end(), 1) == m_tiles.end(); }

void Damage::add(Damage const& other)
{
    if (other.m_tiles.size() != m_tiles.size())
        return mark_all();
    for (size_t i = 0; i < m_tiles.size(); ++i)
        m_tiles[i] |= other.m_tiles[i];
}

std::vector<TileRect> Damage::rectangles() const
{
    std::vector<TileRect> done;
    std::vector<TileRect> open; // runs that reached the row above
    std::vector<TileRect> runs, next;
    for (int row = 0; row < m_rows; ++row) {
        runs.clear();
        for (int column = 0; column < m_columns;) {
            if (!m_tiles[size_t(row) * size_t(m_columns) + size_t(column)]) {
                ++column;
                continue;
            }
            int first = column;
            while (column < m_columns && m_tiles[size_t(row) * size_t(m_columns) + size_t(column)])
                ++column;
            int x = first * tile, y = row * tile;
            runs.push_back({ x, y, std::min(column * tile, m_width) - x, std::min(y + tile, m_height) - y });
        }
        next.clear();
        for (auto run : runs) {
            auto above = std::find_if(open.begin(), open.end(),
                [&](TileRect const& r) { return r.x == run.x && r.width == run.width; });
            if (above != open.end()) {
                above->height += run.height;
                next.push_back(*above);
                open.erase(above);
            } else {
                next.push_back(run);
            }
        }
        done.insert(done.end(), open.begin(), open.end());
        std::swap(open, next);
    }
    done.insert(done.end(), open.begin(), open.end());
    return done;
}

}
