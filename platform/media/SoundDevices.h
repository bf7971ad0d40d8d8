#pragma once

// How many sound output devices the machine has (the classic waveOutGetNumDevs).

namespace platform::media {

// The number of audio output devices the media framework can see; 0 when it
// sees none or cannot start. Never fails.
int sound_output_devices();

}
