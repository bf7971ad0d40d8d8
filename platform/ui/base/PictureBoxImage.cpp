// What a picture box does with its raster, the same on both window back ends.

#include "platform/ui/PictureBox.h"
#include "platform/ui/base/SharedImage.h"

#include <algorithm>
#include <cstring>

namespace platform::ui {

void PictureBox::set_image(Raster const& image)
{
    // Written where the image is, which may be memory the server reads.
    Raster& to = this->image();
    if (&image == &to)
        return;
    if (image.width() != to.width() || image.height() != to.height())
        to.fill(m_background);
    int w = std::min(image.width(), to.width());
    int h = std::min(image.height(), to.height());
    for (int y = 0; y < h; ++y)
        std::memcpy(to.pixels() + size_t(y) * to.width(), image.pixels() + size_t(y) * image.width(),
            size_t(w) * sizeof(Color));
}

void PictureBox::set_background(Color color) { m_background = color; }

void PictureBox::size_changed()
{
    Raster old = std::move(m_image);
    m_image = Raster(std::max(width(), 0), std::max(height(), 0), m_background);
    set_image(old);
    m_shared.reset();
}

void PictureBox::refresh() { refresh({ 0, 0, width(), height() }); }

void PictureBox::refresh(Rect const& area) { refresh(std::span<Rect const>(&area, 1)); }

}
