// The gradient effect's recolouring against the independent single-precision
// model in Testing/gradient_model.py (its printed colours are the tables
// here): the defaults, the four directions and blends, a flat graphic, the
// rescaled mixes; the scrolling offset and the inactive effect.
#include "Managed/Game/Menus/GradientEffect.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Color32_v;

using Rgba = std::array<int, 4>;

// Calls the effect's methods directly on hand-made vertex lists, so the colours are checked
// without a graphic rebuilding its mesh.
class GradientEffectTest : public gametest::GameTest
{
protected:
    GradientEffect_o* MakeEffect()
    {
        return Add<GradientEffect_o>(MakeObject("Label"));
    }
    static DorodEngine::UIVertexList* Vertices(std::initializer_list<std::array<float, 2>> points)
    {
        DorodEngine::UIVertexList* list = DorodEngine::UIVertexList::New();
        for (const auto& p : points)
        {
            DorodEngine::UIVertex_v v{};
            v.position = DorodEngine::Vector3_v{p[0], p[1], 0.0f};
            // A start colour that none of the expected gradients contains, so a vertex that
            // Recolor left alone stands out.
            v.color = Color32_v{9, 9, 9, 9};
            list->Add(v);
        }
        return list;
    }
    static Rgba Of(Color32_v c) { return {c.r, c.g, c.b, c.a}; }
    static std::vector<Rgba> Colors(DorodEngine::UIVertexList* list)
    {
        std::vector<Rgba> out;
        for (int32_t i = 0; i < list->Count(); ++i)
            out.push_back(Of(list->At(i).color));
        return out;
    }
    // The points span a box of 100 by 50, which makes s and u easy fractions: (50, 25) gives 0.5
    // and 0.5, (80, 10) gives 0.8 and 0.2.
    static DorodEngine::UIVertexList* Points()
    {
        return Vertices({{0, 0}, {100, 0}, {50, 25}, {25, 50}, {100, 50}, {80, 10}});
    }
};

// At the default angle 0 the phase is 1 - s. Both edges wrap to phase 0, the black third colour,
// and (80, 10) at phase 0.2 lies between the two blacks. At s 0.5 and 0.25 the blend is a grey
// that the rescale lifts to white, or to 254 where the byte conversion cuts the fraction.
TEST_F(GradientEffectTest, DefaultsAreBlackAtBothEdgesAndWhiteInTheMiddle)
{
    GradientEffect_o* effect = MakeEffect();
    DorodEngine::UIVertexList* list = Points();
    effect->Recolor(list);
    EXPECT_EQ(Colors(list), (std::vector<Rgba>{{0, 0, 0, 255}, {0, 0, 0, 255}, {255, 255, 255, 255},
                                               {254, 254, 254, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}}));
}

TEST_F(GradientEffectTest, DirectionsScalesAndOffsetsFollowTheModel)
{
    GradientEffect_o* effect = MakeEffect();
    effect->firstColor = Color32_v{255, 40, 0, 255};
    effect->secondColor = Color32_v{0, 200, 90, 255};
    // An alpha unlike the other two, so the rows show that the third colour's is the one used.
    effect->thirdColor = Color32_v{30, 60, 240, 128};
    // In the row for 90, u 0 and u 1 both wrap to phase 0, the pure third colour (30, 60, 240).
    // Its red and green stay and its blue is lifted by 255 / 240, hence (30, 60, 255). The row for
    // -30 covers the wrap of a negative angle.
    const struct
    {
        float angle, scale, offset;
        std::vector<Rgba> colors;
    } cases[] = {
        {90, 1, 0, {{30, 60, 255, 128}, {30, 60, 255, 128}, {255, 240, 90, 128}, {30, 60, 255, 128}, {30, 60, 255, 128}, {255, 72, 146, 128}}},
        {180, 2, 0.25f, {{10, 240, 196, 128}, {10, 240, 196, 128}, {10, 240, 196, 128}, {255, 57, 75, 128}, {10, 240, 196, 128}, {253, 98, 255, 128}}},
        {270, 1, 0.5f, {{255, 240, 90, 128}, {255, 240, 90, 128}, {30, 60, 255, 128}, {255, 240, 90, 128}, {255, 240, 90, 128}, {255, 46, 26, 128}}},
        {45, 1.5f, 0.1f, {{255, 88, 21, 128}, {253, 98, 255, 128}, {253, 98, 255, 128}, {255, 41, 1, 128}, {24, 126, 255, 128}, {253, 98, 255, 128}}},
        {-30, 1, 0.9f, {{255, 124, 37, 128}, {148, 80, 255, 128}, {75, 255, 109, 128}, {255, 53, 57, 128}, {13, 240, 219, 128}, {25, 124, 255, 128}}},
    };
    for (const auto& row : cases)
    {
        effect->angle = row.angle;
        effect->scale = row.scale;
        effect->offset = row.offset;
        DorodEngine::UIVertexList* list = Points();
        effect->Recolor(list);
        // The angle is printed on a mismatch to tell which row failed.
        EXPECT_EQ(Colors(list), row.colors) << row.angle;
    }

    // A graphic of no width: s is 0 everywhere (no NaN), u still spreads.
    effect->angle = 0.0f;
    effect->scale = 1.0f;
    // At angle 0 u has no weight: s 0 makes p 1 for the whole list, and the offset moves that to
    // phase 0.3, nine tenths of the way from the third colour to the second. The three vertices
    // therefore share one colour.
    effect->offset = 0.3f;
    DorodEngine::UIVertexList* flat = Vertices({{5, 0}, {5, 40}, {5, 20}});
    effect->Recolor(flat);
    EXPECT_EQ(Colors(flat), (std::vector<Rgba>{{3, 239, 144, 128}, {3, 239, 144, 128}, {3, 239, 144, 128}}));
}

TEST_F(GradientEffectTest, MixesRescaleToTheStrongestChannel)
{
    const struct
    {
        Color32_v from, to;
        // In the third row the blend is (50, 50, 50) with high 100, so red and green double while
        // blue goes up to 255. The last row's alpha is the plain blend, (255 + 40) / 2 = 147.5,
        // cut to 147.
        Rgba mixed;
    } cases[] = {
        // About (127, 127, 0) before the rescale: H 255, L 127.
        {{255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 0, 255}},
        // Blue by 255 / L, red and green by H / L.
        {{100, 0, 200, 255}, {100, 0, 200, 255}, {100, 0, 255, 255}},
        {{0, 0, 100, 255}, {100, 100, 0, 255}, {100, 100, 255, 255}},
        // No red, green or blue: black.
        {{0, 0, 0, 255}, {0, 0, 0, 40}, {0, 0, 0, 147}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(Of(GradientEffect_o::Mix(row.from, row.to, 0.5f)), row.mixed);

    GradientEffect_o* effect = MakeEffect();
    effect->firstColor = Color32_v{0, 0, 0, 255};
    effect->thirdColor = Color32_v{0, 0, 0, 77};
    // The second colour is black by default, so Mix returns early with black, and ColorAt still
    // has to replace the blended alpha by 77.
    EXPECT_EQ(Of(effect->ColorAt(0.6f)), (Rgba{0, 0, 0, 77}));
    effect->SetAlpha(0.5f);
    // 0.5 * 255 is 127.5, which is cut to 127 and not rounded up.
    EXPECT_EQ(effect->firstColor.a, 127);
    EXPECT_EQ(effect->secondColor.a, 127);
    EXPECT_EQ(effect->thirdColor.a, 127);
}

TEST_F(GradientEffectTest, AnInactiveEffectLeavesTheVerticesAndScrollingStaysInRange)
{
    GradientEffect_o* effect = MakeEffect();
    // Recolor tests the active state itself, so even a direct call must leave the vertices as they
    // were.
    effect->set_enabled(false);
    DorodEngine::UIVertexList* list = Points();
    effect->Recolor(list);
    EXPECT_EQ(Colors(list)[0], (Rgba{9, 9, 9, 9}));
    effect->set_enabled(true);

    // A negative speed leaves the range at the first step: 0 - 0.05 * 0.7 is -0.035, which has to
    // wrap to 0.965.
    effect->speed = -0.7f;
    for (int i = 0; i < 40; ++i)
    {
        Frame(0.05f);
        EXPECT_GE(effect->offset, 0.0f);
        EXPECT_LT(effect->offset, 1.0f);
    }
    // Two seconds of -0.7 cycles a second: -1.4, wrapped to 0.6.
    EXPECT_NEAR(effect->offset, 0.6f, 1e-4f);
}
} // namespace
