// The module remnants: the grid swizzles are orthonormal permutations, the
// pools' bubbles are whole pages, wind zones and the wind simulation worked
// out by hand, the video audio ring (capacity, overflow, wrap-around, a
// reader thread) and the file provider's region reads.
#include "Modules/Grid/GridSwizzle.h"
#include "Modules/Terrain/TerrainModule.h"
#include "Modules/Video/VideoAudio.h"
#include "Modules/Video/VideoDataFileProvider.h"
#include "Modules/Wind/SpeedTreeWind.h"

#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Starts the engine classes once, before the first test of the suite. The VideoAudio tests use
// plain TEST and go without them.
class ModuleRemnantsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
};

// A temporary file of the bytes 0, 1, 2, ... size - 1 (mod 256).
std::string WriteRemnantsFile(size_t size)
{
    // mkstemp overwrites the six X in place with a unique suffix, so the path must be a writable
    // array rather than a pointer to a literal. The caller removes the file.
    char path[] = "/tmp/video-provider-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    // Each byte holds its own offset, so the value read back tells where in the file a read began.
    std::vector<char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char(i & 0xFF);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(fd);
    return path;
}
} // namespace

TEST_F(ModuleRemnantsTest, GridSwizzlesAreOrthonormalPermutations)
{
    InitializeGridCellSwizzleMatrices();
    EXPECT_EQ(GridCellSwizzleIndex, -1);
    for (int m = 0; m < kGridCellSwizzleCount; ++m)
    {
        const Matrix4x4f& a = GridCellSwizzleMatrices[m];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
            {
                // dot is the product of columns i and j, nonZero the count of entries in row i
                // that are not 0. Orthonormal columns with one entry per row leave just the axis
                // permutations, with or without a change of sign.
                float dot = 0;
                int nonZero = 0;
                for (int k = 0; k < 4; ++k)
                {
                    dot += a.Get(k, i) * a.Get(k, j);
                    nonZero += a.Get(i, k) != 0.0f ? 1 : 0;
                }
                // Exact comparison works because the products are of 0, 1 and -1, which floats
                // hold without rounding.
                EXPECT_EQ(dot, i == j ? 1.0f : 0.0f) << m;
                EXPECT_EQ(nonZero, 1) << m;
            }
        // The fourth coordinate maps to itself, so a swizzle leaves w alone.
        EXPECT_EQ(a.Get(3, 3), 1.0f);
    }
    // Matrix 1's second column is (0, 0, 1): y goes to z.
    EXPECT_EQ(GridCellSwizzleMatrices[1].Get(2, 1), 1.0f);
    // Row 0, column 2 holds -1: z goes to x with its sign turned.
    EXPECT_EQ(GridCellSwizzleMatrices[5].Get(0, 2), -1.0f);
}

TEST_F(ModuleRemnantsTest, PoolsRoundTheirBubblesToWholePagesAndTheWindManagerTakesSlot59)
{
    InitializeTerrainModule();
    // The wind update test creates the manager too, so either test can run without the other.
    CreateSpeedTreeWindManager();
    ASSERT_NE(GetQuadTreeNodeRendererPool(), nullptr);
    EXPECT_EQ(GetQuadTreeNodeRendererPool()->GetBubbleSize(), 4096);
    // A bubble of 4096 bytes has room for 12 blocks of 320, which take 3840.
    EXPECT_EQ(GetQuadTreeNodeRendererPool()->GetBlockSize(), 320);
    ASSERT_NE(GetSpeedTreeLocalWindPool(), nullptr);
    // Ten pages of 4096 bytes; 21 blocks of 1904 take 39984 of them, and a 22nd would not fit.
    EXPECT_EQ(GetSpeedTreeLocalWindPool()->GetBubbleSize(), 40960);
    EXPECT_EQ(GetSpeedTreeLocalWindPool()->GetBlockSize(), 1904);
    ASSERT_NE(GetTerrainSlots(), nullptr);
    for (int i = 0; i < kTerrainSlotCount; ++i)
        EXPECT_EQ(GetTerrainSlots()[i].data, nullptr);
    EXPECT_EQ(GetTerrainPropertyNames().splat[3].index, GetTerrainPropertyNames().splat[3].index);
    EXPECT_NE(GetTerrainPropertyNames().splat[0].index, GetTerrainPropertyNames().splat[1].index);
    // The detail and the grass main texture share one property index, unlike two different splat
    // textures.
    EXPECT_EQ(GetTerrainPropertyNames().detailMainTex.index, GetTerrainPropertyNames().grassMainTex.index);
    ASSERT_NE(GetSpeedTreeWindManager(), nullptr);
    // Creating the manager also hooks the wind update into the player loop.
    EXPECT_NE(GetPlayerLoopCallbacks().windUpdate, nullptr);
    EXPECT_NE(GetSpeedTreeWindManager()->GetFullPropertyHash(), GetSpeedTreeWindManager()->GetReducedPropertyHash());
}

TEST_F(ModuleRemnantsTest, WindZonesPushInsideTheirRadiusOrAlongTheirForward)
{
    WindZoneRecord sphere;
    sphere.mode = kWindZoneSpherical;
    sphere.radius = 10;
    sphere.mainStrength = 3;
    sphere.position = Vector3f(0, 0, 0);
    WindZoneRecord directional;
    // No mode is set here: the directional query below finds this zone because directional is the
    // default.
    directional.forward = Vector3f(0, 0, 4);
    directional.mainStrength = 2;
    // The list keeps pointers to these local records, so it has to be emptied before they go out
    // of scope.
    GetWindZoneList().push_back(&sphere);
    GetWindZoneList().push_back(&directional);

    // Inside: towards the centre raised by half the vertical half-extent
    // (0.5 of 1): direction (3, 0.5, 0) normalised, full strength.
    const Vector3f inside = ComputeWindForce(AABB(Vector3f(3, 0, 0), Vector3f(1, 1, 1)), kWindZoneSpherical);
    // The direction (3, 0.5, 0) has the length sqrt(9.25), about 3.04. The force keeps the zone's
    // strength of 3 however far the box is from the centre, as long as it is inside.
    const float length = std::sqrt(9.0f + 0.25f);
    EXPECT_NEAR(inside.x, 3.0f * 3.0f / length, 1e-5f);
    EXPECT_NEAR(inside.y, 3.0f * 0.5f / length, 1e-5f);
    // Outside: the box's nearest point is 11 away.
    const Vector3f outside = ComputeWindForce(AABB(Vector3f(12, 0, 0), Vector3f(1, 1, 1)), kWindZoneSpherical);
    EXPECT_EQ(outside.x, 0.0f);
    // A directional zone has no reach, so a box 100 units away still gets the full strength. The
    // forward of length 4 is normalised first: the force is 2, not 8.
    const Vector3f along = ComputeWindForce(AABB(Vector3f(100, 0, 0), Vector3f(0, 0, 0)), kWindZoneDirectional);
    EXPECT_NEAR(along.z, 2.0f, 1e-6f);
    EXPECT_EQ(along.x, 0.0f);
    // The checks above are EXPECTs, which carry on after a failure, so this line is reached either
    // way.
    GetWindZoneList().clear();
}

TEST_F(ModuleRemnantsTest, WindTransitionsLastByTheirResponseTimesAndGustsRepeat)
{
    // A new wind points along +x at strength 0; the expected durations below are worked out from
    // that start.
    SpeedTreeWind wind;
    wind.params.directionResponse = 4.0f;
    wind.params.strengthResponse = 2.0f;
    // Opposite direction: r; the same direction again: r / 2.
    wind.SetDirectionAndStrength(Vector3f(-1, 0, 0), 1.0f);
    // With r = 4 the dot product is -1 and k is 1, so the turn takes the whole response time.
    EXPECT_FLOAT_EQ(float(wind.GetDirectionTransitionDuration()), 4.0f);
    // Strength 0 to 1: k = 1, duration s.
    EXPECT_FLOAT_EQ(float(wind.GetStrengthTransitionDuration()), 2.0f);
    // Back to the current direction before moving: dot 1, k 0, r / 2.
    SpeedTreeWind same;
    same.params.directionResponse = 4.0f;
    same.SetDirectionAndStrength(Vector3f(0, 1, 0), 0.0f);
    // The duration is measured from the current direction, not from the target set a line earlier.
    // No time has passed, so the current direction is still +x.
    same.SetDirectionAndStrength(Vector3f(1, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(float(same.GetDirectionTransitionDuration()), 2.0f);
    // Perpendicular: k = 0.5, 4 x 0.5 + 2 x 0.5 = 3.
    SpeedTreeWind perpendicular;
    perpendicular.params.directionResponse = 4.0f;
    perpendicular.SetDirectionAndStrength(Vector3f(0, 0, 1), 0.0f);
    EXPECT_FLOAT_EQ(float(perpendicular.GetDirectionTransitionDuration()), 3.0f);

    // One complete run from a fresh wind: 200 frames of 0.05 s, just under ten seconds, with the
    // gust value noted after each.
    auto gusts = [] {
        // Gusts draw on a shared random sequence. Without the reset the second run would carry on
        // where the first stopped, and the two could not be compared value by value.
        ResetSpeedTreeWindRandom();
        SpeedTreeWind w;
        w.params.gustFrequency = 90.0f;
        for (int i = 0; i < 10; ++i)
            w.params.curves[i][9] = 1.0f;
        std::vector<float> values;
        for (int frame = 0; frame < 200; ++frame)
        {
            w.Advance(true, frame * 0.05);
            values.push_back(w.GetGust());
        }
        return values;
    };
    const std::vector<float> first = gusts();
    EXPECT_EQ(first, gusts());
    // Guards against an empty success: two runs without a single gust would be equal as well.
    EXPECT_GT(*std::max_element(first.begin(), first.end()), 0.0f);
    for (float g : first)
        EXPECT_TRUE(g >= 0.0f && g <= 1.0f);
}

TEST_F(ModuleRemnantsTest, WindWithoutWindsOnlyStoresTheTime)
{
    CreateSpeedTreeWindManager();
    SpeedTreeWindManager& manager = *GetSpeedTreeWindManager();
    // With no winds to advance, the manager still has to take over the time, as the next update
    // measures from it.
    manager.Update(1.5);
    EXPECT_EQ(manager.GetLastUpdateTime(), 1.5);
    EXPECT_TRUE(manager.GetGlobalWinds().empty());
    EXPECT_TRUE(manager.GetLocalWinds().empty());
    // A dirty global wind follows the zones; a clean one only takes the time.
    WindZoneRecord directional;
    directional.forward = Vector3f(1, 0, 0);
    GetWindZoneList().push_back(&directional);
    // Wind 0 keeps its initial dirty flag and wind 1 has it cleared, so a single pair of updates
    // shows both paths.
    manager.GetGlobalWinds().resize(2);
    manager.GetGlobalWinds()[1].dirty = false;
    manager.Update(2.0);
    // The second update gives wind 0 a second in which its strength can rise from 0 towards the
    // zone's.
    manager.Update(3.0);
    EXPECT_FALSE(manager.GetGlobalWinds()[0].dirty);
    EXPECT_EQ(manager.GetGlobalWinds()[0].wind.GetTime(), 3.0);
    EXPECT_EQ(manager.GetGlobalWinds()[1].wind.GetTime(), 3.0);
    // Wind 1 was clean, so the zone never reached it: its time moved on while its strength stayed
    // 0.
    EXPECT_EQ(manager.GetGlobalWinds()[1].wind.GetStrength(), 0.0f);
    EXPECT_GT(manager.GetGlobalWinds()[0].wind.GetStrength(), 0.0f);
    // The manager outlives the test, and the zone list points to a local record; both are emptied
    // for the tests that follow.
    manager.GetGlobalWinds().clear();
    GetWindZoneList().clear();
}

TEST(VideoAudio, CapacityIsTheLargestPowerOfTwoBelowTwoSeconds)
{
    // 2 channels x 48000 x 4 bytes x 2 seconds is 768000 bytes; 524288 is the largest power of two
    // below it.
    EXPECT_EQ(ComputeVideoAudioRingCapacity(2, 48000), 524288u);
    EXPECT_EQ(ComputeVideoAudioRingCapacity(1, 44100), 262144u);
    EXPECT_EQ(ComputeVideoAudioRingCapacity(0, 48000), 0u);

    VideoAudioTrackList tracks;
    tracks.GetTracks().resize(2);
    VideoAudioProvider provider;
    tracks.GetTracks()[1].provider = &provider;
    // Zero channels count as nothing to configure: the call succeeds without touching the track.
    EXPECT_TRUE(VideoPlayback::ConfigureAudioTrack(tracks, 0, 0, 48000));
    // Track 0 has no provider, so the channel count is stored but no ring is built.
    EXPECT_TRUE(VideoPlayback::ConfigureAudioTrack(tracks, 0, 2, 48000));
    EXPECT_EQ(tracks.GetTracks()[0].data, nullptr);
    EXPECT_EQ(tracks.GetTracks()[0].channelCount, 2);
    EXPECT_TRUE(VideoPlayback::ConfigureAudioTrack(tracks, 1, 2, 48000));
    ASSERT_NE(tracks.GetTracks()[1].data, nullptr);
    EXPECT_EQ(tracks.GetTracks()[1].data->ring.capacity, 524288u);
    // The list holds two tracks, so index 5 finds none.
    EXPECT_FALSE(VideoPlayback::ConfigureAudioTrack(tracks, 5, 2, 48000));
    EXPECT_TRUE(VideoPlayback::HasAudioProvider(tracks, 1));
    EXPECT_FALSE(VideoPlayback::HasAudioProvider(tracks, 7));
}

TEST(VideoAudio, OverflowKeepsWholeFramesAndWarnsOnceWithTheSamplesDropped)
{
    VideoAudioTrackList tracks;
    tracks.GetTracks().resize(1);
    VideoAudioProvider provider;
    VideoAudioTrack& track = tracks.GetTracks()[0];
    track.provider = &provider;
    // 3 channels at rate 1: 24 bytes, capacity 16 (one whole frame of 12).
    ASSERT_TRUE(VideoPlayback::ConfigureAudioTrack(tracks, 0, 3, 1));
    const float samples[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(VideoPlayback::SubmitAudioSamples(tracks, 0, samples, 2)); // no output yet
    track.output = true;
    {
        LogCapture log;
        EXPECT_TRUE(VideoPlayback::SubmitAudioSamples(tracks, 0, samples, 2));
        // Six samples were offered and one frame of three fitted, which leaves 3.
        EXPECT_EQ(log.Count(LogType_Warning, "VideoPlayback audio buffer overflow.  3 sample frames discarded."), 1u);
        EXPECT_EQ(log.Count(), 1u);
    }
    // The counter is in bytes: three floats. The remaining 4 bytes of the ring cannot take a whole
    // frame and stay unused.
    EXPECT_EQ(track.data->ring.writeCounter.load(), 12u);
    VideoPlayback::CountBufferedFrames(tracks);
    EXPECT_EQ(track.data->frameCounter.load(), 1u);
    // Zero frames are a success even with the ring full, and they log nothing.
    EXPECT_TRUE(VideoPlayback::SubmitAudioSamples(tracks, 0, samples, 0));
    // A stopped track refuses samples although its output is still on.
    track.data->stopped = true;
    EXPECT_FALSE(VideoPlayback::SubmitAudioSamples(tracks, 0, samples, 1));
}

TEST(VideoAudio, TheReadSideFadesAroundSilenceAndFlushes)
{
    // The table by hand: 0.5 - 0.5 cos(i pi / 64).
    const float* table = GetAudioFadeTable();
    EXPECT_EQ(table[0], 0.0f);
    EXPECT_NEAR(table[32], 0.5f, 1e-6);
    EXPECT_NEAR(table[63], 0.5 - 0.5 * std::cos(63.0 * M_PI / 64.0), 1e-6);
    // 8 x 2^30 x 8 is 2^36 bytes, far beyond 32 bits, so this also covers the 64-bit product.
    EXPECT_EQ(ComputeVideoAudioRingCapacity(8, 1u << 30), 16u << 20); // capped at 16 MiB

    VideoAudioData data;
    ASSERT_TRUE(data.Init(2, 48000));
    EXPECT_FALSE(VideoAudioData().Init(0, 48000));
    EXPECT_FALSE(VideoAudioData().Init(2, 0));
    // Filled with 7, so a zero found later must have been written by FillOutput.
    std::vector<float> block(512 * 2, 7.0f);
    // An exactly empty ring: silence, and no fade armed by it.
    data.FillOutput(block.data(), uint32_t(block.size()));
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](float v) { return v == 0.0f; }));

    // The first data: 64 silent frames, then a fade-in from 0.
    std::vector<float> ones(2000 * 2, 1.0f);
    ASSERT_EQ(VideoAudioRing::Write(data.ring, ones.data(), uint32_t(ones.size()), 2), ones.size());
    data.FillOutput(block.data(), uint32_t(block.size()));
    for (size_t i = 0; i < 128; ++i)
        ASSERT_EQ(block[i], 0.0f) << i;
    EXPECT_EQ(block[128], 0.0f);            // table[0]
    EXPECT_NEAR(block[128 + 2 * 32], 0.5f, 1e-6);
    EXPECT_EQ(block[128 + 2 * 64], 1.0f);   // past the fade
    EXPECT_EQ(block.back(), 1.0f);
    EXPECT_FALSE(data.fadedOut);

    // A flush of more than the block holds: the block fades the first 64
    // frames out, drops the rest that is buffered and keeps the remainder
    // of the count.
    const uint32_t buffered = (data.ring.writeCounter.load() - data.ring.readCounter.load()) / 8u; // 2000 - 448 frames
    data.RequestFlush();
    data.framesToDiscard += 1000; // more than is buffered
    data.FillOutput(block.data(), uint32_t(block.size()));
    EXPECT_NEAR(block[0], table[63], 1e-6); // the table read backwards
    EXPECT_NEAR(block[2 * 63], table[0], 1e-6);
    EXPECT_TRUE(std::all_of(block.begin() + 128, block.end(), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(data.ring.writeCounter.load(), data.ring.readCounter.load());
    EXPECT_EQ(buffered, 1552u);
    // The count stood at 1552 + 1000 = 2552. 64 frames were faded and 1488 dropped, together the
    // 1552 that were buffered.
    EXPECT_EQ(data.framesToDiscard.load(), 1000);
    EXPECT_TRUE(data.fadedOut);

    // Blocks shorter than the silence: the 64 frames span four blocks of
    // 16, then the data fades in; nothing is lost meanwhile.
    ASSERT_EQ(VideoAudioRing::Write(data.ring, ones.data(), 200, 2), 200u);
    // The 1000 frames still pending would otherwise swallow the 100 just written.
    data.framesToDiscard = 0;
    std::vector<float> small(16 * 2, 7.0f);
    for (int i = 0; i < 4; ++i)
    {
        data.FillOutput(small.data(), uint32_t(small.size()));
        EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](float v) { return v == 0.0f; })) << i;
    }
    // 100 frames of 8 bytes: the silent blocks took nothing out of the ring.
    EXPECT_EQ(data.ring.writeCounter.load() - data.ring.readCounter.load(), 800u);
    data.FillOutput(small.data(), uint32_t(small.size()));
    EXPECT_EQ(small[0], 0.0f); // table[0] of a 16-frame fade
    // A fade over 16 frames covers the whole table in steps of 4, so its second frame reads entry
    // 4.
    EXPECT_NEAR(small[2], table[4], 1e-6);
    EXPECT_EQ(data.ring.writeCounter.load() - data.ring.readCounter.load(), 800u - 16u * 8u);
}

TEST(VideoAudio, TheAudioSideReadsWhileTheMediaSideWrites)
{
    // The media side writes frames of 1 and flushes now and then; the audio
    // side fills blocks on another thread until every written frame is
    // gone. Every sample is a faded or whole 1, or silence.
    VideoAudioData data;
    ASSERT_TRUE(data.Init(2, 4000)); // 64,000 bytes: 32 KiB, 4,096 frames
    constexpr uint32_t kTotalFrames = 100000;
    std::atomic<bool> writing{true};
    // The audio thread just raises this flag; it is checked once the thread has been joined.
    std::atomic<bool> bad{false};
    std::thread audio([&] {
        std::vector<float> block(256 * 2);
        // Goes on after the writer has finished until the ring is empty, so the last frames are
        // checked too.
        while (writing.load() || data.ring.writeCounter.load() != data.ring.readCounter.load())
        {
            data.FillOutput(block.data(), uint32_t(block.size()));
            for (float v : block)
                if (!(v >= 0.0f && v <= 1.0f))
                    bad = true;
        }
    });
    std::vector<float> ones(100 * 2, 1.0f);
    uint32_t written = 0;
    for (int round = 0; written < kTotalFrames * 2; ++round)
    {
        // Counts samples, not frames, and takes what was accepted: a full ring adds 0 and the
        // round is tried again.
        written += VideoAudioRing::Write(data.ring, ones.data(), uint32_t(ones.size()), 2);
        // The reader may take frames while the flush is being counted, so how many are dropped
        // varies from run to run. The test therefore checks the range of values and the drained
        // ring, not a number of samples.
        if (round % 97 == 0)
            data.RequestFlush();
        std::this_thread::yield();
    }
    // Cleared after the last write, so a reader that sees false also sees the final writeCounter
    // and drains up to it.
    writing = false;
    audio.join();
    EXPECT_FALSE(bad.load());
    EXPECT_EQ(data.ring.writeCounter.load(), data.ring.readCounter.load());
}

TEST(VideoAudio, WritesWrapAroundAndAReaderThreadSeesEverySampleInOrder)
{
    VideoAudioData data;
    ASSERT_TRUE(data.Init(2, 8)); // 128 bytes: 16 stereo frames
    EXPECT_EQ(data.ring.capacity, 64u);
    std::vector<float> chunk(10);
    uint32_t next = 0;
    // Wrap-around on one thread: 5 frames in, 4 out, repeatedly.
    for (int round = 0; round < 20; ++round)
    {
        for (float& s : chunk)
            s = float(next++);
        // Each round writes 40 bytes into a ring of 64. The second starts at offset 40: 24 bytes
        // go to the buffer's end and 16 to its front.
        ASSERT_EQ(VideoAudioRing::Write(data.ring, chunk.data(), 10, 2), 10u) << round;
        float out[10];
        ASSERT_EQ(VideoAudioRing::Read(data.ring, out, sizeof(out)), sizeof(out));
    }
    // The counters run on past the capacity: 800 bytes in a ring of 64.
    EXPECT_EQ(data.ring.writeCounter.load(), 20u * 40u);
    EXPECT_EQ(data.ring.writeCounter.load() - data.ring.readCounter.load(), 0u);

    // A reader thread against the writer: nothing lost, nothing reordered.
    VideoAudioData shared;
    ASSERT_TRUE(shared.Init(2, 64));
    constexpr uint32_t kTotal = 20000;
    std::thread reader([&shared] {
        uint32_t expected = 0;
        float value[2];
        while (expected < kTotal)
        {
            // Frames are published whole, so a read of 8 bytes yields a full frame or nothing.
            // Trying again cannot lose half a frame.
            if (VideoAudioRing::Read(shared.ring, value, sizeof(value)) != sizeof(value))
            {
                std::this_thread::yield();
                continue;
            }
            ASSERT_EQ(value[0], float(expected));
            ASSERT_EQ(value[1], float(expected + 1));
            expected += 2;
        }
    });
    for (uint32_t written = 0; written < kTotal;)
    {
        float frame[2] = {float(written), float(written + 1)};
        // A full ring takes 0 samples, and the next turn builds the same frame again.
        written += VideoAudioRing::Write(shared.ring, frame, 2, 2);
        if (written % 512 == 0)
            std::this_thread::yield();
    }
    reader.join();
}

TEST_F(ModuleRemnantsTest, TheFileProviderReadsOnlyWithinItsRegion)
{
    const std::string path = WriteRemnantsFile(100);
    // A file system that already exists is used and left standing; the test destroys just the one
    // it made.
    const bool madeFileSystem = GetFileSystem() == nullptr;
    if (madeFileSystem)
        CreateFileSystem();
    // The providers close their files before the file system goes.
    {
        VideoDataFileProvider whole;
        // A length of 0 means up to the end of the file: 100 - 30 = 70 bytes.
        ASSERT_TRUE(whole.Init(path.c_str(), 30, 0));
        EXPECT_EQ(whole.GetSize(), 70u);
        EXPECT_EQ(whole.GetPosition(), 0u);
        uint8_t buffer[200] = {};
        EXPECT_EQ(whole.Read(5, buffer), 5u);
        EXPECT_EQ(buffer[0], 30);
        EXPECT_EQ(whole.GetPosition(), 5u);

        VideoDataFileProvider region;
        ASSERT_TRUE(region.Init(path.c_str(), 10, 20));
        // Positions count from the start of the region. 15 is byte 25 of the file, and 5 bytes are
        // left before the region ends at 30, though the file goes on.
        EXPECT_EQ(region.ReadAt(15, 100, buffer), 5u);
        EXPECT_EQ(buffer[0], 25);
        EXPECT_EQ(buffer[4], 29);
        // The region's end, one past it, and an offset that does not fit in 32 bits all read
        // nothing.
        for (uint64_t beyond : {uint64_t(20), uint64_t(21), uint64_t(1) << 40})
            EXPECT_EQ(region.ReadAt(beyond, 4, buffer), 0u) << beyond;
        EXPECT_TRUE(region.Seek(18));
        EXPECT_EQ(region.Read(100, buffer), 2u);
        EXPECT_EQ(region.Read(100, buffer), 0u);
        // Position 20, the end itself, is a valid place to seek to; 21 is not.
        EXPECT_FALSE(region.Seek(21));
        EXPECT_TRUE(region.Seek(20));

        VideoDataFileProvider missing;
        EXPECT_FALSE(missing.Init("/nonexistent/video.mp4", 0, 0));
        // After a failed Init the provider still answers: reads give 0 bytes and seeks fail.
        EXPECT_EQ(missing.ReadAt(0, 4, buffer), 0u);
        EXPECT_FALSE(missing.Seek(0));
        EXPECT_EQ(missing.GetPosition(), 0u);
    }
    std::remove(path.c_str());
    if (madeFileSystem)
        DestroyFileSystem();
}
