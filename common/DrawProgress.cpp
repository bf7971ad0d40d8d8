#include "common/DrawProgress.h"

#include "platform/ui/PictureBox.h"
#include "platform/ui/TextRender.h"

#include <cmath>

using platform::ui::PenMode;
using platform::ui::Rect;

int fProgressPercent(double fraction, Exact exact)
{
    if (!std::isfinite(fraction))
        fraction = 0;
    int percent = int(std::floor(100.0 * fraction + 0.5));
    if (exact == Exact::No) {
        if (percent == 0)
            percent = 1;
        else if (percent == 100)
            percent = 99;
    }
    return percent;
}

std::string fProgressText(double fraction, Exact exact)
{
    return std::to_string(fProgressPercent(fraction, exact)) + "%";
}

void DrawProgress(platform::Raster& box, double fraction, Exact exact, platform::ui::Font const& font)
{
    if (box.is_empty())
        return;
    if (!std::isfinite(fraction))
        fraction = 0;
    int width = box.width();
    int height = box.height();
    // A new back colour clears the box, as on the classic picture box; without
    // it a second call would xor the earlier bar away again.
    box.fill(kProgressBackColor);

    std::string text = fProgressText(fraction, exact);
    auto size = platform::ui::measure_text(text, font);
    int x = (width - size.width) / 2;
    int y = (height - size.height) / 2;
    platform::ui::fill_rect(box, Rect { x, y, size.width, size.height }, kProgressBackColor, PenMode::CopyPen);
    platform::ui::draw_text(box, x, y, text, font, kProgressForeColor);

    if (fraction > 0) {
        int bar = int(std::lround(std::min(fraction, 1.0) * width));
        platform::ui::fill_rect(box, Rect { 0, 0, bar, height }, kProgressForeColor, PenMode::NotXorPen);
    } else {
        platform::ui::fill_rect(box, Rect { 0, 0, width, height }, kProgressBackColor, PenMode::NotXorPen);
    }
}

void DrawProgress(platform::ui::PictureBox& box, double fraction, Exact exact, platform::ui::Font const& font)
{
    box.set_background(kProgressBackColor);
    DrawProgress(box.image(), fraction, exact, font);
    box.refresh();
}
