#include "Platform/HeadlessApplication/HeadlessClock.h"

#include "Runtime/Utilities/TimeSinceStartup.h"

#include <cmath>

HeadlessClock::HeadlessClock(double fixedStep)
    : m_FixedStep(std::isfinite(fixedStep) && fixedStep > 0.0 ? fixedStep : 0.0), m_Time(0.0), m_Installed(false)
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

void HeadlessClock::BeginFrame()
{
    if (IsFixed())
        m_Time += m_FixedStep;
}

double HeadlessClock::Now() const
{
    return IsFixed() ? m_Time : GetTimeSinceStartup();
}

double HeadlessClock::Read(void* userData)
{
    return static_cast<const HeadlessClock*>(userData)->m_Time;
}
