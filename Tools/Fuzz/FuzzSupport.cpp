#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Testing/SingleThreadedCheck.h"
#include "Runtime/Testing/ThreadStartCount.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list)
{
    return false;
}

// The threads started before the target's first input: libFuzzer's own.
uint32_t s_HarnessThreads = 0;

// A replay of a target listed as single-threaded fails at its exit when the
// target started a thread. Threads still alive are not counted here: under
// libFuzzer the harness keeps threads of its own.
void CheckSingleThreadedAtExit()
{
    if (!CheckSingleThreadedProgram(false, s_HarnessThreads))
        std::_Exit(1);
}
}

void EnsureFuzzEnvironment()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    s_HarnessThreads = GetCreatedThreadCount();
    if (std::getenv("DOROD_EXPECT_SINGLE_THREADED") != nullptr)
        std::atexit(CheckSingleThreadedAtExit);
    // Every rejected input logs an error; printing millions of them would be
    // most of the fuzzer's time.
    if (std::getenv("DOROD_FUZZ_LOG") == nullptr)
        SetConsoleHandler(SwallowConsole);
    else
        SetConsoleStream(stderr);
    Thread::SetCurrentThreadAsMainThread();
    GetMemoryManager().InitializeMainThreadAllocators();
}

void FuzzCheckFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

FuzzPieces::FuzzPieces(const uint8_t* data, size_t size)
{
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i)
    {
        if (i < size && data[i] != 0)
            continue;
        size_t length = i - start;
        char* piece = static_cast<char*>(std::malloc(length + 1));
        if (length != 0)
            std::memcpy(piece, data + start, length);
        piece[length] = '\0';
        m_Pieces.push_back(piece);
        m_Lengths.push_back(length);
        start = i + 1;
    }
}

FuzzPieces::~FuzzPieces()
{
    for (char* piece : m_Pieces)
        std::free(piece);
}
