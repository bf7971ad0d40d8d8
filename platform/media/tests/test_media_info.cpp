#include "platform/media/MediaPlayer.h"
#include "platform/media/SoundDevices.h"

#include <gtest/gtest.h>

#include <string>

TEST(SoundDevices, CountsWithoutFailing)
{
    int first = platform::media::sound_output_devices();
    EXPECT_GE(first, 0);
    // Asking again (the framework already running) gives the same answer.
    EXPECT_EQ(platform::media::sound_output_devices(), first);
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
