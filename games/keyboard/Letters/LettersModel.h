#pragma once

// The rules of Letters, with no window: the letter pool, spawning at the top
// of the field, one pixel of fall per frame, the score, the explosion dots and
// the ten-minute clock. frmGame drives it once per frame and draws what it
// holds through the engine; key matching lives in KeyReading.h.
//
// Every letter is a 64 x 64 cell: it starts 64 pixels above the field, is
// placed at least 64 pixels short of the right edge, and letters on the field
// stay more than 64 pixels apart.

#include "games/keyboard/Letters/GameDeclares.h"
#include "games/shell/Random.h"

#include <array>
#include <cstdint>
#include <vector>

namespace letters {

constexpr int cell_size = 64;
constexpr int field_width = 480;
constexpr int field_height = 640;
constexpr int points_per_letter = 10;
constexpr int32_t game_seconds = 600;

// One dot of an explosion.
struct Particle {
    int16_t Active = 0;
    float Life = 0;      // ms left
    float X = 0;
    float Y = 0;
    float VelocityX = 0; // each between -1 and 1
    float VelocityY = 0;
};
constexpr int particle_slots = 1000;  // slots 1..1000; slot 0 stays empty
constexpr float particle_life_ms = 700;
constexpr int particles_per_hit = 50;

// A dot's brightness and opacity: 1 for its first 200 ms, then falling to 0
// over its last 500 ms.
float particle_alpha(float life);

class LettersModel {
public:
    LettersModel(int32_t myChars, games::Random&, int FieldWidth = field_width, int FieldHeight = field_height);

    std::vector<LetterEntry> const& pool() const { return LetterPool; }
    std::vector<LetterEntry>& pool() { return LetterPool; }
    int pool_size() const { return int(LetterPool.size()) - 1; }
    double score() const { return Score; }
    int16_t active_count() const { return ActiveCount; }

    // Timer1's next interval: 1000 to 2000 ms.
    int next_spawn_interval();
    // Spawning, at most one letter per Timer1 tick. True when a letter was placed.
    bool spawn();
    // One frame of fall: every active letter moves down one pixel; one that
    // leaves the field goes inactive and costs 10 points.
    void fall();

    // A hit letter goes inactive.
    void take_off(int slot);
    void add_points(int points);  // the score never goes below 0

    // The explosion dots.
    std::array<Particle, particle_slots + 1> const& particles() const { return m_particles; }
    int32_t particle_count() const { return ParticleCount; }
    // Claims the lowest free slot (or the next new one) and returns it; 0 when
    // all 1000 slots are alive (the dot is not made).
    int CreateNewBullet(double PositionX, double PositionY, float VelocityX, float VelocityY);
    void CreateExplosionParticle(double PositionX, double PositionY, int32_t NumParticles);
    // Ages and moves every live dot by the frame's elapsed milliseconds.
    void age_particles(float elapsed_ms);

    // Timer2: one more second played. True on the tick that reaches the
    // 600th second: the game ends.
    bool second_passed();
    int32_t seconds_played() const { return myTime; }

private:
    std::vector<LetterEntry> LetterPool;
    games::Random* m_random;
    int FieldWidth;
    int FieldHeight;
    double Score = 0;
    int16_t ActiveCount = 0;
    int32_t myTime = 0;
    std::array<Particle, particle_slots + 1> m_particles {};
    int32_t ParticleCount = 0;
};

}
