#pragma once

// A picture box's pixels in memory shared with a local X server (MIT-SHM):
// a changed part is copied there and the server reads it in place instead
// of through the socket. Made once per box and size; a display that refuses
// it (remote, no extension, failed attach) leaves it unusable.

#include "platform/ui/PictureBox.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#undef None

namespace platform::ui {

struct PictureBox::SharedImage {
    Display* display = nullptr;
    XShmSegmentInfo segment {};
    XImage* image = nullptr;

    SharedImage(Display*, Visual*, int depth, int width, int height);
    ~SharedImage();
    SharedImage(SharedImage const&) = delete;
    SharedImage& operator=(SharedImage const&) = delete;

    bool usable() const { return image != nullptr; }
    int width() const { return image->width; }
    int height() const { return image->height; }

private:
    void drop_image();
};

}
