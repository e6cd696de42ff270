// The legacy particle components' shared pieces: the particle record and
// the per-emitter info the emitter, animator and renderer pass along, the
// three engine-wide generators they draw from, and the list of active
// emitters that the player loop updates once a frame. Main thread only.
#pragma once

#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/Rand.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

class ParticleEmitter;

// One legacy particle; positions and velocities in world space for a world
// space emitter, else in the emitter's own space.
struct LegacyParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;        // radians
    float angularVelocity; // radians per second
    float energy;          // seconds left; dead at 0 or less
    float startEnergy;
    ColorRGBA32 color;
};

using LegacyParticleArray = std::vector<LegacyParticle>;

// No emitter holds more particles than this.
constexpr size_t kMaxLegacyParticles = 16250;

// What the emitter tells the animator and the renderer each frame.
struct LegacyParticleInfo
{
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // The box of the particle positions, in the particles' space; empty
    // (min above max) until a particle grows it.
    Vector3f boundsMin{kInfinity, kInfinity, kInfinity};
    Vector3f boundsMax{-kInfinity, -kInfinity, -kInfinity};
    float maxParticleSize = 0.0f;
    float maxEmitterParticleSize = 0.0f;
    float maxEnergy = 0.0f;
    bool useWorldSpace = false;
    bool emitWasEverOn = false;
    bool emitOn = false;

    void ResetBounds();
    void GrowBounds(const Vector3f& p);
};

// The engine's xorshift generator as the legacy particles use it: a float
// in [0, 1] from the low 23 bits of a draw.
inline float LegacyRandom01(Rand& rand)
{
    return static_cast<float>(rand.Get() & 0x7FFFFFu) * (1.0f / 8388607.0f);
}

// The three generators every legacy emitter and animator share.
struct LegacyParticleGenerators
{
    Rand spawn{3};
    Rand animator{2};
    Rand emission{5};
};
LegacyParticleGenerators& GetLegacyParticleGenerators();
// Back to seeds 3, 2 and 5: at start-up and after every integrated scene
// load.
void ResetLegacyParticleGenerators();

// The active emitters, in the order they joined. Intrusive: the links live
// in the emitter.
class LegacyEmitterList
{
public:
    void Append(ParticleEmitter& emitter);
    void Remove(ParticleEmitter& emitter);
    bool Contains(const ParticleEmitter& emitter) const;
    ParticleEmitter* First() const { return m_First; }
    size_t Size() const { return m_Size; }

private:
    ParticleEmitter* m_First = nullptr;
    ParticleEmitter* m_Last = nullptr;
    size_t m_Size = 0;
};
LegacyEmitterList& GetLegacyEmitterList();

// The frame's update of every listed emitter with the time manager's delta
// time; nothing below 0.0001 s. The second form takes the delta time.
void UpdateLegacyParticleEmitters();
void UpdateLegacyParticleEmitters(float deltaTime);

// Installs the update in the player loop's legacy particle step and in the
// after-load callbacks, and the generators' reset after each scene load;
// resets the generators. Cleanup removes all three.
void InitializeLegacyParticles();
void CleanupLegacyParticles();
