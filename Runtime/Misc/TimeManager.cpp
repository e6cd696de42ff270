#include "Runtime/Misc/TimeManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <cmath>
#include <cstring>

DOROD_IMPLEMENT_OBJECT(TimeManager)

namespace
{
// The shortest real step a frame advances by (at scale 1); the float 1e-5
// compared as a double.
const float kMinimumFrameStep = 0.00001f;
// Below this the inverse delta is 1, so that nothing divides by a zero
// delta when the time scale is 0.
const float kMinimumInvertibleDelta = 0.00001f;
// How close to 1 a time scale must be for frame time to follow real time
// exactly.
const float kUnitScaleTolerance = 0.000001f;
} // namespace

TimeManager::TimeManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_SkipNextAdvance(false)
    , m_FirstDeltaPending(false)
    , m_FirstFixedStepPending(false)
    , m_FrameCount(0)
    , m_RenderFrameCount(0)
    , m_ZeroTime(0.0)
    , m_RealZeroTime(0.0)
    , m_LevelLoadOffset(0.0)
    , m_IsInsideFixedStep(false)
    , m_TimeScale(1.0f)
    , m_MaximumTimestep(kDefaultMaximumTimestep)
    , m_MaximumParticleTimestep(kDefaultMaximumParticleTimestep)
{
    std::memset(&m_FixedTime, 0, sizeof(m_FixedTime));
    std::memset(&m_DynamicTime, 0, sizeof(m_DynamicTime));
    std::memset(&m_ActiveTime, 0, sizeof(m_ActiveTime));
    m_FixedTime.m_DeltaTime = kDefaultFixedTimestep;
    ResetTime(IsPlayMode());
}

template<class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Four floats one after the other, no alignment; the names with blanks
    // are stored with their blanks.
    transfer.Transfer(m_FixedTime.m_DeltaTime, "Fixed Timestep");
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep");
    transfer.Transfer(m_TimeScale, "m_TimeScale");
    transfer.Transfer(m_MaximumParticleTimestep, "Maximum Particle Timestep");
}
DOROD_IMPLEMENT_SERIALIZE(TimeManager)

void TimeManager::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;
    m_FixedTime.m_SmoothDeltaTime = m_FixedTime.m_DeltaTime;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    float& step = m_FixedTime.m_DeltaTime;
    // Written so that NaN fails every test: a NaN step makes "the next step
    // lies beyond frame time" always false and the fixed loop endless.
    if (std::isnan(step))
        step = kDefaultFixedTimestep;
    else if (step < kMinimumFixedTimestep)
        step = kMinimumFixedTimestep;
    else if (step > kMaximumFixedTimestep)
        step = kMaximumFixedTimestep;

    if (!(m_MaximumTimestep >= step))
        m_MaximumTimestep = step;
    if (!(m_MaximumParticleTimestep >= step))
        m_MaximumParticleTimestep = step;

    // The fixed step divides by the scale; a stored scale outside what
    // SetTimeScale accepts is brought into its range.
    if (std::isnan(m_TimeScale))
        m_TimeScale = 1.0f;
    else if (m_TimeScale < 0.0f)
        m_TimeScale = 0.0f;
    else if (m_TimeScale > kMaximumTimeScale)
        m_TimeScale = kMaximumTimeScale;
}

void TimeManager::Reset()
{
    Super::Reset();
    m_FixedTime.m_DeltaTime = kDefaultFixedTimestep;
    m_TimeScale = 1.0f;
    m_MaximumTimestep = kDefaultMaximumTimestep;
    m_MaximumParticleTimestep = kDefaultMaximumParticleTimestep;
}

void TimeManager::ResetTime(bool)
{
    m_DynamicTime.m_CurFrameTime = 0.0;
    m_DynamicTime.m_LastFrameTime = 0.0;
    m_DynamicTime.m_RealtimeStartOfFrame = 0.0;
    m_DynamicTime.m_DeltaTime = 0.02f;
    m_DynamicTime.m_UnscaledDeltaTime = 0.02f;
    m_DynamicTime.m_InvDeltaTime = 50.0f;
    m_DynamicTime.m_SmoothDeltaTime = 0.0f;
    m_DynamicTime.m_SmoothingWeight = 0.0f;

    m_FixedTime.m_CurFrameTime = 0.0;
    m_FixedTime.m_LastFrameTime = 0.0;
    m_FixedTime.m_RealtimeStartOfFrame = 0.0;
    m_FixedTime.m_UnscaledDeltaTime = m_FixedTime.m_DeltaTime;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;

    m_ActiveTime = m_DynamicTime;

    m_SkipNextAdvance = true;
    m_FirstDeltaPending = true;
    m_FirstFixedStepPending = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;

    m_ZeroTime = ::GetTimeSinceStartup();
    m_RealZeroTime = m_ZeroTime;
    m_LevelLoadOffset = 0.0;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderFrameCount;

    const double now = ::GetTimeSinceStartup();
    const double real = now - m_RealZeroTime;
    m_DynamicTime.m_UnscaledDeltaTime = static_cast<float>(real - m_DynamicTime.m_RealtimeStartOfFrame);
    m_DynamicTime.m_RealtimeStartOfFrame = real;

    if (m_SkipNextAdvance)
    {
        m_SkipNextAdvance = false;
        return;
    }

    // The casts are part of the result: game time advances by float steps
    // (except at scale 1, where it follows real time exactly).
    const double current = m_DynamicTime.m_CurFrameTime;
    const float scale = m_TimeScale;
    double next;
    if (m_FirstDeltaPending)
        next = current + static_cast<float>(static_cast<double>(scale) * kFirstFrameStep);
    else
    {
        const double raw = (now - m_ZeroTime) - current;
        if (raw > static_cast<double>(m_MaximumTimestep))
            next = current + static_cast<float>(scale * m_MaximumTimestep);
        else if (raw < static_cast<double>(kMinimumFrameStep))
            next = current + static_cast<float>(static_cast<double>(scale) * 0.00001);
        else if (std::fabs(scale - 1.0f) <= kUnitScaleTolerance)
            next = now - m_ZeroTime;
        else
            next = current + static_cast<float>(static_cast<float>(raw) * scale);
    }

    const float delta = static_cast<float>(next - current);
    const float inverse = delta > kMinimumInvertibleDelta ? 1.0f / delta : 1.0f;

    // With the weight restarted at 0 the first smoothed value is the delta
    // itself; the weight then tends to 1 and k to 0.2.
    float& weight = m_DynamicTime.m_SmoothingWeight;
    weight = weight * 0.8f + 0.2f;
    const float k = 0.2f / weight;
    m_DynamicTime.m_SmoothDeltaTime = delta * k + m_DynamicTime.m_SmoothDeltaTime * (1.0f - k);

    m_DynamicTime.m_LastFrameTime = current;
    m_DynamicTime.m_CurFrameTime = next;
    m_DynamicTime.m_DeltaTime = delta;
    m_DynamicTime.m_InvDeltaTime = inverse;
    m_ActiveTime = m_DynamicTime;

    // Real time lost to clamping or scaling is absorbed here: the game clock
    // falls behind instead of catching up later.
    m_ZeroTime = now - next;

    if (m_FirstDeltaPending)
    {
        m_FirstDeltaPending = false;
        m_DynamicTime.m_SmoothingWeight = 0.0f;
    }
}

bool TimeManager::StepFixedTime()
{
    const double next = m_FixedTime.m_CurFrameTime + static_cast<double>(m_FixedTime.m_DeltaTime);
    if (next > m_DynamicTime.m_CurFrameTime && !m_FirstFixedStepPending)
    {
        m_ActiveTime = m_DynamicTime;
        m_IsInsideFixedStep = false;
        return false;
    }

    m_FixedTime.m_LastFrameTime = m_FixedTime.m_CurFrameTime;
    // The first fixed step after a reset runs at the current fixed time.
    if (!m_FirstFixedStepPending)
        m_FixedTime.m_CurFrameTime = next;

    if (m_TimeScale != 0.0f)
    {
        const double unscaled = m_DynamicTime.m_RealtimeStartOfFrame +
                                (m_FixedTime.m_CurFrameTime - m_DynamicTime.m_CurFrameTime) / m_TimeScale;
        m_FixedTime.m_UnscaledDeltaTime = static_cast<float>(unscaled - m_FixedTime.m_RealtimeStartOfFrame);
        m_FixedTime.m_RealtimeStartOfFrame = unscaled;
    }

    // Inside the fixed-update group the inverse delta is the fixed step's,
    // even after the step was changed since the last load.
    m_FixedTime.m_InvDeltaTime = m_FixedTime.m_DeltaTime > 0.0f ? 1.0f / m_FixedTime.m_DeltaTime : 0.0f;
    m_ActiveTime = m_FixedTime;
    m_IsInsideFixedStep = true;
    m_FirstFixedStepPending = false;
    return true;
}

bool TimeManager::IsFixedStepDue() const
{
    return !(m_FixedTime.m_CurFrameTime + static_cast<double>(m_FixedTime.m_DeltaTime) > m_DynamicTime.m_CurFrameTime) ||
           m_FirstFixedStepPending;
}

void TimeManager::DidFinishLoadingScene()
{
    m_LevelLoadOffset = -m_DynamicTime.m_CurFrameTime;
    m_SkipNextAdvance = true;
    m_FirstDeltaPending = true;
}

void TimeManager::SetTimeScale(float scale)
{
    if (scale >= 0.0f && scale <= kMaximumTimeScale)
    {
        m_TimeScale = scale;
        return;
    }
    LogStringToConsole("Time.timeScale is out of range. Needs to be between 0 and 100.", 0, "", 0, kLogModeError, 0,
                       0, nullptr);
}

double TimeManager::GetRealtimeSinceStartup() const
{
    return ::GetTimeSinceStartup() - m_RealZeroTime;
}

void RegisterClass_TimeManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<TimeManager>(5, "TimeManager", "");
    RegisterEngineClass(desc);
}
