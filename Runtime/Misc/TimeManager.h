// TimeManager (ClassID 5, game manager 7): the engine's clocks. Frame time
// advances once per frame (Update, the player loop's first step), fixed time
// in whole fixed steps while the player loop repeats its fixed-update group
// (StepFixedTime), and every reader sees the active clock: the fixed clock
// while a fixed step runs, the frame clock otherwise.
//
// Real time comes from GetTimeSinceStartup (Runtime/Utilities), which tests
// and the headless application replace with a clock they step themselves.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"

#include <cstdint>

class TimeManager : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(TimeManager, GlobalGameManager)
    DOROD_DECLARE_SERIALIZE(TimeManager)
public:
    // One clock; the same record serves the fixed, frame and active clocks.
    struct TimeHolder
    {
        double m_CurFrameTime;
        double m_LastFrameTime;
        // Real seconds since the last reset of the clocks, as of this step.
        double m_RealtimeStartOfFrame;
        float m_DeltaTime;
        float m_UnscaledDeltaTime;
        float m_SmoothDeltaTime;
        float m_SmoothingWeight;
        float m_InvDeltaTime;
    };

    // The serialized defaults.
    static constexpr float kDefaultFixedTimestep = 0.02f;
    static constexpr float kDefaultMaximumTimestep = 1.0f / 3.0f;
    static constexpr float kDefaultMaximumParticleTimestep = 0.03f;
    static constexpr float kMinimumFixedTimestep = 0.0001f;
    static constexpr float kMaximumFixedTimestep = 10.0f;
    static constexpr float kMaximumTimeScale = 100.0f;
    // The step of the first advancing frame after a reset, a scene load or a
    // pause change, in seconds of game time at scale 1.
    static constexpr double kFirstFrameStep = 0.02;

    // Constructed by the class factory under label; not registered. The
    // serialized fields take their defaults and the clocks are reset (reading
    // real time). Main thread, or the loading thread for mode 1.
    TimeManager(MemLabel label, ObjectCreationMode mode);

    // Derives the fixed clock's inverse and smoothed delta from the loaded
    // fixed timestep. Main thread.
    void AwakeAfterLoad(int awakeMode) override;
    // Repairs loaded values: the fixed timestep into [0.0001, 10] (NaN becomes
    // the default 0.02, since a NaN step would never let the fixed loop end),
    // the two maximum timesteps raised to the fixed timestep (also from NaN),
    // and the time scale into [0, 100] (NaN becomes 1). Main thread.
    void CheckConsistency() override;
    // The serialized defaults. Main thread.
    void Reset() override;

    // Resets every clock to 0 at the current real time and arms the three
    // first-frame flags: the next Update only counts the frame, the one after
    // advances by 0.02 times the time scale, and the next StepFixedTime runs
    // a step at the current fixed time. playing is true in every use of the
    // player; the clocks are reset the same way either way. Main thread.
    void ResetTime(bool playing = true);

    // The per-frame update of the frame clock (see the source). Main thread.
    virtual void Update();

    // Before every pass of the fixed-update group: true (and the fixed clock
    // made active) when a fixed step is due, else false with the frame clock
    // active again. Main thread.
    bool StepFixedTime();
    // Whether a fixed step is due now, without stepping. Main thread.
    bool IsFixedStepDue() const;

    // A loaded scene has been integrated: time since level load restarts at 0
    // and the next two frames repeat the pattern after a reset. Main thread.
    void DidFinishLoadingScene();
    // The player's pause state changed (either way): the next advancing frame
    // steps by 0.02 times the time scale instead of by the pause's length.
    // Main thread.
    // Inline: the object model's pause handling calls it without linking
    // upward.
    void NotifyPauseStateChanged() { m_FirstDeltaPending = true; }

    // Stores scale when it lies in [0, 100]; otherwise logs "Time.timeScale is
    // out of range. Needs to be between 0 and 100." and keeps the old value
    // (NaN is out of range). Main thread.
    void SetTimeScale(float scale);
    // Real seconds since the last reset of the clocks. Main thread.
    double GetRealtimeSinceStartup() const;

    // Readers of the active clock (what scripts read). Main thread.
    double GetCurTime() const { return m_ActiveTime.m_CurFrameTime; }
    float GetDeltaTime() const { return m_ActiveTime.m_DeltaTime; }
    double GetTimeSinceStartup() const { return m_ActiveTime.m_RealtimeStartOfFrame; }
    float GetUnscaledDeltaTime() const { return m_ActiveTime.m_UnscaledDeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.m_SmoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.m_InvDeltaTime; }
    // The fixed and frame clocks themselves.
    double GetFixedTime() const { return m_FixedTime.m_CurFrameTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.m_DeltaTime; }
    double GetFrameTime() const { return m_DynamicTime.m_CurFrameTime; }
    const TimeHolder& GetFixedClock() const { return m_FixedTime; }
    const TimeHolder& GetFrameClock() const { return m_DynamicTime; }
    const TimeHolder& GetActiveClock() const { return m_ActiveTime; }
    float GetTimeScale() const { return m_TimeScale; }
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    float GetMaximumParticleTimestep() const { return m_MaximumParticleTimestep; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetRenderFrameCount() const { return m_RenderFrameCount; }
    double GetLevelLoadOffset() const { return m_LevelLoadOffset; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.m_CurFrameTime + m_LevelLoadOffset; }
    bool IsUsingFixedTimeStep() const { return m_IsInsideFixedStep; }
    // The three first-frame flags.
    bool GetSkipNextAdvance() const { return m_SkipNextAdvance; }
    bool GetFirstDeltaPending() const { return m_FirstDeltaPending; }
    bool GetFirstFixedStepPending() const { return m_FirstFixedStepPending; }

    // The internal calls of DorodEngine.Time, with their casts.
    float GetTimeForScripts() const { return static_cast<float>(GetCurTime()); }
    float GetUnscaledTimeForScripts() const { return static_cast<float>(GetTimeSinceStartup()); }
    float GetRealtimeSinceStartupForScripts() const { return static_cast<float>(GetRealtimeSinceStartup()); }

    // Writers of single values for tests of the clocks' users (delayed calls,
    // destruction after a delay) and for the serialized fields set in code.
    // Nothing is checked. Main thread.
    void SetFixedTime(double time) { m_FixedTime.m_CurFrameTime = time; }
    void SetFrameTime(double time) { m_DynamicTime.m_CurFrameTime = time; }
    void SetCurTime(double time) { m_ActiveTime.m_CurFrameTime = time; }
    void SetFrameCount(int32_t count) { m_FrameCount = count; }
    void SetFixedDeltaTime(float step) { m_FixedTime.m_DeltaTime = step; }
    void SetMaximumTimestep(float step) { m_MaximumTimestep = step; }
    void SetMaximumParticleTimestep(float step) { m_MaximumParticleTimestep = step; }
    // Clears the first-delta flag, as the next advancing update does.
    void ClearFirstDeltaPending() { m_FirstDeltaPending = false; }

private:
    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_SkipNextAdvance;
    bool m_FirstDeltaPending;
    bool m_FirstFixedStepPending;
    int32_t m_FrameCount;
    int32_t m_RenderFrameCount;
    double m_ZeroTime;
    double m_RealZeroTime;
    double m_LevelLoadOffset;
    bool m_IsInsideFixedStep;
    float m_TimeScale;
    float m_MaximumTimestep;
    float m_MaximumParticleTimestep;
};

// The time manager of the game-manager table (entry 7), or null while the
// table holds none. Main thread. Inline, so that the object model's callers
// (delayed calls, pause) reach it through the table without linking upward.
inline TimeManager* GetTimeManager()
{
    return static_cast<TimeManager*>(GetGameManager(kTimeManager));
}
