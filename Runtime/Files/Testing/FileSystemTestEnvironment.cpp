// Every test of the files library runs with the process-wide file system in
// place, as the player's start-up creates it; tests that need a fresh one
// destroy and create it themselves and leave one behind.
#include "Runtime/Files/FileSystem.h"

#include <gtest/gtest.h>

namespace
{
class FileSystemTestEnvironment : public testing::Environment
{
public:
    void SetUp() override { CreateFileSystem(); }
    void TearDown() override { DestroyFileSystem(); }
};

[[maybe_unused]] testing::Environment* const s_Environment =
    testing::AddGlobalTestEnvironment(new FileSystemTestEnvironment);
}
