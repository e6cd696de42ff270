// The headless application's clock, the one every time query of the engine
// reads (SetTimeSinceStartupSource): either the system's monotonic clock, or
// a clock that moves only when the run loop steps it by a fixed amount, so
// that a run is the same every time.
#pragma once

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
    // the real one does nothing.
    void BeginFrame();

    bool IsFixed() const { return m_FixedStep > 0.0; }
    double GetFixedStep() const { return m_FixedStep; }
    // Seconds on this clock: the stepped time, or the system clock's.
    double Now() const;

private:
    static double Read(void* userData);

    double m_FixedStep;
    double m_Time;
    bool m_Installed;
};
