// The player in a kit window: the form's GtkFixed holds the video widget.
// Kept apart from the GStreamer code so that programs and tests that place the
// player in a GtkFixed of their own need not link the window toolkit.

#include "platform/media/MediaPlayer.h"
#include "platform/media/gtk/GstPlayer.h"
#include "platform/ui/gtk/Native.h"

namespace platform::media {

ErrorOr<std::unique_ptr<MediaPlayer>> MediaPlayer::create(platform::ui::Form& host)
{
    return create_in_container(platform::ui::native_container(host));
}

}
