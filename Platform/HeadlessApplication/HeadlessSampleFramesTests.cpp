// The sample game rendered: the player program on the sample Data folder
// through Mesa's OpenGL ES, 60 stepped frames with every 20th written as a
// PNG file. Each frame shows another scene; its clear colour is checked at
// the corners and the sprites' colours at the screen points where
// Samples/SpaceShooter/game.json and the scene's camera put their centres;
// the menu's GUI button shows its text and background, and the canvas texts
// of the menu and game over show their ink and outlines. Two runs write the
// same bytes.
#include "Platform/HeadlessApplication/Testing/HeadlessPlayerTestFixture.h"
#include "Platform/HeadlessApplication/Testing/TestDataFolder.h"
#include "Runtime/Graphics/PngDecoder.h"
#include "Tools/DataBuilder/AvatarAssets.h"
#include "Tools/DataBuilder/GameDescription.h"
#include "Tools/DataBuilder/PlanarHumanoidReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::vector<uint8_t> ReadSampleFrameFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct SampleFrame
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // top row first, as the file stores it

    // The pixel at column x, row y from the top.
    std::vector<int> At(int x, int y) const
    {
        const uint8_t* p = Bytes(x, y);
        return {p[0], p[1], p[2]};
    }
    // Its red, green and blue bytes in place, for the loops over whole areas.
    const uint8_t* Bytes(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
    bool Is(int x, int y, const std::vector<int>& colour) const
    {
        const uint8_t* p = Bytes(x, y);
        return p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2];
    }
};

bool DecodeSampleFrame(const std::vector<uint8_t>& bytes, SampleFrame& frame)
{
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

// The sample's portrait screen and where a world point (x, y) lands in it
// under an orthographic camera at the origin of half height halfHeight: the
// screen is 2 * halfHeight units high, the view's centre the screen's.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 1136;

// A menu canvas position (one pixel a unit) in world units of the menu's
// camera (half height 12).
constexpr float MenuUnits(float pixels)
{
    return pixels * 24.0f / kScreenHeight;
}

struct SamplePoint
{
    const char* what;
    float x, y;         // world position of the sprite's centre
    int r, g, b;        // the colour expected there
};

struct SampleScene
{
    const char* file;
    float halfHeight;
    int clear[3];
    std::vector<SamplePoint> sprites;
    // A corner a sprite covers (-1: none), left out of the clear-colour check.
    int coveredCorner = -1;
};

void CheckScene(const SampleFrame& frame, const SampleScene& scene)
{
    ASSERT_EQ(frame.width, kScreenWidth);
    ASSERT_EQ(frame.height, kScreenHeight);
    const std::vector<int> clear = {scene.clear[0], scene.clear[1], scene.clear[2]};
    for (const int corner : {0, 1, 2, 3})
    {
        if (corner == scene.coveredCorner)
            continue;
        const int x = corner & 1 ? kScreenWidth - 1 : 0;
        const int y = corner & 2 ? kScreenHeight - 1 : 0;
        EXPECT_EQ(frame.At(x, y), clear) << scene.file << " corner " << x << ", " << y;
    }
    const float pixelsPerUnit = kScreenHeight / (2.0f * scene.halfHeight);
    for (const SamplePoint& point : scene.sprites)
    {
        const int x = int(std::floor(kScreenWidth / 2.0f + point.x * pixelsPerUnit));
        const int y = int(std::floor(kScreenHeight / 2.0f - point.y * pixelsPerUnit));
        EXPECT_EQ(frame.At(x, y), (std::vector<int>{point.r, point.g, point.b}))
            << scene.file << ": " << point.what << " at " << x << ", " << y;
    }
}

// What the level's scripts draw besides its sprites: the probe's shield ring
// (Graphics.DrawMesh, bluish, 1.8 units round the probe at (0, -4)), the curve
// line from the left gun's muzzle through its nodes (reddish, straight above
// the muzzle at x -0.75: its swaying node's curve is not set in the sample)
// and the camera's border (GL lines 2 % in from each edge of the view).
void CheckLevelEffects(const SampleFrame& frame, float halfHeight)
{
    const std::vector<int> clear = {51, 0, 102};
    const float pixelsPerUnit = kScreenHeight / (2.0f * halfHeight);
    const auto at = [&](float x, float y) {
        return frame.At(int(std::floor(kScreenWidth / 2.0f + x * pixelsPerUnit)),
                        int(std::floor(kScreenHeight / 2.0f - y * pixelsPerUnit)));
    };
    const std::vector<int> ring = at(1.8f, -4.0f);
    EXPECT_NE(ring, clear) << "the shield ring";
    EXPECT_GT(ring[2], 102) << "the shield ring is blue over the clear colour";
    EXPECT_GT(ring[1], 20) << "the shield ring";
    const std::vector<int> beam = at(-0.75f, -1.0f);
    EXPECT_GT(beam[0], 150) << "the curve line";
    EXPECT_GT(beam[0], beam[2]) << "the curve line";
    // The border's lines are a pixel wide: one of the two pixels nearest the
    // inset in each direction carries it.
    const int insetX = int(kScreenWidth * 0.02f), insetY = int(kScreenHeight * 0.98f);
    EXPECT_TRUE(frame.At(insetX, kScreenHeight / 3) != clear || frame.At(insetX + 1, kScreenHeight / 3) != clear)
        << "the border's left edge";
    EXPECT_TRUE(frame.At(kScreenWidth / 3, insetY) != clear || frame.At(kScreenWidth / 3, insetY + 1) != clear)
        << "the border's bottom edge";
    EXPECT_EQ(frame.At(insetX + 6, kScreenHeight / 3), clear) << "inside the border";
}

// Near-white text pixels (every channel above 200) in the rectangle x, y,
// width, height (rows from the top).
int CountMenuInkPixels(const SampleFrame& frame, int x, int y, int width, int height)
{
    int ink = 0;
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
        {
            const uint8_t* pixel = frame.Bytes(column, row);
            ink += pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200 ? 1 : 0;
        }
    return ink;
}

// Pixels in the rectangle x, y, width, height (rows from the top) whose
// channels all lie within [low, high] of the given ones.
int CountPixelsNear(const SampleFrame& frame, int x, int y, int width, int height, std::vector<int> low,
                    std::vector<int> high)
{
    int count = 0;
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
        {
            const uint8_t* p = frame.Bytes(column, row);
            bool in = true;
            for (int c = 0; c < 3; ++c)
                in = in && p[c] >= low[c] && p[c] <= high[c];
            count += in ? 1 : 0;
        }
    return count;
}

int CountDarkPixels(const SampleFrame& frame, int x, int y, int width, int height)
{
    return CountPixelsNear(frame, x, y, width, height, {0, 0, 0}, {45, 45, 90});
}

// The menu's canvas (one pixel a unit, its origin at the screen's centre;
// rows counted from the top): "SPACE SHOOTER"
// in white with a black outline on the title's lower half (440 x 60 at
// (0, 92)), the Play button's white label with its dark shadow on the sliced
// face (284 x 95 at (0, 0)), and the gauge's ring (80 x 80 at (262, 142),
// radii 27.5 to 38.75) filled to 0.65 clockwise from the top: its right
// side orange, its left side not.
void CheckMenuGUI(const SampleFrame& frame)
{
    EXPECT_GT(CountMenuInkPixels(frame, 140, 446, 360, 60), 400) << "the title's text";
    EXPECT_GT(CountDarkPixels(frame, 140, 446, 360, 60), 200) << "the title's outline";
    EXPECT_EQ(CountMenuInkPixels(frame, 140, 340, 360, 60), 0) << "the title's art above its text";
    EXPECT_GT(CountMenuInkPixels(frame, 250, 530, 140, 76), 100) << "the Play button's label";
    EXPECT_GT(CountDarkPixels(frame, 250, 530, 140, 76), 20) << "the label's shadow";
    EXPECT_EQ(frame.At(320 + 262 + 33, 568 - 142), (std::vector<int>{255, 153, 51})) << "the gauge's filled side";
    EXPECT_NE(frame.At(320 + 262 - 33, 568 - 142), (std::vector<int>{255, 153, 51})) << "the gauge's empty side";
}

// Game over's canvas (one pixel a unit at the screen's centre): "GAME OVER"
// in yellow with a black outline (600 x 90 at (0, 320)) and the Retry
// button's white label on its sliced face (426 x 142 at (0, -85)).
void CheckGameOverCanvas(const SampleFrame& frame)
{
    const int yellow = CountPixelsNear(frame, 20, 203, 600, 90, {240, 200, 30}, {255, 230, 70});
    EXPECT_GT(yellow, 400) << "the title's yellow text";
    EXPECT_GT(CountDarkPixels(frame, 20, 203, 600, 90), 200) << "its outline";
    EXPECT_GT(CountMenuInkPixels(frame, 200, 610, 240, 90), 200) << "the Retry label";
}

// The player program writing every 20th of its frames (60, or as many as
// given) into folder; the scenes' script loads the menu at frame 1, the
// level at frame 25 (before the menu's timer would) and the game-over scene
// at frame 45.
ChildProcessResult PlaySampleFrames(const std::string& folder, const std::string& script, const char* frames = "60")
{
    return RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames",
                  frames, "-fixed-step", "0.0125", "-input-script", script.c_str(), "-png-dir", folder.c_str(),
                  "-png-every", "20", static_cast<char*>(nullptr));
            return 127;
        },
        false);
}

// The same, over a persistent data folder emptied first: a run that saves
// its progress leaves the next run another start.
ChildProcessResult PlaySampleFramesFromEmptySave(const std::string& folder, const std::string& script,
                                                 const char* frames, const std::string& persistent)
{
    if (system(("rm -rf '" + persistent + "' && mkdir -p '" + persistent + "'").c_str()) != 0)
        return ChildProcessResult{};
    return RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames",
                  frames, "-fixed-step", "0.0125", "-input-script", script.c_str(), "-png-dir", folder.c_str(),
                  "-png-every", "20", "-persistent-data-folder", persistent.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        false);
}

// The same run without graphics, for its log only: the game's log is the
// same on either device, and a run draws nothing here.
ChildProcessResult PlaySampleLog(const std::string& script, const char* frames)
{
    return RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-nographics", "-data-folder", DOROD_SAMPLE_DATA_FOLDER,
                  "-frames", frames, "-fixed-step", "0.0125", "-input-script", script.c_str(),
                  static_cast<char*>(nullptr));
            return 127;
        },
        false);
}
} // namespace

// The GUILayout blocks of the level's HUD and the game-over screen: laid out
// from the screen's top left below the overlay's 84-point gap (one pixel a
// point), a box whose background differs from the scene's clear colour,
// with text ink (pixels far from that background) inside the block, and
// nothing of the box outside its rectangle: a band of kSampleGuiBand pixels
// round it (rows above the gap hold the overlay's own drawing) shows the
// clear colour only, save the level's border line where it crosses the band.
constexpr int kSampleGuiBand = 3;

struct SampleGuiBlock
{
    const char* file;
    int left, top, right, bottom; // the box in pixels, right and bottom exclusive
    std::vector<int> clear;
    int minInk;
    int borderColumn; // the column of the camera border's left line, or -1
};

void CheckNothingOutsideSampleGuiBlock(const SampleFrame& frame, const SampleGuiBlock& block)
{
    // The box reaches its rectangle's corners...
    for (const int x : {block.left, block.right - 1})
        for (const int y : {block.top, block.bottom - 1})
            EXPECT_NE(frame.At(x, y), block.clear) << block.file << ": the box's corner " << x << ", " << y;
    // ...and no further.
    int outside = 0;
    for (int y = std::max(block.top - kSampleGuiBand, 0); y < std::min(block.bottom + kSampleGuiBand, frame.height); ++y)
        for (int x = std::max(block.left - kSampleGuiBand, 0); x < std::min(block.right + kSampleGuiBand, frame.width);
             ++x)
        {
            const bool inside = x >= block.left && x < block.right && y >= block.top && y < block.bottom;
            if (inside || x == block.borderColumn)
                continue;
            if (!frame.Is(x, y, block.clear) && outside++ < 5)
                ADD_FAILURE() << block.file << ": HUD ink outside the box at " << x << ", " << y;
        }
    EXPECT_EQ(outside, 0) << block.file << ": pixels of the box outside its rectangle";
}

void CheckSampleGuiBlock(const SampleFrame& frame, const SampleGuiBlock& block)
{
    // The box's background right of the text, on its last text row.
    const std::vector<int> background = frame.At(block.right - 8, block.bottom - 6);
    EXPECT_NE(background, block.clear) << block.file << ": no box behind the block";
    int ink = 0;
    for (int y = block.top + 2; y < block.bottom - 2; ++y)
        for (int x = block.left + 2; x < block.right - 2; ++x)
        {
            const uint8_t* p = frame.Bytes(x, y);
            if (std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) + std::abs(p[2] - background[2]) > 150)
                ++ink;
        }
    EXPECT_GE(ink, block.minInk) << block.file << ": the block's labels show no text";
    CheckNothingOutsideSampleGuiBlock(frame, block);
}

TEST_F(HeadlessPlayerTest, TheSampleScenesShowTheirClearColoursAndSpritesTheSameOnEachRun)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string script = m_Root + "/scenes.txt";
    {
        std::ofstream out(script);
        out << "1 load 1\n25 load 2\n45 load 3\n";
    }
    const std::string first = m_Root + "/first";
    const std::string second = m_Root + "/second";
    ChildProcessResult run = PlaySampleFrames(first, script);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("requires material.SetPass"), std::string::npos) << run.output;
    ChildProcessResult again = PlaySampleFrames(second, script);
    ASSERT_EQ(again.status, 0) << again.output;

    // The clear colours are multiples of 0.2, exact in 8 bits (51 a step).
    // Positions: the menu's and the game-over summary's art are images on
    // overlay canvases of one pixel a unit (47.33 and 71 pixels a world unit
    // here); the level's asteroid field sits at (0, 2), the
    // second asteroid turned by 45 degrees and scaled by 2, so its child at
    // (0.4, 0.4) lands 0.8 * sqrt(2) straight above it; it starts at
    // (1.9, -2.1) and has fallen about 0.05 under the 2D gravity by frame 40
    // (the first asteroid, at half the gravity, far less). The shield (cyan,
    // alpha 128) over the clear colour: 128/255 * (0, 255, 255) + 127/255 *
    // (51, 0, 102) = (25.4, 128, 178.8). The probe is a diamond 0.47 to each
    // side of its centre (0, -4), so the shield at 0.5 and the gun at -0.75
    // show beside it.
    const SampleScene scenes[] = {
        // The menu's canvas: the title's art (its 2:1 sprite in 440 x 189
        // at (0, 142)), the Play button's face sliced to 284 x 95 at (0, 0)
        // (its 8-pixel rim kept, the face 268 wide past the sprite's own
        // 32), the Settings button's face (189 x 40 at (0, -166)), and the
        // band's first tile (16 x 16 from (-300, 274)) in its dark square.
        {"frame-000020.png", 12.0f, {0, 0, 51},
         {{"the title's band", 0.0f, 3.0f, 150, 110, 20},
          {"the play button's sliced face", MenuUnits(120.5f), MenuUnits(-30.5f), 50, 100, 200},
          {"the settings button's face", MenuUnits(-80.5f), MenuUnits(-166.5f), 50, 100, 200},
          {"the band's first tile", MenuUnits(-295.5f), MenuUnits(277.5f), 70, 90, 150}}},
        // The level's camera at the director's half-height, 5.68 on this
        // screen (the arena frames it).
        {"frame-000040.png", 5.68f, {51, 0, 102},
         {{"the probe's green body", -0.25f, -4.0f, 60, 190, 120},
          {"the shield over the clear colour", 0.5f, -4.0f, 25, 128, 179},
          {"the left gun, beside the probe", -0.75f, -3.2f, 160, 160, 170},
          {"the first asteroid", -2.0f, 3.0f, 130, 100, 70},
          {"the second asteroid", 1.9f, -2.15f, 130, 100, 70},
          {"the ember in front of it", 1.9f, -2.15f + 0.8f * std::sqrt(2.0f), 200, 200, 200}},
         // The rock reaches into the top right corner of the narrower view.
         1},
        // The game-over camera looks at the sky's front face (0.4, 0.6,
        // 0.8) through a field of view that frames z = 0 as a half height
        // of 8 would.
        // Game over's canvas: the final score's panel sliced to 284 x 284 at
        // (0, 85) and the Retry button's face (426 x 142 at (0, -85)) right
        // of its label.
        {"frame-000060.png", 8.0f, {102, 153, 204},
         {{"the final score panel", 0.0f, 1.2f, 30, 40, 80}, {"the retry button", 2.4f, -1.2f, 50, 100, 200}}},
    };
    for (const SampleScene& scene : scenes)
    {
        const std::vector<uint8_t> bytes = ReadSampleFrameFile(first + "/" + scene.file);
        ASSERT_FALSE(bytes.empty()) << scene.file;
        EXPECT_EQ(bytes, ReadSampleFrameFile(second + "/" + scene.file)) << scene.file << " differs between runs";
        SampleFrame frame;
        ASSERT_TRUE(DecodeSampleFrame(bytes, frame)) << scene.file;
        CheckScene(frame, scene);
        if (scene.halfHeight == 12.0f)
            CheckMenuGUI(frame);
        if (scene.halfHeight == 8.0f)
            CheckGameOverCanvas(frame);
        if (scene.halfHeight < 6.0f)
            CheckLevelEffects(frame, scene.halfHeight);
    }
    // The HUD's score and asteroid count (180 wide: the box's padding of 4
    // round two label rows of 25, the label's 19-pixel line, DejaVu Sans'
    // ascent of 15 and descent of 4 at 16 pixels, and its padding of 3 above
    // and below, 4 apart by the labels' margins) and the final score with its
    // message wrapped to 200 across three rows (57 high as the layout
    // measures the wrapped text: the first line's ascent, two line steps of
    // 19 and the last line's descent). The level's border line runs down
    // column 12 (2 % of 640 in).
    const SampleGuiBlock blocks[] = {{"frame-000040.png", 0, 84, 180, 84 + 4 + 25 + 4 + 25 + 4, {51, 0, 102}, 200, 12},
                                     {"frame-000060.png", 0, 84, 200, 84 + 4 + 25 + 4 + 57 + 4, {102, 153, 204}, 300,
                                      -1}};
    for (const SampleGuiBlock& block : blocks)
    {
        SampleFrame frame;
        ASSERT_TRUE(DecodeSampleFrame(ReadSampleFrameFile(first + "/" + block.file), frame)) << block.file;
        CheckSampleGuiBlock(frame, block);
    }
}

namespace
{
// A number after marker in text (from its first occurrence at or after from).
double RigLogNumberAfter(const std::string& text, const std::string& marker, size_t from = 0)
{
    const size_t at = text.find(marker, from);
    return at == std::string::npos ? std::nan("") : std::strtod(text.c_str() + at + marker.size(), nullptr);
}
} // namespace

// The level's camera, framed by the arena at the director's half-height for
// the 640 x 1136 screen (960 / 200 at the design aspect of 640 x 960, taller
// by 1136 / 960 on the narrower screen: 5.68), looking at the arena's
// centre: the probe at (0, -4) lands 4 x 100 pixels below the screen's centre.
TEST_F(HeadlessPlayerTest, TheLevelsCameraFramesTheArenaAtTheDirectorsHalfHeight)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string script = m_Root + "/arena.txt";
    {
        std::ofstream out(script);
        out << "1 load 2\n";
    }
    const std::string folder = m_Root + "/arena";
    ChildProcessResult run = PlaySampleFrames(folder, script);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string& log = run.output;
    // The radar's ray from 0.6 above the probe (y -3.4) meets the first
    // ship's rescue zone at frame 30: the ship waits at its slot's place on
    // the ring (270 degrees, (0, -2.7)) until the play flow lets it in, a
    // second after the start, and the zone's circle of radius 0.5 reaches
    // down to y -3.2, 0.2 above the ray's start.
    const double radar = RigLogNumberAfter(log, "Radar: Ship Rescue Zone(Clone) at ");
    EXPECT_NEAR(radar, 0.2, 5e-4) << log;
    EXPECT_NE(log.find("Radar: Ship Rescue Zone(Clone) at 0.200 after 30 frames"), std::string::npos) << log;
    EXPECT_EQ(log.find("CameraRig"), std::string::npos) << log;

    // The probe (its green body, or the half-transparent shield over it:
    // 128/255 * (0, 255, 255) + 127/255 * (60, 190, 120) = (29.9, 222.6,
    // 187.8)) a quarter unit left of its centre's screen point in frame 60.
    SampleFrame frame;
    ASSERT_TRUE(DecodeSampleFrame(ReadSampleFrameFile(folder + "/frame-000060.png"), frame));
    const double pixelsPerUnit = kScreenHeight / (2.0 * 5.68);
    EXPECT_NEAR(pixelsPerUnit, 100.0, 1e-9);
    const std::vector<int> pixel = frame.At(kScreenWidth / 2 - 25, kScreenHeight / 2 + 400);
    EXPECT_TRUE(pixel == (std::vector<int>{60, 190, 120}) || pixel == (std::vector<int>{30, 223, 188}))
        << pixel[0] << " " << pixel[1] << " " << pixel[2];
}

namespace
{
// The pixels of a frame's left half within 3 of a colour in each channel.
int CountPixelStarsPixels(const SampleFrame& frame, int r, int g, int b)
{
    int count = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width / 2; ++x)
        {
            const uint8_t* p = frame.Bytes(x, y);
            if (std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3)
                ++count;
        }
    return count;
}
} // namespace

// The level's backdrop: its script's texture, quad, sprite and temporary
// render texture, and stars that twinkle between the frames written, the
// same bytes on each run.
TEST_F(HeadlessPlayerTest, TheLevelsBackdropTwinklesInTheFramesTheSameOnEachRun)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string script = m_Root + "/stars.txt";
    {
        std::ofstream out(script);
        out << "1 load 2\n";
    }
    const std::string first = m_Root + "/stars-first";
    const std::string second = m_Root + "/stars-second";
    // Frames 20 and 40 are compared; the run ends there.
    ChildProcessResult run = PlaySampleFrames(first, script, "40");
    ASSERT_EQ(run.status, 0) << run.output;
    ChildProcessResult again = PlaySampleFrames(second, script, "40");
    ASSERT_EQ(again.status, 0) << again.output;
    const std::string& log = run.output;
    // The 16 x 16 corner at 100 pixels per unit is 0.16 units square around
    // its centre pivot.
    EXPECT_NE(log.find("PixelStars: sprite rect (0, 0, 16, 16), bounds centre (0.00, 0.00) extents (0.08, 0.08), "
                       "100 pixels per unit"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("PixelStars: temporary 128 x 64"), std::string::npos) << log;
    EXPECT_NE(log.find("PixelStars: centre ("), std::string::npos) << log;

    // Stars are bright (1, 1, 0.85) or, once twinkled, dim (0.35, 0.35, 0.5)
    // on the point-sampled texture; between frames 20 and 40 some swapped.
    SampleFrame frames[2];
    const char* const files[2] = {"frame-000020.png", "frame-000040.png"};
    for (int i = 0; i < 2; ++i)
    {
        const std::vector<uint8_t> bytes = ReadSampleFrameFile(first + "/" + files[i]);
        ASSERT_FALSE(bytes.empty()) << files[i];
        EXPECT_EQ(bytes, ReadSampleFrameFile(second + "/" + files[i])) << files[i] << " differs between runs";
        ASSERT_TRUE(DecodeSampleFrame(bytes, frames[i])) << files[i];
    }
    const int bright20 = CountPixelStarsPixels(frames[0], 255, 255, 217);
    const int bright40 = CountPixelStarsPixels(frames[1], 255, 255, 217);
    const int dim20 = CountPixelStarsPixels(frames[0], 89, 89, 128);
    const int dim40 = CountPixelStarsPixels(frames[1], 89, 89, 128);
    EXPECT_GT(bright20, 0);
    EXPECT_GT(dim20, 0);
    EXPECT_GT(dim40, 0);
    EXPECT_NE(bright20, bright40);
    EXPECT_NE(dim20, dim40);
}

namespace
{
// The pixels of a rectangle of a frame (rows from the top) at least `least`
// in each channel: 255 finds the score popups' white digits, a lower bound the
// GUI label's light, smoothed text too.
int CountWhitePixels(const SampleFrame& frame, int x0, int y0, int x1, int y1, int least = 255)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint8_t* p = frame.Bytes(x, y);
            count += p[0] >= least && p[1] >= least && p[2] >= least ? 1 : 0;
        }
    return count;
}
} // namespace

// The sample as ./play.sh runs it on the stepped clock: the director's
// frame-rate counter in the top-right corner (70 x 20 points from (570, 2))
// of every frame, and once Asteroid 2 has hit the probe the 10 points it
// scored as a popup of two digit sprites where it was, the same on each run.
TEST_F(HeadlessPlayerTest, TheSampleFramesShowTheFrameRateCounterAndTheScorePopupsDigits)
{
    std::string folders[2];
    for (int run = 0; run < 2; ++run)
    {
        folders[run] = m_Root + "/popup" + std::to_string(run);
        ASSERT_EQ(system(("mkdir -p '" + folders[run] + "'").c_str()), 0);
        const std::string folder = folders[run];
        const ChildProcessResult result = RunInChildProcess(
            [&] {
                execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames",
                      "101", "-fixed-step", "0.0333", "-input-script", DOROD_SAMPLE_INPUT_SCRIPT, "-png-dir",
                      folder.c_str(), "-png-every", "1", static_cast<char*>(nullptr));
                return 127;
            },
            false);
        ASSERT_EQ(result.status, 0) << result.output;
        ASSERT_NE(result.output.find("Asteroid 2: OnCollisionEnter2D"), std::string::npos) << result.output;
    }
    SampleFrame menu, held, before, after;
    // Capture c shows callback c - 2 (the start presents one frame first).
    for (auto [name, frame] : {std::pair{"frame-000046.png", &menu}, std::pair{"frame-000051.png", &held},
                               std::pair{"frame-000076.png", &before}, std::pair{"frame-000101.png", &after}})
    {
        const std::vector<uint8_t> bytes = ReadSampleFrameFile(folders[0] + "/" + name);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes, ReadSampleFrameFile(folders[1] + "/" + name)) << name << " differs between runs";
        ASSERT_TRUE(DecodeSampleFrame(bytes, *frame)) << name;
    }
    // The counter's label text in both frames.
    EXPECT_GT(CountWhitePixels(before, 570, 2, 640, 44, 220), 20);
    EXPECT_GT(CountWhitePixels(after, 570, 2, 640, 44, 220), 20);
    // Play is held in frame 51 (pressed from callback 49 to 51): its face,
    // left of the label at the screen's middle row, shows the pressed tint
    // at once, 0.6 of the colours it has in frame 46.
    const std::vector<int> face = menu.At(210, 568);
    const std::vector<int> pressed = held.At(210, 568);
    EXPECT_GT(face[0] + face[1] + face[2], 150) << "the Play button's face";
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(pressed[channel], face[channel] * 0.6, 1.5) << "channel " << channel;
    // The popup's "10" right of the probe, absent before the hit.
    EXPECT_EQ(CountWhitePixels(before, 480, 820, 640, 960), 0);
    EXPECT_GT(CountWhitePixels(after, 480, 820, 640, 960), 200);
}

// The menu's social login button on the second visit of the sample run: its
// label (189 x 40 at (0, -100) on the canvas, rows from 648 down) shows "Log
// out" for the signed-in player (in frame 195, as the tap presses it: the
// buttons come in with the menu panel's parts a few frames after game over's
// Retry loads it at frame 187), "Log in" once the tap of frames 195 and 196 has logged out, and
// "Log out" again once the tap of frames 205 and 206 has logged in. The
// settings panel's language row then switches the menu to German (the tap of
// frames 237 and 238: Play's label reads "Spielen" in frame 240) and back to
// English (frames 241 and 242: "Play" again in frame 245). The captures count
// presented frames: the start presents one frame before callback 0, the
// application resigns at frame 160 (its forced frame presents one) and the
// callbacks up to its activation at 164 present nothing, so frame c from 164
// on is capture c - 1.
TEST_F(HeadlessPlayerTest, TheSampleFramesShowTheLoginButtonsLabelChangeAndTheLanguageSwitch)
{
    const std::string folder = m_Root + "/login";
    // The social stand-in's state of the sample: a signed-in player.
    ASSERT_EQ(system(("mkdir -p '" + folder + "/persistent/social' && cp '" DOROD_SAMPLE_FOLDER
                      "/Persistent/social/state.json' '" + folder + "/persistent/social/state.json'")
                         .c_str()),
              0);
    const ChildProcessResult result = RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames",
                  "246", "-fixed-step", "0.0333", "-input-script", DOROD_SAMPLE_INPUT_SCRIPT, "-png-dir",
                  folder.c_str(), "-png-every", "1", "-persistent-data-folder", (folder + "/persistent").c_str(),
                  static_cast<char*>(nullptr));
            return 127;
        },
        false);
    ASSERT_EQ(result.status, 0) << result.output;
    SampleFrame loggedIn, loggedOut, again;
    for (auto [name, frame] : {std::pair{"frame-000194.png", &loggedIn}, std::pair{"frame-000199.png", &loggedOut},
                               std::pair{"frame-000209.png", &again}})
        ASSERT_TRUE(DecodeSampleFrame(ReadSampleFrameFile(folder + "/" + name), *frame)) << name;
    // The label's white ink as a mask (the button's face is tinted while it
    // stays selected, the text is not), compared pixel by pixel.
    auto ink = [](const SampleFrame& frame) {
        std::vector<bool> mask;
        for (int y = 650; y < 686; ++y)
            for (int x = 230; x < 410; ++x)
            {
                const uint8_t* p = frame.Bytes(x, y);
                mask.push_back(p[0] >= 240 && p[1] >= 240 && p[2] >= 240);
            }
        return mask;
    };
    auto differing = [](const std::vector<bool>& a, const std::vector<bool>& b) {
        int count = 0;
        for (size_t i = 0; i < a.size(); ++i)
            count += a[i] != b[i] ? 1 : 0;
        return count;
    };
    const std::vector<bool> in = ink(loggedIn);
    const int inked = int(std::count(in.begin(), in.end(), true));
    EXPECT_GT(inked, 100) << "the label's text";
    EXPECT_GT(differing(in, ink(loggedOut)), inked / 3) << "the label after logging out";
    EXPECT_LT(differing(in, ink(again)), inked / 10) << "the label after logging in again";

    // Play's label (the button's middle, rows 550 to 586) in English, German
    // and English again; the log has the toggles' changes in that order.
    SampleFrame english, german, back;
    for (auto [name, frame] : {std::pair{"frame-000234.png", &english}, std::pair{"frame-000239.png", &german},
                               std::pair{"frame-000244.png", &back}})
        ASSERT_TRUE(DecodeSampleFrame(ReadSampleFrameFile(folder + "/" + name), *frame)) << name;
    auto playInk = [](const SampleFrame& frame) {
        std::vector<bool> mask;
        for (int y = 550; y < 586; ++y)
            for (int x = 220; x < 420; ++x)
            {
                const uint8_t* p = frame.Bytes(x, y);
                mask.push_back(p[0] >= 240 && p[1] >= 240 && p[2] >= 240);
            }
        return mask;
    };
    const std::vector<bool> play = playInk(english);
    const int playInked = int(std::count(play.begin(), play.end(), true));
    EXPECT_GT(playInked, 100) << "Play's label";
    EXPECT_GT(differing(play, playInk(german)), playInked / 2) << "\"Spielen\" in place of \"Play\"";
    EXPECT_EQ(differing(play, playInk(back)), 0) << "\"Play\" again";
    // The group turns the other box off before the new one reports itself on.
    size_t at = 0;
    for (const char* line : {"UI: English False", "UI: German True", "UI: German False", "UI: English True"})
    {
        at = result.output.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << result.output;
    }
}

// The walking enemy's ghost trail, frame by frame from the level's start at
// the stepped 0.0125 s: a ghost is the skeleton's earlier pose in additive
// white, so where only a ghost lies the pixel is the clear colour (51, 0, 102)
// plus one grey level, and that level falls every frame as the ghost fades
// (by a twentieth a frame at the trail's fade rate of 4).
TEST_F(HeadlessPlayerTest, TheEnemysGhostTrailFadesFrameByFrame)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string script = m_Root + "/ghosts.txt";
    {
        std::ofstream out(script);
        out << "1 load 2\n";
    }
    const std::string folder = m_Root + "/ghosts";
    const ChildProcessResult run = RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames", "32",
                  "-fixed-step", "0.0125", "-input-script", script.c_str(), "-png-dir", folder.c_str(), "-png-every",
                  "1", static_cast<char*>(nullptr));
            return 127;
        },
        false);
    ASSERT_EQ(run.status, 0) << run.output;
    // A point of the trail behind the enemy's body, clear of the live skeleton
    // in callbacks 27 to 31 (captures 28 to 32 ran before the start's own
    // presented frame moved them to 29 to 33): (1.79, 1.74) in the world,
    // under the level's camera at half height 5.68 (100 pixels a unit).
    int previous = 256;
    for (int f = 29; f <= 33; ++f)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%06d.png", f);
        SampleFrame frame;
        ASSERT_TRUE(DecodeSampleFrame(ReadSampleFrameFile(folder + name), frame)) << name;
        const std::vector<int> p = frame.At(499, 394);
        const int grey = p[1];
        EXPECT_NEAR(p[0] - 51, grey, 1) << name;
        EXPECT_NEAR(p[2] - 102, grey, 1) << name;
        EXPECT_GT(grey, 0) << name;
        EXPECT_LT(grey, previous) << name;
        previous = grey;
    }
}

namespace
{
// The centroid of the pixels of exactly the ember sprite's grey (200, 200,
// 200) in the screen rectangle [left, right) x [top, bottom), in world units
// of the menu's camera (half height 12, at the origin); false for none.
bool EmberCentroid(const SampleFrame& frame, int left, int top, int right, int bottom, double& x, double& y)
{
    double sumX = 0.0, sumY = 0.0;
    int count = 0;
    for (int py = top; py < bottom; ++py)
        for (int px = left; px < right; ++px)
            if (frame.Is(px, py, {200, 200, 200}))
            {
                sumX += px + 0.5;
                sumY += py + 0.5;
                ++count;
            }
    if (count == 0)
        return false;
    const double unitsPerPixel = 24.0 / kScreenHeight;
    x = (sumX / count - kScreenWidth / 2.0) * unitsPerPixel;
    y = (kScreenHeight / 2.0 - sumY / count) * unitsPerPixel;
    return true;
}

// The comet's path in Samples/SpaceShooter/game.json: four points about the
// origin with their handle children (offsets from their points), closed,
// carried along by the comet's start position (3.8, 8.6); segment 0 runs
// from (0, 1.2) by its out-handle (0.8, 1.2) and the next point's in-handle
// (1.4, 0.8) to (1.4, 0).
void CometAt(double progress, double& x, double& y)
{
    const double u = progress * 4.0; // on segment 0 while progress < 0.25
    const double v = 1.0 - u;
    const double b0 = v * v * v, b1 = 3 * v * v * u, b2 = 3 * v * u * u, b3 = u * u * u;
    x = 3.8 + b0 * 0.0 + b1 * 0.8 + b2 * 1.4 + b3 * 1.4;
    y = 8.6 + b0 * 1.2 + b1 * 1.2 + b2 * 0.8 + b3 * 0.0;
}
} // namespace

// The menu's comet follows its path at a quarter of the path a second: its
// screen position in two frames is the path's point then; two runs write the
// same frames.
TEST_F(HeadlessPlayerTest, TheMenusCometFollowsItsPathFromTheGameDescription)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string script = m_Root + "/menu.txt";
    {
        std::ofstream out(script);
        out << "1 load 1\n";
    }
    const std::string first = m_Root + "/menu-first";
    const std::string second = m_Root + "/menu-second";
    ChildProcessResult run = PlaySampleFrames(first, script);
    ASSERT_EQ(run.status, 0) << run.output;
    ChildProcessResult again = PlaySampleFrames(second, script);
    ASSERT_EQ(again.status, 0) << again.output;
    // The star ring's beats at its curve's keys 0 and 0.5 of a 1 s period:
    // two in the run's 0.75 s, each logged as the sound it starts.
    size_t beats = 0;
    for (size_t at = run.output.find("sound event:/menu/beat"); at != std::string::npos;
         at = run.output.find("sound event:/menu/beat", at + 1))
        ++beats;
    EXPECT_EQ(beats, 2u) << run.output;
    for (const int frameNumber : {20, 60})
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%06d.png", frameNumber);
        const std::vector<uint8_t> bytes = ReadSampleFrameFile(first + "/" + name);
        EXPECT_EQ(bytes, ReadSampleFrameFile(second + "/" + name)) << name << " differs between runs";
        SampleFrame frame;
        ASSERT_TRUE(DecodeSampleFrame(bytes, frame)) << name;
        // Right of the title and the ring, above the canvas's band.
        double x = 0.0, y = 0.0;
        ASSERT_TRUE(EmberCentroid(frame, 420, 0, 640, 340, x, y)) << name;
        // Frame N is N steps of 0.0125 s in: the path's point at a quarter
        // of that, within a few pixels (a frame moves it about one).
        double pathX = 0.0, pathY = 0.0;
        CometAt(0.25 * 0.0125 * frameNumber, pathX, pathY);
        EXPECT_NEAR(x, pathX, 0.05) << name;
        EXPECT_NEAR(y, pathY, 0.05) << name;
    }
}

namespace
{
// The ship skeleton's pose at animation time t of its idle loop in the first
// second, worked out from the generated ship (Tools/make_skeletons.py) at the
// sample data's scale of 0.02: the hull bone turns linearly from 0 to 4
// degrees over the first half second and holds 4 (a stepped key) until 1,
// while it rises linearly by 3 skeleton units a second. The hull region
// (32 x 64, 20 along its bone, turned by -90) has the page's 32 x 64 of the
// atlas, unstripped.
std::string ShipHullDescription(double t)
{
    const double angle = t < 0.5 ? 8.0 * t : 4.0;
    char text[1024];
    std::snprintf(text, sizeof(text),
                  "{\"yDown\":false,\"flipX\":false,\"flipY\":false,\"x\":0,\"y\":0,\"ik\":[],\"bones\":["
                  "{\"parent\":-1,\"x\":0,\"y\":0,\"rotation\":0,\"scaleX\":1,\"scaleY\":1,\"flipX\":false,"
                  "\"flipY\":false,\"inheritScale\":true,\"inheritRotation\":true,\"length\":0},"
                  "{\"parent\":0,\"x\":0,\"y\":%.9g,\"rotation\":%.9g,\"scaleX\":1,\"scaleY\":1,\"flipX\":false,"
                  "\"flipY\":false,\"inheritScale\":true,\"inheritRotation\":true,\"length\":0.8}],"
                  "\"regions\":[{\"bone\":1,\"x\":0.4,\"y\":0,\"scaleX\":1,\"scaleY\":1,\"rotation\":-90,"
                  "\"width\":0.64,\"height\":1.28,\"originalWidth\":32,\"originalHeight\":64,\"offsetX\":0,"
                  "\"offsetY\":0,\"regionWidth\":32,\"regionHeight\":64}]}",
                  (-10.0 + 3.0 * t) * 0.02, 90.0 + angle);
    return text;
}

// The hull's centre in the skeleton's space as the float32 posing model puts
// it: the midpoint of its region's world corners (after the two bones' ten
// values and the region's eight offsets).
bool ModelShipHullCentre(const std::string& folder, double t, double& x, double& y)
{
    const std::string description = folder + "/hull.json";
    {
        std::ofstream out(description);
        out << ShipHullDescription(t);
    }
    FILE* pipe = popen(("/usr/bin/python3 " DOROD_SKELETON_TOOLS "/skeleton_reference.py '" + description + "'").c_str(),
                       "r");
    if (pipe == nullptr)
        return false;
    std::vector<float> values;
    char line[64];
    while (std::fgets(line, sizeof(line), pipe) != nullptr)
    {
        const uint32_t bits = uint32_t(std::strtoul(line, nullptr, 16));
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        values.push_back(value);
    }
    if (pclose(pipe) != 0 || values.size() != 36)
        return false;
    x = (double(values[28]) + values[32]) / 2.0;
    y = (double(values[29]) + values[33]) / 2.0;
    return true;
}
} // namespace

// The ship skeleton idling in the level at the stepped 0.0125 s: at frames
// 20, 40 and 60 the screen point of its hull's centre, where the posing
// model puts it at that frame's animation time (the skeleton's object at
// (-2, -2.2), the camera at the director's half-height, 5.68, that the
// arena frames it at),
// shows the hull's colour under the white slot: the ellipse's (150, 160, 190)
// shaded from 0.75 at its top row to 1 at its bottom, between the texels of its
// two middle rows, as the linear filter samples them;
// two runs give the same frames and the same log.
TEST_F(HeadlessPlayerTest, TheShipSkeletonsHullIsDrawnWhereTheModelPutsIt)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string script = m_Root + "/ship.txt";
    {
        std::ofstream out(script);
        out << "1 load 2\n";
    }
    const std::string folders[2] = {m_Root + "/ship-first", m_Root + "/ship-second"};
    std::string logs[2];
    for (int run = 0; run < 2; ++run)
    {
        // Each run starts from the same empty persistent data, so that the
        // save's start count is the same in both logs.
        const std::string folder = folders[run];
        const std::string persistent = m_Root + "/ship-persistent";
        ASSERT_EQ(system(("rm -rf '" + persistent + "' && mkdir -p '" + persistent + "'").c_str()), 0);
        const ChildProcessResult result = RunInChildProcess(
            [&] {
                execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames",
                      "60", "-fixed-step", "0.0125", "-input-script", script.c_str(), "-png-dir", folder.c_str(),
                      "-png-every", "20", "-persistent-data-folder", persistent.c_str(), static_cast<char*>(nullptr));
                return 127;
            },
            false);
        ASSERT_EQ(result.status, 0) << result.output;
        logs[run] = WithoutRunVaryingLines(result.output);
    }
    ASSERT_NE(logs[0].find("Skeleton: "), std::string::npos) << logs[0];
    // The asset unloader's counts of the serialized files it freed vary from
    // run to run: those lines are left out of the comparison.
    const auto withoutUnloadCounts = [](const std::string& log) {
        std::string kept;
        size_t start = 0;
        while (start < log.size())
        {
            size_t end = log.find('\n', start);
            end = end == std::string::npos ? log.size() : end + 1;
            if (log.compare(start, 10, "Unloading ") != 0)
                kept.append(log, start, end - start);
            start = end;
        }
        return kept;
    };
    EXPECT_EQ(withoutUnloadCounts(logs[0]), withoutUnloadCounts(logs[1])) << "the two runs' logs differ";
    for (const int f : {20, 40, 60})
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%06d.png", f);
        const std::vector<uint8_t> bytes = ReadSampleFrameFile(folders[0] + name);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes, ReadSampleFrameFile(folders[1] + name)) << name << " differs between runs";
        SampleFrame frame;
        ASSERT_TRUE(DecodeSampleFrame(bytes, frame)) << name;
        // The level's first update is frame 2.
        const double elapsed = (f - 2) * 0.0125;
        double hullX = 0.0, hullY = 0.0;
        ASSERT_TRUE(ModelShipHullCentre(m_Root, elapsed, hullX, hullY)) << name;
        const double pixelsPerUnit = kScreenHeight / (2.0 * 5.68);
        const int x = int(std::floor(kScreenWidth / 2.0 + (-2.0 + hullX) * pixelsPerUnit));
        const int y = int(std::floor(kScreenHeight / 2.0 - (-2.2 + hullY) * pixelsPerUnit));
        const std::vector<int> pixel = frame.At(x, y);
        const int hull[3] = {150, 160, 190};
        for (int c = 0; c < 3; ++c)
        {
            // The texels of rows 31 and 32 of the 64, as the generator truncates them.
            const int upper = int(hull[c] * (0.75 + 0.25 * 31.0 / 63.0));
            const int lower = int(hull[c] * (0.75 + 0.25 * 32.0 / 63.0));
            EXPECT_GE(pixel[c], upper) << name << ": the hull at " << x << ", " << y << ", channel " << c;
            EXPECT_LE(pixel[c], lower) << name << ": the hull at " << x << ", " << y << ", channel " << c;
        }
    }
}

// The touch-steered segment (build index 10) as ./play.sh steps it (0.0333
// s): slot 0's control there is the Steering Stick, laid out over the
// screen's lower half with its anchor at 0.12 of the height (136 pixels up),
// 80 pixels of travel and 20 dead. A drag from the anchor to 370 reads
// (50 - 20) / (80 - 20) = 0.5, past the travel 1 (the origin following to
// 380), back to 320 -(60 - 20) / 60 and past the travel left -1; letting go
// gives 0. Each frame the stick reads the touch of its frame, then the pilot
// moves by value x 3 units a second: 4 frames at 0.5, 6 at 1, 4 at -2/3 and
// 4 at -1. Frame 18 shows the knob slid a full 0.8 units right of the stick
// tilted 15 degrees by its animator; frame 36, after the release, the knob
// back at the centre.
TEST_F(HeadlessPlayerTest, TheStickSegmentSteersItsPilotByTouch)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "/stick-persistent'").c_str()), 0);
    const std::string script = m_Root + "/stick.txt";
    {
        std::ofstream out(script);
        out << "1 load 10\n9 touch 0 began 320 136\n11 touch 0 moved 370 136\n15 touch 0 moved 460 136\n"
               "21 touch 0 moved 320 136\n25 touch 0 moved 240 136\n29 touch 0 ended 240 136\n";
    }
    const std::string folder = m_Root + "/stick";
    const std::string persistent = m_Root + "/stick-persistent";
    const ChildProcessResult result = RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames", "41",
                  "-fixed-step", "0.0333", "-input-script", script.c_str(), "-png-dir", folder.c_str(), "-png-every",
                  "18", "-persistent-data-folder", persistent.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        false);
    ASSERT_EQ(result.status, 0) << result.output;
    size_t at = 0;
    for (const char* line : {"SampleStickRun: steering 0.50", "SampleStickRun: steering 1.00",
                             "SampleStickRun: steering -0.67", "SampleStickRun: steering -1.00",
                             "SampleStickRun: steering 0.00", "SampleStickRun: let go at x "})
    {
        at = result.output.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << result.output;
    }
    const double x = std::strtod(result.output.c_str() + at + std::strlen("SampleStickRun: let go at x "), nullptr);
    const double step = 3.0 * 0.0333;
    EXPECT_NEAR(x, step * (4 * 0.5 + 6 * 1.0 - 4 * (40.0 / 60.0) - 4 * 1.0), 1e-3);
    EXPECT_EQ(result.output.find("SampleStickRun: no director"), std::string::npos);

    const std::vector<int> knob = {200, 200, 200};
    SampleFrame held, released;
    ASSERT_TRUE(DecodeSampleFrame(ReadSampleFrameFile(folder + "/frame-000018.png"), held));
    ASSERT_TRUE(DecodeSampleFrame(ReadSampleFrameFile(folder + "/frame-000036.png"), released));
    // The stick's centre at (320, 1000) from the top; the knob 80 pixels
    // along the tilted stick: (80 cos 15, 80 sin 15) = (77, 21) down right.
    EXPECT_TRUE(held.Is(397, 1021, knob)) << "the knob slid right";
    EXPECT_FALSE(held.Is(320, 1000, knob)) << "not at the centre while held";
    EXPECT_TRUE(released.Is(320, 1000, knob)) << "the knob back at the centre";
    EXPECT_FALSE(released.Is(397, 1021, knob));
}

namespace
{
// The start-to-stop move along x and the length of the drift clip's
// "MotionT.x" curve, as the clip tool's own Hermite evaluation of the clip's
// keys gives them (its first and last key).
bool DriftClipMove(double& move, double& length)
{
    const std::string command =
        "/usr/bin/python3 -c \"import json, sys; sys.path.insert(0, '" DOROD_SKELETON_TOOLS "'); "
        "import make_sample_animations as m; "
        "clip = json.load(open('" DOROD_SAMPLE_FOLDER "/Animations/DriftLoop.json')); "
        "c = [c for c in clip['curves'] if c.get('attribute') == 'MotionT.x'][0]; "
        "t0, t1 = c['keys'][0]['time'], c['keys'][-1]['time']; "
        "print(repr(m.evaluate(c, t1)[0] - m.evaluate(c, t0)[0]), repr(t1 - t0))\"";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    const int read = std::fscanf(pipe, "%lf %lf", &move, &length);
    return pclose(pipe) == 0 && read == 2 && length > 0.0;
}
} // namespace

// The level's drift buoy moves by its animator's root motion only (its
// looping DriftLoop clip has motion curves and nothing else): every 80
// frames of the stepped 0.0125 s, one second, it has crossed whole loops of
// the clip and moved by loops x the clip's start-to-stop move along x,
// steadily from loop to loop; its light shows in the frames where it logs
// itself, and a loop back has left that place.
TEST_F(HeadlessPlayerTest, TheDriftBuoyMovesByWholeLoopsOfItsClipsRootMotion)
{
    double move = 0.0, length = 0.0;
    ASSERT_TRUE(DriftClipMove(move, length));
    ASSERT_GT(move, 0.0);
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "/drift-persistent'").c_str()), 0);
    const std::string script = m_Root + "/drift.txt";
    {
        std::ofstream out(script);
        out << "1 load 2\n";
    }
    const std::string folder = m_Root + "/drift";
    const std::string persistent = m_Root + "/drift-persistent";
    const ChildProcessResult result = RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames", "330",
                  "-fixed-step", "0.0125", "-input-script", script.c_str(), "-png-dir", folder.c_str(), "-png-every",
                  "80", "-persistent-data-folder", persistent.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        false);
    ASSERT_EQ(result.status, 0) << result.output;
    const double loops = 80 * 0.0125 / length;
    double firstX = 0.0;
    for (int k = 1; k <= 4; ++k)
    {
        SCOPED_TRACE(k);
        // Its line of that frame: "Drift Buoy: at (x, y) after n frames".
        const std::string marker = "Drift Buoy: at (";
        double x = 0.0, y = 0.0;
        bool found = false;
        for (size_t at = result.output.find(marker); at != std::string::npos && !found;
             at = result.output.find(marker, at + 1))
        {
            char* end = nullptr;
            x = std::strtod(result.output.c_str() + at + marker.size(), &end);
            y = std::strtod(end + 1, &end);
            const std::string tail = ") after " + std::to_string(80 * k) + " frames";
            found = std::strncmp(end, tail.c_str(), tail.size()) == 0;
        }
        ASSERT_TRUE(found) << result.output;
        EXPECT_NEAR(y, -5.0, 1e-6);
        if (k == 1)
            firstX = x;
        else
            EXPECT_NEAR(x - firstX, (k - 1) * loops * move, 1e-4);

        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%06d.png", 80 * k);
        const std::vector<uint8_t> bytes = ReadSampleFrameFile(folder + name);
        SampleFrame frame;
        ASSERT_TRUE(DecodeSampleFrame(bytes, frame)) << name;
        // The level's camera: 100 pixels a unit about the screen's centre.
        const double pixelsPerUnit = kScreenHeight / (2.0 * 5.68);
        const int column = int(std::floor(kScreenWidth / 2.0 + x * pixelsPerUnit));
        const int row = int(std::floor(kScreenHeight / 2.0 - y * pixelsPerUnit));
        const int back = int(std::floor(kScreenWidth / 2.0 + (x - loops * move) * pixelsPerUnit));
        EXPECT_EQ(frame.At(column, row), (std::vector<int>{200, 200, 200})) << name << " at " << column;
        EXPECT_NE(frame.At(back, row), (std::vector<int>{200, 200, 200})) << name << " at " << back;
    }
}

namespace
{
// The white ink (every channel at 240 or more) of game over's countdown
// label, 200 x 100 at (0, -260) on its canvas of one pixel a unit (rows 778
// to 878 from the top), as a mask, with the columns it spans.
struct CountdownInk
{
    std::vector<bool> mask;
    int left = 640, right = -1;
    int Width() const { return right - left + 1; }
    // The mask's columns [from, to) of the label's 200.
    std::vector<bool> Columns(int from, int to) const
    {
        std::vector<bool> part;
        for (int y = 0; y < 100; ++y)
            for (int x = from; x < to; ++x)
                part.push_back(mask[size_t(y) * 200 + x]);
        return part;
    }
};

CountdownInk ReadCountdownInk(const SampleFrame& frame)
{
    CountdownInk ink;
    for (int y = 778; y < 878; ++y)
        for (int x = 220; x < 420; ++x)
        {
            const uint8_t* p = frame.Bytes(x, y);
            const bool white = p[0] >= 240 && p[1] >= 240 && p[2] >= 240;
            ink.mask.push_back(white);
            if (white)
            {
                ink.left = std::min(ink.left, x - 220);
                ink.right = std::max(ink.right, x - 220);
            }
        }
    return ink;
}
} // namespace

// Game over's continue countdown at a stepped 0.25 s, loaded at frame 1: its
// option set, it counts whole seconds of unscaled time from its enable, so
// frame 4k (k - 0.25 s in) shows 16 - k for k = 1 to 16: "15" to "10" in two
// digits sharing their "1" (the font's figures are of one width), "9" to "0"
// in one, every count drawn differently, and "0" stays once reached (frames
// 68 and 72, past the disarming second). Two runs give the same frames.
TEST_F(HeadlessPlayerTest, GameOversCountdownCountsFifteenToZeroInItsFrames)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string script = m_Root + "/game-over.txt";
    {
        std::ofstream out(script);
        out << "1 load 3\n";
    }
    const auto play = [&](const std::string& folder) {
        return RunInChildProcess(
            [&] {
                execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames",
                      "72", "-fixed-step", "0.25", "-input-script", script.c_str(), "-png-dir", folder.c_str(),
                      "-png-every", "4", static_cast<char*>(nullptr));
                return 127;
            },
            false);
    };
    const std::string first = m_Root + "/countdown-first";
    const std::string second = m_Root + "/countdown-second";
    ChildProcessResult run = play(first);
    ASSERT_EQ(run.status, 0) << run.output;
    ChildProcessResult again = play(second);
    ASSERT_EQ(again.status, 0) << again.output;
    std::vector<CountdownInk> counts; // counts[i]: frame 4 (i + 1)
    for (int frameNumber = 4; frameNumber <= 72; frameNumber += 4)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%06d.png", frameNumber);
        const std::vector<uint8_t> bytes = ReadSampleFrameFile(first + "/" + name);
        EXPECT_EQ(bytes, ReadSampleFrameFile(second + "/" + name)) << name << " differs between runs";
        SampleFrame frame;
        ASSERT_TRUE(DecodeSampleFrame(bytes, frame)) << name;
        counts.push_back(ReadCountdownInk(frame));
        ASSERT_GT(counts.back().Width(), 10) << name << ": no digits";
    }
    const CountdownInk& fifteen = counts[0];
    for (int k = 1; k <= 16; ++k)
    {
        const CountdownInk& shown = counts[size_t(k) - 1];
        const int value = 16 - k;
        if (value >= 10)
        {
            // Two digits, their ink about as wide as that of "15" (the
            // second digit's shape decides its last columns), the same "1"
            // on their left.
            EXPECT_NEAR(shown.Width(), fifteen.Width(), 4) << value;
            const int middle = (fifteen.left + fifteen.right + 1) / 2;
            EXPECT_EQ(shown.Columns(fifteen.left, middle), fifteen.Columns(fifteen.left, middle)) << value;
        }
        else
            EXPECT_LT(shown.Width() * 3, fifteen.Width() * 2) << value << ": one digit";
        for (int j = 1; j < k; ++j)
            EXPECT_NE(shown.mask, counts[size_t(j) - 1].mask) << value << " drawn as " << 16 - j;
    }
    EXPECT_EQ(counts[16].mask, counts[15].mask) << "0 stays";
    EXPECT_EQ(counts[17].mask, counts[15].mask) << "0 stays";
}

// The level's flash rock (world (-0.2, 1.5), 100 pixels a unit at the
// director's half-height: screen (300, 418)) in its sheet colour (130, 100,
// 70) until the shot, sliding up from the left gun, passes it 0.46 s in
// (frame 38 at a stepped 0.0125 s); its hit flash then steps through its
// colours every 0.05 s (four frames) for 0.2 s, tinted in at least two
// different colours, and ends untinted.
TEST_F(HeadlessPlayerTest, TheShotsPassFlashesTheRockInTheFrames)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string script = m_Root + "/rock.txt";
    {
        std::ofstream out(script);
        out << "1 load 2\n";
    }
    const std::string folder = m_Root + "/rock";
    const ChildProcessResult run = RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames", "64",
                  "-fixed-step", "0.0125", "-input-script", script.c_str(), "-png-dir", folder.c_str(), "-png-every",
                  "2", static_cast<char*>(nullptr));
            return 127;
        },
        false);
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t hit = run.output.find("Shot hit Flash Rock (attached body: Flash Rock)");
    ASSERT_NE(hit, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("HitFlash: Flash Rock flashes", hit), std::string::npos) << run.output;
    const std::vector<int> sheet = {130, 100, 70};
    std::vector<std::vector<int>> tints;
    for (int frameNumber = 30; frameNumber <= 64; frameNumber += 2)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%06d.png", frameNumber);
        SampleFrame frame;
        ASSERT_TRUE(DecodeSampleFrame(ReadSampleFrameFile(folder + "/" + name), frame)) << name;
        const std::vector<int> rock = frame.At(300, 418);
        if (frameNumber < 38 || frameNumber > 56)
            EXPECT_EQ(rock, sheet) << name << ": untinted";
        else if (rock != sheet && std::find(tints.begin(), tints.end(), rock) == tints.end())
            tints.push_back(rock);
    }
    EXPECT_GE(tints.size(), 2u) << "the flash's colour steps";
}

// The third level played twice from its load on the stepped clock: the
// mothership's intro from the depth (6 s, 480 frames of 0.0125 s) and the
// start of its fight, with the unit firing, show the same frames and log the
// same positions each time; the boss has moved between the first frame kept
// and the last.
TEST_F(HeadlessPlayerTest, TheMothershipsLevelShowsTheSameFramesOnEachRun)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string script = m_Root + "/mothership.txt";
    {
        std::ofstream out(script);
        out << "1 load 5\n100 key down space\n";
    }
    const std::string first = m_Root + "/first-fight";
    const std::string second = m_Root + "/second-fight";
    ChildProcessResult run = PlaySampleFrames(first, script, "560");
    ASSERT_EQ(run.status, 0) << run.output;
    ChildProcessResult again = PlaySampleFrames(second, script, "560");
    ASSERT_EQ(again.status, 0) << again.output;
    const auto positions = [](const std::string& log) {
        std::vector<std::string> lines;
        for (size_t at = log.find("Mothership: at ("); at != std::string::npos; at = log.find("Mothership: at (", at + 1))
            lines.push_back(log.substr(at, log.find('\n', at) - at));
        return lines;
    };
    EXPECT_GE(positions(run.output).size(), 15u) << run.output;
    EXPECT_EQ(positions(run.output), positions(again.output));
    for (int frame = 20; frame <= 560; frame += 20)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%06d.png", frame);
        const std::vector<uint8_t> bytes = ReadSampleFrameFile(first + "/" + name);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes, ReadSampleFrameFile(second + "/" + name)) << name << " differs between runs";
    }
    EXPECT_NE(ReadSampleFrameFile(first + "/frame-000020.png"), ReadSampleFrameFile(first + "/frame-000560.png"));
}

// The players' ships' scene (build index 6) loaded at frame 1: by frame 200
// (2.5 s on the 0.0125 s step) the play scene's flow has let both ships in
// (after 1 s), they have flown in (1.1 s) and sit at
// their start angles on the ring of radius 2.7, seen by the scene's fixed
// camera of half-height 4 (142 pixels a unit): the first's blue body at 270
// degrees, 2.7 x 142 pixels below the screen's centre, the second's orange
// body at 90 degrees as far above it, the ring's middle in the clear
// colour (0, 0.05, 0.15); the same bytes on each run.
TEST_F(HeadlessPlayerTest, ThePlayersShipsSitOnTheRingWhereTheOrbitPutsThem)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string script = m_Root + "/ships.txt";
    {
        std::ofstream out(script);
        out << "1 load 6\n";
    }
    const std::string first = m_Root + "/ships1";
    const std::string second = m_Root + "/ships2";
    ChildProcessResult run = PlaySampleFrames(first, script, "200");
    ASSERT_EQ(run.status, 0) << run.output;
    ChildProcessResult again = PlaySampleFrames(second, script, "200");
    ASSERT_EQ(again.status, 0) << again.output;
    const std::vector<uint8_t> bytes = ReadSampleFrameFile(first + "/frame-000200.png");
    EXPECT_EQ(bytes, ReadSampleFrameFile(second + "/frame-000200.png"));
    SampleFrame frame;
    ASSERT_TRUE(DecodeSampleFrame(bytes, frame));
    const double pixelsPerUnit = kScreenHeight / (2.0 * 4.0);
    const int below = static_cast<int>(kScreenHeight / 2 + 2.7 * pixelsPerUnit);
    const int above = static_cast<int>(kScreenHeight / 2 - 2.7 * pixelsPerUnit);
    EXPECT_EQ(below, 951);
    for (const int dy : {-8, 0, 8})
    {
        EXPECT_EQ(frame.At(kScreenWidth / 2, below + dy), (std::vector<int>{70, 140, 255})) << dy;
        EXPECT_EQ(frame.At(kScreenWidth / 2, above + dy), (std::vector<int>{255, 150, 50})) << dy;
    }
    EXPECT_EQ(frame.At(kScreenWidth / 2, kScreenHeight / 2), (std::vector<int>{0, 13, 38}));
    // Off the bodies, to either side at the ships' height: no ship there.
    EXPECT_EQ(frame.At(kScreenWidth / 2 + 120, below), (std::vector<int>{0, 13, 38}));
    EXPECT_EQ(frame.At(kScreenWidth / 2 - 120, above), (std::vector<int>{0, 13, 38}));
}

namespace
{
// The pixels of a frame's rectangle whose three channels are all above 200:
// white text ink on the run scene's dark clear colour.
int WhitePixels(const SampleFrame& frame, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
        {
            const uint8_t* p = frame.Bytes(x, y);
            count += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
        }
    return count;
}
// The areas of one colour (4-connected) of at least minPixels pixels, with
// their centres: the arm links of the chain arm boss.
struct LinkBlob
{
    double x, y;
};
std::vector<LinkBlob> LinkBlobs(const SampleFrame& frame, const std::vector<int>& colour, int minPixels)
{
    std::vector<LinkBlob> blobs;
    std::vector<bool> seen(size_t(frame.width) * frame.height, false);
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            if (seen[size_t(y) * frame.width + x] || !frame.Is(x, y, colour))
                continue;
            seen[size_t(y) * frame.width + x] = true;
            stack.assign(1, {x, y});
            double sumX = 0.0, sumY = 0.0;
            int count = 0;
            while (!stack.empty())
            {
                const auto [px, py] = stack.back();
                stack.pop_back();
                sumX += px;
                sumY += py;
                ++count;
                const int next[4][2] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
                for (const auto& n : next)
                {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= frame.width || n[1] >= frame.height)
                        continue;
                    const size_t at = size_t(n[1]) * frame.width + n[0];
                    if (!seen[at] && frame.Is(n[0], n[1], colour))
                    {
                        seen[at] = true;
                        stack.push_back({n[0], n[1]});
                    }
                }
            }
            if (count >= minPixels)
                blobs.push_back({sumX / count, sumY / count});
        }
    return blobs;
}
} // namespace

// The sample's run (build index 7) loaded at frame 1, on the 0.0125 s step:
// the play scene's flow flies the two ships in, the first level's three
// waves (the last the core boss's, 1200 frames here) run and report, its
// completion saves, the exit flies them out, the result
// relay schedules the second level, which runs and saves the same way, then
// the third with its three waves: in that order in the log (of a run
// without graphics). The HUD's score text (seven digits, white, 68 pixels
// from the top of the screen at its centre) is in the frames of the first
// two levels, and two runs give the same bytes.
TEST_F(HeadlessPlayerTest, TheSampleRunGoesThroughItsThreeLevelsWithItsHud)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string script = m_Root + "/run.txt";
    {
        std::ofstream out(script);
        out << "1 load 7\n";
    }
    const std::string first = m_Root + "/run1";
    const std::string second = m_Root + "/run2";
    // The log's run plays through the third level; the frames' run as far as
    // the segment boss's entry in the second, each frame drawn on one
    // rasteriser thread; the second, the same bytes again, into the first
    // level (the whole sample's log repeats line for line in the player
    // program's own test; a longer second run costs the suite minutes under
    // the sanitizers).
    ChildProcessResult run = PlaySampleLog(script, "6300");
    ASSERT_EQ(run.status, 0) << run.output;
    // Each drawn run starts from an empty save: the first level's
    // completion saves the run's progress, which the next run would start
    // from.
    ChildProcessResult drawn = PlaySampleFramesFromEmptySave(first, script, "3240", m_Root + "/run-save");
    ASSERT_EQ(drawn.status, 0) << drawn.output;
    ChildProcessResult again = PlaySampleFramesFromEmptySave(second, script, "420", m_Root + "/run-save");
    ASSERT_EQ(again.status, 0) << again.output;
    for (int f = 20; f <= 420; f += 20)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%06d.png", f);
        const std::vector<uint8_t> bytes = ReadSampleFrameFile(first + name);
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_TRUE(bytes == ReadSampleFrameFile(second + name)) << name << " differs between the two runs";
    }
    // Each completion saves before the exit plays.
    // The stage sequences play their value popup as the arrival's settle
    // flies the ships out of the tunnel (50 units a second) and as each
    // departure's wind-down has brought the tunnel in (25).
    const char* const order[] = {
        "TunnelTransition: arrival",       "StageSequence: Tunnel Speed Value -50", "StageSequence: done",
        "Analytics: stage_1_1_lost_multi", "Analytics: stage_1_2_lost_multi",
        "Analytics: stage_1_3_lost_multi", "SaveFile: saving",                "TunnelTransition: departure",     "ResultRelay: level 1 next",
        "StageSequence: Tunnel Speed Value -25", "StageSequence: done",
        "GameAudio: music 2",              "TunnelTransition: settle",        "Analytics: stage_2_1_lost_multi",
        "Analytics: stage_2_2_lost_multi", "Analytics: stage_2_3_lost_multi", "SaveFile: saving",
        "TunnelTransition: departure",     "ResultRelay: level 2 next",       "StageSequence: Tunnel Speed Value -25",
        "StageSequence: done",             "GameAudio: music 3",
        "TunnelTransition: settle",        "Analytics: stage_3_1_lost_multi", "Analytics: stage_3_2_lost_multi",
        "Analytics: stage_3_3_lost_multi", "SaveFile: saving",                "TunnelTransition: departure",
        "ResultRelay: level 0 next",       "StageSequence: Tunnel Speed Value -25", "StageSequence: done",
    };
    size_t at = 0;
    for (const char* line : order)
    {
        at = run.output.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << run.output;
        ++at;
    }
    // The first departure's flight (its popup at frame 2008): the tunnel,
    // given its speed and an end by the value popup, fills the centre (0.5
    // to 1.5 units out) with its walls from about frame 2060 (frame 2100);
    // its end comes past from about 2140, and from 2160 to 2176 the tunnel
    // camera's clear colour (13, 5, 31) fills the centre (an endless tunnel
    // would still show walls there); the tunnel run out, the flight is over
    // and the tube's mouth is back round the centre (2200).
    {
        auto centreDarkShare = [&](const char* name) {
            SampleFrame frame;
            if (!DecodeSampleFrame(ReadSampleFrameFile(first + "/" + name), frame))
                return -1.0;
            const double unit = kScreenHeight / 8.0;
            int dark = 0, all = 0;
            for (int y = 0; y < kScreenHeight; ++y)
                for (int x = 0; x < kScreenWidth; ++x)
                {
                    const double r = std::hypot(x + 0.5 - kScreenWidth / 2.0, kScreenHeight / 2.0 - y - 0.5) / unit;
                    if (r < 0.5 || r > 1.5)
                        continue;
                    const uint8_t* p = frame.Bytes(x, y);
                    ++all;
                    dark += p[0] < 40 && p[1] < 40 && p[2] < 70 ? 1 : 0;
                }
            return static_cast<double>(dark) / all;
        };
        const double walls = centreDarkShare("frame-002100.png");
        EXPECT_GE(walls, 0.0);
        EXPECT_LT(walls, 0.05) << "the tunnel's walls";
        EXPECT_GT(centreDarkShare("frame-002160.png"), 0.5) << "the tunnel's end";
        const double mouth = centreDarkShare("frame-002200.png");
        EXPECT_GE(mouth, 0.0);
        EXPECT_LT(mouth, 0.05) << "the tube's mouth";
    }
    // The segment boss's parts play their animators' cues as its script
    // sends the triggers (each cue's clip logs through its part's glow, head,
    // body and tail in turn): its three lunges from beyond the ring each end
    // on "Hit", the finale's crossing and its way back each on "Impact", then
    // its first phase's dashes each start with "Dash" and end with "Impact"
    // 0.2 s before their end; the wave ends in the second dash.
    {
        const size_t from = run.output.find("Analytics: stage_2_2_lost_multi");
        const size_t to = run.output.find("Analytics: stage_2_3_lost_multi", from);
        ASSERT_NE(to, std::string::npos) << run.output;
        std::vector<std::string> cues;
        for (size_t cue = run.output.find("CallLog: Segment ", from); cue < to;
             cue = run.output.find("CallLog: Segment ", cue + 1))
            cues.push_back(run.output.substr(cue, run.output.find(" (Filename", cue) - cue));
        std::vector<std::string> expected;
        for (const char* trigger : {"Hit", "Hit", "Hit", "Impact", "Impact", "Dash", "Impact", "Dash"})
            for (const char* part : {"Head", "Body", "Tail"})
                expected.push_back(std::string("CallLog: Segment ") + part + " Glow Log Segment boss: " + trigger);
        EXPECT_EQ(cues, expected);
    }
    // One frame of each of the first two levels, each with its level's tint
    // of the ring (the pale blue (150, 190, 255) of its sprite times the
    // variant's colour: (0.6, 1, 0.7), (1, 0.8, 0.5)), read on the ring's band
    // at 60 degrees, where neither ships nor lights are. The frames are 5 s
    // into the first level and 5.4 s into the second (its arm boss coming in).
    const struct
    {
        const char* name;
        bool (*tinted)(const std::vector<int>&);
    } levels[] = {
        {"frame-000400.png", [](const std::vector<int>& p) { return p[1] > p[0] + 50 && p[2] > p[0] + 50; }},
        {"frame-002600.png", [](const std::vector<int>& p) { return p[2] < p[0] - 10 && p[2] < p[1] - 10; }},
    };
    for (const auto& level : levels)
    {
        const char* name = level.name;
        const std::vector<uint8_t> bytes = ReadSampleFrameFile(first + "/" + name);
        SampleFrame frame;
        ASSERT_TRUE(DecodeSampleFrame(bytes, frame)) << name;
        EXPECT_GT(WhitePixels(frame, kScreenWidth / 2 - 70, 54, kScreenWidth / 2 + 70, 82), 100) << name;
        // Below it, between the score and the players' labels: the stage
        // widget's "Stage <n>"; at the top right a life icon (the ship's blue
        // hull, a quarter size) for the registry's one reserve life.
        EXPECT_GT(WhitePixels(frame, kScreenWidth / 2 - 70, 140, kScreenWidth / 2 + 70, 170), 50) << name;
        int hull = 0;
        for (int y = 140; y < 166; ++y)
            for (int x = 470; x < 500; ++x)
            {
                const uint8_t* p = frame.Bytes(x, y);
                hull += p[2] > p[1] + 60 && p[2] > p[0] + 100 ? 1 : 0;
            }
        EXPECT_GT(hull, 10) << name << ": the life icon";
        EXPECT_TRUE(level.tinted(frame.At(510, 239))) << name;
        // The lives row, 2.9 below the centre, a pip each 0.8 from -1.6: the
        // registry's one reserve life lights the first (the grey (200, 200,
        // 200) of its sprite), the other four are dim (0.1, 0.2, 0.2 of it).
        for (int i = 0; i < 5; ++i)
        {
            const int x = static_cast<int>(std::lround(kScreenWidth / 2 + (-1.6 + 0.8 * i) * 142.0));
            EXPECT_EQ(frame.At(x, 980), i == 0 ? (std::vector<int>{200, 200, 200}) : (std::vector<int>{20, 40, 40}))
                << name << " pip " << i;
        }
        // The transition's beacon, flown in out of the depth by the first
        // departure's wind-down, stays at the centre: the grey of its dot
        // tinted (0.7, 0.9, 1). The first level's arrival hides it.
        if (std::string(name) != "frame-000400.png")
        {
            EXPECT_EQ(frame.At(kScreenWidth / 2, kScreenHeight / 2), (std::vector<int>{140, 180, 200})) << name;
        }
        // The tube's lights: light i of a row (from 0) at depth 0.32 i,
        // 1.02 degrees to alternate sides of 270 (below the centre) and 90
        // (above), drawn at the perspective scale F / (F - d) of the
        // director's focal value for half height 5.68 (F = -5.68 /
        // tan 70 degrees), 142 pixels a unit on the camera's half height 4.
        // The lights the ships and their shots leave free (from the sixth
        // on) are lit above the clear colour (13, 5, 31): at least the wave's
        // floor of 0.3 at a dot's centre.
        const double focal = -5.68 / std::tan(70.0 * 3.14159265358979 / 180.0);
        for (int i = 6; i < 20; ++i)
        {
            const double depth = 0.32 * i;
            const double scale = focal / (focal - depth);
            const double side = i % 2 == 0 ? 1.0 : -1.0;
            const double angle = (270.0 + side * 1.02) * 3.14159265358979 / 180.0;
            const int x = static_cast<int>(std::lround(kScreenWidth / 2 + 2.7 * std::cos(angle) * scale * 142.0));
            const int y = static_cast<int>(std::lround(kScreenHeight / 2 - 2.7 * std::sin(angle) * scale * 142.0));
            for (const int row : {y, kScreenHeight - y})
            {
                const std::vector<int> p = frame.At(row == y ? x : kScreenWidth - x, row);
                EXPECT_GT(*std::max_element(p.begin(), p.end()), 60) << name << " light " << i << " at " << row;
            }
        }
    }
    // 33.75 s in, the second level's chain arm boss has entered: its ring
    // at the centre, its six arms swinging round it: the arms' first links
    // 0.6 to 0.7 units (85 to 99.5 pixels) out, the others further out, at
    // least six arms of three links within 2.6 units (369 pixels). The arms'
    // swing speeds are drawn at random, and the first level's boss wave
    // leaves the draws elsewhere than they were: here one arm's first link
    // is out of that band as it swings, so five are.
    {
        const std::vector<uint8_t> bytes = ReadSampleFrameFile(first + "/frame-002700.png");
        SampleFrame frame;
        ASSERT_TRUE(DecodeSampleFrame(bytes, frame));
        const int cx = kScreenWidth / 2;
        const int cy = kScreenHeight / 2;
        EXPECT_EQ(frame.At(cx, cy - 50), (std::vector<int>{210, 60, 200})) << "the boss's ring";
        int firstLinks = 0;
        int links = 0;
        for (const LinkBlob& blob : LinkBlobs(frame, {60, 200, 90}, 300))
        {
            const double r = std::hypot(blob.x - cx, blob.y - cy) / 142.0;
            firstLinks += r >= 0.6 && r <= 0.7 ? 1 : 0;
            links += r <= 2.6 ? 1 : 0;
        }
        EXPECT_GE(firstLinks, 5);
        EXPECT_GE(links, 18);
    }
    // The director sets the projection up once, for the screen's half height.
    const size_t focalAt = run.output.find("TubeProjection: focal -2.067351 for half height 5.68");
    ASSERT_NE(focalAt, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("TubeProjection: focal", focalAt + 1), std::string::npos);
    // The boss gauge round the centre (radius 1.91 units, 271 pixels), in
    // its material's tint (1, 0.35, 0.25): empty through the arm boss's
    // display delay, then filling from the tube's 180 degrees (the screen's
    // right); the segment boss's health bar empties it again. Its callout,
    // hidden until the segment boss's start changes the boss progress, then
    // shows the saved health in orange ink above right of the centre.
    const auto gaugeAt = [&](const char* name) {
        SampleFrame frame;
        if (!DecodeSampleFrame(ReadSampleFrameFile(first + "/" + name), frame))
        {
            ADD_FAILURE() << name;
            return std::vector<int>{};
        }
        return frame.At(kScreenWidth / 2 + 271, kScreenHeight / 2);
    };
    // Empty, the point shows the tube's rim behind it.
    const std::vector<int> rim{30, 64, 93};
    EXPECT_EQ(gaugeAt("frame-002700.png"), rim);
    EXPECT_EQ(gaugeAt("frame-002800.png"), (std::vector<int>{255, 89, 64}));
    EXPECT_EQ(gaugeAt("frame-003100.png"), rim);
    const auto calloutInk = [&](const char* name) {
        SampleFrame frame;
        if (!DecodeSampleFrame(ReadSampleFrameFile(first + "/" + name), frame))
        {
            ADD_FAILURE() << name;
            return -1;
        }
        int count = 0;
        for (int y = 340; y < 400; ++y)
            for (int x = 420; x < 530; ++x)
            {
                const uint8_t* p = frame.Bytes(x, y);
                count += p[0] > 200 && p[1] > 120 && p[1] < 180 && p[2] < 90 ? 1 : 0;
            }
        return count;
    };
    EXPECT_EQ(calloutInk("frame-003000.png"), 0);
    EXPECT_GT(calloutInk("frame-003100.png"), 100);
    // The segment boss's warning: its red sign (220, 30, 40), 0.8 units
    // across, 1.3 below the centre, shows from the wave's release (frame
    // 3014) and stands still while its popup waits its 2 s; then (frame
    // 3175) the popup shakes the camera and the sign moves with the whole
    // play field, and 2.8 s after its release (frame 3238) it is gone.
    const auto warningAt = [&](const char* name) {
        SampleFrame frame;
        if (!DecodeSampleFrame(ReadSampleFrameFile(first + "/" + name), frame))
        {
            ADD_FAILURE() << name;
            return std::vector<LinkBlob>{};
        }
        return LinkBlobs(frame, {220, 30, 40}, 4000);
    };
    EXPECT_TRUE(warningAt("frame-003000.png").empty());
    const std::vector<LinkBlob> still = warningAt("frame-003020.png");
    ASSERT_EQ(still.size(), 1u);
    // Its centre on the screen's middle column.
    EXPECT_NEAR(still[0].x + 0.5, kScreenWidth / 2.0, 1.0);
    for (const char* name : {"frame-003100.png", "frame-003160.png"})
    {
        const std::vector<LinkBlob> sign = warningAt(name);
        ASSERT_EQ(sign.size(), 1u) << name;
        EXPECT_EQ(sign[0].x, still[0].x) << name;
        EXPECT_EQ(sign[0].y, still[0].y) << name;
    }
    for (const char* name : {"frame-003180.png", "frame-003200.png"})
    {
        const std::vector<LinkBlob> sign = warningAt(name);
        ASSERT_EQ(sign.size(), 1u) << name;
        EXPECT_GT(std::hypot(sign[0].x - still[0].x, sign[0].y - still[0].y), 5.0) << name << ": shaken";
    }
    EXPECT_TRUE(warningAt("frame-003240.png").empty());
    // The same wave's debris field, built once at its release: its rock
    // pieces (the rock's brown under their (0.6, 0.6, 0.7) tint) lie in a
    // flat band across the centre, none there before.
    const auto debrisAt = [&](const char* name) {
        SampleFrame frame;
        if (!DecodeSampleFrame(ReadSampleFrameFile(first + "/" + name), frame))
        {
            ADD_FAILURE() << name;
            return -1;
        }
        int count = 0;
        for (int y = kScreenHeight / 2 - 80; y < kScreenHeight / 2 + 80; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
            {
                const uint8_t* p = frame.Bytes(x, y);
                const int dr = p[0] - 78, dg = p[1] - 60, db = p[2] - 49;
                count += dr * dr + dg * dg + db * db <= 144 ? 1 : 0;
            }
        return count;
    };
    // At its release (frame 3020) nothing is over the pieces yet: the count
    // there is the whole field's (1070 as placed now, in two clumps right
    // and left of the centre, below it). The pieces sort under the wave's
    // attackers and the segment boss's parts, which then pass over them
    // (at frame 3100 the boss's magenta part covers the right clump and a
    // shot the left one): each later frame keeps at least a third of it.
    EXPECT_EQ(debrisAt("frame-003000.png"), 0);
    const int whole = debrisAt("frame-003020.png");
    EXPECT_GT(whole, 500);
    for (const char* name : {"frame-003100.png", "frame-003240.png"})
        EXPECT_GT(3 * debrisAt(name), whole) << name;
}

// The same run with both ships holding fire from frame 400 (5 s in, both in
// play): the second level's bosses fall to their shots. The chain arm
// boss takes nothing while it comes in (its entrance, 1.1 s from its
// release at frame 2610), then its 20 hit points run out between frames
// 2780 and 2800; its arms freeze and each loses a link every 0.15 s (12
// frames), so its four-link arms are bare 48 frames after that, before
// frame 2900, while its ring stays at the centre until the wave's 4 s are
// up (frame 2930). The boss gauge follows its health: at frame 2760 its
// arc, round the screen's left, no longer comes round to the right.
// The segment boss is reached only over the centre, on its finale, and its
// 80 hit points run out after the crossing's "Impact", three frames after
// the way back has ended and set the glows' impact trigger: its defeat is
// saved (through the cloud) before its wave's 24 s end, and the way back's
// "Impact", an event 0.3 s into the glows' clip, still shows after the save.
// (The ships fire from script frame 400, counted in display-link callbacks,
// while the level's clock also ran the start's own two frames: the hits
// land on the boss's path where they do by that offset.)
TEST_F(HeadlessPlayerTest, TheSecondLevelsBossesFallToTheShipsShots)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string script = m_Root + "/fire.txt";
    {
        std::ofstream out(script);
        out << "1 load 7\n400 key down space\n400 key down w\n";
    }
    ChildProcessResult run = PlaySampleLog(script, "5000");
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t from = run.output.find("Analytics: stage_2_2_lost_multi");
    const size_t to = run.output.find("Analytics: stage_2_3_lost_multi", from);
    ASSERT_NE(to, std::string::npos) << run.output;
    std::vector<std::string> cues;
    for (size_t cue = run.output.find("Segment Head Glow Log Segment boss: ", from); cue < to;
         cue = run.output.find("Segment Head Glow Log Segment boss: ", cue + 1))
        cues.push_back(run.output.substr(cue + 36, run.output.find(" (Filename", cue) - cue - 36));
    EXPECT_EQ(cues, (std::vector<std::string>{"Hit", "Hit", "Hit", "Impact", "Impact"}));
    const size_t crossing = run.output.find("Segment boss: Impact", from);
    ASSERT_LT(crossing, to);
    const size_t save = run.output.find("CloudSync: fetching SaveData", crossing);
    EXPECT_LT(save, run.output.rfind("Segment boss: Impact", to)) << "the defeat's save before the way back's cue";
    EXPECT_LT(save, to) << "the defeat's save";

    const std::string folder = m_Root + "/fire";
    ChildProcessResult drawn = PlaySampleFramesFromEmptySave(folder, script, "2900", m_Root + "/fire-save");
    ASSERT_EQ(drawn.status, 0) << drawn.output;
    const int cx = kScreenWidth / 2;
    const int cy = kScreenHeight / 2;
    const auto linksAt = [&](const char* name, bool& ring) {
        SampleFrame frame;
        if (!DecodeSampleFrame(ReadSampleFrameFile(folder + "/" + name), frame))
        {
            ADD_FAILURE() << name;
            return -1;
        }
        ring = frame.At(cx, cy - 50) == std::vector<int>{210, 60, 200};
        int links = 0;
        for (const LinkBlob& blob : LinkBlobs(frame, {60, 200, 90}, 300))
            links += std::hypot(blob.x - cx, blob.y - cy) / 142.0 <= 2.6 ? 1 : 0;
        return links;
    };
    bool ring = false;
    EXPECT_GE(linksAt("frame-002700.png", ring), 18) << "its arms as it comes in";
    EXPECT_EQ(linksAt("frame-002900.png", ring), 0);
    EXPECT_TRUE(ring) << "the dead boss's ring";
    SampleFrame gauge;
    ASSERT_TRUE(DecodeSampleFrame(ReadSampleFrameFile(folder + "/frame-002760.png"), gauge));
    EXPECT_GT(CountPixelsNear(gauge, 20, cy - 30, 60, 60, {255, 89, 64}, {255, 89, 64}), 20) << "the filled side";
    EXPECT_EQ(CountPixelsNear(gauge, kScreenWidth - 80, cy - 30, 60, 60, {255, 89, 64}, {255, 89, 64}), 0)
        << "the empty side";
}

namespace
{
// The run's tube in the frames: teal, green and blue well above red.
bool TubeLookPixel(const uint8_t* p)
{
    return p[1] >= p[0] + 25 && p[2] >= p[0] + 40;
}

// The share of the pixels of an annulus round the screen's centre (radii
// in pixels) that show the tube.
double TubeLookShare(const SampleFrame& frame, double inner, double outer)
{
    int tube = 0, all = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const double r = std::hypot(x + 0.5 - frame.width / 2.0, y + 0.5 - frame.height / 2.0);
            if (r < inner || r > outer)
                continue;
            ++all;
            tube += TubeLookPixel(frame.Bytes(x, y)) ? 1 : 0;
        }
    return all ? static_cast<double>(tube) / all : 0.0;
}

// The star field's first cells by its generator (xorshift-128, seeded as the
// field seeds its positions), in the run's box from (-3, -5, 3), 6 x 10 x 20.
std::vector<std::pair<double, double>> TubeLookStarPoints(int count)
{
    const uint32_t seed = 1323567800u;
    uint32_t x = (seed << 5) ^ 123456789u, y = (seed * 13u) ^ 436063629u, z = (seed * 7u) ^ 862952128u, w = seed;
    auto next = [&] {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return static_cast<double>(w) / 4294967295.0;
    };
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < count; ++i)
    {
        const double px = -3.0 + 6.0 * next(), py = -5.0 + 10.0 * next();
        next(); // depth: the run's camera is orthographic
        points.emplace_back(px, py);
    }
    return points;
}
} // namespace

// The run's look: the tube's mouth fills the screen round its dark centre,
// the star field's cells shine where its seeds put them (142 pixels a unit
// on the run's camera of half height 4), the speed lines fly out from the
// tube's rim along its spokes, the O key's capture shows in the showcase's
// window, and the frames are the same bytes on each run.
TEST_F(HeadlessPlayerTest, TheRunShowsTheTubesMouthItsStarsAndTheFrozenCapture)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string script = m_Root + "/tube.txt";
    {
        std::ofstream out(script);
        out << "1 load 7\n30 key down o\n32 key up o\n50 load 8\n";
    }
    const std::string first = m_Root + "/tube-first";
    const std::string second = m_Root + "/tube-second";
    ChildProcessResult run = PlaySampleFrames(first, script, "80");
    ASSERT_EQ(run.status, 0) << run.output;
    ChildProcessResult again = PlaySampleFrames(second, script, "80");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_NE(run.output.find("CaptureTextures: capturing the screen texture"), std::string::npos) << run.output;

    SampleFrame frames[2];
    const char* const files[2] = {"frame-000040.png", "frame-000080.png"};
    for (int i = 0; i < 2; ++i)
    {
        const std::vector<uint8_t> bytes = ReadSampleFrameFile(first + "/" + files[i]);
        ASSERT_FALSE(bytes.empty()) << files[i];
        EXPECT_EQ(bytes, ReadSampleFrameFile(second + "/" + files[i])) << files[i] << " differs between runs";
        ASSERT_TRUE(DecodeSampleFrame(bytes, frames[i])) << files[i];
    }
    const SampleFrame& tube = frames[0];
    const double unit = kScreenHeight / 8.0;
    // The funnel (out to 3 units) and its rim (3 to 6) round the centre;
    // the stars, the ring and the ships cover a little of them.
    EXPECT_GT(TubeLookShare(tube, 0.5 * unit, 2.5 * unit), 0.75);
    EXPECT_GT(TubeLookShare(tube, 3.2 * unit, 4.0 * unit), 0.75);
    // Of the field's first 30 cells, those on the screen show a star: a
    // grey dot over the tube (its alpha twinkling between 0.3 and 1), redder
    // than the tube's texture ever is (its red stays at 70 or below).
    int shown = 0, onScreen = 0;
    for (const auto& [wx, wy] : TubeLookStarPoints(30))
    {
        const int px = static_cast<int>(kScreenWidth / 2.0 + wx * unit);
        const int py = static_cast<int>(kScreenHeight / 2.0 - wy * unit);
        if (px < 2 || py < 2 || px >= kScreenWidth - 2 || py >= kScreenHeight - 2)
            continue;
        ++onScreen;
        bool star = false;
        for (int dy = -2; dy <= 2 && !star; ++dy)
            for (int dx = -2; dx <= 2 && !star; ++dx)
            {
                const uint8_t* p = tube.Bytes(px + dx, py + dy);
                star = p[0] >= 80;
            }
        shown += star ? 1 : 0;
    }
    EXPECT_GT(onScreen, 10);
    EXPECT_GE(shown, onScreen * 8 / 10) << shown << " of " << onScreen;
    // The speed lines: red streaks (1, 0.1, 0.1) added over the tube,
    // counted where their red beats the tube's (70 at most) and the grey of
    // the stars. Each is born on the rim of radius 3 at a random multiple of
    // 0.05 of the turn (every 18 degrees) and flies straight out at 2 units
    // a second for at most 0.4 s, stretched back along its flight by twice
    // its size (0.12): its pixels lie on its spoke, within atan(0.06 / 2.7)
    // = 1.3 degrees of it, and between 3 - 0.24 - 0.06 = 2.7 and 3 + 0.8 +
    // 0.06 = 3.86 from the centre. All of them: a random arc that did not
    // snap to the spread would put streaks between the spokes.
    int onSpokes = 0, elsewhere = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
        {
            const uint8_t* p = tube.Bytes(x, y);
            if (p[0] < 110 || p[0] - p[1] < 50)
                continue;
            const double wx = (x + 0.5 - kScreenWidth / 2.0) / unit;
            const double wy = (kScreenHeight / 2.0 - y - 0.5) / unit;
            const double r = std::hypot(wx, wy);
            const double degrees = std::atan2(wy, wx) * 180.0 / 3.14159265358979323846;
            const double fromSpoke = std::abs(degrees - 18.0 * std::round(degrees / 18.0));
            if (r >= 2.6 && r <= 4.0 && fromSpoke <= 2.5)
                ++onSpokes;
            else
                ++elsewhere;
        }
    EXPECT_GT(onSpokes, 100) << "the speed lines on the rim's spokes";
    EXPECT_EQ(elsewhere, 0) << "speed-line pixels off the spokes";
    // The showcase's clear colour is dark green; its window at (-1.4, 2.6),
    // 1.2 x 2.13 units, shows the frozen run: mostly tube.
    const SampleFrame& showcase = frames[1];
    int window = 0, windowTube = 0;
    for (int y = static_cast<int>(kScreenHeight / 2.0 - 3.5 * unit); y < static_cast<int>(kScreenHeight / 2.0 - 1.7 * unit); ++y)
        for (int x = static_cast<int>(kScreenWidth / 2.0 - 1.9 * unit); x < static_cast<int>(kScreenWidth / 2.0 - 0.9 * unit); ++x)
        {
            ++window;
            windowTube += TubeLookPixel(showcase.Bytes(x, y)) ? 1 : 0;
        }
    EXPECT_GT(windowTube, window * 6 / 10) << windowTube << " of " << window;
    EXPECT_LT(TubeLookShare(showcase, 0.5 * unit, 1.5 * unit), 0.05) << "no tube outside the window";
}

// The menu's canvas screens (build index 9) on the 0.0125 s step: Scores
// opens the leaderboards (the local results: the player's own, whatever
// the persistent folder holds, so not counted), Sample fills the rows band
// with the generated list, Back and Play bring
// up the set-up screen with the first ship centred on its picker, the tap
// on it picks it, and once the pick has held the carousel shows over the
// three stations; the tap on the first station starts the run. Pixels are
// counted in the frames (y down): the rows band of the board, the centre
// of the picker (the blue hull there, else the scene's clear colour) and
// the first station's light grey disc.
TEST_F(HeadlessPlayerTest, TheMenuScreensShowTheLeaderboardsTheSetUpAndTheCarousel)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "/frames'").c_str()), 0);
    const std::string script = m_Root + "/screens.txt";
    {
        std::ofstream out(script);
        out << "1 load 9\n"
               "10 touch 0 began 320 68\n11 touch 0 ended 320 68\n"
               "25 touch 0 began 200 408\n26 touch 0 ended 200 408\n"
               "50 touch 0 began 440 408\n51 touch 0 ended 440 408\n"
               "100 touch 0 began 320 168\n101 touch 0 ended 320 168\n"
               "140 touch 0 began 320 808\n141 touch 0 ended 320 808\n"
               "230 touch 0 began 154 331\n231 touch 0 ended 154 331\n";
    }
    ChildProcessResult run = PlaySampleFrames(m_Root + "/frames", script, "260");
    ASSERT_EQ(run.status, 0) << run.output;
    size_t at = 0;
    for (const char* line : {"HUD: 1 -> 15", "HUD: 15 -> 1", "HUD: 1 -> 2", "PlayerSetupPanel: ships picked 0 and -1",
                             "HUD: 2 -> 3", "LevelCarousel: level 0 chosen", "HudController: level 0 starts"})
    {
        at = run.output.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << run.output;
    }
    const std::vector<int> clear{0, 13, 64};
    const std::vector<int> hull{70, 140, 230};
    const std::vector<int> station{200, 200, 200};
    struct Expected
    {
        const char* name;
        int rows; // -1 not counted, 0 none, 1 the sample list's
        bool picker;
    };
    for (const Expected& expected : {Expected{"frame-000020.png", -1, false}, Expected{"frame-000040.png", 1, false},
                                     Expected{"frame-000120.png", 0, true}, Expected{"frame-000220.png", 0, false}})
    {
        SampleFrame frame;
        ASSERT_TRUE(DecodeSampleFrame(ReadSampleFrameFile(m_Root + "/frames/" + expected.name), frame)) << expected.name;
        const int rows = WhitePixels(frame, 40, 198, 600, 658);
        if (expected.rows == 1)
        {
            EXPECT_GT(rows, 1000) << expected.name;
        }
        else if (expected.rows == 0) // below the picker's labels, the band's lower rows
        {
            EXPECT_EQ(WhitePixels(frame, 40, 460, 600, 658), 0) << expected.name;
        }
        // Each screen's title in white above.
        EXPECT_GT(WhitePixels(frame, 120, 118, 520, 190), 500) << expected.name;
        if (expected.picker)
        {
            EXPECT_EQ(frame.At(320, 328), hull) << expected.name;
        }
        EXPECT_EQ(frame.At(154, 805), station) << expected.name;
    }
    SampleFrame carousel;
    ASSERT_TRUE(DecodeSampleFrame(ReadSampleFrameFile(m_Root + "/frames/frame-000220.png"), carousel));
    EXPECT_EQ(carousel.At(320, 328), clear);
}

// The same canvas screens with the HUD's recorder and notice box, twice
// from an empty save on the 0.0125 s step, the two runs' frames the same
// bytes: the recording switch (frame 25) shows the recorder's REC under the
// HUD's Dev button; REC (45) starts the shell's recording, whose blinking
// red stop stands in the middle of the corner (the button face's blue on
// the left gone); the stop (65) leaves a finished recording, View and Del
// with the gap between them at the middle; Del (85) brings REC back. Play
// (110), a drag of the picker two ships left onto the locked third and a
// tap on it (145) grow the notice box in with its text, and its OK (195)
// hides it again. Pixels are read at y 104 (y down): x 455 on the left of
// the corner, x 530 in its middle.
TEST_F(HeadlessPlayerTest, TheMenuScreensRecorderFollowsTheRecordingAndALockedShipShowsItsNotice)
{
    const std::string first = m_Root + "/recorder1";
    const std::string second = m_Root + "/recorder2";
    ASSERT_EQ(system(("mkdir -p '" + first + "' '" + second + "'").c_str()), 0);
    const std::string script = m_Root + "/recorder.txt";
    {
        std::ofstream out(script);
        out << "1 load 9\n"
               "25 touch 0 began 220 268\n26 touch 0 ended 220 268\n"
               "45 touch 0 began 530 1032\n46 touch 0 ended 530 1032\n"
               "65 touch 0 began 530 1032\n66 touch 0 ended 530 1032\n"
               "85 touch 0 began 578 1032\n86 touch 0 ended 578 1032\n"
               "110 touch 0 began 320 168\n111 touch 0 ended 320 168\n"
               "120 touch 0 began 520 808\n121 touch 0 moved 420 808\n122 touch 0 moved 320 808\n"
               "123 touch 0 moved 220 808\n124 touch 0 moved 120 808\n125 touch 0 moved 120 808\n"
               "126 touch 0 ended 120 808\n"
               "145 touch 0 began 320 808\n146 touch 0 ended 320 808\n"
               "195 touch 0 began 320 372\n196 touch 0 ended 320 372\n";
    }
    ChildProcessResult run = PlaySampleFramesFromEmptySave(first, script, "240", m_Root + "/recorder-save1");
    ASSERT_EQ(run.status, 0) << run.output;
    ChildProcessResult again = PlaySampleFramesFromEmptySave(second, script, "240", m_Root + "/recorder-save2");
    ASSERT_EQ(again.status, 0) << again.output;
    size_t at = 0;
    for (const char* line : {"HUD: 11 -> 1", "Analytics: tap_ReplayEnabled", "ReplayRecorder: start recording",
                             "HUD: 1 -> 2", "GameAudio: preset sound 5", "GameAudio: preset sound 2"})
    {
        at = run.output.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << run.output;
    }
    const std::vector<int> clear{0, 13, 64};
    const std::vector<int> face{50, 100, 200};
    const std::vector<int> noticeBox{153, 51, 51};
    const struct
    {
        int frame;
        const char* state; // of the recorder's corner
        bool notice;
    } frames[] = {{20, "off", false},       {40, "ready", false},    {60, "recording", false},
                  {80, "finished", false},  {100, "ready", false},   {180, "ready", true},
                  {220, "ready", false}};
    for (const auto& expected : frames)
    {
        char name[40];
        std::snprintf(name, sizeof(name), "/frame-%06d.png", expected.frame);
        const std::vector<uint8_t> bytes = ReadSampleFrameFile(first + name);
        EXPECT_TRUE(bytes == ReadSampleFrameFile(second + name)) << name << " differs between the two runs";
        SampleFrame frame;
        ASSERT_TRUE(DecodeSampleFrame(bytes, frame)) << name;
        const std::string state = expected.state;
        const std::vector<int> left = frame.At(455, 104);
        const std::vector<int> middle = frame.At(530, 104);
        EXPECT_EQ(left, state == "ready" || state == "finished" ? face : clear) << name;
        if (state == "recording")
        {
            // The stop's red at the indicator's alpha (0.1 to 0.4) over the clear colour.
            EXPECT_GT(middle[0], middle[1] + 40) << name;
            EXPECT_GT(middle[0], middle[2] + 20) << name;
        }
        else
        {
            EXPECT_EQ(middle, state == "ready" ? face : clear) << name;
        }
        EXPECT_EQ(frame.At(80, 680) == noticeBox, expected.notice) << name;
        const int text = WhitePixels(frame, 120, 670, 520, 720);
        if (expected.notice)
        {
            EXPECT_GT(text, 100) << name << ": the notice's text";
        }
        else
        {
            EXPECT_EQ(text, 0) << name;
        }
    }
}

// The leaderboards over a save whose play record holds the three unlock
// flags (TestData/unlocks-savedata.json: the save the sample's input
// script leaves at frame 5260, after the first levels and the segment
// boss's defeat), on the 0.0125 s step, its errors into a file: Scores
// (frame 10) opens the board, at full weight (frame 51) the HUD announces
// the first flag's ship on the unlock panel, whose card (green, "NEW SHIP",
// the ship's picture and name) grows in over 0.3 s, then the second and
// third in turn (frames 76 and 101), the last held until the board has
// closed (gone by frame 200). Back (150), Play (170) and a drag
// of the picker two ships left bring the third ship to the centre; it is
// unlocked now, so its tap picks it (no notice), and the pick held half a
// second opens the carousel. Frames here are the script's (display-link
// callbacks); capture n shows callback n - 2, the start's own two frames
// being the first two, and the third card's inside is green from capture
// 122, its corner from 128. Pixels (y down): the card spans x 140 to 500,
// y 298 to 558.
TEST_F(HeadlessPlayerTest, TheLeaderboardsAnnounceTheUnlockedShipsAndTheThirdShipCanBePicked)
{
    const std::string frames = m_Root + "/unlock";
    const std::string save = m_Root + "/unlock-save";
    const std::string errors = m_Root + "/unlock-errors.txt";
    ASSERT_EQ(system(("rm -rf '" + save + "' && mkdir -p '" + frames + "' '" + save + "' && cp '" DOROD_HEADLESS_TEST_DATA
                      "/unlocks-savedata.json' '" + save + "/savedata.json'")
                         .c_str()),
              0);
    const std::string script = m_Root + "/unlock.txt";
    {
        std::ofstream out(script);
        out << "1 load 9\n"
               "10 touch 0 began 320 68\n11 touch 0 ended 320 68\n"
               "150 touch 0 began 440 408\n151 touch 0 ended 440 408\n"
               "170 touch 0 began 320 168\n171 touch 0 ended 320 168\n"
               "180 touch 0 began 520 808\n181 touch 0 moved 420 808\n182 touch 0 moved 320 808\n"
               "183 touch 0 moved 220 808\n184 touch 0 moved 120 808\n185 touch 0 moved 120 808\n"
               "186 touch 0 ended 120 808\n"
               "205 touch 0 began 320 808\n206 touch 0 ended 320 808\n";
    }
    ChildProcessResult run = RunInChildProcess(
        [&] {
            execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames", "280",
                  "-fixed-step", "0.0125", "-input-script", script.c_str(), "-png-dir", frames.c_str(), "-png-every",
                  "4", "-persistent-data-folder", save.c_str(), "-error-log", errors.c_str(),
                  static_cast<char*>(nullptr));
            return 127;
        },
        false);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadSampleFrameFile(errors).size(), 0u) << run.output;
    size_t at = 0;
    for (const char* line : {"HUD: 1 -> 15", "UnlockPanel: the card shows ship 1 (Ship 2)",
                             "UnlockPanel: the card shows ship 2 (Ship 3)", "UnlockPanel: the card shows ship 3 (Ship 3)",
                             "HUD: 15 -> 1", "HUD: 1 -> 2", "PlayerSetupPanel: ships picked 2 and -1", "HUD: 2 -> 3"})
    {
        at = run.output.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << run.output;
    }
    // The third ship's tap picked it: no lock notice (preset sound 5) on the set-up screen.
    const size_t setup = run.output.find("HUD: 1 -> 2");
    EXPECT_EQ(run.output.find("GameAudio: preset sound 5", setup), std::string::npos) << run.output;
    const std::vector<int> green{25, 114, 51}; // (0.1, 0.45, 0.2)
    const struct
    {
        int frame;
        bool card;  // the card's green in its corner
        bool whole; // its title and name in white
    } expectations[] = {{40, false, false}, {124, true, false}, {140, true, true}, {200, false, false}};
    for (const auto& expected : expectations)
    {
        char name[40];
        std::snprintf(name, sizeof(name), "/frame-%06d.png", expected.frame);
        SampleFrame frame;
        ASSERT_TRUE(DecodeSampleFrame(ReadSampleFrameFile(frames + name), frame)) << name;
        EXPECT_EQ(frame.Is(150, 305, green), expected.card && expected.whole) << name << ": the full card's corner " << ::testing::PrintToString(frame.At(150, 305));
        EXPECT_EQ(frame.Is(200, 340, green), expected.card) << name << ": inside the card " << ::testing::PrintToString(frame.At(200, 340));
        if (expected.whole)
        {
            EXPECT_GT(WhitePixels(frame, 230, 310, 410, 350), 150) << name << ": NEW SHIP";
            EXPECT_GT(WhitePixels(frame, 260, 508, 380, 542), 60) << name << ": the ship's name";
            // The ship's picture: grey, not the card's green, at the middle.
            EXPECT_FALSE(frame.Is(320, 440, green)) << name;
        }
    }
}

// The title's records screen on the stepped 0.0125 s: Records (the tap of
// frames 100 and 101) sends the HUD to 4, and the screen's weight rises over
// half a second, so the camera blender glides the camera from the title's
// pose to the screen's 8 units right; its panel lists the "All players"
// board round the player's own rank, 125 of 142 (white rank and score texts
// in the list's band, y down from 98 to 978: 22 rows of 40 pixels, the
// window's 20 between its two paging rows). The down pager (frames 202 and
// 203) grows the window to the board's end, so rank 135 takes the down
// pager's place by frame 220; the up pager (frames 222 and 223) moves the
// window 20 ranks up, the rows shifted by as much, so rank 114 stands in the
// up pager's place by frame 240 and the down pager is back. Back (frames 250
// and 251) returns the HUD to the scores screen and the camera glides back.
TEST_F(HeadlessPlayerTest, TheRecordsScreenGlidesInFromTheScoresScreenListsItsBoardAndGlidesBack)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "/records'").c_str()), 0);
    const std::string script = m_Root + "/records.txt";
    {
        std::ofstream out(script);
        // The boot's scene loader lets the menu in at frame 43 of this step.
        // Records (the scores screen), its All players, the list's down and
        // up pagers, the records screen's Back, then the scores screen's
        // Back (touch rows from the screen's bottom).
        out << "100 touch 0 began 550 396\n101 touch 0 ended 550 396\n"
               "150 touch 0 began 320 608\n151 touch 0 ended 320 608\n"
               "202 touch 0 began 320 178\n203 touch 0 ended 320 178\n"
               "222 touch 0 began 320 1018\n223 touch 0 ended 320 1018\n"
               "250 touch 0 began 320 98\n251 touch 0 ended 320 98\n"
               "300 touch 0 began 320 528\n301 touch 0 ended 320 528\n";
    }
    ChildProcessResult run = PlaySampleFrames(m_Root + "/records", script, "380");
    ASSERT_EQ(run.status, 0) << run.output;
    // Each screen's pose: the title's at the origin, the scores screen's 8
    // units left, the records screen's 8 right; the camera rests on each
    // before the next glide, and the records screen's glide passes the
    // title's x on its way from the scores screen.
    size_t at = 0;
    for (const char* line : {"HUD: 11 -> 1", "HUD: 1 -> 13", "Main Camera: at (-8, 0)", "HUD: 13 -> 4",
                             "Main Camera: at (8, 0)", "HUD: 4 -> 13", "Main Camera: at (-8, 0)", "HUD: 13 -> 1",
                             "Main Camera: at (0, 0)"})
    {
        at = run.output.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << run.output;
    }
    SampleFrame title, scores, records;
    ASSERT_TRUE(DecodeSampleFrame(ReadSampleFrameFile(m_Root + "/records/frame-000080.png"), title));
    ASSERT_TRUE(DecodeSampleFrame(ReadSampleFrameFile(m_Root + "/records/frame-000140.png"), scores));
    ASSERT_TRUE(DecodeSampleFrame(ReadSampleFrameFile(m_Root + "/records/frame-000200.png"), records));
    EXPECT_GT(WhitePixels(records, 60, 140, 580, 938), 2000) << "the board's rows";
    EXPECT_GT(WhitePixels(records, 120, 30, 520, 98), 300) << "the board's title";
    EXPECT_LT(WhitePixels(title, 120, 30, 520, 98), 50) << "no title before";
    // The paging rows' button face (the UI button sprite's blue) in the
    // list's top row (y 98 to 138) and bottom row (938 to 978), left of
    // their label, as each page leaves them.
    const std::vector<int> pagerFace = {50, 100, 200};
    const struct
    {
        int frame;
        bool up, down;
    } pages[] = {{200, true, true}, {220, true, false}, {240, false, true}};
    for (const auto& page : pages)
    {
        char name[48];
        std::snprintf(name, sizeof(name), "/records/frame-%06d.png", page.frame);
        SampleFrame frame;
        ASSERT_TRUE(DecodeSampleFrame(ReadSampleFrameFile(m_Root + name), frame)) << name;
        EXPECT_EQ(frame.Is(100, 118, pagerFace), page.up) << name << ": the top row";
        EXPECT_EQ(frame.Is(100, 958, pagerFace), page.down) << name << ": the bottom row";
        EXPECT_GT(WhitePixels(frame, 60, 140, 580, 938), 2000) << name << ": the ranks' rows";
    }
    EXPECT_GT(WhitePixels(scores, 250, 512, 390, 542), 100) << "the scores screen's All players";
    EXPECT_LT(WhitePixels(title, 250, 512, 390, 542), 20) << "not on the title";
}

namespace
{
// A muscle curve of the pilot's wave at time t, by the clip tool's own
// Hermite evaluation of its keys.
bool PilotMuscleAt(const char* muscle, double t, double& value)
{
    const std::string command =
        "/usr/bin/python3 -c \"import json, sys; sys.path.insert(0, '" DOROD_SKELETON_TOOLS "'); "
        "import make_sample_animations as m; "
        "clip = json.load(open('" DOROD_SAMPLE_FOLDER "/Animations/PilotWave.json')); "
        "c = [c for c in clip['curves'] if c.get('attribute') == '" +
        std::string(muscle) + "'][0]; print(repr(m.evaluate(c, " + std::to_string(t) + ")[0]))\"";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    const int read = std::fscanf(pipe, "%lf", &value);
    return pclose(pipe) == 0 && read == 1;
}

// The centre, in pixels (x right, y down from the top), of the magenta
// marker pixels (green 0, blue 100 or more: the tinted tile's two shades)
// within 12 pixels of a point; the count found.
int MarkerCentre(const SampleFrame& frame, double x, double y, double& cx, double& cy)
{
    int count = 0;
    double sx = 0.0, sy = 0.0;
    for (int row = int(y) - 12; row <= int(y) + 12; ++row)
        for (int column = int(x) - 12; column <= int(x) + 12; ++column)
        {
            if (row < 0 || column < 0 || row >= frame.height || column >= frame.width)
                continue;
            const uint8_t* p = frame.Bytes(column, row);
            if (p[1] == 0 && p[2] >= 100)
            {
                ++count;
                sx += column + 0.5;
                sy += row + 0.5;
            }
        }
    cx = count > 0 ? sx / count : -1.0;
    cy = count > 0 ? sy / count : -1.0;
    return count;
}
} // namespace

// Game over's pilot waves: its humanoid avatar (the description's
// "avatars") plays the wave's muscles through its controller. 40 stepped
// frames after game over loads (frame 1) the wave is at its height (0.5 s:
// the right arm up, its forearm swung out, the left knee bent), and the
// magenta markers at its hands and feet stand where the planar model of
// the retarget (PlanarHumanoidReference.h, in double) puts those joints
// from the clip's keys, under the pilot's object and through game over's
// camera (10 units in front of the plane, tan 38.6598 degrees = 0.8 of the
// height: 71 pixels a unit about the screen's centre), within one pixel.
// Two runs give the same bytes.
TEST_F(HeadlessPlayerTest, TheGameOverPilotsHandsAndFeetStandWhereItsWavesMusclesPutThem)
{
    databuilder::GameDescription game;
    std::string error;
    ASSERT_TRUE(databuilder::LoadGameDescription(DOROD_SAMPLE_FOLDER "/game.json", game, error)) << error;
    ASSERT_EQ(game.avatars.size(), 1u);
    AvatarDescription rig;
    ASSERT_TRUE(ParseAvatarDescription(game.avatars[0].json, "avatars[0]", rig, error)) << error;
    const float* at = nullptr;
    for (const databuilder::SceneDescription& scene : game.scenes)
        if (scene.path == "Assets/Scenes/GameOver.dorod")
            for (const databuilder::GameObjectDescription& object : scene.objects)
                if (object.name == "Pilot")
                    at = object.position;
    ASSERT_NE(at, nullptr);
    const double t = 40 * 0.0125;
    std::map<int, double> muscles;
    const std::pair<int, const char*> animated[] = {
        {48, "Right Arm Down-Up"}, {51, "Right Forearm Stretch"}, {24, "Left Lower Leg Stretch"}};
    for (const auto& [index, name] : animated)
        ASSERT_TRUE(PilotMuscleAt(name, t, muscles[index])) << name;
    const std::vector<Eigen::Vector3d> pose = planar_humanoid::Pose(rig, muscles, Eigen::Vector3d(0.0, 1.0, 0.0));

    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string script = m_Root + "/pilot.txt";
    {
        std::ofstream out(script);
        out << "1 load 3\n";
    }
    std::vector<uint8_t> bytes[2];
    for (int run = 0; run < 2; ++run)
    {
        const std::string folder = m_Root + "/pilot" + std::to_string(run);
        const ChildProcessResult result = RunInChildProcess(
            [&] {
                execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER, "-frames",
                      "41", "-fixed-step", "0.0125", "-input-script", script.c_str(), "-png-dir", folder.c_str(),
                      "-png-every", "41", static_cast<char*>(nullptr));
                return 127;
            },
            false);
        ASSERT_EQ(result.status, 0) << result.output;
        bytes[run] = ReadSampleFrameFile(folder + "/frame-000041.png");
    }
    EXPECT_EQ(bytes[0], bytes[1]) << "the two runs' frames differ";
    SampleFrame frame;
    ASSERT_TRUE(DecodeSampleFrame(bytes[0], frame));
    const double pixelsPerUnit = kScreenHeight / (2.0 * 10.0 * std::tan(77.3196 / 2.0 * M_PI / 180.0));
    for (const char* joint : {"LeftHand", "RightHand", "LeftFoot", "RightFoot"})
    {
        SCOPED_TRACE(joint);
        size_t n = 0;
        while (n < rig.nodes.size() && rig.nodes[n].name != joint)
            ++n;
        ASSERT_LT(n, rig.nodes.size());
        const double x = kScreenWidth / 2.0 + (at[0] + pose[n].x()) * pixelsPerUnit;
        const double y = kScreenHeight / 2.0 - (at[1] + pose[n].y()) * pixelsPerUnit;
        double cx = 0.0, cy = 0.0;
        EXPECT_GT(MarkerCentre(frame, x, y, cx, cy), 40);
        EXPECT_NEAR(cx, x, 1.0);
        EXPECT_NEAR(cy, y, 1.0);
    }
}

namespace
{
// The showcase's orbit wave in Samples/SpaceShooter/game.json: its depth
// curve's keys (0, 0), (0.25, 3) and (1, 0), flat at each key, so that
// between two keys the depth is a + (b - a)(3u^2 - 2u^3); 0 outside them.
double OrbitWaveDepth(double x)
{
    const auto ease = [](double u) { return u * u * (3.0 - 2.0 * u); };
    if (x <= 0.0 || x >= 1.0)
        return 0.0;
    if (x < 0.25)
        return 3.0 * ease(x / 0.25);
    return 3.0 * (1.0 - ease((x - 0.25) / 0.75));
}
} // namespace

// The showcase's wave line: five markers on the orbit (radius 2.7) from 225
// to 275 degrees, 12.5 apart. Its first wave starts 3 s after the scene's
// start (the first frame, at 0.05625 s on this clock: the start's two
// frames come before callback 0, as measured), each marker 0.2 s after the
// one before taking its depth from the curve; the row holds for 3 s, and
// the next wave, from the first frame 3 s after the first began (6.0625 s)
// plus 3, runs the curve backwards (a slow dive and a quick return). Capture
// N shows the engine's frame N, at N + 1 steps (the start's first frame is
// not presented). A marker at depth d is drawn at the tube's perspective
// scale F / (F - d) (the director's focal value), 142 pixels a unit on the
// showcase camera's half height 4. Each frame's five green markers stand
// within 3 pixels of the model; two runs give the same bytes. The same run
// shows the showcase's link-chain snake, its shrinking obstacle and its
// dying boss.
TEST_F(HeadlessPlayerTest, TheShowcasesWaveLineSnakeShrinkingObstacleAndDyingBossFollowTheirLaws)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string script = m_Root + "/orbit.txt";
    {
        std::ofstream out(script);
        out << "1 load 8\n";
    }
    const std::string first = m_Root + "/orbit-first";
    const std::string second = m_Root + "/orbit-second";
    ChildProcessResult run = PlaySampleFrames(first, script, "820");
    ASSERT_EQ(run.status, 0) << run.output;
    ChildProcessResult again = PlaySampleFrames(second, script, "820");
    ASSERT_EQ(again.status, 0) << again.output;
    const double focal = -5.68 / std::tan(70.0 * 3.14159265358979 / 180.0);
    ASSERT_NE(run.output.find("TubeProjection: focal -2.067351 for half height 5.68"), std::string::npos);
    const struct
    {
        int frame;
        double waveStart;
        bool reversed;
    } cases[] = {
        {280, 3.05625, false}, // markers 0 and 1 diving, 2 just under way
        {320, 3.05625, false}, // all five at their own depths
        {480, 3.05625, false}, // the hold: all on the orbit
        {760, 9.0625, true},   // backwards: the first three sinking slowly
        {800, 9.0625, true},   // the first coming back fast, the rest deeper
    };
    for (const auto& c : cases)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%06d.png", c.frame);
        const std::vector<uint8_t> bytes = ReadSampleFrameFile(first + "/" + name);
        EXPECT_EQ(bytes, ReadSampleFrameFile(second + "/" + name)) << name << " differs between runs";
        SampleFrame frame;
        ASSERT_TRUE(DecodeSampleFrame(bytes, frame)) << name;
        const std::vector<LinkBlob> markers = LinkBlobs(frame, {60, 200, 90}, 40);
        EXPECT_EQ(markers.size(), 5u) << name;
        const double t = 0.0125 * (c.frame + 1);
        for (int i = 0; i < 5; ++i)
        {
            const double elapsed = t - c.waveStart - 0.2 * i;
            const double depth = elapsed < 0.0 ? 0.0 : OrbitWaveDepth(c.reversed ? 1.0 - elapsed : elapsed);
            const double scale = focal / (focal - depth);
            const double angle = (225.0 + 12.5 * i) * 3.14159265358979 / 180.0;
            const double x = kScreenWidth / 2.0 + 2.7 * scale * std::cos(angle) * 142.0;
            const double y = kScreenHeight / 2.0 - 2.7 * scale * std::sin(angle) * 142.0;
            double nearest = 1e9;
            for (const LinkBlob& m : markers)
                nearest = std::min(nearest, std::hypot(m.x + 0.5 - x, m.y + 0.5 - y));
            EXPECT_LT(nearest, 3.0) << name << " marker " << i << " at depth " << depth;
        }
    }
    // The snake on the right: its head, at the scene's root, has built its
    // chain of ten on its start (the tinted ember (200, 180, 40), a fifth of
    // a unit across) and trails the anchor circling beside it; each link
    // sits one length (0.3 units, 42.6 pixels) behind the one before. Walked
    // from one end to its nearest unvisited neighbour each time, the ten
    // links form one line of nine such steps, and the chain moves on from
    // frame to frame.
    std::vector<LinkBlob> before;
    for (const char* name : {"frame-000100.png", "frame-000160.png", "frame-000240.png"})
    {
        SampleFrame frame;
        ASSERT_TRUE(DecodeSampleFrame(ReadSampleFrameFile(first + "/" + name), frame)) << name;
        const std::vector<LinkBlob> links = LinkBlobs(frame, {200, 180, 40}, 300);
        ASSERT_EQ(links.size(), 10u) << name;
        double bestWorst = 1e9;
        for (size_t start = 0; start < links.size(); ++start)
        {
            std::vector<bool> visited(links.size(), false);
            visited[start] = true;
            size_t at = start;
            double worst = 0.0;
            for (size_t step = 1; step < links.size(); ++step)
            {
                size_t nearest = links.size();
                double distance = 1e9;
                for (size_t j = 0; j < links.size(); ++j)
                {
                    const double d = std::hypot(links[j].x - links[at].x, links[j].y - links[at].y);
                    if (!visited[j] && d < distance)
                    {
                        distance = d;
                        nearest = j;
                    }
                }
                visited[nearest] = true;
                worst = std::max(worst, std::abs(distance - 0.3 * 142.0));
                at = nearest;
            }
            bestWorst = std::min(bestWorst, worst);
        }
        EXPECT_LT(bestWorst, 1.0) << name;
        if (!before.empty())
        {
            EXPECT_GT(std::hypot(links[0].x - before[0].x, links[0].y - before[0].y) +
                          std::hypot(links[9].x - before[9].x, links[9].y - before[9].y),
                      5.0)
                << name;
        }
        before = links;
    }
    // The obstacle at the top right, a rock (the ember tinted (180, 100, 40),
    // a unit across at full size): the grinder it overlaps deals 10 points
    // each 0.5 s, from frame 40 (0.515 s, the relay's interval after their
    // first contact) on, each taking 0.3 off the size, which grows back 0.2
    // a second between, within [0.3, 1]: 1 until then, 0.7 and 0.8 before
    // the second at frame 80, 0.5 to 0.6, then 0.3 to 0.4, and from the
    // fourth (frame 160, from 0.4 down to the floor) 0.3 to 0.4 again. The
    // size is the square root of the rock's share of its full area.
    {
        const auto rockArea = [&](int frameNumber) {
            char name[32];
            std::snprintf(name, sizeof(name), "frame-%06d.png", frameNumber);
            SampleFrame frame;
            if (!DecodeSampleFrame(ReadSampleFrameFile(first + "/" + name), frame))
            {
                ADD_FAILURE() << name;
                return 0;
            }
            int area = 0;
            for (int y = 100; y < 360; ++y)
                for (int x = 360; x < 620; ++x)
                    area += frame.Is(x, y, {180, 100, 40}) ? 1 : 0;
            return area;
        };
        const double full = rockArea(20);
        // The ember's disc fills about four fifths of its square.
        EXPECT_GT(full, 0.75 * 142.0 * 142.0);
        EXPECT_LT(full, 142.0 * 142.0);
        // Frame 20, before the first tick, is the full size; the first tick's
        // frame (40) already shows its cut.
        const double step = 0.0125;
        const double time0 = 0.015; // frame N's time is N steps plus this
        for (int frameNumber = 40; frameNumber <= 200; frameNumber += 20)
        {
            double size = 1.0;
            double last = 0.0;
            for (int tick = 40; tick <= frameNumber; tick += 40)
            {
                const double t = step * tick + time0;
                if (last > 0.0)
                    size = std::min(1.0, size + 0.2 * (t - last));
                size = std::max(0.3, size - 0.03 * 10);
                last = t;
            }
            size = std::min(1.0, size + 0.2 * (step * frameNumber + time0 - last));
            EXPECT_NEAR(std::sqrt(rockArea(frameNumber) / full), size, 0.01) << "frame " << frameNumber;
        }
    }
    // The dying boss on the left (its purple ring (210, 60, 200)), spawned
    // by its formation at 200 degrees, 1.5 from the centre: its grinder's
    // ticks at frames 40, 80 and 120 take its 30 hit points, and it dies on
    // the third (1.515 s). Until then it stands still; then it shivers round
    // where it died, never further than its amplitude (0.04 a second since
    // the death, at most 0.15) allows a target in x and y (sqrt 2 times it);
    // 5 s after its death (frame 520) it stops where it is.
    {
        const auto bossAt = [&](int frameNumber) {
            char name[32];
            std::snprintf(name, sizeof(name), "frame-%06d.png", frameNumber);
            SampleFrame frame;
            if (!DecodeSampleFrame(ReadSampleFrameFile(first + "/" + name), frame))
            {
                ADD_FAILURE() << name;
                return LinkBlob{0.0, 0.0};
            }
            const std::vector<LinkBlob> blobs = LinkBlobs(frame, {210, 60, 200}, 1000);
            EXPECT_EQ(blobs.size(), 1u) << name;
            return blobs.empty() ? LinkBlob{0.0, 0.0} : blobs[0];
        };
        const LinkBlob still = bossAt(20);
        const double angle = 200.0 * 3.14159265358979 / 180.0;
        EXPECT_NEAR(still.x + 0.5, kScreenWidth / 2.0 + 1.5 * std::cos(angle) * 142.0, 2.0);
        EXPECT_NEAR(still.y + 0.5, kScreenHeight / 2.0 - 1.5 * std::sin(angle) * 142.0, 2.0);
        for (const int frameNumber : {60, 100, 120})
        {
            const LinkBlob at = bossAt(frameNumber);
            EXPECT_EQ(at.x, still.x) << frameNumber;
            EXPECT_EQ(at.y, still.y) << frameNumber;
        }
        int shaken = 0;
        for (int frameNumber = 140; frameNumber <= 500; frameNumber += 20)
        {
            const LinkBlob at = bossAt(frameNumber);
            const double since = 0.0125 * frameNumber + 0.015 - 1.515;
            const double amplitude = std::min(0.04 * since, 0.15);
            const double off = std::hypot(at.x - still.x, at.y - still.y);
            EXPECT_LE(off, std::sqrt(2.0) * amplitude * 142.0 + 1.0) << frameNumber;
            shaken += off > 2.0 ? 1 : 0;
        }
        EXPECT_GE(shaken, 10);
        const LinkBlob stopped = bossAt(600);
        for (const int frameNumber : {700, 800})
        {
            const LinkBlob at = bossAt(frameNumber);
            EXPECT_EQ(at.x, stopped.x) << frameNumber;
            EXPECT_EQ(at.y, stopped.y) << frameNumber;
        }
    }
}

namespace
{
// The sample's frame 50 as ./play.sh's player draws it, with more arguments.
bool RunSampleToFrameFifty(const std::string& folder, const std::vector<std::string>& more, SampleFrame& frame,
                           std::string& output)
{
    if (system(("mkdir -p '" + folder + "'").c_str()) != 0)
        return false;
    const ChildProcessResult result = RunInChildProcess(
        [&] {
            std::vector<const char*> argv = {DOROD_PLAYER_PROGRAM, "-data-folder", DOROD_SAMPLE_DATA_FOLDER,
                                             "-frames", "50", "-fixed-step", "0.0333", "-input-script",
                                             DOROD_SAMPLE_INPUT_SCRIPT, "-png-dir", folder.c_str(), "-png-every",
                                             "50"};
            for (const std::string& argument : more)
                argv.push_back(argument.c_str());
            argv.push_back(nullptr);
            execv(DOROD_PLAYER_PROGRAM, const_cast<char* const*>(argv.data()));
            return 127;
        },
        false);
    output = result.output;
    return result.status == 0 && DecodeSampleFrame(ReadSampleFrameFile(folder + "/frame-000050.png"), frame);
}
} // namespace

// At the "Tablet" quality level (antiAliasing 2, chosen through the user
// defaults) the sample renders into a two-sample buffer resolved before the
// capture: the same frame as at the default level except along the sprites'
// edges, which blend, while flat areas keep their exact colours.
TEST_F(HeadlessPlayerTest, TheSampleAtTheTabletQualityIsResolvedFromTwoSamplesBeforeTheCapture)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string defaults = m_Root + "/defaults.txt";
    {
        std::ofstream out(defaults);
        out << "@integer DorodGraphicsQuality=1\n";
    }
    SampleFrame plain, resolved;
    std::string output;
    ASSERT_TRUE(RunSampleToFrameFifty(m_Root + "/plain", {}, plain, output)) << output;
    const std::string errors = m_Root + "/errors.txt";
    ASSERT_TRUE(RunSampleToFrameFifty(m_Root + "/msaa", {"-user-defaults", defaults, "-error-log", errors}, resolved,
                                      output))
        << output;
    EXPECT_TRUE(ReadSampleFrameFile(errors).empty()) << output;
    ASSERT_EQ(plain.width, resolved.width);
    ASSERT_EQ(plain.height, resolved.height);

    int differing = 0;
    for (int y = 0; y < plain.height; ++y)
    {
        for (int x = 0; x < plain.width; ++x)
            differing += std::memcmp(plain.Bytes(x, y), resolved.Bytes(x, y), 3) != 0;
    }
    // Edges only: a few thousand of the 727,040 pixels.
    EXPECT_GT(differing, 500);
    EXPECT_LT(differing, plain.width * plain.height / 50);
    // The Play button's face and the settings panel beside the name field
    // are flat.
    EXPECT_EQ(plain.At(210, 568), resolved.At(210, 568));
    EXPECT_EQ(plain.At(500, 300), resolved.At(500, 300));
}

// The first level's small enemies in their own sprites: each a flat shape of
// one colour on the movers' sheet (Tools/make_sample_images.py's
// MOVER_COLOURS), sampled by point, so every pixel a sprite covers is that
// colour exactly (nothing else in the run has it). 4.5 s into the run the
// first wave's diver, chord shooter, circling and orbiting gunners, the
// escorts and the link-chain snake are on screen; at 6.5 s the wave's
// diving raider and the snake still are; a quarter of a second later the
// snake's head has left and its links are back in the pool, none drawn.
TEST_F(HeadlessPlayerTest, TheWavesSmallEnemiesShowTheirOwnSprites)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string script = m_Root + "/run.txt";
    {
        std::ofstream out(script);
        out << "1 load 7\n";
    }
    const std::string folder = m_Root + "/movers";
    ChildProcessResult run = PlaySampleFramesFromEmptySave(folder, script, "560", m_Root + "/movers-save");
    ASSERT_EQ(run.status, 0) << run.output;
    struct MoverSprite
    {
        const char* what;
        int r, g, b;
    };
    const MoverSprite diver{"Zigzag Diver", 120, 230, 60}, chord{"Chord Shooter", 40, 220, 230},
        circling{"Circling Shooter", 255, 150, 40}, orbiting{"Orbiting Gunner", 160, 90, 240},
        raider{"Diving Raider", 255, 100, 190}, head{"Snake Head", 255, 190, 40}, link{"Snake Link", 200, 130, 20},
        escort{"Gunner Escort", 210, 180, 255};
    const struct
    {
        const char* file;
        MoverSprite sprite;
        int least, most; // the pixels of its colour
    } cases[] = {
        {"frame-000360.png", diver, 100, 5000},       {"frame-000360.png", chord, 1000, 10000},
        {"frame-000360.png", circling, 300, 5000},    {"frame-000360.png", orbiting, 3000, 30000},
        {"frame-000360.png", escort, 5000, 60000},    {"frame-000360.png", head, 500, 3000},
        {"frame-000360.png", link, 800, 10000},       {"frame-000520.png", raider, 150, 3000},
        {"frame-000520.png", head, 500, 3000},        {"frame-000520.png", link, 800, 10000},
        {"frame-000540.png", raider, 150, 3000},      {"frame-000540.png", head, 0, 0},
        {"frame-000540.png", link, 0, 0},
    };
    std::map<std::string, SampleFrame> frames;
    for (const auto& c : cases)
    {
        if (frames.count(c.file) == 0)
        {
            ASSERT_TRUE(DecodeSampleFrame(ReadSampleFrameFile(folder + "/" + c.file), frames[c.file])) << c.file;
        }
        const SampleFrame& frame = frames[c.file];
        const std::vector<int> colour = {c.sprite.r, c.sprite.g, c.sprite.b};
        int pixels = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                pixels += frame.Is(x, y, colour) ? 1 : 0;
        EXPECT_GE(pixels, c.least) << c.file << ": " << c.sprite.what;
        EXPECT_LE(pixels, c.most) << c.file << ": " << c.sprite.what;
    }
}
