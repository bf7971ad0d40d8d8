#pragma once

// Inside platform/ only: the media player placed in any GtkFixed or
// GtkLayout (the two containers a kit form offers), for the
// kit's windows (through MediaPlayer::create) and for tests with a window of
// their own.

#include "platform/media/MediaPlayer.h"

#include <gtk/gtk.h>

namespace platform::media {

// GTK must be initialised. The container (a GtkFixed or a GtkLayout) must
// outlive the player.
ErrorOr<std::unique_ptr<MediaPlayer>> create_in_container(GtkWidget* fixed);

// The video widget, for tests that look at where it is.
GtkWidget* video_widget(MediaPlayer&);

}
