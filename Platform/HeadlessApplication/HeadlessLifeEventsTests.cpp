// The player program's life through the application controller: the input
// script's life events reach it before their frame (frames count the display
// link's callbacks, the halted ones too), a resign runs one more frame and
// halts the rest until the activation, and the run ends after its last
// callback with the termination line and nothing after it.
#include "Platform/HeadlessApplication/Testing/HeadlessPlayerTestFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

TEST_F(HeadlessPlayerTest, TheProgramsLifeFollowsTheScriptsLifeEvents)
{
    TestDataFolderLayout layout;
    layout.sceneCount = 1;
    ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, layout));
    const std::string script = m_Root + "/life.txt";
    {
        std::ofstream out(script, std::ios::binary);
        out << "3 app resign\n5 app activate\n6 app memory-warning\n6 open-url dorod://x\n"
               "8 app resign\n";
    }
    const std::string data = m_Data;
    ChildProcessResult result = RunInChildProcess(
        [&data, &script] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-batchmode", "-data-folder", data.c_str(), "-frames",
                  "8", "-fixed-step", "0.02", "-input-script", script.c_str(), "-log-frames",
                  static_cast<char*>(nullptr));
            return 127;
        },
        false);
    EXPECT_EQ(result.status, 0) << result.output;
    // The start's frames 0 and 1, callbacks 0 to 2 as frames 2 to 4, the
    // resign's frame, callbacks 3 and 4 halted, then 5 to 7 as frames 6 to
    // 8; the resign of callback 8 never comes.
    const std::vector<std::string> lines = {
        "-> applicationDidFinishLaunching()\n",
        "-> applicationDidBecomeActive()\n",
        "Frame 4:",
        "-> applicationWillResignActive()\n",
        "Frame 5:",
        "-> applicationDidBecomeActive()\n",
        "Frame 6:",
        // Callback 6's events come before it, which runs frame 7.
        "WARNING -> applicationDidReceiveMemoryWarning()\n",
        "Frame 7:",
        "Frame 8:",
        "-> applicationWillTerminate()\n",
        "Played 9 frames",
    };
    size_t at = 0;
    for (const std::string& line : lines)
    {
        const size_t found = result.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << result.output;
        at = found + line.size();
    }
    EXPECT_EQ(result.output.find("Frame 9:"), std::string::npos) << result.output;
    size_t resigns = 0;
    for (size_t pos = result.output.find("-> applicationWillResignActive()"); pos != std::string::npos;
         pos = result.output.find("-> applicationWillResignActive()", pos + 1))
        ++resigns;
    EXPECT_EQ(resigns, 1u);
}
