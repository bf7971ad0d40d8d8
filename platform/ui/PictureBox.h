#pragma once

// A picture box: a control that shows a Raster (its persistent image). Draw on
// image(), then refresh() to put it on screen at once (painted directly, so a
// 64 Hz timer keeps pace; a hidden box paints nothing).

#include "platform/ui/Control.h"

#include <memory>
#include <span>

namespace platform::ui {

class PictureBox final : public Control {
public:
    PictureBox(Form&, int left, int top, int width, int height, Color background = 0);
    ~PictureBox() override;

    // The image to draw on: once the display has read what was last shown
    // from it (it may read the pixels in place).
    Raster& image();
    Raster const& image() const { return m_image; }
    // Replaces the image; the box keeps its size (the picture is clipped or
    // padded with the background when sizes differ).
    void set_image(Raster const&);
    void set_background(Color);
    Color background() const { return m_background; }

    void refresh();
    void refresh(Rect const&);
    // Several parts at once, in one paint.
    void refresh(std::span<Rect const>);

    struct SharedImage;

private:
    void size_changed() override;
    Raster m_image;
    Color m_background = 0;
    std::unique_ptr<SharedImage> m_shared; // the pixels the X server reads in place
    void const* m_no_shared_display = nullptr; // a display that refused shared memory
    int m_large_in_row = 0; // refreshes of large parts one after the other
    unsigned long m_shown_request = 0; // the last request that reads the image in place
};

}
