// The tree wind module: wind zones and the force they exert at a point, the
// wind simulation of one tree kind (direction and strength transitions,
// gusts, curves sampled by strength, oscillators) and the manager that
// advances every simulation once a frame from player-loop slot 59. No tree
// renderer or wind-zone component exists in this engine, so the lists stay
// empty unless code adds to them. Main thread.
#pragma once

#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>
#include <list>
#include <vector>

class MemoryPool;

// ---- wind zones ---------------------------------------------------------------

enum WindZoneMode
{
    kWindZoneDirectional = 0,
    kWindZoneSpherical = 1,
};

struct WindZoneRecord
{
    int mode = kWindZoneDirectional;
    float radius = 20.0f;
    float mainStrength = 1.0f;
    // The zone's transform: position and forward direction.
    Vector3f position = Vector3f(0, 0, 0);
    Vector3f forward = Vector3f(0, 0, 1);
    // The strength's pulse (particles read it).
    float pulseMagnitude = 0.0f;
    float pulseFrequency = 0.0f;
    // A game object whose transform places the zone instead of position and
    // forward; 0: none.
    int32_t gameObject = 0;
};

// The zones in the order they joined (made by the start-up registration).
std::list<WindZoneRecord*>& GetWindZoneList();
// The summed direction x strength of the zones of mode at target.
Vector3f ComputeWindForce(const AABB& target, int mode);
// One zone's contribution: a spherical zone only where 1 - d2 / r2 > 0 (d2
// the squared distance from the zone to the bounds); false when none.
bool ComputeWindZoneForce(const WindZoneRecord& zone, const AABB& target, Vector3f& force);

// ---- the simulation -------------------------------------------------------------

enum
{
    kWindCurvePoints = 10,
    kWindOscillatorCount = 10,
    // Curves: one frequency per oscillator, then the global weight.
    kWindCurveCount = kWindOscillatorCount + 1,
};

struct SpeedTreeWindParameters
{
    float directionResponse = 2.0f;
    float strengthResponse = 2.0f;
    bool gusting = true;
    float gustFrequency = 20.0f;
    float gustStrengthMin = 0.2f;
    float gustStrengthMax = 0.8f;
    float gustRiseScale = 1.0f;
    float gustFallScale = 1.0f;
    float gustDurationMin = 0.5f;
    float gustDurationMax = 1.5f;
    float curves[kWindCurveCount][kWindCurvePoints] = {};
};

// The shader values of a simulation, in the order of the tree wind vectors.
struct SpeedTreeWindOutput
{
    Vector4f windVector, windGlobal, branch, branchTwitch, branchWhip, branchAnchor, branchAdherences, turbulences,
        leaf1Ripple, leaf1Tumble, leaf1Twitch, leaf2Ripple, leaf2Tumble, leaf2Twitch, frondRipple, animation;
};

class SpeedTreeWind
{
public:
    SpeedTreeWindParameters params;

    // Starts a direction transition to direction (unit) and a strength
    // transition to strength, each for its duration by the response times.
    void SetDirectionAndStrength(const Vector3f& direction, float strength);
    void Advance(bool enabled, double time);
    void UpdateGusts(double time, float dt);

    double GetTime() const { return m_Time; }
    void SetTime(double time) { m_Time = time; }
    const Vector3f& GetDirection() const { return m_Direction; }
    float GetStrength() const { return m_Strength; }
    float GetGust() const { return m_Gust.current; }
    double GetDirectionTransitionDuration() const { return m_DirectionTransition.end - m_DirectionTransition.start; }
    double GetStrengthTransitionDuration() const { return m_StrengthTransition.end - m_StrengthTransition.start; }
    const SpeedTreeWindOutput& GetOutput() const { return m_Output; }
    const float* GetOscillators() const { return m_Oscillators; }
    // The curve at effective strength a (0..1), linear between points.
    float SampleCurve(int curve, float a) const;

private:
    double m_Time = 0.0;
    double m_PreviousTime = -1.0;
    Vector3f m_Direction = Vector3f(1, 0, 0);
    float m_Strength = 0.0f;
    struct
    {
        double start = 0, end = 0;
        Vector3f from = Vector3f(1, 0, 0), middle = Vector3f(1, 0, 0), target = Vector3f(1, 0, 0);
    } m_DirectionTransition;
    struct
    {
        double start = 0, end = 0;
        float from = 0, target = 0;
    } m_StrengthTransition;
    struct
    {
        float current = 0;
        double start = 0, riseEnd = 0, holdEnd = 0, fallEnd = 0;
        float from = 0, target = 0;
    } m_Gust;
    float m_Oscillators[kWindOscillatorCount] = {};
    Vector3f m_GlobalOffset = Vector3f(0, 0, 0);
    SpeedTreeWindOutput m_Output = {};
};

// The gust generator's fixed initial state back (tests).
void ResetSpeedTreeWindRandom();

// ---- the manager ----------------------------------------------------------------

struct SpeedTreeGlobalWind
{
    SpeedTreeWind wind;
    bool dirty = true;
};

struct SpeedTreeLocalWind
{
    SpeedTreeWind wind;
    bool dirty = true;
    Vector3f position = Vector3f(0, 0, 0);
};

class SpeedTreeWindManager
{
public:
    std::vector<SpeedTreeGlobalWind>& GetGlobalWinds() { return m_GlobalWinds; }
    std::list<SpeedTreeLocalWind*>& GetLocalWinds() { return m_LocalWinds; }
    // A local wind from the "SpeedTreeLocalWind" pool, added to the list.
    SpeedTreeLocalWind* AddLocalWind(const Vector3f& position);
    void Update(double time);
    double GetLastUpdateTime() const { return m_LastUpdateTime; }
    double GetGlobalSampleTime() const { return m_GlobalSampleTime; }
    uint32_t GetFullPropertyHash() const { return m_FullHash; }
    uint32_t GetReducedPropertyHash() const { return m_ReducedHash; }
    ~SpeedTreeWindManager();

private:
    friend void CreateSpeedTreeWindManager();
    std::vector<SpeedTreeGlobalWind> m_GlobalWinds;
    std::list<SpeedTreeLocalWind*> m_LocalWinds;
    Vector3f m_GlobalWind = Vector3f(0, 0, 0);
    double m_GlobalSampleTime = -1.0;
    double m_LastUpdateTime = 0.0;
    uint32_t m_FullHash = 0;
    uint32_t m_ReducedHash = 0;
};

// Made by the start-up registration (order 1), which installs the update in
// player-loop slot 59; null before and after.
SpeedTreeWindManager* GetSpeedTreeWindManager();
MemoryPool* GetSpeedTreeLocalWindPool();
void CreateSpeedTreeWindManager();
void DestroySpeedTreeWindManager();
