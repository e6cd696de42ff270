/*
 * Turns wind zones into the shader vectors of swaying trees. The player loop calls
 * SpeedTreeWindUpdate, the manager sums the zone forces, and each simulation marked dirty gets a
 * new target through SetDirectionAndStrength and is then stepped by Advance, which mixes in gusts,
 * moves the oscillators and fills the output. The zone list, manager, block pool and random
 * generator are shared through file-level pointers. The pool has to exist before a local wind is
 * added and has to outlive the manager, whose destructor hands the blocks back.
 */
#include "Modules/Wind/SpeedTreeWind.h"

#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
// A force no longer than this counts as calm, since dividing by its length would give no usable
// direction.
constexpr float kWindStrengthEpsilon = 0.000001f;
constexpr float kWindDivisorEpsilon = 1.1920929e-7f;
constexpr int kSpeedTreeLocalWindBlock = 1904;
constexpr int kSpeedTreeLocalWindBubble = 38080;

std::list<WindZoneRecord*>* s_WindZones = nullptr;
SpeedTreeWindManager* s_WindManager = nullptr;
MemoryPool* s_LocalWindPool = nullptr;

// The gusts' generator: xorshift32 from a fixed state, made on first use.
struct SpeedTreeWindRandom
{
    uint32_t state = 0x9E3779B9u;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
    // The state starts nonzero and xorshift keeps it so; from 0 it would yield nothing but 0.
    float Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state >> 8) * (1.0f / 16777216.0f);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};
SpeedTreeWindRandom* s_WindRandom = nullptr;

SpeedTreeWindRandom& WindRandom()
{
    if (s_WindRandom == nullptr)
        s_WindRandom = new SpeedTreeWindRandom();
    return *s_WindRandom;
}

// Half the response for no change (k 0), all of it for k 1, longer beyond that. A response of 2
// with k 0.5 gives 1 + 0.5 = 1.5.
float WindTransitionDuration(float response, float k)
{
    return response * k + response * 0.5f * (1.0f - k);
}

float WindProgress(double time, double start, double end)
{
    // An empty interval counts as finished. This avoids a division by zero and makes a transition
    // that was never set, with start and end 0, sit on its target.
    if (end <= start)
        return 1.0f;
    return float(std::clamp((time - start) / (end - start), 0.0, 1.0));
}

Vector3f WindLerpDirection(const Vector3f& a, const Vector3f& b, float f)
{
    // Opposite directions cancel halfway along the blend; b is then the fallback.
    return NormalizeSafe(a + (b - a) * f, b);
}

void SpeedTreeWindUpdate()
{
    if (s_WindManager == nullptr)
        return;
    const TimeManager* time = GetTimeManager();
    s_WindManager->Update(time != nullptr ? time->GetCurTime() : 0.0);
}

// The values are all zero, so only the names tell one result from another, not the state of any
// wind.
uint32_t WindPropertyHash(const char* const* vectors, int vectorCount, int reserve)
{
    ShaderPropertySheet sheet(kMemWind);
    sheet.Reserve(reserve);
    FastPropertyName enabled;
    enabled.Init("_WindEnabled");
    sheet.SetFloat(enabled.index, 0, 0.0f);
    const float zero[4] = {0, 0, 0, 0};
    for (int i = 0; i < vectorCount; ++i)
    {
        FastPropertyName name;
        name.Init(vectors[i]);
        sheet.SetVector(name.index, zero);
    }
    return sheet.ComputeHash();
}

void WindManagerRegistration(void*)
{
    CreateSpeedTreeWindManager();
}
void WindManagerCleanup(void*)
{
    DestroySpeedTreeWindManager();
}
void WindZoneListRegistration(void*)
{
    GetWindZoneList();
}
void WindZoneListCleanup(void*)
{
    // The list holds plain pointers: the records themselves stay with whoever added them.
    delete s_WindZones;
    s_WindZones = nullptr;
}
} // namespace

extern RegisterRuntimeInitializeAndCleanup g_WindZoneListRegistration;
RegisterRuntimeInitializeAndCleanup g_WindZoneListRegistration(&WindZoneListRegistration, &WindZoneListCleanup, 0);
extern RegisterRuntimeInitializeAndCleanup g_SpeedTreeWindRegistration;
RegisterRuntimeInitializeAndCleanup g_SpeedTreeWindRegistration(&WindManagerRegistration, &WindManagerCleanup, 1);

// ---- zones ------------------------------------------------------------------

std::list<WindZoneRecord*>& GetWindZoneList()
{
    if (s_WindZones == nullptr)
        s_WindZones = new std::list<WindZoneRecord*>();
    return *s_WindZones;
}

bool ComputeWindZoneForce(const WindZoneRecord& zone, const AABB& target, Vector3f& force)
{
    if (zone.mode == kWindZoneSpherical)
    {
        const float r2 = zone.radius * zone.radius;
        const float d2 = CalculateSqrDistance(zone.position, target);
        // The distance only decides whether the zone counts; the force keeps the full
        // mainStrength. With radius 20, a target at distance 10 gives 1 - 100 / 400 = 0.75 and
        // counts, while one at 20 gives 0 and does not. The negated comparisons also turn away
        // NaN.
        if (!(r2 > 0.0f) || !(1.0f - d2 / r2 > 0.0f))
            return false;
        const Vector3f aim = target.m_Center + Vector3f(0, target.m_Extent.y * 0.5f, 0);
        force = NormalizeSafe(aim - zone.position) * zone.mainStrength;
        return true;
    }
    force = NormalizeSafe(zone.forward) * zone.mainStrength;
    return true;
}

Vector3f ComputeWindForce(const AABB& target, int mode)
{
    Vector3f sum(0, 0, 0);
    for (const WindZoneRecord* zone : GetWindZoneList())
    {
        Vector3f force;
        if (zone->mode == mode && ComputeWindZoneForce(*zone, target, force))
            sum = sum + force;
    }
    // Zones of equal strength blowing against each other cancel out, which Update then handles as
    // calm.
    return sum;
}

// ---- the simulation -----------------------------------------------------------

void ResetSpeedTreeWindRandom()
{
    delete s_WindRandom;
    s_WindRandom = nullptr;
}

float SpeedTreeWind::SampleCurve(int curve, float a) const
{
    const float x = std::clamp(a, 0.0f, 1.0f) * float(kWindCurvePoints - 1);
    // The cap at the second to last point keeps points[i + 1] inside the row: a = 1 gives x = 9, i
    // = 8, f = 1 and so exactly the last point. a = 0.5 gives x = 4.5, midway between points 4 and
    // 5.
    const int i = std::min(int(x), kWindCurvePoints - 2);
    const float f = x - float(i);
    const float* points = params.curves[curve];
    return points[i] + (points[i + 1] - points[i]) * f;
}

void SpeedTreeWind::SetDirectionAndStrength(const Vector3f& direction, float strength)
{
    // Compared with the target, not the current direction, so repeating the same request lets a
    // running transition go on instead of restarting it.
    if (!(direction == m_DirectionTransition.target))
    {
        // k is 0 for no turn, 0.5 for a right angle and 1 for a reversal. Starting from the
        // current m_Direction avoids a jump when a transition is interrupted.
        const float k = 1.0f - (Dot(m_Direction, direction) + 1.0f) * 0.5f;
        m_DirectionTransition.start = m_Time;
        m_DirectionTransition.end = m_Time + WindTransitionDuration(params.directionResponse, k);
        m_DirectionTransition.from = m_Direction;
        // The turn goes through a middle direction. For a reversal the sum is zero and the middle
        // becomes the new direction itself.
        m_DirectionTransition.middle = NormalizeSafe((m_Direction + direction) * 0.5f, direction);
        m_DirectionTransition.target = direction;
    }
    if (strength != m_StrengthTransition.target)
    {
        const float k = std::fabs(strength - m_Strength);
        m_StrengthTransition.start = m_Time;
        m_StrengthTransition.end = m_Time + WindTransitionDuration(params.strengthResponse, k);
        m_StrengthTransition.from = m_Strength;
        m_StrengthTransition.target = strength;
    }
}

void SpeedTreeWind::UpdateGusts(double time, float dt)
{
    const bool pastFall = time > m_Gust.fallEnd;
    const bool holding = time >= m_Gust.riseEnd && time <= m_Gust.holdEnd;
    // A new gust may begin during a hold or after a fall, never during a rise or a fall.
    if (pastFall || holding)
    {
        SpeedTreeWindRandom& random = WindRandom();
        const float u = random.Next();
        // With dt 0 both sides are 0 and no gust starts, as on the first Advance. Otherwise a
        // gustFrequency of 20 needs u above 0.8.
        if ((1.0f - u) * dt < params.gustFrequency * dt * 0.01f)
        {
            m_Gust.start = time;
            m_Gust.from = m_Gust.current;
            // The cap keeps strength plus gust within 1: at strength 0.7 the gust gets at most
            // 0.3. A strength above 1 makes the target negative, which the clamp at the end turns
            // into 0.
            m_Gust.target = std::min(random.Range(params.gustStrengthMin, params.gustStrengthMax), 1.0f - m_Strength);
            const float k = std::fabs(m_Gust.target - m_Strength);
            const float t = WindTransitionDuration(params.strengthResponse, k);
            const float riseScale = m_Gust.target < m_Gust.current ? params.gustFallScale : params.gustRiseScale;
            // The ends are absolute times, each built on the one before. With t = 1 and scales of
            // 1 the rise takes 1 to 2 and the fall 2 to 3. All simulations draw from one
            // generator, so adding or reordering draws changes every later gust.
            m_Gust.riseEnd = time + riseScale * random.Range(t, 2.0f * t);
            m_Gust.holdEnd = m_Gust.riseEnd + random.Range(params.gustDurationMin, params.gustDurationMax);
            m_Gust.fallEnd = m_Gust.holdEnd + params.gustFallScale * random.Range(2.0f * t, 3.0f * t);
        }
    }
    float gust = 0.0f;
    if (time < m_Gust.riseEnd)
    {
        const float g = WindProgress(time, m_Gust.start, m_Gust.riseEnd);
        // A logistic curve over -6 to 6: about 0.0025 at g = 0, 0.5 at the middle and 0.9975 at g
        // = 1. The hold branch then supplies the exact target.
        const float s = 1.0f / (1.0f + std::exp(-(6.0f * g - 6.0f * (1.0f - g))));
        gust = m_Gust.from + (m_Gust.target - m_Gust.from) * s;
    }
    else if (time <= m_Gust.holdEnd)
        gust = m_Gust.target;
    else if (time < m_Gust.fallEnd)
    {
        const float g = WindProgress(time, m_Gust.holdEnd, m_Gust.fallEnd);
        const float s = 1.0f / (1.0f + std::exp(-(6.0f * g - 6.0f * (1.0f - g))));
        // The fall averages a straight line and the logistic curve, so it starts to drop sooner
        // than the curve alone would.
        gust = m_Gust.target * (1.0f - (0.5f * g + 0.5f * s));
    }
    m_Gust.current = std::clamp(gust, 0.0f, 1.0f);
}

void SpeedTreeWind::Advance(bool enabled, double time)
{
    // A negative previous time marks a simulation that was never advanced; its first step is 0
    // long instead of spanning the whole time so far.
    const float dt = m_PreviousTime < 0.0 ? 0.0f : float(time - m_PreviousTime);
    m_PreviousTime = time;
    m_Time = time;
    // The times are stored before this exit, so a wind advanced while disabled resumes without one
    // huge step. Only the output is cleared; direction, strength and oscillators stay.
    if (!enabled)
    {
        m_Output = SpeedTreeWindOutput{};
        return;
    }
    if (params.gusting)
        UpdateGusts(time, dt);

    const float p = WindProgress(time, m_DirectionTransition.start, m_DirectionTransition.end);
    // The mean of linear and smoothstep progress: p = 0.25 gives 0.125 + 0.078 = 0.203, which is
    // 0.406 of the way from the start to the middle direction.
    const float f = p * 0.5f + p * p * (3.0f - 2.0f * p) * 0.5f;
    m_Direction = f < 0.5f ? WindLerpDirection(m_DirectionTransition.from, m_DirectionTransition.middle, f * 2.0f)
                           : WindLerpDirection(m_DirectionTransition.middle, m_DirectionTransition.target, f * 2.0f - 1.0f);
    const float q = WindProgress(time, m_StrengthTransition.start, m_StrengthTransition.end);
    const float smooth = q * q * (3.0f - 2.0f * q);
    m_Strength = m_StrengthTransition.from + (m_StrengthTransition.target - m_StrengthTransition.from) * smooth;

    const float a = std::clamp(m_Strength + m_Gust.current, 0.0f, 1.0f);
    // Adding up frequency times dt keeps the phase continuous when the strength changes;
    // multiplying the total time by the frequency would make the trees jump.
    for (int i = 0; i < kWindOscillatorCount; ++i)
        m_Oscillators[i] += dt * SampleCurve(i, a);
    // The index just past the oscillators' curves is the global weight's curve.
    const float weight = SampleCurve(kWindOscillatorCount, a);
    m_GlobalOffset = m_GlobalOffset + m_Direction * (dt * weight * a);

    // Two terms divide by a sampled value: 0 below the float epsilon.
    auto ratio = [](float n, float d) { return std::fabs(d) < kWindDivisorEpsilon ? 0.0f : n / d; };
    const float* o = m_Oscillators;
    m_Output.windVector = Vector4f(m_Direction, a);
    m_Output.windGlobal = Vector4f(m_GlobalOffset, weight);
    m_Output.branch = Vector4f(o[0], o[1], a, ratio(a, SampleCurve(0, a)));
    m_Output.branchTwitch = Vector4f(o[2], a, 0, 0);
    m_Output.branchWhip = Vector4f(o[3], a, 0, 0);
    m_Output.branchAnchor = Vector4f(m_Direction, a);
    m_Output.branchAdherences = Vector4f(weight, a, 0, 0);
    m_Output.turbulences = Vector4f(o[4], a, 0, 0);
    m_Output.leaf1Ripple = Vector4f(o[5], a, 0, 0);
    m_Output.leaf1Tumble = Vector4f(o[6], a, 0, 0);
    m_Output.leaf1Twitch = Vector4f(o[7], a, 0, 0);
    m_Output.leaf2Ripple = Vector4f(o[8], a, 0, 0);
    m_Output.leaf2Tumble = Vector4f(o[9], a, 0, 0);
    m_Output.leaf2Twitch = Vector4f(o[9], a, 0, 0);
    m_Output.frondRipple = Vector4f(o[5], a, ratio(1.0f, SampleCurve(5, a)), 0);
    m_Output.animation = Vector4f(m_GlobalOffset, float(time));
}

// ---- the manager ------------------------------------------------------------

SpeedTreeLocalWind* SpeedTreeWindManager::AddLocalWind(const Vector3f& position)
{
    if (s_LocalWindPool == nullptr)
        return nullptr;
    static_assert(sizeof(SpeedTreeLocalWind) <= size_t(kSpeedTreeLocalWindBlock), "a local wind fits its block");
    void* block = s_LocalWindPool->Allocate(sizeof(SpeedTreeLocalWind));
    if (block == nullptr)
        return nullptr;
    // Built in place in pool memory, so it must never be deleted: the manager's destructor runs
    // the destructor by hand and returns the block.
    SpeedTreeLocalWind* wind = new (block) SpeedTreeLocalWind();
    wind->position = position;
    m_LocalWinds.push_back(wind);
    return wind;
}

void SpeedTreeWindManager::Update(double time)
{
    // The zones are summed again only if the time moved between earlier updates. For three updates
    // at time 1, the first two sample and the third reuses the sum.
    if (m_GlobalSampleTime != m_LastUpdateTime)
    {
        // Directional zones ignore the target, so an empty box at the origin will do.
        m_GlobalWind = ComputeWindForce(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), kWindZoneDirectional);
        m_GlobalSampleTime = m_LastUpdateTime;
    }
    // The flag is cleared after one Advance, so a simulation stands still until it is marked
    // again.
    auto drive = [time](SpeedTreeWind& wind, bool& dirty, const Vector3f& force) {
        if (!dirty)
        {
            // Transitions start at m_Time, so a wind marked later begins its transition at the
            // last update, not at its last Advance.
            wind.SetTime(time);
            return;
        }
        const float strength = Magnitude(force);
        // In a calm the direction is kept while the strength fades to 0. Otherwise a force of (3,
        // 0, 4) splits into strength 5 and direction (0.6, 0, 0.8).
        if (strength <= kWindStrengthEpsilon)
            wind.SetDirectionAndStrength(wind.GetDirection(), 0.0f);
        else
            wind.SetDirectionAndStrength(force * (1.0f / strength), strength);
        wind.Advance(true, time);
        dirty = false;
    };
    for (SpeedTreeGlobalWind& global : m_GlobalWinds)
        drive(global.wind, global.dirty, m_GlobalWind);
    for (SpeedTreeLocalWind* local : m_LocalWinds)
    {
        const Vector3f force =
            m_GlobalWind + ComputeWindForce(AABB(local->position, Vector3f(0, 0, 0)), kWindZoneSpherical);
        drive(local->wind, local->dirty, force);
    }
    m_LastUpdateTime = time;
}

SpeedTreeWindManager::~SpeedTreeWindManager()
{
    for (SpeedTreeLocalWind* wind : m_LocalWinds)
    {
        wind->~SpeedTreeLocalWind();
        if (s_LocalWindPool != nullptr)
            s_LocalWindPool->Deallocate(wind);
    }
}

SpeedTreeWindManager* GetSpeedTreeWindManager()
{
    return s_WindManager;
}

MemoryPool* GetSpeedTreeLocalWindPool()
{
    return s_LocalWindPool;
}

void CreateSpeedTreeWindManager()
{
    if (s_WindManager != nullptr)
        return;
    s_LocalWindPool = new MemoryPool(kMemTerrain, true, "SpeedTreeLocalWind", kSpeedTreeLocalWindBlock,
                                     kSpeedTreeLocalWindBubble, 16);
    s_WindManager = new SpeedTreeWindManager();
    GetPlayerLoopCallbacks().windUpdate = &SpeedTreeWindUpdate;
    static const char* const kFull[] = {"_ST_WindVector", "_ST_WindGlobal", "_ST_WindBranch", "_ST_WindBranchTwitch",
                                        "_ST_WindBranchWhip", "_ST_WindBranchAnchor", "_ST_WindBranchAdherences",
                                        "_ST_WindTurbulences", "_ST_WindLeaf1Ripple", "_ST_WindLeaf1Tumble",
                                        "_ST_WindLeaf1Twitch", "_ST_WindLeaf2Ripple", "_ST_WindLeaf2Tumble",
                                        "_ST_WindLeaf2Twitch", "_ST_WindFrondRipple"};
    static const char* const kReduced[] = {"_ST_WindVector", "_ST_WindGlobal", "_ST_WindBranchAdherences"};
    // The reserves count _WindEnabled too: 15 vectors + 1 = 16, and 3 + 1 = 4 for the reduced set.
    s_WindManager->m_FullHash = WindPropertyHash(kFull, int(sizeof(kFull) / sizeof(kFull[0])), 16);
    s_WindManager->m_ReducedHash = WindPropertyHash(kReduced, int(sizeof(kReduced) / sizeof(kReduced[0])), 4);
}

void DestroySpeedTreeWindManager()
{
    if (s_WindManager == nullptr)
        return;
    // The slot is cleared only if it still holds this update, so a callback installed by others
    // survives.
    if (GetPlayerLoopCallbacks().windUpdate == &SpeedTreeWindUpdate)
        GetPlayerLoopCallbacks().windUpdate = nullptr;
    // The manager goes first, because its destructor still needs the pool.
    delete s_WindManager;
    s_WindManager = nullptr;
    delete s_LocalWindPool;
    s_LocalWindPool = nullptr;
}
