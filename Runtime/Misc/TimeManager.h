// The frame and fixed-step clocks of the player.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"

#include <cstdint>

class TimeManager : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(TimeManager, GlobalGameManager)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Every clock starts at 0. Main thread, or the loading thread
    // for mode 1.
    TimeManager(MemLabel label, ObjectCreationMode mode);

    // The time of the current fixed step, in seconds. Main thread.
    double GetFixedTime() const { return m_FixedTime; }
    // The time of the current frame, in seconds. Main thread.
    double GetFrameTime() const { return m_FrameTime; }
    // The time as scripts see it: the fixed-step time while a fixed step
    // runs, else the frame time. Main thread.
    double GetCurTime() const { return m_CurTime; }
    // Frames since start-up. Main thread.
    int32_t GetFrameCount() const { return m_FrameCount; }

    // The player's time update writes the clocks through these (and tests
    // drive them directly). No value is refused. Main thread.
    void SetFixedTime(double time) { m_FixedTime = time; }
    void SetFrameTime(double time) { m_FrameTime = time; }
    void SetCurTime(double time) { m_CurTime = time; }
    void SetFrameCount(int32_t count) { m_FrameCount = count; }

    // Marks that the next frame follows a change of the player's pause state
    // (either direction; the argument is not used). The time update then
    // steps game time by kPauseResumeStep times the time scale instead of by
    // the wall-clock gap, and restarts its smoothed delta time; a capture
    // frame rate keeps its own step. The update clears the mark with
    // ClearPauseMark. Main thread.
    void NotifyPause(bool) { m_FirstFrameAfterPause = true; }
    bool IsFirstFrameAfterPause() const { return m_FirstFrameAfterPause; }
    void ClearPauseMark() { m_FirstFrameAfterPause = false; }

    // The step of the first frame after a pause change, in seconds.
    static constexpr double kPauseResumeStep = 0.02;

private:
    double m_FixedTime = 0.0;
    double m_FrameTime = 0.0;
    double m_CurTime = 0.0;
    int32_t m_FrameCount = 0;
    bool m_FirstFrameAfterPause = false;
};

// The time manager of the game-manager table (entry 7), or null while the
// table holds none. Main thread. Inline, so that the object model's callers
// (delayed calls, pause) reach it through the table without linking upward.
inline TimeManager* GetTimeManager()
{
    return static_cast<TimeManager*>(GetGameManager(kTimeManager));
}
