#include "platform/sound/SoundEngine.h"

#include <gtest/gtest.h>

using namespace platform::sound;

namespace {

TEST(SoundEngine, LoadsAWaveUnderANameAndRestartsIt)
{
    auto engine = SoundEngine::create();
    ASSERT_FALSE(engine.is_error()) << engine.error().message;
    ASSERT_FALSE(engine.value()->init(0).is_error());
    auto loaded = engine.value()->load(EXPLOSION_WAV, "Explosion");
    ASSERT_FALSE(loaded.is_error()) << loaded.error().message;
    Sound* sound = engine.value()->sound("Explosion");
    ASSERT_TRUE(sound);
    for (int i = 0; i < 3; ++i) {
        sound->stop();
        sound->play();
    }
    EXPECT_EQ(sound->plays(), 3);
    EXPECT_FALSE(engine.value()->sound("Other"));
}

TEST(SoundEngine, AMissingFileIsAnError)
{
    auto engine = SoundEngine::create();
    ASSERT_FALSE(engine.is_error());
    EXPECT_TRUE(engine.value()->load("/nonexistent/Explosion.wav", "Explosion").is_error());
    EXPECT_FALSE(engine.value()->sound("Explosion"));
}

}
