// The sample's particle systems in its frames, as ./play.sh --fixed-step
// 0.0333 --png-every 15 writes them with the sample's input script: the
// level's engine flame under the probe and the explosion's sparks in flight
// up on the left in frame 105, and no sparks there in frame 75, before the
// explosion's delay has run out; in frame 105 also the nine sparks of the
// first wave's entry along the top of the screen; in both the ring of sparks
// round the probe where its looping arc has been and the dust the turning
// rock sheds from its surface up on the right. The steered pilot's flame, in
// its own scene, pushed back along the hull, leans back by half the pilot's
// velocity.
//
// Both systems draw the soft white spark with "Particles/Glow", which adds
// the texture times the vertex colour, weighted by the alpha, to what is
// behind. Over the level's clear colour (0.2, 0, 0.4) a pixel lit by sparks
// only is therefore the clear colour plus a positive multiple of a start
// colour (the fade over life scales the alpha alone); the start colours of a
// system are the mixes of its two colours in Samples/SpaceShooter/game.json,
// whose red is 1, so the added green and blue over the added red lie on the
// segment between the two colours' green and blue, for one spark or for
// several overlapping ones. The checks count such pixels where the systems'
// settings say their sparks can be.
#include "Platform/HeadlessApplication/Testing/HeadlessPlayerTestFixture.h"
#include "Runtime/Graphics/PngDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// The sample's portrait screen under the level's camera: orthographic, half
// height 5.68 (the director's), centred on the world's origin: 100 pixels a
// unit.
constexpr int kParticleScreenWidth = 640;
constexpr int kParticleScreenHeight = 1136;
constexpr double kParticlePixelsPerUnit = kParticleScreenHeight / (2.0 * 5.68);
// The level camera's clear colour, (0.2, 0, 0.4) in bytes.
constexpr int kParticleClear[3] = {51, 0, 102};

struct ParticleFrame
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // top row first
    const uint8_t* Bytes(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

bool ReadParticleFrame(const std::string& path, std::vector<uint8_t>& bytes, ParticleFrame& frame)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return false;
    ImageMemoryReader reader;
    reader.pointer = bytes.data();
    reader.remaining = bytes.size();
    PngDecoder decoder;
    decoder.SetSourceSize(bytes.size());
    decoder.SetSource(&ReadImageFromMemory, &reader);
    if (decoder.HasError())
        return false;
    frame.width = decoder.GetWidth();
    frame.height = decoder.GetHeight();
    frame.rgba.assign(size_t(frame.width) * frame.height * 4, 0);
    decoder.Decode(frame.rgba.data(), frame.width * 4, false, kTexFormatRGBA32);
    return !decoder.HasError();
}

// A system's two start colours (their green and blue; red is 1 in both).
struct SparkColours
{
    double minGreen, minBlue;
    double maxGreen, maxBlue;
};
// "Engine Flame": (1, 0.35, 0.05) to (1, 0.75, 0.25).
constexpr SparkColours kFlameColours = {0.35, 0.05, 0.75, 0.25};
// "Explosion": (1, 0.5, 0.1) to (1, 0.95, 0.6).
constexpr SparkColours kExplosionColours = {0.5, 0.1, 0.95, 0.6};
// "Wave Entry": (1, 0.05, 0.5) to (1, 0.15, 0.7).
constexpr SparkColours kWaveEntryColours = {0.05, 0.5, 0.15, 0.7};
// "Spark Ring": (1, 0.55, 0.85) to (1, 0.65, 0.95).
constexpr SparkColours kRingColours = {0.55, 0.85, 0.65, 0.95};
// "Settling Sparks" (the enemies' death sparks' colours before they took their
// colour by speed): (1, 0.45, 0.1) to (1, 0.9, 0.4).
constexpr SparkColours kDeathSparkColours = {0.45, 0.1, 0.9, 0.4};
// "Rock Dust": (1, 0.8, 0.8) to (1, 0.9, 0.9).
constexpr SparkColours kDustColours = {0.8, 0.8, 0.9, 0.9};

// Whether the pixel is the clear colour plus sparks of these colours: enough
// added red to read the ratios (40 of 255), no channel saturated, and the
// added green and blue per added red within tolerance of the colours'
// segment. The tolerance allows a rounding step per channel for each of a
// few overlapping sparks (8-bit blending) and the 8-bit start colours.
// The clear colour is the level's unless given.
bool IsSparkPixel(const uint8_t* p, const SparkColours& colours, const int* clear = kParticleClear)
{
    const double red = p[0] - clear[0];
    if (red < 40.0 || p[0] == 255 || p[1] == 255 || p[2] == 255)
        return false;
    const double green = (p[1] - clear[1]) / red;
    const double blue = (p[2] - clear[2]) / red;
    const double segmentGreen = colours.maxGreen - colours.minGreen;
    const double segmentBlue = colours.maxBlue - colours.minBlue;
    double t = ((green - colours.minGreen) * segmentGreen + (blue - colours.minBlue) * segmentBlue) /
               (segmentGreen * segmentGreen + segmentBlue * segmentBlue);
    t = std::clamp(t, 0.0, 1.0);
    const double distance = std::hypot(green - (colours.minGreen + t * segmentGreen),
                                       blue - (colours.minBlue + t * segmentBlue));
    return distance <= 0.03 + 4.0 / red;
}

// Spark pixels of the frame whose centres lie in the world rectangle (x0,
// y0)-(x1, y1) and, when maxRadius > 0, between minRadius and maxRadius of
// the world point (cx, cy).
struct SparkArea
{
    double x0, y0, x1, y1;
    double cx = 0.0, cy = 0.0, minRadius = 0.0, maxRadius = 0.0;
};

// A sector of the ring round (cx, cy) between the radii, from angle `from`
// counter-clockwise to angle `to` (degrees, to > from, either past 360).
struct RingSector
{
    double cx, cy, minRadius, maxRadius, from, to;
};

int CountRingSparkPixels(const ParticleFrame& frame, const SparkColours& colours, const RingSector& sector)
{
    constexpr double kDegrees = 180.0 / 3.14159265358979323846;
    int count = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const double wx = (x + 0.5 - frame.width / 2.0) / kParticlePixelsPerUnit - sector.cx;
            const double wy = (frame.height / 2.0 - y - 0.5) / kParticlePixelsPerUnit - sector.cy;
            const double r = std::hypot(wx, wy);
            if (r < sector.minRadius || r > sector.maxRadius)
                continue;
            double angle = std::atan2(wy, wx) * kDegrees;
            while (angle < sector.from)
                angle += 360.0;
            if (angle > sector.to || !IsSparkPixel(frame.Bytes(x, y), colours))
                continue;
            ++count;
        }
    return count;
}

int CountSparkPixels(const ParticleFrame& frame, const SparkColours& colours, const SparkArea& area,
                     double* meanY = nullptr, const int* clear = kParticleClear)
{
    int count = 0;
    double sumY = 0.0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const double wx = (x + 0.5 - frame.width / 2.0) / kParticlePixelsPerUnit;
            const double wy = (frame.height / 2.0 - y - 0.5) / kParticlePixelsPerUnit;
            if (wx < area.x0 || wx > area.x1 || wy < area.y0 || wy > area.y1)
                continue;
            if (area.maxRadius > 0.0)
            {
                const double r = std::hypot(wx - area.cx, wy - area.cy);
                if (r < area.minRadius || r > area.maxRadius)
                    continue;
            }
            if (!IsSparkPixel(frame.Bytes(x, y), colours, clear))
                continue;
            ++count;
            sumY += wy;
        }
    if (meanY != nullptr)
        *meanY = count > 0 ? sumY / count : 0.0;
    return count;
}
} // namespace

TEST_F(HeadlessPlayerTest, TheSampleFramesShowTheEngineFlameAndTheExplosionsSparksInFlight)
{
    std::string folders[2];
    for (int run = 0; run < 2; ++run)
    {
        folders[run] = m_Root + "/sparks" + std::to_string(run);
        ASSERT_EQ(system(("mkdir -p '" + folders[run] + "'").c_str()), 0);
        const std::string folder = folders[run];
        const ChildProcessResult result = RunInChildProcess(
            [&] {
                execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames",
                      "105", "-fixed-step", "0.0333", "-input-script", DOROD_SAMPLE_INPUT_SCRIPT, "-png-dir",
                      folder.c_str(), "-png-every", "15", static_cast<char*>(nullptr));
                return 127;
            },
            false);
        ASSERT_EQ(result.status, 0) << result.output;
    }
    ParticleFrame before, during;
    for (auto [name, frame] : {std::pair{"frame-000075.png", &before}, std::pair{"frame-000105.png", &during}})
    {
        std::vector<uint8_t> bytes, again;
        ParticleFrame second;
        ASSERT_TRUE(ReadParticleFrame(folders[0] + "/" + name, bytes, *frame)) << name;
        ASSERT_TRUE(ReadParticleFrame(folders[1] + "/" + name, again, second)) << name;
        EXPECT_EQ(bytes, again) << name << " differs between runs";
        ASSERT_EQ(frame->width, kParticleScreenWidth);
        ASSERT_EQ(frame->height, kParticleScreenHeight);
    }

    // The flame's emitter sits 0.55 under the probe at (0, -4), its cone
    // (radius 0.12, 12 degrees) turned down the screen; its sparks (0.35 to
    // 0.55 across) fly 1.2 to 1.8 units a second for 0.3 to 0.5 s, so they
    // stay within 0.12 + 0.9 tan 12 + 0.275 = 0.59 of its axis, no more than
    // their half size above the emitter and at most 0.9 + 0.275 below it.
    // In both frames: flame pixels under the probe, lower on average than
    // the emitter, and none beside the cone's reach.
    for (const ParticleFrame* frame : {&before, &during})
    {
        const char* name = frame == &before ? "frame 75" : "frame 105";
        double meanY = 0.0;
        const int flame = CountSparkPixels(*frame, kFlameColours, {-0.65, -5.8, 0.65, -4.55 + 0.3}, &meanY);
        EXPECT_GT(flame, 400) << name << ": the flame's pixels under the probe";
        EXPECT_LT(meanY, -4.55) << name << ": the flame streams down from its emitter";
        EXPECT_EQ(CountSparkPixels(*frame, kFlameColours, {-1.6, -5.8, -0.75, -4.0}), 0) << name;
        EXPECT_EQ(CountSparkPixels(*frame, kFlameColours, {0.75, -5.8, 1.6, -4.0}), 0) << name;
    }

    // The explosion at (-2.2, 1.2): one burst of 40 sparks (0.3 to 0.5
    // across, 0.7 to 1.1 s of life) from a sphere of radius 0.2 at 2 to 5
    // units a second, 1.5 s after the level starts. The level starts after
    // the Play button's press of frame 49, so in frame 105 the sparks have
    // flown at most 56 x 0.0333 - 1.5 = 0.365 s: they lie within 0.2 + 5 x
    // 0.365 + 0.25 = 2.28 of the centre. Newborn sparks cover at most 0.45
    // round it; many pixels beyond 0.6 show sparks that have flown out.
    const SparkArea reach = {-5.0, -5.0, 5.0, 5.0, -2.2, 1.2, 0.0, 2.28};
    SparkArea flown = reach;
    flown.minRadius = 0.6;
    SparkArea beyond = reach;
    beyond.minRadius = 2.4;
    beyond.maxRadius = 3.0;
    // The Burst Turret at (0, 0.6), 2.28 from the centre, fires a pink shot
    // every few frames; a newborn shot's blended rim passes the sparks'
    // colour test. The level is loaded by the input script, whose frames
    // are display-link callbacks, and frame 75 is callback 73's (counted
    // from 0; the start's own two frames come first), where a shot has just
    // left the turret: its place is left out before the delay.
    const SparkArea newbornShot = {-0.15, 0.45, 0.15, 0.75, -2.2, 1.2, 0.0, 2.28};
    EXPECT_EQ(CountSparkPixels(before, kExplosionColours, reach) -
                  CountSparkPixels(before, kExplosionColours, newbornShot),
              0)
        << "sparks before the explosion's delay";
    EXPECT_GT(CountSparkPixels(during, kExplosionColours, reach), 3000) << "the explosion's sparks";
    EXPECT_GT(CountSparkPixels(during, kExplosionColours, flown), 2500) << "the sparks in flight";
    EXPECT_EQ(CountSparkPixels(during, kExplosionColours, beyond), 0) << "sparks beyond their reach";
    // Flying apart: sparks above and to the right of the centre (the
    // canvas's star-field panel covers the sparks below it).
    EXPECT_GT(CountSparkPixels(during, kExplosionColours, {-5.0, 1.8, 5.0, 5.0, -2.2, 1.2, 0.0, 2.28}), 800)
        << "sparks above the centre";
    EXPECT_GT(CountSparkPixels(during, kExplosionColours, {-1.6, -5.0, 5.0, 5.0, -2.2, 1.2, 0.0, 2.28}), 800)
        << "sparks right of the centre";

    // The wave's entry at (1.4, 3.6): one burst of nine still sparks, 0.25
    // across, 1.2 s into the level, spread evenly along an edge of half
    // length 1.5. Spread over one burst of nine, the edge puts spark k at
    // 1.4 + 2 x (1.5 x k / 8) - 1.5 = -0.1 + 0.375 k. In frame 105 the
    // sparks are 1.86 - 1.2 = 0.66 s old (a third of their alpha left); in
    // frame 75 the level is 0.87 s old and the burst has not fired. Every
    // spark covers its own place, and the 0.125 between two neighbours'
    // quads stays clear.
    EXPECT_EQ(CountSparkPixels(before, kWaveEntryColours, {-0.5, 3.2, 3.2, 4.0}), 0) << "the entry before its delay";
    for (int k = 0; k < 9; ++k)
    {
        const double x = -0.1 + 0.375 * k;
        EXPECT_GT(CountSparkPixels(during, kWaveEntryColours, {x - 0.05, 3.55, x + 0.05, 3.65}), 40)
            << "the entry's spark " << k << " at x = " << x;
        if (k < 8)
        {
            EXPECT_EQ(CountSparkPixels(during, kWaveEntryColours, {x + 0.145, 3.3, x + 0.23, 3.9}), 0)
                << "between the entry's sparks " << k << " and " << k + 1;
        }
    }
    EXPECT_EQ(CountSparkPixels(during, kWaveEntryColours, {-0.6, 3.3, -0.245, 3.9}), 0) << "left of the entry";
    EXPECT_EQ(CountSparkPixels(during, kWaveEntryColours, {3.045, 3.3, 3.2, 3.9}), 0) << "right of the entry";

    // The ring round the probe at (0, -4): ten still sparks a second, 0.25
    // across, on the rim of a circle of radius 1.2 whose arc loops at half a
    // turn a second from the level's start, the object turned half a turn, so
    // a spark born t seconds into the level sits at 180 + 180 t degrees. Each
    // lives 0.6 s: at level time t the ring's sparks cover 180 + 180 (t -
    // 0.6) to 180 + 180 t degrees, and a spark's half size is 6 degrees of
    // the rim. The level is at most 26 and 56 steps of 0.0333 s old in
    // frames 75 and 105 (0.866 s and 1.865 s), perhaps one step less (6
    // degrees): in frame 75 the sparks lie between 222 and 342 degrees, in
    // frame 105 between 42 and 162 (402 to 522). Lit inside, dark well
    // ahead of the newest and behind the oldest (the guns under the top of
    // the ring hide some of its pixels from the colour test).
    const double ringCentre[2] = {0.0, -4.0};
    const auto sector = [&](double from, double to) {
        return RingSector{ringCentre[0], ringCentre[1], 1.0, 1.4, from, to};
    };
    EXPECT_GT(CountRingSparkPixels(before, kRingColours, sector(240.0, 325.0)), 200) << "frame 75: the ring's sparks";
    EXPECT_EQ(CountRingSparkPixels(before, kRingColours, sector(350.0, 570.0)), 0) << "frame 75: outside the loop's run";
    // In frame 105 the first player's ship, flying in to 270 degrees of the
    // players' ring, (0, -2.7), lies over the probe's ring round its 90
    // degrees and hides the sparks there: lit on either side of it.
    EXPECT_GT(CountRingSparkPixels(during, kRingColours, sector(60.0, 75.0)), 30) << "frame 105: the ring's sparks";
    EXPECT_GT(CountRingSparkPixels(during, kRingColours, sector(100.0, 145.0)), 100)
        << "frame 105: the ring's sparks past the ship";
    EXPECT_EQ(CountRingSparkPixels(during, kRingColours, sector(170.0, 390.0)), 0) << "frame 105: outside the loop's run";
    // Nothing of the ring off its rim.
    for (const ParticleFrame* frame : {&before, &during})
    {
        EXPECT_EQ(CountRingSparkPixels(*frame, kRingColours, RingSector{0.0, -4.0, 0.0, 0.9, 0.0, 360.0}), 0);
        EXPECT_EQ(CountRingSparkPixels(*frame, kRingColours, RingSector{0.0, -4.0, 1.5, 2.5, 0.0, 360.0}), 0);
    }

    // The rock's dust. The rock turns about its centre at (3, 5), the
    // asteroid field's (0, 2) plus its own (3, 3); its mesh, scaled by 1.2,
    // has its farthest corner (1.1, 0.1, 0.05) 1.2 x 1.106 = 1.327 from the
    // centre and its nearest face 1.2 x 0.511 = 0.613 from it, so however it
    // has turned it covers the disc of radius 0.613 round the centre and
    // nothing past 1.327. Each grain (0.1 across) starts on a triangle and
    // flies along the surface's normal at 0.4 units a second for a second:
    // at most 0.4 x 1.2 = 0.48 (were the rock's scale on its speed). Over
    // the rock a grain is not over the clear colour, so the grains counted
    // lie off the rock: within 1.327 + 0.48 + 0.05 = 1.86 of the centre and
    // none beyond; and they can only be there by leaving from the surface,
    // as grains from the centre stay within 0.53 of it, under the rock.
    for (const ParticleFrame* frame : {&before, &during})
    {
        const char* name = frame == &before ? "frame 75" : "frame 105";
        EXPECT_GT(CountSparkPixels(*frame, kDustColours, {-5.0, -5.0, 5.0, 6.0, 3.0, 5.0, 0.0, 1.86}), 50)
            << name << ": the rock's dust beside it";
        EXPECT_EQ(CountSparkPixels(*frame, kDustColours, {-5.0, -5.0, 5.0, 6.0, 3.0, 5.0, 1.9, 3.0}), 0)
            << name << ": dust beyond its reach";
    }
}

// The touch-steered segment (build index 10) with the stick held at half
// its travel from frame 11 (the anchor at 320, the touch at 370: (50 - 20)
// / (80 - 20) = 0.5), so the pilot flies right at a steady 0.5 x 3 = 1.5
// units a second; by frame 40 it is about 1.4 units right. Its flame, a
// still stream from 1 under the hull straight down at 2 units a second for
// 0.5 s, pushed on down along the hull by a further unit a second (its
// velocity over lifetime, in the system's own axes, whose z points down
// the screen), keeps half of the pilot's current velocity: a spark of age a
// lies (2 + 1)a = 3a below the emitter and, having drifted right at 0.75
// while the emitter flew 1.5, 0.75a left of it: the tail leans back by
// 0.75 / 3 = 0.25 across for each unit down (0.375 without the push, 0.75
// were the sparks left where they were born, 0 were they carried along).
// The frame is in the scene's clear colour (0.2, 0.2, 0.2).
TEST_F(HeadlessPlayerTest, ThePilotsFlameInheritsHalfItsVelocityWhileItSteers)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "/flame-persistent'").c_str()), 0);
    const std::string script = m_Root + "/flame.txt";
    {
        std::ofstream out(script);
        out << "1 load 10\n9 touch 0 began 320 136\n11 touch 0 moved 370 136\n";
    }
    const std::string folder = m_Root + "/flame";
    const std::string persistent = m_Root + "/flame-persistent";
    const ChildProcessResult result = RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames", "40",
                  "-fixed-step", "0.0333", "-input-script", script.c_str(), "-png-dir", folder.c_str(), "-png-every",
                  "40", "-persistent-data-folder", persistent.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        false);
    ASSERT_EQ(result.status, 0) << result.output;
    ASSERT_NE(result.output.find("SampleStickRun: steering 0.50"), std::string::npos) << result.output;
    std::vector<uint8_t> bytes;
    ParticleFrame frame;
    ASSERT_TRUE(ReadParticleFrame(folder + "/frame-000040.png", bytes, frame));

    constexpr int kStickClear[3] = {51, 51, 51};
    constexpr double kEmitterY = -1.0;
    // The mean x of the flame's pixels in a band 0.1 high, depth below the
    // emitter, between x = 0 and 2.5.
    const auto bandMeanX = [&](double depth, int* count) {
        double sum = 0.0;
        *count = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
            {
                const double wx = (x + 0.5 - frame.width / 2.0) / kParticlePixelsPerUnit;
                const double wy = (frame.height / 2.0 - y - 0.5) / kParticlePixelsPerUnit;
                if (wx < 0.0 || wx > 2.5 || std::abs(kEmitterY - wy - depth) > 0.05 ||
                    !IsSparkPixel(frame.Bytes(x, y), kFlameColours, kStickClear))
                    continue;
                sum += wx;
                ++*count;
            }
        return *count > 0 ? sum / *count : 0.0;
    };
    int topCount = 0;
    const double top = bandMeanX(0.1, &topCount);
    ASSERT_GT(topCount, 20);
    for (const double depth : {0.3, 0.5, 0.7, 0.9})
    {
        int count = 0;
        const double meanX = bandMeanX(depth, &count);
        ASSERT_GT(count, 20) << "the flame at " << depth << " under its emitter";
        EXPECT_NEAR(meanX - top, -0.25 * (depth - 0.1), 0.03) << "the tail's lean at " << depth;
    }
    // Pushed, the stream reaches past the 2 x 0.5 + 0.1 = 1.1 it would
    // without; sparks live 0.5 s: none more than 3 x 0.5 + their half size
    // 0.1 = 1.6 down.
    for (const double depth : {1.2, 1.4})
    {
        int count = 0;
        bandMeanX(depth, &count);
        EXPECT_GT(count, 20) << "the pushed flame at " << depth << " under its emitter";
    }
    int below = 0;
    for (const double depth : {1.7, 1.9, 2.1})
    {
        int count = 0;
        bandMeanX(depth, &count);
        below += count;
    }
    EXPECT_EQ(below, 0) << "flame past its sparks' life";
}

// The touch-steered segment's death sparks at (0, 3.4): one burst of 16,
// 0.4 across, at 4 units a second from a sphere of radius 0.1, under a drag
// of 10 by size and speed: a spark's speed falls as ds/dt = -c s^2 with c =
// 10 x pi x 0.2^2 = 1.2566, so by time t it has flown at most ln(1 + c 4 t)
// / c (stepping slows it sooner, never later). The segment loads in frame
// 1, so in frame 20 the burst is at most 20 x 0.0333 = 0.666 s old and its
// sparks lie within ln(4.349) / c + 0.1 + 0.2 = 1.47 of the centre; in frame
// 40, at most 1.332 s old, within ln(7.695) / c + 0.3 = 1.92: twice the time
// adds less than a third to their reach (at 4 units a second they would
// be off the screen). The sparks flying across the screen have gone past
// 1.0 by then: those flying along the view stay nearer the centre.
TEST_F(HeadlessPlayerTest, TheDeathSparksSettleUnderTheirDrag)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "/settle-persistent'").c_str()), 0);
    const std::string script = m_Root + "/settle.txt";
    {
        std::ofstream out(script);
        out << "1 load 10\n";
    }
    const std::string folder = m_Root + "/settle";
    const std::string persistent = m_Root + "/settle-persistent";
    const ChildProcessResult result = RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames", "40",
                  "-fixed-step", "0.0333", "-input-script", script.c_str(), "-png-dir", folder.c_str(), "-png-every",
                  "20", "-persistent-data-folder", persistent.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        false);
    ASSERT_EQ(result.status, 0) << result.output;
    std::vector<uint8_t> bytes[2];
    ParticleFrame early, late;
    ASSERT_TRUE(ReadParticleFrame(folder + "/frame-000020.png", bytes[0], early));
    ASSERT_TRUE(ReadParticleFrame(folder + "/frame-000040.png", bytes[1], late));

    constexpr int kStickClear[3] = {51, 51, 51};
    // Above the pilot's hull (at the origin) and its flame.
    const auto ring = [](double from, double to) { return SparkArea{-5.0, 0.8, 5.0, 6.0, 0.0, 3.4, from, to}; };
    EXPECT_GT(CountSparkPixels(early, kDeathSparkColours, ring(0.0, 1.47), nullptr, kStickClear), 1000)
        << "frame 20: the sparks";
    EXPECT_EQ(CountSparkPixels(early, kDeathSparkColours, ring(1.55, 3.0), nullptr, kStickClear), 0)
        << "frame 20: sparks beyond their reach under drag";
    EXPECT_GT(CountSparkPixels(late, kDeathSparkColours, ring(1.0, 1.92), nullptr, kStickClear), 300)
        << "frame 40: the sparks flown across the screen";
    EXPECT_EQ(CountSparkPixels(late, kDeathSparkColours, ring(2.0, 3.0), nullptr, kStickClear), 0)
        << "frame 40: sparks beyond their reach under drag";
}

// The touch-steered segment's tumbling spark at (-2.4, -2.5): still, 0.8
// across, turning about its across axis at a radian a second from its birth
// in the segment's first frames. Facing the camera, a quad turned by a
// about that axis shows its full width and cos a of its height, and so
// does every outline of its texture: the spark's lit pixels span a height
// of cos a times their width. In frame 20 the spark is 18 to 20 frames old
// (a from 0.6 to 0.666: cos a from 0.786 to 0.825), in frame 40 38 to 40
// (a from 1.265 to 1.332: cos a from 0.236 to 0.301); a pixel either way
// on about 48 allows 0.04 more. Untumbled, both would be 1.
TEST_F(HeadlessPlayerTest, TheTumblingSparkShowsItsTurnedHeight)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "/tumble-persistent'").c_str()), 0);
    const std::string script = m_Root + "/tumble.txt";
    {
        std::ofstream out(script);
        out << "1 load 10\n";
    }
    const std::string folder = m_Root + "/tumble";
    const std::string persistent = m_Root + "/tumble-persistent";
    const ChildProcessResult result = RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames", "40",
                  "-fixed-step", "0.0333", "-input-script", script.c_str(), "-png-dir", folder.c_str(), "-png-every",
                  "20", "-persistent-data-folder", persistent.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        false);
    ASSERT_EQ(result.status, 0) << result.output;
    constexpr int kStickClear = 51;
    for (const auto& [name, low, high] : {std::tuple{"frame-000020.png", 0.786, 0.825},
                                          std::tuple{"frame-000040.png", 0.236, 0.301}})
    {
        std::vector<uint8_t> bytes;
        ParticleFrame frame;
        ASSERT_TRUE(ReadParticleFrame(folder + "/" + name, bytes, frame)) << name;
        int left = frame.width, right = -1, top = frame.height, bottom = -1;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
            {
                const double wx = (x + 0.5 - frame.width / 2.0) / kParticlePixelsPerUnit;
                const double wy = (frame.height / 2.0 - y - 0.5) / kParticlePixelsPerUnit;
                if (std::abs(wx + 2.4) > 0.8 || std::abs(wy + 2.5) > 0.8 || frame.Bytes(x, y)[0] - kStickClear < 40)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        ASSERT_GT(right - left, 30) << name << ": the spark's width";
        const double ratio = double(bottom - top + 1) / double(right - left + 1);
        EXPECT_GE(ratio, low - 0.04) << name;
        EXPECT_LE(ratio, high + 0.04) << name;
    }
}

// The touch-steered segment's speed lines: SpeedLines streaks flowing down
// the screen at x = 2.8 from a point at y = 5.2, born at v0 = 1 unit a
// second and sped up along their flight by a force of F = 4 units a second
// squared in the system's own axes. A streak of age a has flown d = v0 a +
// F a^2 / 2 at v = v0 + F a, so at its head, d below the emitter, it flies
// at v = sqrt(v0^2 + 2 F d). Stretched along its velocity by 0.12 of it and
// shortened by the length scale of -1 its size of 0.08 (SpeedLines' speed
// 0.1 over the renderer's 2, which would add 0.16 instead), each white
// quad is 0.12 v - 0.08 long: 0.16 at d = 0.4, 0.53 at d = 3. Stepping at
// 0.0333 s puts v^2 off by at most F^2 x 0.0333 x 1.5 = 0.8 (0.01 in
// length), a pixel at each end adds 0.02. Unforced, every streak would be
// 0.04 long.
TEST_F(HeadlessPlayerTest, TheSpeedLinesLengthenAsTheirForceSpeedsThemUp)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "/streaks-persistent'").c_str()), 0);
    const std::string script = m_Root + "/streaks.txt";
    {
        std::ofstream out(script);
        out << "1 load 10\n";
    }
    const std::string folder = m_Root + "/streaks";
    const std::string persistent = m_Root + "/streaks-persistent";
    const ChildProcessResult result = RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames", "40",
                  "-fixed-step", "0.0333", "-input-script", script.c_str(), "-png-dir", folder.c_str(), "-png-every",
                  "40", "-persistent-data-folder", persistent.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        false);
    ASSERT_EQ(result.status, 0) << result.output;
    std::vector<uint8_t> bytes;
    ParticleFrame frame;
    ASSERT_TRUE(ReadParticleFrame(folder + "/frame-000040.png", bytes, frame));

    // The streaks' colour (0.6, 0.85, 1), drawn opaque: rows with a pixel of
    // it within 0.2 of x = 2.8; each run of such rows is a streak, its
    // lowest row its head.
    const auto isStreak = [](const uint8_t* p) {
        return std::abs(p[0] - 153) <= 12 && std::abs(p[1] - 217) <= 12 && p[2] >= 240;
    };
    std::vector<std::pair<int, int>> streaks; // first and last row
    for (int y = 0; y < frame.height; ++y)
    {
        bool lit = false;
        for (int x = 0; x < frame.width && !lit; ++x)
        {
            const double wx = (x + 0.5 - frame.width / 2.0) / kParticlePixelsPerUnit;
            lit = std::abs(wx - 2.8) <= 0.2 && isStreak(frame.Bytes(x, y));
        }
        if (!lit)
            continue;
        if (!streaks.empty() && streaks.back().second == y - 1)
            streaks.back().second = y;
        else
            streaks.emplace_back(y, y);
    }
    ASSERT_GE(streaks.size(), 4u) << "the streaks in flight";
    std::vector<double> lengths;
    for (const auto& [first, last] : streaks)
    {
        const double length = (last - first + 1) / kParticlePixelsPerUnit;
        const double head = (frame.height / 2.0 - last - 1) / kParticlePixelsPerUnit;
        const double d = 5.2 - head;
        const double v = std::sqrt(1.0 + 2.0 * 4.0 * d);
        EXPECT_NEAR(length, 0.12 * v - 0.08, 0.03) << "the streak whose head is " << d << " below the emitter";
        lengths.push_back(length);
    }
    // Down the screen, each streak is longer than the one before it; the
    // lowest, past 3 units down, is over three times the highest's length.
    for (size_t k = 1; k < lengths.size(); ++k)
        EXPECT_GT(lengths[k], lengths[k - 1]) << "streak " << k;
    EXPECT_GT(lengths.back(), 3.0 * lengths.front());
}

namespace
{
// The fireball's colour over its life t in 0..1 as its gradient gives it:
// white at 0, orange (1, 0.55, 0.1) at 19661 / 65535 of its life, red (0.8,
// 0.1, 0.05) at its end, each channel a straight line between two keys;
// alpha 1 until 0.6 of its life, then down to 0 at its end.
std::array<double, 4> FireballGradient(double t)
{
    constexpr double kOrangeTime = 19661.0 / 65535.0;
    constexpr double kWhite[3] = {1.0, 1.0, 1.0}, kOrange[3] = {1.0, 0.55, 0.1}, kRed[3] = {0.8, 0.1, 0.05};
    std::array<double, 4> c{};
    for (int k = 0; k < 3; ++k)
        c[k] = t < kOrangeTime ? kWhite[k] + (kOrange[k] - kWhite[k]) * t / kOrangeTime
                               : kOrange[k] + (kRed[k] - kOrange[k]) * (t - kOrangeTime) / (1.0 - kOrangeTime);
    c[3] = t < 0.6 ? 1.0 : 1.0 - (t - 0.6) / 0.4;
    return c;
}
} // namespace

// The level's fireball at (-2.2, 1.2), loaded straight into the level (build
// index 2) in frame 1: one still particle born with the explosion's sparks
// 1.5 s into the level, which runs out in frame 48, so in frame F the ball
// is between (F - 48) and (F - 47) steps of 0.0333 s old, 0.8 s its life.
// Drawn by its alpha over what lies under it on the sample's opaque pale
// disc (220, 230, 255), its pixels are the disc times its gradient at that
// age, the opaque ones whatever lies under them; once it fades, the clear
// colour shows through, the sparks having flown past (the slowest 2 x 0.5 -
// 0.2 - 0.25 = 0.55 from the centre). Read just above the centre, above the
// star-field panel the canvas draws under it: each frame's colour lies
// within the gradient's colours over the frame's step of age (three 8-bit
// steps for the byte gradient and blending), and while opaque the ball's
// top edge lies half its size above the centre, its size 0.4 + 0.6 t of its
// unit (a pixel and a texel either way).
TEST_F(HeadlessPlayerTest, TheFireballGrowsAndGoesFromWhiteThroughOrangeToTransparentRed)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "/fireball-persistent'").c_str()), 0);
    const std::string script = m_Root + "/fireball.txt";
    {
        std::ofstream out(script);
        out << "1 load 2\n";
    }
    const std::string folder = m_Root + "/fireball";
    const std::string persistent = m_Root + "/fireball-persistent";
    const ChildProcessResult result = RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames", "73",
                  "-fixed-step", "0.0333", "-input-script", script.c_str(), "-png-dir", folder.c_str(), "-png-every",
                  "1", "-persistent-data-folder", persistent.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        false);
    ASSERT_EQ(result.status, 0) << result.output;
    const auto frameName = [&](int f) {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%06d.png", f);
        return folder + name;
    };
    // The pixel column through the centre, the row 0.145 above it.
    constexpr int kColumn = 100, kRow = 433;
    constexpr double kDisc[3] = {220.0, 230.0, 255.0};
    constexpr double kStep = 0.0333, kLife = 0.8;
    std::vector<uint8_t> bytes;
    ParticleFrame after;
    ASSERT_TRUE(ReadParticleFrame(frameName(73), bytes, after));
    const uint8_t* under = after.Bytes(kColumn, kRow);
    ASSERT_EQ(std::vector<int>(under, under + 3), std::vector<int>(kParticleClear, kParticleClear + 3))
        << "the clear colour under the ball once it is gone";

    int opaqueFrames = 0, fadingFrames = 0;
    for (int f = 48; f <= 71; ++f)
    {
        SCOPED_TRACE(f);
        ParticleFrame frame;
        ASSERT_TRUE(ReadParticleFrame(frameName(f), bytes, frame));
        const uint8_t* p = frame.Bytes(kColumn, kRow);
        const double young = (f - 48) * kStep / kLife, old = (f - 47) * kStep / kLife;
        double lo[3] = {255.0, 255.0, 255.0}, hi[3] = {0.0, 0.0, 0.0};
        bool opaque = true;
        for (int k = 0; k <= 20; ++k)
        {
            const std::array<double, 4> c = FireballGradient(young + (old - young) * k / 20.0);
            opaque = opaque && c[3] == 1.0;
            for (int ch = 0; ch < 3; ++ch)
            {
                const double v = kDisc[ch] * c[ch] * c[3] + kParticleClear[ch] * (1.0 - c[3]);
                lo[ch] = std::min(lo[ch], v);
                hi[ch] = std::max(hi[ch], v);
            }
        }
        for (int ch = 0; ch < 3; ++ch)
        {
            EXPECT_GE(p[ch], lo[ch] - 3.0) << "channel " << ch;
            EXPECT_LE(p[ch], hi[ch] + 3.0) << "channel " << ch;
        }
        if (!opaque)
        {
            ++fadingFrames;
            continue;
        }
        ++opaqueFrames;
        int top = kRow;
        while (top > 0 && std::abs(frame.Bytes(kColumn, top - 1)[0] - p[0]) <= 2 &&
               std::abs(frame.Bytes(kColumn, top - 1)[1] - p[1]) <= 2 &&
               std::abs(frame.Bytes(kColumn, top - 1)[2] - p[2]) <= 2)
            --top;
        const double radius = (frame.height / 2.0 - top) / kParticlePixelsPerUnit - 1.2;
        EXPECT_GE(radius, 0.5 * (0.4 + 0.6 * young) - 0.015) << "the ball's radius";
        EXPECT_LE(radius, 0.5 * (0.4 + 0.6 * old) + 0.015) << "the ball's radius";
    }
    EXPECT_GE(opaqueFrames, 13);
    EXPECT_GE(fadingFrames, 8);
}

// The touch-steered segment's curling puff at (-2.4, 0.2): one still disc
// 0.5 across (opaque grey (0.7, 0.7, 0.75) on the sample's pale disc (220,
// 230, 255): (154, 161, 191)) under the explosion smoke's noise: strength
// 0.4 at frequency 1, damped, its values remapped through the default
// curve, which holds each axis of the noise within 2 x frequency, so each
// axis of its push within 2 x 0.4 = 0.8 units a second (1.14 across the
// screen) and its size factor 1 + 0.5 x 0.5 x push within 0.8 and 1.2: 40
// to 60 pixels across. Born in the segment's first frame, by frame F it
// has flown at most 1.14 x F x 0.0333 from its place; still and unswollen
// it would stay there 50 pixels across. The noise's curl, scrolling, turns
// its path: it sets off one way and comes back another.
TEST_F(HeadlessPlayerTest, TheSmokesNoiseCurlsAndSwellsAPuff)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "/puff-persistent'").c_str()), 0);
    const std::string script = m_Root + "/puff.txt";
    {
        std::ofstream out(script);
        out << "1 load 10\n";
    }
    const std::string folder = m_Root + "/puff";
    const std::string persistent = m_Root + "/puff-persistent";
    const ChildProcessResult result = RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames", "90",
                  "-fixed-step", "0.0333", "-input-script", script.c_str(), "-png-dir", folder.c_str(), "-png-every",
                  "15", "-persistent-data-folder", persistent.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        false);
    ASSERT_EQ(result.status, 0) << result.output;
    struct Place
    {
        double x, y;
        int width;
    };
    std::vector<Place> places;
    for (int f = 15; f <= 90; f += 15)
    {
        SCOPED_TRACE(f);
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%06d.png", f);
        std::vector<uint8_t> bytes;
        ParticleFrame frame;
        ASSERT_TRUE(ReadParticleFrame(folder + name, bytes, frame));
        double sumX = 0.0, sumY = 0.0;
        int count = 0, left = frame.width, right = -1;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width / 2; ++x)
            {
                const uint8_t* p = frame.Bytes(x, y);
                if (std::abs(p[0] - 154) > 4 || std::abs(p[1] - 161) > 4 || std::abs(p[2] - 191) > 4)
                    continue;
                sumX += (x + 0.5 - frame.width / 2.0) / kParticlePixelsPerUnit;
                sumY += (frame.height / 2.0 - y - 0.5) / kParticlePixelsPerUnit;
                ++count;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        ASSERT_GT(count, 1000) << "the puff";
        const Place place{sumX / count, sumY / count, right - left + 1};
        EXPECT_LE(std::hypot(place.x + 2.4, place.y - 0.2), 1.14 * f * 0.0333 + 0.01) << "the puff's reach";
        EXPECT_GE(place.width, 40 - 1) << "the puff's size";
        EXPECT_LE(place.width, 60 + 1) << "the puff's size";
        places.push_back(place);
    }
    // Moved and swollen by the noise alone.
    double farthest = 0.0;
    int narrowest = 1000, widest = 0;
    for (const Place& place : places)
    {
        farthest = std::max(farthest, std::hypot(place.x + 2.4, place.y - 0.2));
        narrowest = std::min(narrowest, place.width);
        widest = std::max(widest, place.width);
    }
    EXPECT_GT(farthest, 0.2) << "the puff drifts";
    EXPECT_GE(widest - narrowest, 4) << "the puff swells and shrinks";
    // Its heading over the first quarter of a second and over the last turns
    // by more than a right angle (a steady push would keep it).
    const double first[2] = {places[1].x - places[0].x, places[1].y - places[0].y};
    const double last[2] = {places.back().x - places[places.size() - 2].x,
                            places.back().y - places[places.size() - 2].y};
    EXPECT_LT(first[0] * last[0] + first[1] * last[1], 0.0) << "the puff's path curls";
}

// The touch-steered segment's speeding spark: from rest at (-3, -3.5) a
// force of 8 units a second squared along x speeds it up, so after a
// seconds it flies at 8a, which the death sparks' colour and size by speed
// read over 0 to 8 units a second as t = a. Born in the segment's first
// frames, in frame F it has been sped up for F - 3 to F - 1 steps of
// 0.0333 s. Its colour by speed: red (1, 0.15, 0.05) at rest, orange (1,
// 0.55, 0.15) at 19661 / 65535 of the range, white at its end; its size by
// speed 0.3 + 0.7 t of its 0.4. Drawn opaque on the sample's pale disc
// (220, 230, 255) over the segment's grey, its centre pixel is the disc
// times its colour (three 8-bit steps for the byte gradient), its width its
// size (a pixel and a half either way).
TEST_F(HeadlessPlayerTest, TheDeathSparksColourAndSizeFollowTheirSpeed)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "/speeding-persistent'").c_str()), 0);
    const std::string script = m_Root + "/speeding.txt";
    {
        std::ofstream out(script);
        out << "1 load 10\n";
    }
    const std::string folder = m_Root + "/speeding";
    const std::string persistent = m_Root + "/speeding-persistent";
    const ChildProcessResult result = RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames", "30",
                  "-fixed-step", "0.0333", "-input-script", script.c_str(), "-png-dir", folder.c_str(), "-png-every",
                  "10", "-persistent-data-folder", persistent.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        false);
    ASSERT_EQ(result.status, 0) << result.output;
    const auto colourBySpeed = [](double t) {
        constexpr double kOrangeTime = 19661.0 / 65535.0;
        constexpr double kRed[3] = {1.0, 0.15, 0.05}, kOrange[3] = {1.0, 0.55, 0.15}, kWhite[3] = {1.0, 1.0, 1.0};
        std::array<double, 3> c{};
        for (int k = 0; k < 3; ++k)
            c[k] = t < kOrangeTime ? kRed[k] + (kOrange[k] - kRed[k]) * t / kOrangeTime
                                   : kOrange[k] + (kWhite[k] - kOrange[k]) * (t - kOrangeTime) / (1.0 - kOrangeTime);
        return c;
    };
    constexpr double kDisc[3] = {220.0, 230.0, 255.0};
    double lastGreen = 0.0;
    for (int f = 10; f <= 30; f += 10)
    {
        SCOPED_TRACE(f);
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%06d.png", f);
        std::vector<uint8_t> bytes;
        ParticleFrame frame;
        ASSERT_TRUE(ReadParticleFrame(folder + name, bytes, frame));
        // The spark's pixels: anything off the grey in the band of its line.
        int left = frame.width, right = -1, top = frame.height, bottom = -1;
        for (int y = 0; y < frame.height; ++y)
        {
            const double wy = (frame.height / 2.0 - y - 0.5) / kParticlePixelsPerUnit;
            if (std::abs(wy + 3.5) > 0.22)
                continue;
            for (int x = 0; x < frame.width; ++x)
            {
                const uint8_t* p = frame.Bytes(x, y);
                if (std::abs(p[0] - 51) <= 10 && std::abs(p[1] - 51) <= 10 && std::abs(p[2] - 51) <= 10)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        ASSERT_GE(right, left) << "the spark";
        const double young = (f - 3) * 0.0333, old = (f - 1) * 0.0333;
        const int width = right - left + 1;
        EXPECT_GE(width, 100.0 * 0.4 * (0.3 + 0.7 * young) - 1.5) << "its size by speed";
        EXPECT_LE(width, 100.0 * 0.4 * (0.3 + 0.7 * old) + 1.5) << "its size by speed";
        const uint8_t* p = frame.Bytes((left + right) / 2, (top + bottom) / 2);
        const std::array<double, 3> slow = colourBySpeed(young), fast = colourBySpeed(old);
        for (int ch = 0; ch < 3; ++ch)
        {
            EXPECT_GE(p[ch], kDisc[ch] * slow[ch] - 3.0) << "channel " << ch;
            EXPECT_LE(p[ch], kDisc[ch] * fast[ch] + 3.0) << "channel " << ch;
        }
        EXPECT_GT(p[1], lastGreen) << "whiter as it speeds up";
        lastGreen = p[1];
    }
}

namespace
{
// The mean world x of the pixels within the rectangle that are the stick
// segment's clear colour (0.2, 0.2, 0.2) plus a glow of red 1, green 0.3 and
// blue 0.9, and how many there are.
int RoseSparkPixels(const ParticleFrame& frame, double x0, double y0, double x1, double y1, double& meanX,
                    double& meanY)
{
    int count = 0;
    double sumX = 0.0, sumY = 0.0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const double wx = (x + 0.5 - frame.width / 2.0) / kParticlePixelsPerUnit;
            const double wy = (frame.height / 2.0 - y - 0.5) / kParticlePixelsPerUnit;
            if (wx < x0 || wx > x1 || wy < y0 || wy > y1)
                continue;
            const uint8_t* p = frame.Bytes(x, y);
            const double red = p[0] - 51.0;
            if (red < 40.0 || p[0] == 255)
                continue;
            if (std::abs((p[1] - 51.0) / red - 0.3) > 0.1 || std::abs((p[2] - 51.0) / red - 0.9) > 0.1)
                continue;
            ++count;
            sumX += wx;
            sumY += wy;
        }
    meanX = count > 0 ? sumX / count : 0.0;
    meanY = count > 0 ? sumY / count : 0.0;
    return count;
}
} // namespace

// The touch-steered segment's rebounding spark: born at (1, -2) flying right
// at 3 units a second, 0.4 across (a radius of 0.2), against a box whose left
// face stands at x = 2.9. It touches the face once its centre reaches 2.7,
// 1.7 / 3 = 0.567 s after its birth, and comes back at 0.6 of its speed, 1.8
// units a second: x = 2.7 - 1.8 (a - 0.567) at age a. Born in the segment's
// second or third frame, in frames 20, 30 and 40 it is 17 to 18, 27 to 28 and
// 37 to 38 frames old: at 2.66 to 2.62, 2.06 to 2.02 and 1.46 to 1.42, and
// between frames 30 and 40 it has moved 1.8 x 0.333 = 0.6 to the left.
// Passing through, it would stand at 4.6 or more, off the screen, in frame
// 40. A fifth of its 3 s life lost at the contact leaves it alive. Its
// listener logs the one contact's pair of collision messages once.
TEST_F(HeadlessPlayerTest, TheDeathSparkReboundsOffARockInTheTwoDimensionalWorld)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "/rebound-persistent'").c_str()), 0);
    const std::string script = m_Root + "/rebound.txt";
    {
        std::ofstream out(script);
        out << "1 load 10\n";
    }
    const std::string folder = m_Root + "/rebound";
    const std::string persistent = m_Root + "/rebound-persistent";
    const ChildProcessResult result = RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames", "40",
                  "-fixed-step", "0.0333", "-input-script", script.c_str(), "-png-dir", folder.c_str(), "-png-every",
                  "10", "-persistent-data-folder", persistent.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        false);
    ASSERT_EQ(result.status, 0) << result.output;

    struct Expected
    {
        int frame;
        double minX, maxX;
    };
    const Expected table[] = {{20, 2.62, 2.66}, {30, 2.02, 2.06}, {40, 1.42, 1.46}};
    double x[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%06d.png", table[i].frame);
        std::vector<uint8_t> bytes;
        ParticleFrame frame;
        ASSERT_TRUE(ReadParticleFrame(folder + name, bytes, frame)) << name;
        double y = 0.0;
        // The whole spark, 40 pixels across, in its row.
        EXPECT_GT(RoseSparkPixels(frame, -5.0, -2.6, 5.0, -1.4, x[i], y), 300) << name;
        EXPECT_NEAR(y, -2.0, 0.02) << name;
        // Half a pixel either way for the 8-bit edge of the glow.
        EXPECT_GE(x[i], table[i].minX - 0.02) << name;
        EXPECT_LE(x[i], table[i].maxX + 0.02) << name;
    }
    EXPECT_NEAR(x[1] - x[2], 0.6, 0.02) << "the reflected speed, 0.6 of 3 units a second";

    // One contact: one pair of collision messages, logged by the system's
    // listener once.
    const std::string line = "Particles: Rebounding Spark hit Rebound Rock";
    size_t lines = 0;
    for (size_t at = result.output.find(line); at != std::string::npos; at = result.output.find(line, at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << result.output;
}

namespace
{
// The touch-steered segment played for 40 frames without a touch, the
// pilot still at the origin, its frames every 10 written; false when the
// player fails.
bool PlayStillStickSegment(const std::string& root, const std::string& name, std::string& output)
{
    if (system(("mkdir -p '" + root + "/" + name + "-persistent'").c_str()) != 0)
        return false;
    const std::string script = root + "/" + name + ".txt";
    {
        std::ofstream out(script);
        out << "1 load 10\n";
    }
    const std::string folder = root + "/" + name;
    const std::string persistent = root + "/" + name + "-persistent";
    const ChildProcessResult result = RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames", "40",
                  "-fixed-step", "0.0333", "-input-script", script.c_str(), "-png-dir", folder.c_str(), "-png-every",
                  "10", "-persistent-data-folder", persistent.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        false);
    output = result.output;
    return result.status == 0;
}

size_t CountStickLogLines(const std::string& output, const std::string& line)
{
    size_t lines = 0;
    for (size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1))
        ++lines;
    return lines;
}

// Whether the pixel is the segment's clear colour (0.2, 0.2, 0.2) plus a
// glow whose channels stand in the ratios of (r, g, b) to its largest one
// (given as 1): enough of that channel added (30 of 255) and none
// saturated.
bool IsGlowPixelOfColour(const uint8_t* p, double r, double g, double b)
{
    const double added[3] = {p[0] - 51.0, p[1] - 51.0, p[2] - 51.0};
    const double want[3] = {r, g, b};
    const int lead = r == 1.0 ? 0 : (g == 1.0 ? 1 : 2);
    if (added[lead] < 30.0 || p[0] == 255 || p[1] == 255 || p[2] == 255)
        return false;
    for (int c = 0; c < 3; ++c)
        if (std::abs(added[c] / added[lead] - want[c]) > 0.1 + 3.0 / added[lead])
            return false;
    return true;
}

struct GlowBlob
{
    int pixels = 0;
    double x = 0.0, y = 0.0; // world centre
};

// The 8-connected blobs of the pixels the predicate takes within the world
// rectangle.
template <typename Wanted>
std::vector<GlowBlob> PixelBlobs(const ParticleFrame& frame, double x0, double y0, double x1, double y1,
                                 const Wanted& takes)
{
    std::vector<int> label(size_t(frame.width) * frame.height, -1);
    const auto worldX = [&](int x) { return (x + 0.5 - frame.width / 2.0) / kParticlePixelsPerUnit; };
    const auto worldY = [&](int y) { return (frame.height / 2.0 - y - 0.5) / kParticlePixelsPerUnit; };
    const auto wanted = [&](int x, int y) {
        const double wx = worldX(x), wy = worldY(y);
        return wx >= x0 && wx <= x1 && wy >= y0 && wy <= y1 && takes(frame.Bytes(x, y));
    };
    std::vector<GlowBlob> blobs;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            if (label[size_t(y) * frame.width + x] >= 0 || !wanted(x, y))
                continue;
            GlowBlob blob;
            const int id = int(blobs.size());
            label[size_t(y) * frame.width + x] = id;
            stack.assign(1, {x, y});
            while (!stack.empty())
            {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++blob.pixels;
                blob.x += worldX(px);
                blob.y += worldY(py);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int nx = px + dx, ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= frame.width || ny >= frame.height ||
                            label[size_t(ny) * frame.width + nx] >= 0 || !wanted(nx, ny))
                            continue;
                        label[size_t(ny) * frame.width + nx] = id;
                        stack.push_back({nx, ny});
                    }
            }
            blob.x /= blob.pixels;
            blob.y /= blob.pixels;
            blobs.push_back(blob);
        }
    return blobs;
}

// The 8-connected blobs of the colour's glow pixels within the world
// rectangle.
std::vector<GlowBlob> GlowBlobs(const ParticleFrame& frame, double x0, double y0, double x1, double y1, double r,
                                double g, double b)
{
    return PixelBlobs(frame, x0, y0, x1, y1, [&](const uint8_t* p) { return IsGlowPixelOfColour(p, r, g, b); });
}
} // namespace

// The segment's shot impact: a cyan (0.3, 0.9, 1) spark 0.3 across flies
// right at 3 units a second from (1.3, 0.9) into a box whose left face
// stands at x = 2.1; without a bounce and losing all its life at the
// contact it dies with its centre at 2.1 - 0.15 = 1.95, 0.65 / 3 = 0.217 s
// after its birth, and its death sub-emitter bursts six embers in its
// colour, evenly round a circle in the screen's plane, at 1.5 units a
// second. Born in the segment's second or third frame, in frame 20 (the
// engine's frame 20: the start's first frame is not presented) the spark
// would be 0.6 to 0.63 s old: the embers, born at its death or one step
// later, are 0.35 to 0.41 s old, 0.53 to 0.62 from the impact, 60 degrees
// apart. Without the inherited colour they would be white; had the
// spark lived on, it would stand (bounced to rest) at the impact point.
TEST_F(HeadlessPlayerTest, TheImpactSparkDiesIntoSixEmbersOfItsColour)
{
    std::string output;
    ASSERT_TRUE(PlayStillStickSegment(m_Root, "impact", output)) << output;
    std::vector<uint8_t> bytes;
    ParticleFrame frame;
    ASSERT_TRUE(ReadParticleFrame(m_Root + "/impact/frame-000020.png", bytes, frame));

    constexpr double kImpactX = 1.95, kImpactY = 0.9;
    const std::vector<GlowBlob> embers = GlowBlobs(frame, 1.0, -0.1, 2.9, 1.9, 0.3, 0.9, 1.0);
    ASSERT_EQ(embers.size(), 6u);
    double meanX = 0.0, meanY = 0.0;
    std::vector<double> angles;
    for (const GlowBlob& ember : embers)
    {
        meanX += ember.x / 6.0;
        meanY += ember.y / 6.0;
        const double distance = std::hypot(ember.x - kImpactX, ember.y - kImpactY);
        EXPECT_GE(distance, 0.53 - 0.05) << ember.x << ", " << ember.y;
        EXPECT_LE(distance, 0.62 + 0.05) << ember.x << ", " << ember.y;
        angles.push_back(std::atan2(ember.y - kImpactY, ember.x - kImpactX) * 180.0 / 3.14159265358979323846);
    }
    EXPECT_NEAR(meanX, kImpactX, 0.03);
    EXPECT_NEAR(meanY, kImpactY, 0.03);
    std::sort(angles.begin(), angles.end());
    for (size_t i = 1; i < angles.size(); ++i)
        EXPECT_NEAR(angles[i] - angles[i - 1], 60.0, 6.0) << "embers " << i - 1 << " and " << i;
    // The spark itself is gone.
    EXPECT_TRUE(GlowBlobs(frame, kImpactX - 0.2, kImpactY - 0.2, kImpactX + 0.2, kImpactY + 0.2, 0.3, 0.9, 1.0).empty());
    EXPECT_EQ(CountStickLogLines(output, "Particles: Impact Spark hit Impact Rock"), 1u) << output;
}

// The pilot's guard, a trigger circle of radius 0.9 round the origin, and
// green (0.3, 1, 0.4) sparks 0.25 across flying left along y = -0.5 from x
// = 2.2 at 2 units a second, six a second from the segment's start: a
// spark enters the guard once its centre is within 0.9 + 0.125 of the
// origin, at x = sqrt(1.025^2 - 0.5^2) = 0.895, and is killed there (drawn
// once more, at most a step of 0.067 on): none of its pixels lie left of
// 0.895 - 0.067 - 0.125 = 0.70. Unkilled, the first would be at 2.2 - 2 x
// 1.27 = -0.34 by frame 40. The system's listener logs the trigger
// messages once a second.
TEST_F(HeadlessPlayerTest, ThePilotsGuardKillsTheSparksThatEnterIt)
{
    std::string output;
    ASSERT_TRUE(PlayStillStickSegment(m_Root, "guard", output)) << output;
    std::vector<uint8_t> bytes;
    ParticleFrame frame;
    ASSERT_TRUE(ReadParticleFrame(m_Root + "/guard/frame-000040.png", bytes, frame));
    int flying = 0;
    for (const GlowBlob& spark : GlowBlobs(frame, 0.9, -0.8, 2.4, -0.2, 0.3, 1.0, 0.4))
        flying += spark.pixels;
    EXPECT_GT(flying, 100) << "sparks on their way in";
    EXPECT_TRUE(GlowBlobs(frame, -3.2, -0.8, 0.68, -0.2, 0.3, 1.0, 0.4).empty()) << "a spark past the guard's rim";
    const size_t messages = CountStickLogLines(output, "Particles: trigger on Guard Sparks");
    EXPECT_GE(messages, 1u) << output;
    EXPECT_LE(messages, 2u) << output;
}

// The pilot flame's smoke, its birth sub-emitter with a start delay of 0.45
// s: a flame spark lies 3a under its emitter (at y = -1) at age a and lives
// 0.5 s, so puffs are born only at 1.35 to 1.5 under it; 0.3 across, they
// drift on down at a unit a second for 0.7 s: their pixels lie 1.2 to 2.35
// under the emitter. Alpha-blended grey (0.65, 0.65, 0.7) over the clear
// grey, their pixels have equal red and green and a little more blue.
TEST_F(HeadlessPlayerTest, ThePilotFlameSmokesFromItsTailOnly)
{
    std::string output;
    ASSERT_TRUE(PlayStillStickSegment(m_Root, "smoke", output)) << output;
    std::vector<uint8_t> bytes;
    ParticleFrame frame;
    ASSERT_TRUE(ReadParticleFrame(m_Root + "/smoke/frame-000040.png", bytes, frame));
    const auto smokePixels = [&](double fromDepth, double toDepth) {
        int count = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
            {
                const double wx = (x + 0.5 - frame.width / 2.0) / kParticlePixelsPerUnit;
                const double depth = -1.0 - (frame.height / 2.0 - y - 0.5) / kParticlePixelsPerUnit;
                if (std::abs(wx) > 0.4 || depth < fromDepth || depth > toDepth)
                    continue;
                const uint8_t* p = frame.Bytes(x, y);
                if (p[0] >= 51 + 6 && std::abs(p[0] - p[1]) <= 2 && p[2] >= p[0] && p[2] - p[0] <= (p[0] - 51) / 4 + 3)
                    ++count;
            }
        return count;
    };
    EXPECT_GT(smokePixels(1.6, 2.3), 200) << "puffs drifting on under the flame";
    EXPECT_EQ(smokePixels(0.7, 1.15), 0) << "puffs from the flame's young sparks";
    EXPECT_EQ(smokePixels(2.45, 3.0), 0) << "puffs past their life";
}

// The explosion's fireball over its 4 x 4 sheet (Tools/make_sample_images.py
// draws frame k, t = k / 15, as a flat disc of white turned orange (255, 140,
// 20) by t = 0.5, its alpha 255 (1 - 0.8t)): two still white balls at (-2.5,
// 4.2), born 0.7 s apart and each living 2.8 s, show frame floor(16 x 0.9999
// x age / 2.8). Born in the segment's second or third frame, the first is
// 0.23 to 0.27 s old in frame 10 (sheet frame 1), 0.57 to 0.6 in frame 20
// (3), 0.9 to 0.93 in frame 30 (5) and 1.24 to 1.27 in frame 40 (7); the
// second, 0.7 s younger, shows frame 1 in frame 30 and 3 in frame 40, drawn
// over the first (youngest in front). The centre pixel is each ball's frame
// colour blended by its alpha over what lies under it, the clear grey (51)
// first.
TEST_F(HeadlessPlayerTest, TheSheetFireballStepsThroughItsFramesYoungestInFront)
{
    std::string output;
    ASSERT_TRUE(PlayStillStickSegment(m_Root, "sheet", output)) << output;
    // Frames 1, 3, 5 and 7 of the sheet, worked out from the formula.
    struct SheetFrame
    {
        double r, g, b, a;
    };
    const SheetFrame kFrame1{255, 240, 224, 241}, kFrame3{255, 209, 161, 214}, kFrame5{255, 178, 98, 187},
        kFrame7{255, 148, 36, 160};
    const auto over = [](std::array<double, 3> under, const SheetFrame& f) {
        const double a = f.a / 255.0;
        return std::array<double, 3>{f.r * a + under[0] * (1 - a), f.g * a + under[1] * (1 - a),
                                     f.b * a + under[2] * (1 - a)};
    };
    const std::array<double, 3> grey{51, 51, 51};
    const std::tuple<int, std::array<double, 3>> cases[] = {
        {10, over(grey, kFrame1)},
        {20, over(grey, kFrame3)},
        {30, over(over(grey, kFrame5), kFrame1)},
        {40, over(over(grey, kFrame7), kFrame3)},
    };
    for (const auto& [f, want] : cases)
    {
        SCOPED_TRACE(f);
        char name[48];
        std::snprintf(name, sizeof(name), "/sheet/frame-%06d.png", f);
        std::vector<uint8_t> bytes;
        ParticleFrame frame;
        ASSERT_TRUE(ReadParticleFrame(m_Root + name, bytes, frame));
        // The pixel at (-2.495, 4.195).
        const uint8_t* p = frame.Bytes(70, 148);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p[c], want[c], 2.0) << "channel " << c;
    }
}

// The explosion's debris: six chips thrown from (-1.9, -0.8) evenly round a
// circle in the screen's plane at 0.5 units a second (from 0.02 out), 1.24
// to 1.27 s old in frame 40, so their centres lie 0.64 to 0.655 from the
// emitter, 60 degrees apart. Brown (0.75, 0.6, 0.45) times each mesh's
// vertex colours, whose red lies between 0.4 and 0.6 in both meshes (the
// asteroid's come from its compressed form): every chip's red is 191 x
// that, 76 to 115, where an untinted chip would show 191. At 0.2 of their
// size the asteroid's chips cover about 600 pixels whichever way they
// tumble, the chunk's about 190; a system drawing one mesh shows one size.
// The log gives the mesh batches at the first draw.
TEST_F(HeadlessPlayerTest, TheExplosionDebrisFliesOutAsTwoMeshes)
{
    std::string output;
    ASSERT_TRUE(PlayStillStickSegment(m_Root, "debris", output)) << output;
    std::vector<uint8_t> bytes;
    ParticleFrame frame;
    ASSERT_TRUE(ReadParticleFrame(m_Root + "/debris/frame-000040.png", bytes, frame));
    constexpr double kX = -1.9, kY = -0.8;
    const std::vector<GlowBlob> chips = PixelBlobs(frame, kX - 1.0, kY - 1.0, kX + 1.0, kY + 1.0, [](const uint8_t* p) {
        return p[0] > p[1] && p[1] > p[2] && p[0] - p[2] >= 20 && p[0] < 255;
    });
    ASSERT_EQ(chips.size(), 6u);
    std::vector<double> angles;
    int large = 0, small = 0;
    for (const GlowBlob& chip : chips)
    {
        EXPECT_NEAR(std::hypot(chip.x - kX, chip.y - kY), 0.6475, 0.06);
        angles.push_back(std::atan2(chip.y - kY, chip.x - kX) * 180.0 / 3.14159265358979);
        const int px = int(std::lround((chip.x * kParticlePixelsPerUnit) + frame.width / 2.0 - 0.5));
        const int py = int(std::lround(frame.height / 2.0 - chip.y * kParticlePixelsPerUnit - 0.5));
        const int red = frame.Bytes(px, py)[0];
        EXPECT_GE(red, 76 - 3) << "chip of " << chip.pixels << " pixels";
        EXPECT_LE(red, 115 + 3) << "chip of " << chip.pixels << " pixels";
        large += chip.pixels >= 400 ? 1 : 0;
        small += chip.pixels < 300 ? 1 : 0;
    }
    std::sort(angles.begin(), angles.end());
    for (size_t i = 1; i < angles.size(); ++i)
        EXPECT_NEAR(angles[i] - angles[i - 1], 60.0, 8.0) << i;
    EXPECT_GE(large, 1);
    EXPECT_GE(small, 1);
    EXPECT_EQ(large + small, 6);
    EXPECT_EQ(CountStickLogLines(output, "Particles: Explosion Debris draws 1 mesh batches"), 1u) << output;
}

// The trailing spark, the rebounding one's twin on y = -4.3: the spark (1,
// 0.3, 0.9), 0.4 across, meets its rock's face at x = 2.7 0.567 s after its
// birth and comes back at 1.8 units a second, so in frame 40 (1.24 to 1.27
// s old) it stands at x = 1.43 to 1.49. Its trail keeps 0.6 s of its path: it reaches 1.08
// behind it, all of it on the way back, and a point t seconds old is drawn
// with (1 - t / 0.6) of the spark's colour (the glow adds it over a flat
// white) and as wide as that fraction of the spark's size. At x = 2.0 that
// fraction is 0.47 to 0.53: the added red 120 to 137 with the spark's
// green and blue in proportion, the trail 19 to 22 pixels tall; at x = 2.3,
// 0.19 to 0.26: 7 to 11 pixels; past 2.6 nothing is left.
TEST_F(HeadlessPlayerTest, TheTrailingSparkLeavesANarrowingFadingTrail)
{
    std::string output;
    ASSERT_TRUE(PlayStillStickSegment(m_Root, "trail", output)) << output;
    std::vector<uint8_t> bytes;
    ParticleFrame frame;
    ASSERT_TRUE(ReadParticleFrame(m_Root + "/trail/frame-000040.png", bytes, frame));
    const auto column = [&](double wx) { return int(std::lround(frame.width / 2.0 + wx * kParticlePixelsPerUnit - 0.5)); };
    const int row = int(std::lround(frame.height / 2.0 + 4.3 * kParticlePixelsPerUnit - 0.5));
    const auto litHeight = [&](int x) {
        int lit = 0;
        for (int y = row - 40; y <= row + 40; ++y)
            lit += frame.Bytes(x, y)[0] > 51 ? 1 : 0;
        return lit;
    };
    const uint8_t* mid = frame.Bytes(column(2.0), row);
    const double red = mid[0] - 51.0;
    EXPECT_GE(red, 120.0 - 4.0);
    EXPECT_LE(red, 137.0 + 4.0);
    EXPECT_NEAR((mid[1] - 51.0) / red, 0.3, 0.05);
    EXPECT_NEAR((mid[2] - 51.0) / red, 0.9, 0.05);
    const int tall = litHeight(column(2.0));
    EXPECT_GE(tall, 19);
    EXPECT_LE(tall, 22);
    const int thin = litHeight(column(2.3));
    EXPECT_GE(thin, 7);
    EXPECT_LE(thin, 11);
    for (double wx = 2.62; wx <= 3.1; wx += 0.01)
        EXPECT_EQ(frame.Bytes(column(wx), row)[0], 51) << "trail left at x = " << wx;
}

// The legacy motes round (-2.3, -4.3): born inside an ellipse 0.6 by 0.4,
// drifting at most 0.05 units a second (0.15 in 3 s), 0.07 at most in half
// size: every mote pixel lies within 0.62 of the centre's row. White over
// the clear grey, they stay grey, each pixel 51 + 204 x the mote's alpha x
// the sheet's, which is at most 233 of 255 (the spark's middle texels). The
// animator fades them from alpha 0 at birth through 90 and 120 and back: a
// mote at most 0.3 s old (frame 10) of a 2 to 3 s life stands at t = 4
// energy / start energy >= 3.4, between the first two keys with a weight
// of at least 0.4 x 255 towards 90, so its alpha is at most 90 - 90 x 102
// / 256 = 54: no pixel above 51 + 204 x 54 / 255 x 233 / 255 = 90.5. By
// frame 40 older motes shine brighter, never above alpha 120: 138.7. The
// default keys (up to 255) would reach 200.
TEST_F(HeadlessPlayerTest, TheLegacyMotesFadeInWithinTheirEllipse)
{
    std::string output;
    ASSERT_TRUE(PlayStillStickSegment(m_Root, "motes", output)) << output;
    struct Lit
    {
        int pixels = 0, brightest = 0, coloured = 0, outside = 0;
    };
    const auto look = [&](int f, Lit& lit) {
        char name[48];
        std::snprintf(name, sizeof(name), "/motes/frame-%06d.png", f);
        std::vector<uint8_t> bytes;
        ParticleFrame frame;
        if (!ReadParticleFrame(m_Root + name, bytes, frame))
            return false;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
            {
                const double wx = (x + 0.5 - frame.width / 2.0) / kParticlePixelsPerUnit;
                const double wy = (frame.height / 2.0 - y - 0.5) / kParticlePixelsPerUnit;
                if (wx < -3.2 || wx > -1.6 || wy < -5.3 || wy > -3.75)
                    continue;
                const uint8_t* p = frame.Bytes(x, y);
                if (p[0] == 51 && p[1] == 51 && p[2] == 51)
                    continue;
                ++lit.pixels;
                lit.brightest = std::max(lit.brightest, int(p[0]));
                lit.coloured += (std::abs(p[0] - p[1]) > 1 || std::abs(p[0] - p[2]) > 1) ? 1 : 0;
                lit.outside += std::abs(wy + 4.3) > 0.62 ? 1 : 0;
            }
        return true;
    };
    Lit young, later;
    ASSERT_TRUE(look(10, young));
    ASSERT_TRUE(look(40, later));
    EXPECT_GT(young.pixels, 20);
    EXPECT_LE(young.brightest, 90 + 2) << "motes fading in";
    EXPECT_GT(later.pixels, 300);
    EXPECT_GT(later.brightest, 90 + 2) << "motes faded in";
    EXPECT_LE(later.brightest, 138 + 2);
    EXPECT_EQ(young.coloured + later.coloured, 0);
    EXPECT_EQ(young.outside + later.outside, 0);
}

// The pickup's sparkle: five still lavender (0.6, 0.6, 1) sparkles within
// 0.15 of (2.2, 4.8) that SparklePull draws toward the pilot at the origin
// at 0.5 units a second, 0.5 x 0.0333 a frame: between frames 10 and 30 the
// glow's centre moves 20 x 0.01665 = 0.333 along (-2.2, -4.8) / 5.28 (the
// sparkles' directions differ by under 2 degrees). Without the pull they
// stay where they were born.
TEST_F(HeadlessPlayerTest, ThePickupSparkleIsPulledTowardThePilot)
{
    std::string output;
    ASSERT_TRUE(PlayStillStickSegment(m_Root, "sparkle", output)) << output;
    double centre[2][2] = {};
    const int frames[2] = {10, 30};
    for (int k = 0; k < 2; ++k)
    {
        char name[48];
        std::snprintf(name, sizeof(name), "/sparkle/frame-%06d.png", frames[k]);
        std::vector<uint8_t> bytes;
        ParticleFrame frame;
        ASSERT_TRUE(ReadParticleFrame(m_Root + name, bytes, frame)) << name;
        int pixels = 0;
        for (const GlowBlob& blob : GlowBlobs(frame, 1.3, 3.0, 2.7, 5.3, 0.6, 0.6, 1.0))
        {
            centre[k][0] += blob.x * blob.pixels;
            centre[k][1] += blob.y * blob.pixels;
            pixels += blob.pixels;
        }
        ASSERT_GT(pixels, 200) << name;
        centre[k][0] /= pixels;
        centre[k][1] /= pixels;
    }
    const double length = std::hypot(2.2, 4.8);
    EXPECT_NEAR(centre[1][0] - centre[0][0], -0.333 * 2.2 / length, 0.02);
    EXPECT_NEAR(centre[1][1] - centre[0][1], -0.333 * 4.8 / length, 0.02);
}

// The showcase's legacy motes round its planet at (1.3, -2.9), radius 0.7,
// under the showcase's camera (orthographic, half height 4: 142 pixels a
// unit) over its clear colour (0.02, 0.1, 0.08): (5, 26, 20). The emitter
// fills a circle of radius 1.1 from 0.7 of it out (0.77), each mote 0.08 to
// 0.14 across drifting at most 0.05 units a second: over a 3 s life every
// mote pixel lies within 1.1 + 0.15 + 0.07 = 1.32 of the centre, none out
// to 1.5 (past that stand the showcase's sprites). White drawn by its alpha, a mote pixel is the clear colour moved by one
// fraction a of the way to white on all three channels; a is the mote's
// alpha times the texel's, which is at most 233 of 255. The animator's keys
// (alpha 0 at birth, 90, 120, 90, 0) hold a mote at most 0.33 s old (frame
// 10) of a 2 to 3 s life below 54 (the Stick segment's motes work it out),
// so a <= 54 / 255 x 233 / 255 = 0.193; by frame 60 older motes reach
// higher, never past 120: 0.43. The default keys would reach 0.91.
TEST_F(HeadlessPlayerTest, TheShowcasesLegacyMotesDriftRoundItsPlanet)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "/planet-persistent'").c_str()), 0);
    const std::string script = m_Root + "/planet.txt";
    {
        std::ofstream out(script);
        out << "1 load 8\n";
    }
    const std::string folder = m_Root + "/planet";
    const std::string persistent = m_Root + "/planet-persistent";
    const ChildProcessResult result = RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames", "60",
                  "-fixed-step", "0.0333", "-input-script", script.c_str(), "-png-dir", folder.c_str(), "-png-every",
                  "10", "-persistent-data-folder", persistent.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        false);
    ASSERT_EQ(result.status, 0) << result.output;
    constexpr double kPixelsPerUnit = 1136.0 / 8.0, kX = 1.3, kY = -2.9;
    constexpr double kClear[3] = {5.0, 26.0, 20.0};
    struct Motes
    {
        int pixels = 0, outside = 0;
        double brightest = 0.0;
    };
    const auto look = [&](int f, Motes& motes) {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%06d.png", f);
        std::vector<uint8_t> bytes;
        ParticleFrame frame;
        if (!ReadParticleFrame(folder + name, bytes, frame))
            return false;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
            {
                const double wx = (x + 0.5 - frame.width / 2.0) / kPixelsPerUnit;
                const double wy = (frame.height / 2.0 - y - 0.5) / kPixelsPerUnit;
                const double r = std::hypot(wx - kX, wy - kY);
                // The on-screen log's white lines end at x = 400 along the
                // bottom, from y = 1030 down.
                if (r < 0.72 || r > 1.5 || (x < 400 && y > 1030))
                    continue;
                const uint8_t* p = frame.Bytes(x, y);
                double a[3];
                for (int c = 0; c < 3; ++c)
                    a[c] = (p[c] - kClear[c]) / (255.0 - kClear[c]);
                const double lo = std::min({a[0], a[1], a[2]}), hi = std::max({a[0], a[1], a[2]});
                // One fraction on all three channels (a byte's rounding
                // apart), and more than a byte's worth of it.
                if (lo < 0.01 || hi - lo > 0.012 || hi > 0.6)
                    continue;
                ++motes.pixels;
                motes.brightest = std::max(motes.brightest, (a[0] + a[1] + a[2]) / 3.0);
                motes.outside += r > 1.32 + 1.0 / kPixelsPerUnit ? 1 : 0;
            }
        return true;
    };
    Motes young, later;
    ASSERT_TRUE(look(10, young));
    ASSERT_TRUE(look(60, later));
    EXPECT_GT(young.pixels, 50);
    EXPECT_LE(young.brightest, 0.193 + 0.01) << "motes fading in";
    EXPECT_GT(later.pixels, 1000);
    EXPECT_GT(later.brightest, 0.193 + 0.01) << "motes faded in";
    EXPECT_LE(later.brightest, 0.43 + 0.01);
    EXPECT_EQ(young.outside + later.outside, 0) << "motes beyond their circle";
}

// The run (build index 7) with both ships firing from frame 76: each
// enemy shot down plays the pooled death effect, whose debris system draws
// the asteroid's and the chunk's meshes and logs its mesh batches at its
// first draw. So the first such line comes in the frame of the first kill
// (or the next), and none before it. Its six chips are (1, 0.85, 0.7) times
// the meshes' vertex colours, whose red lies between 0.4 and 0.6 and whose
// green and blue stand at 0.9 to 0.93 and 0.82 to 0.86 of it: red 102 to
// 153, green 0.76 to 0.79 of red, blue 0.57 to 0.6 (untinted chips would
// be (255, 217, 178)). Such pixels gather round the kill within a few
// frames of it (the chips, 0.07 of their meshes' size, fly out at 1.2 units
// a second) and are all but absent before.
TEST_F(HeadlessPlayerTest, TheRunsEnemyDeathsThrowMeshDebris)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "/deaths-persistent'").c_str()), 0);
    const std::string script = m_Root + "/deaths.txt";
    {
        std::ofstream out(script);
        out << "1 load 7\n76 key down space\n76 key down w\n";
    }
    const std::string folder = m_Root + "/deaths";
    const std::string persistent = m_Root + "/deaths-persistent";
    const ChildProcessResult result = RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames", "150",
                  "-fixed-step", "0.0333", "-input-script", script.c_str(), "-log-frames", "-png-dir", folder.c_str(),
                  "-png-every", "1", "-persistent-data-folder", persistent.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        false);
    ASSERT_EQ(result.status, 0) << result.output;
    // The frame whose line last came before the given offset.
    const auto frameAt = [&](size_t at) {
        const size_t line = result.output.rfind("\nFrame ", at);
        return line == std::string::npos ? -1 : std::atoi(result.output.c_str() + line + 7);
    };
    const size_t kill = result.output.find("KillLogger: ");
    const size_t debris = result.output.find("Particles: Enemy Spark Debris draws 1 mesh batches");
    ASSERT_NE(kill, std::string::npos) << result.output;
    ASSERT_NE(debris, std::string::npos) << result.output;
    EXPECT_GT(debris, kill) << "debris before the first kill";
    const int first = frameAt(debris);
    EXPECT_GE(first, frameAt(kill));
    EXPECT_LE(first, frameAt(kill) + 1);
    // The first kill's chips are looked at up to the next kill (whose chips
    // fly elsewhere), at most 12 frames.
    const size_t nextKill = result.output.find("KillLogger: ", kill + 1);
    const int last = nextKill == std::string::npos ? first + 12 : std::min(first + 12, frameAt(nextKill));
    ASSERT_GT(last, first + 4) << "a second kill right after the first";
    ASSERT_LE(last, 150);

    struct Chips
    {
        int pixels = 0, near = 0;
    };
    const auto look = [&](int f, Chips& chips) {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%06d.png", f);
        std::vector<uint8_t> bytes;
        ParticleFrame frame;
        if (!ReadParticleFrame(folder + name, bytes, frame))
            return false;
        std::vector<std::pair<int, int>> at;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
            {
                const uint8_t* p = frame.Bytes(x, y);
                const double r = p[0];
                if (r >= 95.0 && r <= 160.0 && p[1] >= 0.74 * r && p[1] <= 0.82 * r && p[2] >= 0.54 * r &&
                    p[2] <= 0.64 * r)
                    at.emplace_back(x, y);
            }
        chips.pixels = int(at.size());
        double cx = 0.0, cy = 0.0;
        for (const auto& [x, y] : at)
        {
            cx += x;
            cy += y;
        }
        cx /= std::max<size_t>(at.size(), 1);
        cy /= std::max<size_t>(at.size(), 1);
        for (const auto& [x, y] : at)
            chips.near += std::hypot(x - cx, y - cy) <= 120.0 ? 1 : 0;
        return true;
    };
    int before = 0;
    for (int f = first - 20; f <= first - 2; ++f)
    {
        Chips chips;
        ASSERT_TRUE(look(f, chips)) << f;
        before = std::max(before, chips.pixels);
    }
    Chips most;
    for (int f = first; f <= last; ++f)
    {
        Chips chips;
        ASSERT_TRUE(look(f, chips)) << f;
        if (chips.pixels > most.pixels)
            most = chips;
    }
    EXPECT_LT(before, 60) << "chip-coloured pixels before the first kill";
    EXPECT_GT(most.pixels, 300) << "the first kill's chips";
    EXPECT_GE(most.near, most.pixels * 8 / 10) << "the chips gather round the kill";
}
