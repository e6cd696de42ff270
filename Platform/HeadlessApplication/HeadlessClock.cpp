/*
 * Steps time by a fixed amount per frame, or paces frames on the system clock by sleeping between
 * 60 Hz refreshes. In stepped mode Install registers Read with this object's address, so engine
 * time queries see the atomic that BeginFrame advances. In real mode Install changes nothing and
 * m_NextFrame alone carries the pacing from frame to frame.
 */
#include "Platform/HeadlessApplication/HeadlessClock.h"

#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <algorithm>
#include <cmath>

HeadlessClock::HeadlessClock(double fixedStep)
    : m_FixedStep(std::isfinite(fixedStep) && fixedStep > 0.0 ? fixedStep : 0.0), m_Time(0.0), m_NextFrame(-1.0),
      m_Installed(false)
{
}

HeadlessClock::~HeadlessClock()
{
    Uninstall();
}

void HeadlessClock::Install()
{
    // The real clock is the engine's own default: nothing to install.
    if (IsFixed())
    {
        SetTimeSinceStartupSource(&HeadlessClock::Read, this);
        m_Installed = true;
    }
}

void HeadlessClock::Uninstall()
{
    if (m_Installed)
    {
        SetTimeSinceStartupSource(nullptr, nullptr);
        m_Installed = false;
    }
}

void HeadlessClock::BeginFrame(int targetFrameRate)
{
    if (IsFixed())
    {
        m_Time.store(m_Time.load(std::memory_order_relaxed) + m_FixedStep, std::memory_order_relaxed);
        return;
    }
    const double kRefresh = 1.0 / 60.0;
    // Rounded to the nearest whole number of refreshes: 24 gives 72 / 24 = 3 (50 ms), while 50
    // gives 85 / 50 = 1.
    const int refreshes = targetFrameRate > 0 && targetFrameRate < 60 ? (60 + targetFrameRate / 2) / targetFrameRate : 1;
    const double interval = kRefresh * refreshes;
    double now = Now();
    if (m_NextFrame >= 0.0 && now < m_NextFrame)
    {
        Thread::Sleep(m_NextFrame - now);
        now = Now();
    }
    // After a late frame the schedule restarts from now, so no burst of short frames follows.
    m_NextFrame = std::max(now, m_NextFrame) + interval;
}

double HeadlessClock::Now() const
{
    return IsFixed() ? m_Time.load(std::memory_order_relaxed) : GetTimeSinceStartup();
}

double HeadlessClock::Read(void* userData)
{
    return static_cast<const HeadlessClock*>(userData)->m_Time.load(std::memory_order_relaxed);
}
