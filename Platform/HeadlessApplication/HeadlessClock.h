// The headless application's clock, the one every time query of the engine
// reads (SetTimeSinceStartupSource): either the system's monotonic clock, or
// a clock that moves only when the run loop steps it by a fixed amount, so
// that a run is the same every time.
#pragma once

#include <atomic>

class HeadlessClock
{
public:
    // fixedStep > 0 (seconds) makes a stepped clock that starts at 0; 0 (or
    // anything not a positive finite number) the real one. Not installed yet.
    explicit HeadlessClock(double fixedStep = 0.0);
    ~HeadlessClock();
    HeadlessClock(const HeadlessClock&) = delete;
    HeadlessClock& operator=(const HeadlessClock&) = delete;

    // Makes this clock the engine's / gives the system clock back (also done
    // by the destructor while installed). Main thread, while no other thread
    // reads the clock.
    void Install();
    void Uninstall();

    // Called once before each frame: the stepped clock moves on by its step;
    // the real one waits for the display's next refresh that the frame rate
    // asks for, the way a display link fires: 60 refreshes a second, every
    // (60 / targetFrameRate)-th one (every one for a rate of 0 or less, or
    // above 60). A frame that ran late is not made up for.
    void BeginFrame(int targetFrameRate = -1);

    bool IsFixed() const { return m_FixedStep > 0.0; }
    double GetFixedStep() const { return m_FixedStep; }
    // Seconds on this clock: the stepped time, or the system clock's. Any
    // thread.
    double Now() const;

private:
    static double Read(void* userData);

    double m_FixedStep;
    // The stepped time: written by the main thread's BeginFrame, read by any
    // thread that asks the engine's clock (the render thread among them).
    std::atomic<double> m_Time;
    // Real clock: when the next frame may start, in seconds of Now(); a
    // negative value before the first frame.
    double m_NextFrame;
    bool m_Installed;
};
