// The fixture of the player's end-to-end tests: a folder of the test's own
// (removed afterwards) with its Data folder path, and runs of the whole
// player in a child process, since the engine starts once per process.
#pragma once

#include "Classes/DorodPlayerRun.h"
#include "Platform/HeadlessApplication/HeadlessApplication.h"
#include "Platform/HeadlessApplication/Testing/TestDataFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

class HeadlessPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Root = testing::TempDir() + "dorod_player_" + std::to_string(getpid()) + "_" + info->name();
        for (char& c : m_Root)
        {
            if (!isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '/' && c != '.' && c != '-')
                c = '_';
        }
        m_Data = m_Root + "/Data";
    }
    void TearDown() override { system(("rm -rf '" + m_Root + "'").c_str()); }

    ChildProcessResult Play(HeadlessApplicationOptions options)
    {
        if (options.dataFolder.empty())
            options.dataFolder = m_Data.c_str();
        return RunInChildProcess([options] {
            const char* argv[] = {"dorod-player"};
            return DorodRunPlayer(options, 1, argv);
        });
    }

    std::string m_Root;
    std::string m_Data;
};

// Fails the child with a line naming what is wrong.
#define CHILD_CHECK(condition, code)                                   \
    do                                                                 \
    {                                                                  \
        if (!(condition))                                              \
        {                                                              \
            printf("child check failed: %s\n", #condition);            \
            return code;                                               \
        }                                                              \
    } while (0)
