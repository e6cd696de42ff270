// The player's bank list for the audio middleware's stand-in.
#include "Platform/HeadlessApplication/AudioBanks.h"

#include "Platform/AudioStudio/AudioStudio.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// The studio is shared by the whole process, so it is reset before each test as well as after, and
// a test's bank counts start from zero.
class AudioBanksTest : public ::testing::Test
{
protected:
    std::string m_Folder;

    void SetUp() override
    {
        char pattern[] = "/tmp/dorod-audiobanks.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        audiostudio::System::Get().Reset();
    }
    void TearDown() override
    {
        std::remove((m_Folder + "/audiobanks.txt").c_str());
        // rmdir removes only an empty folder, so the list has to be deleted first.
        rmdir(m_Folder.c_str());
        audiostudio::System::Get().Reset();
    }
    void Write(const std::string& text) { std::ofstream(m_Folder + "/audiobanks.txt", std::ios::binary) << text; }
};

TEST_F(AudioBanksTest, EachLineLoadsItsBankBusAndEffects)
{
    // Three lines make two banks: both "Master" lines go to the same bank, which gets "bus:/" and
    // "bus:/sfx", while "Music" names no bus and gets none.
    Write("Master\tbus:/\tRoom Acoustics\tEcho\nMaster\tbus:/sfx\nMusic\n");
    LoadAudioBanks(m_Folder);
    audiostudio::System& system = audiostudio::System::Get();
    ASSERT_EQ(system.BankCount(), 2);
    audiostudio::Bank* master = system.GetBank(0);
    EXPECT_EQ(master->Name(), "Master");
    ASSERT_EQ(master->BusCount(), 2);
    EXPECT_EQ(master->GetBus(0)->Path(), "bus:/");
    audiostudio::ChannelGroup* group = master->GetBus(0)->GetChannelGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->EffectCount(), 2);
    EXPECT_EQ(group->GetEffect(0)->Name(), "Room Acoustics");
    EXPECT_EQ(group->GetEffect(1)->Name(), "Echo");
    EXPECT_TRUE(system.IsValid(group->GetEffect(0)));
    // A bus without effects on its line still has a channel group, an empty one.
    EXPECT_EQ(master->GetBus(1)->GetChannelGroup()->EffectCount(), 0);
    EXPECT_EQ(system.GetBank(1)->BusCount(), 0);
}

TEST_F(AudioBanksTest, NoListIsNoBanksAndALineWithoutABankIsSkippedWithAnError)
{
    LogCapture quiet;
    LoadAudioBanks(m_Folder);
    EXPECT_EQ(audiostudio::System::Get().BankCount(), 0);
    EXPECT_EQ(quiet.Count(), 0u);

    Write("\tbus:/\tRoom\nMaster\tbus:/\n");
    LogCapture log;
    LoadAudioBanks(m_Folder);
    EXPECT_EQ(log.Count(LogType_Error, "AudioStudio: " + m_Folder + "/audiobanks.txt line 1 names no bank; skipped"), 1u);
    ASSERT_EQ(audiostudio::System::Get().BankCount(), 1);
    EXPECT_EQ(audiostudio::System::Get().GetBank(0)->Name(), "Master");

    // Far larger than a bank list: nothing loaded.
    audiostudio::System::Get().Reset();
    // 70 KiB is over the 64 KiB limit. The text has no tab or newline, so without the limit it
    // would load as one bank with a very long name and the count would be 1.
    Write(std::string(70 * 1024, 'x'));
    LogCapture large;
    LoadAudioBanks(m_Folder);
    EXPECT_EQ(audiostudio::System::Get().BankCount(), 0);
    EXPECT_TRUE(large.Contains(LogType_Error, "is too large for a bank list"));
}
} // namespace
