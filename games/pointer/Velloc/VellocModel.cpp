#include "games/pointer/Velloc/VellocModel.h"

#include "platform/raster/BitBlt.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velloc {

// The accepted ranges are not symmetric around the snap points.
std::array<ElementPlace, 5> const element_places { {
    {},
    { { 45, 85 }, { 49, 70 }, { 65, 58 }, { 115, 185 }, 48, 30 },    // water
    { { 217, 256 }, { 92, 109 }, { 241, 101 }, { 265, 225 }, 25, 26 }, // earth
    { { 372, 415 }, { 40, 49 }, { 395, 45 }, { 425, 175 }, 60, 25 },  // fire
    { { 536, 570 }, { 56, 87 }, { 555, 70 }, { 620, 195 }, 54, 32 },  // wind
} };

std::array<Point, 5> const home_positions { { {}, { 116, 258 }, { 253, 258 }, { 389, 258 }, { 525, 258 } } };

std::string menu_caption(int slot) { return "Φωτογραφία " + std::to_string(slot); }

VellocModel::VellocModel(Pictures const& pictures, games::Random& random)
    : m_pictures(pictures)
{
    if (pictures.picBase && pictures.picBase2)
        m_photo_runs = shell::MaskRuns(*pictures.picBase, *pictures.picBase2);
    for (int k = 1; k <= photo_count; ++k)
        m_photos[size_t(k)] = { home_positions[size_t(k)].x, home_positions[size_t(k)].y, false, 0, false };
    deal(random);
}

void VellocModel::deal(games::Random& random)
{
    // Draw an element; if no photo has it yet, the lowest photo without one
    // gets it. Until the four add up to 10: a permutation of 1 to 4.
    auto sum = [&] {
        int32_t total = 0;
        for (int k = 1; k <= photo_count; ++k)
            total += m_photos[size_t(k)].Element;
        return total;
    };
    while (sum() != 10) {
        int32_t t = random.next_int(1, 4);
        bool taken = std::any_of(m_photos.begin() + 1, m_photos.end(), [&](PhotoSlot const& p) { return p.Element == t; });
        if (taken)
            continue;
        for (int k = 1; k <= photo_count; ++k) {
            if (m_photos[size_t(k)].Element == 0) {
                m_photos[size_t(k)].Element = t;
                break;
            }
        }
    }
}

bool VellocModel::mask_black_at(int x, int y) const
{
    auto const* mask = m_pictures.picBase2;
    if (!mask || x < 0 || y < 0 || x >= mask->width() || y >= mask->height())
        return false;
    return (mask->pixel(x, y) & 0xFFFFFF) == 0;
}

Press VellocModel::mouse_down(int button, int x, int y)
{
    for (int k = 1; k <= photo_count; ++k) {
        auto& p = m_photos[size_t(k)];
        GrabOffsetX = float(p.X - x);
        GrabOffsetY = float(p.Y - y);
        if (!mask_black_at(x - p.X, y - p.Y))
            continue;
        // A sorted photo still lies (undrawn) on its snap point and takes
        // the press there, which is then ignored.
        if (p.Done)
            return {};
        m_my_photo = p.Element;
        if (button == right_button)
            return { Press::ContextMenu, k };
        p.Held = true;
        m_drag_slot = k;
        m_dragging = true;
        return { Press::Drag, k };
    }
    return {};
}

bool VellocModel::mouse_move(int x, int y)
{
    if (!m_dragging || m_drag_slot < 1 || m_drag_slot > photo_count)
        return false;
    auto& p = m_photos[size_t(m_drag_slot)];
    // Rounded like the classic conversion (halves to even), then kept inside the field.
    p.X = std::clamp(int32_t(std::lrint(float(x) + GrabOffsetX)), 0, field_width - photo_width);
    p.Y = std::clamp(int32_t(std::lrint(float(y) + GrabOffsetY)), 0, field_height - photo_height);
    return true;
}

void VellocModel::mouse_up()
{
    m_dragging = false;
    m_drag_slot = 0;
    for (int k = 1; k <= photo_count; ++k) {
        auto& p = m_photos[size_t(k)];
        if (p.Held && p.Element >= 1 && p.Element <= 4) {
            auto const& place = element_places[size_t(p.Element)];
            if (place.accepted_x.contains(p.X) && place.accepted_y.contains(p.Y)) {
                p.X = place.snap.x;
                p.Y = place.snap.y;
                p.Done = true;
                p.Held = false;
                return;
            }
        }
        if (!p.Done) {
            p.X = home_positions[size_t(k)].x;
            p.Y = home_positions[size_t(k)].y;
            p.Held = false;
        }
    }
}

bool VellocModel::all_done() const
{
    return std::all_of(m_photos.begin() + 1, m_photos.end(), [](PhotoSlot const& p) { return p.Done; });
}

VellocModel::Area VellocModel::area_of(int slot) const
{
    auto const& p = m_photos.at(size_t(slot));
    if (p.Done && p.Element >= 1 && p.Element <= 4) {
        auto const& place = element_places[size_t(p.Element)];
        return { place.mark.x, place.mark.y, place.mark_width, place.mark_height };
    }
    return { p.X, p.Y, photo_width, photo_height };
}

static VellocModel::Area intersect(VellocModel::Area a, VellocModel::Area b)
{
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return { x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0) };
}

// One picture onto dest at (x, y) with the raster operation, inside clip only.
static void blit_clipped(platform::Raster& dest, VellocModel::Area clip, platform::Raster const& picture, int x, int y,
    platform::RasterOp op)
{
    auto part = intersect(clip, { x, y, picture.width(), picture.height() });
    if (part.width > 0 && part.height > 0)
        platform::bit_blt(dest, part.x, part.y, part.width, part.height, picture, part.x - x, part.y - y, op);
}

void VellocModel::DrawPhotos(platform::Raster& dest, shell::PictureView picSource, Area clip) const
{
    using platform::RasterOp;
    clip = intersect(clip, { 0, 0, dest.width(), dest.height() });
    if (clip.width == 0 || clip.height == 0)
        return;
    shell::copy_part(dest, picSource, clip.x, clip.y, clip.width, clip.height);
    for (int k = 1; k <= photo_count; ++k) {
        auto const& p = m_photos[size_t(k)];
        if (!p.Done) {
            if (m_pictures.picBase && m_pictures.picBase2)
                shell::draw_on_white_mask(dest, { clip.x, clip.y, clip.width, clip.height }, *m_pictures.picBase,
                    *m_pictures.picBase2, m_photo_runs, p.X, p.Y);
        } else if (p.Element >= 1 && p.Element <= 4 && m_pictures.marks[size_t(p.Element)]) {
            auto const& place = element_places[size_t(p.Element)];
            blit_clipped(dest, clip, *m_pictures.marks[size_t(p.Element)], place.mark.x, place.mark.y, RasterOp::SRCAND);
        }
    }
}

}
