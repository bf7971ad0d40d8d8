#include "platform/ui/base/SharedImage.h"

#include <X11/Xutil.h>
#undef None

#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform::ui {

static bool s_trapped_error = false;
static int trap_error(Display*, XErrorEvent*)
{
    s_trapped_error = true;
    return 0;
}

PictureBox::SharedImage::SharedImage(Display* d, Visual* visual, int depth, int width, int height)
    : display(d)
{
    image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &segment, unsigned(width),
        unsigned(height));
    if (!image)
        return;
    if (image->bits_per_pixel != 32 || image->bytes_per_line != width * 4) {
        drop_image();
        return;
    }
    segment.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        drop_image();
        return;
    }
    void* address = shmat(segment.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(segment.shmid, IPC_RMID, nullptr);
        drop_image();
        return;
    }
    segment.shmaddr = image->data = static_cast<char*>(address);
    segment.readOnly = True;
    XSync(display, False);
    s_trapped_error = false;
    auto* previous = XSetErrorHandler(trap_error);
    XShmAttach(display, &segment);
    XSync(display, False);
    XSetErrorHandler(previous);
    // Removed by the system once both sides have let go of it.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (s_trapped_error) {
        shmdt(segment.shmaddr);
        segment = {};
        drop_image();
    }
}

PictureBox::SharedImage::~SharedImage()
{
    if (!image)
        return;
    XShmDetach(display, &segment);
    XSync(display, False);
    shmdt(segment.shmaddr);
    drop_image();
}

void PictureBox::SharedImage::drop_image()
{
    image->data = nullptr;
    XDestroyImage(image);
    image = nullptr;
}

}
