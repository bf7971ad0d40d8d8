#include "games/keyboard/Letters/LettersModel.h"

#include <cmath>

namespace letters {

float particle_alpha(float life) { return life < 500 ? life / 500 : 1; }

LettersModel::LettersModel(int32_t chars, games::Random& random, int width, int height)
    : LetterPool(make_letter_pool(chars))
    , m_random(&random)
    , FieldWidth(width)
    , FieldHeight(height)
{
}

int LettersModel::next_spawn_interval() { return int(1001 * m_random->next() + 1000); }

bool LettersModel::spawn()
{
    int n = pool_size();
    bool any_free = false;
    for (int i = 1; i <= n && !any_free; ++i)
        any_free = !LetterPool[size_t(i)].Active;
    if (!any_free)
        return false;
    int slot;
    do
        slot = int(m_random->next() * n + 1);
    while (slot > n || LetterPool[size_t(slot)].Active);
    auto& letter = LetterPool[size_t(slot)];
    letter.X = m_random->next() * (FieldWidth - cell_size) + 1;
    letter.Y = -cell_size;
    for (int i = 1; i <= n; ++i) {
        auto const& other = LetterPool[size_t(i)];
        if (!other.Active)
            continue;
        // Too near the other letter's column, or the other letter is still
        // within a cell of the starting height: refused until the next tick.
        if (std::abs(other.X - letter.X) <= cell_size || std::abs(other.Y - letter.Y) <= cell_size)
            return false;
    }
    letter.Active = -1;
    ++ActiveCount;
    return true;
}

void LettersModel::fall()
{
    for (size_t i = 1; i < LetterPool.size(); ++i) {
        auto& letter = LetterPool[i];
        if (!letter.Active)
            continue;
        letter.Y += 1;
        if (letter.Y > FieldHeight) {
            letter.Active = 0;
            --ActiveCount;
            add_points(-points_per_letter);
        }
    }
}

void LettersModel::take_off(int slot)
{
    auto& letter = LetterPool.at(size_t(slot));
    if (letter.Active) {
        letter.Active = 0;
        --ActiveCount;
    }
}

void LettersModel::add_points(int points)
{
    Score += points;
    if (Score < 0)
        Score = 0;
}

int LettersModel::CreateNewBullet(double PositionX, double PositionY, float VelocityX, float VelocityY)
{
    int slot = 0;
    for (int i = 1; i <= ParticleCount; ++i) {
        if (!m_particles[size_t(i)].Active) {
            slot = i;
            break;
        }
    }
    if (slot == 0) {
        if (ParticleCount >= particle_slots)
            return 0; // every slot alive: this dot is not made
        slot = ++ParticleCount;
    }
    auto& p = m_particles[size_t(slot)];
    p.Active = -1;
    p.X = float(PositionX);
    p.Y = float(PositionY);
    p.VelocityX = VelocityX;
    p.VelocityY = VelocityY;
    return slot;
}

void LettersModel::CreateExplosionParticle(double PositionX, double PositionY, int32_t NumParticles)
{
    for (int32_t i = 0; i < NumParticles; ++i) {
        float angle = float(m_random->next() * 6.28);
        float vx = float(std::cos(angle) * m_random->next());
        float vy = float(std::sin(angle) * m_random->next());
        if (int slot = CreateNewBullet(PositionX, PositionY, vx, vy))
            m_particles[size_t(slot)].Life = particle_life_ms;
    }
}

void LettersModel::age_particles(float e)
{
    for (int i = 1; i <= ParticleCount; ++i) {
        auto& p = m_particles[size_t(i)];
        if (!p.Active)
            continue;
        p.Life -= e;
        if (p.Life <= 0)
            p.Active = 0;
        p.X += p.VelocityX * e * 0.2f;
        p.Y += p.VelocityY * e * 0.2f;
    }
}

bool LettersModel::second_passed()
{
    ++myTime;
    return myTime == game_seconds;
}

}
