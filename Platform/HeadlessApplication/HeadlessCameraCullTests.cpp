// The sample played through, with graphics: in every frame each scene's
// camera culls once.
#include "Platform/HeadlessApplication/HeadlessSharedSamplePlays.h"
#include "Platform/HeadlessApplication/Testing/HeadlessPlayerTestFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace
{
// The culls are the shared OpenGL ES play's, which logs them ("-log-culls":
// the frame count and the current camera's instance id, 0 outside any
// camera's render).
TEST_F(HeadlessPlayerTest, EachScenesCameraCullsOncePerFrame)
{
    const ChildProcessResult& result = SharedGlesSamplePlay().result;
    ASSERT_EQ(result.status, 0) << result.output;

    std::map<std::pair<int, int>, int> cullsPerFrameAndCamera;
    std::set<int> cameras;
    std::set<int> frames;
    for (size_t at = result.output.find("cull: "); at != std::string::npos; at = result.output.find("cull: ", at))
    {
        const size_t end = result.output.find('\n', at);
        std::istringstream line(result.output.substr(at + 6, end - at - 6));
        int frame = 0, camera = 0;
        line >> frame >> camera;
        at = end;
        // A cull outside any camera's render (no current camera) is not a
        // scene camera's.
        if (camera == 0)
            continue;
        ++cullsPerFrameAndCamera[{frame, camera}];
        cameras.insert(camera);
        frames.insert(frame);
    }
    for (const auto& entry : cullsPerFrameAndCamera)
        EXPECT_EQ(entry.second, 1) << "frame " << entry.first.first << " camera " << entry.first.second;
    // The menu (twice), the level and the game-over scene each bring their
    // own camera; one scene is loaded at a time. The run (loaded for the 2422
    // frames from 2050 to the showcase, again for the 612 frames from the
    // carousel's tap to the menu's last visit, and for the 143 frames from
    // that menu's Play to the developer panel's way back to the title, a
    // second after its click) also draws through its capture camera and its
    // tunnel camera.
    EXPECT_GE(cameras.size(), 3u);
    std::map<int, int> camerasPerFrame;
    for (const auto& entry : cullsPerFrameAndCamera)
        ++camerasPerFrame[entry.first.first];
    size_t threeCameraFrames = 0;
    for (const auto& [frame, count] : camerasPerFrame)
    {
        EXPECT_TRUE(count == 1 || count == 3) << "frame " << frame << ": " << count;
        threeCameraFrames += count == 3 ? 1 : 0;
    }
    EXPECT_EQ(threeCameraFrames, 2422u + 612u + 143u);
    EXPECT_EQ(cullsPerFrameAndCamera.size(), frames.size() + 2 * threeCameraFrames);
    EXPECT_GE(frames.size(), 150u);
}
} // namespace
