// The main of every test executable: it starts the engine's memory the way the
// player does (main thread recorded, then its allocators), runs the tests and
// tears the memory down on the main thread again.
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    Thread::SetCurrentThreadAsMainThread();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
