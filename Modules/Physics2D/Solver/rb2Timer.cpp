/*
 * Measures elapsed time as the difference between two gettimeofday readings, and passes log text
 * on to vprintf.
 */
#include "Modules/Physics2D/Solver/rb2Timer.h"

#include <cstdarg>
#include <cstdio>
#include <sys/time.h>

rb2Timer::rb2Timer()
{
    Reset();
}

void rb2Timer::Reset()
{
    timeval now;
    gettimeofday(&now, nullptr);
    m_startSeconds = now.tv_sec;
    m_startMicroseconds = now.tv_usec;
}

float rb2Timer::GetMilliseconds() const
{
    timeval now;
    gettimeofday(&now, nullptr);
    // The microsecond part may be negative: from 1 s 900000 us to 2 s 100000 us gives 1000 - 800 =
    // 200 ms.
    return static_cast<float>(now.tv_sec - m_startSeconds) * 1000.0f +
           static_cast<float>(now.tv_usec - m_startMicroseconds) * 0.001f;
}

void rb2Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}
