#pragma once

#include <cstdint>

// The threads this program has started so far through pthread_create, by
// anyone (Runtime/Testing/ThreadStartCount.cpp), whether they still run or not.
uint32_t GetCreatedThreadCount();
