#pragma once

// How many sound output devices the machine has (the classic waveOutGetNumDevs).

#include <string>

namespace platform::media {

// The kernel's playback devices (ALSA), or 1 when there are none but a sound
// server runs for this user (PulseAudio, PipeWire, or one named by
// PULSE_SERVER). Read from the system's files without starting the media
// framework, so that a program that only asks loads none of it. Never fails.
int sound_output_devices();

// The count from the text of /proc/asound/pcm and whether a sound server runs.
int sound_outputs_from(std::string const& pcm_list, bool sound_server);

}
