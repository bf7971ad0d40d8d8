#include "platform/media/MediaPlayer.h"
#include "platform/media/SoundDevices.h"

#include <gtest/gtest.h>

#include <string>

TEST(SoundDevices, CountsWithoutFailing)
{
    int first = platform::media::sound_output_devices();
    EXPECT_GE(first, 0);
    EXPECT_EQ(platform::media::sound_output_devices(), first);
}

TEST(SoundDevices, PlaybackDevicesOrASoundServer)
{
    using platform::media::sound_outputs_from;
    std::string const card = "00-00: ALC892 Analog : ALC892 Analog : playback 1 : capture 1\n"
                             "00-01: ALC892 Digital : ALC892 Digital : playback 1\n"
                             "00-02: ALC892 Alt Analog : ALC892 Alt Analog : capture 1\n";
    EXPECT_EQ(sound_outputs_from(card, false), 2) << "the capture-only device is no output";
    EXPECT_EQ(sound_outputs_from(card, true), 2);
    EXPECT_EQ(sound_outputs_from("", false), 0);
    EXPECT_EQ(sound_outputs_from("", true), 1) << "a sound server with no card of this machine (a remote one)";
    EXPECT_EQ(sound_outputs_from("01-00: USB Audio : USB Audio : capture 1\n", false), 0);
}

TEST(MediaPlayerVersion, IsFourNumbersWithAMajorTheTutorialAccepts)
{
    std::string version = platform::media::MediaPlayer::versionInfo();
    int parts[4] = {};
    char tail = 0;
    ASSERT_EQ(std::sscanf(version.c_str(), "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail), 4) << version;
    // The tutorial's probe warns about players older than 9.
    EXPECT_GE(parts[0], 9);
    EXPECT_GE(version.find('.'), 1u);
}
