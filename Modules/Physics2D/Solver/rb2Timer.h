// Wall-clock timing of solver phases, and the solver's plain text output.
#pragma once

#include <cstdint>

class rb2Timer
{
public:
    rb2Timer();
    void Reset();
    // Milliseconds since construction or the last Reset.
    float GetMilliseconds() const;

private:
    int64_t m_startSeconds;
    int64_t m_startMicroseconds;
};

// Prints the formatted text to standard output.
void rb2Log(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
