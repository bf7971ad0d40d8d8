#pragma once

// The mask of a picture drawn on pure white (the pieces and icons that the
// drag games draw with MERGEPAINT and SRCAND): its outline filled black on
// white, made from the picture itself so that both always match.

#include "platform/raster/Raster.h"
#include "platform/ui/Forward.h"

#include <cstdint>
#include <span>
#include <vector>

namespace shell {

// Black where the picture is not pure white (255, 255, 255), white elsewhere.
platform::Raster mask_of_white_picture(platform::Raster const&);

// The pixels that drawing a picture by its mask can change, row by row: every
// pixel but those where the mask is white and the picture pure white (which
// leave any 0x00RRGGBB pixel as it is); where the mask is black the result
// is the picture's pixel. Made once per picture, so that a drag copies its
// piece by runs instead of two passes over its rectangle.
class MaskRuns {
public:
    struct Run {
        int from, to; // columns, `to` excluded
        bool copy;    // the mask is black all along: the picture's pixels as they are
    };

    MaskRuns() = default;
    MaskRuns(platform::Raster const& picture, platform::Raster const& mask);

    int height() const { return m_row_start.empty() ? 0 : int(m_row_start.size()) - 1; }
    std::span<Run const> row(int y) const
    {
        return { m_runs.data() + m_row_start[size_t(y)], m_runs.data() + m_row_start[size_t(y) + 1] };
    }

private:
    std::vector<Run> m_runs;
    std::vector<uint32_t> m_row_start; // the picture's height + 1 entries
};

// Such a picture at (x, y) over what dest holds, inside clip only: its mask
// with MERGEPAINT, then the picture with SRCAND. `runs` are the picture's and
// mask's own; without them every pixel of the rectangle is combined.
void draw_on_white_mask(platform::Raster& dest, platform::ui::Rect clip, platform::Raster const& picture,
    platform::Raster const& mask, MaskRuns const& runs, int x, int y);

}
