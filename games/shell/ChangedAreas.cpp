#include "games/shell/ChangedAreas.h"

#include <algorithm>

namespace shell {

using platform::ui::Rect;

static Rect united(Rect a, Rect b)
{
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return { x0, y0, x1 - x0, y1 - y0 };
}

static bool touch(Rect a, Rect b)
{
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

static Rect clipped(Rect r, platform::ui::Size field)
{
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.x + r.width, field.width), y1 = std::min(r.y + r.height, field.height);
    return { x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0) };
}

std::vector<Rect> changed_areas(std::vector<Rect> const& previous, std::vector<Rect> const& current,
    platform::ui::Size field)
{
    std::vector<Rect> areas;
    for (auto const* list : { &previous, &current })
        for (auto r : *list)
            if (r = clipped(r, field); !r.is_empty())
                areas.push_back(r);
    // Merge until no two areas touch, so no pixel is copied twice.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < areas.size() && !merged; ++i) {
            for (size_t j = i + 1; j < areas.size(); ++j) {
                if (touch(areas[i], areas[j])) {
                    areas[i] = united(areas[i], areas[j]);
                    areas.erase(areas.begin() + long(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    return areas;
}

}
