// The star field: the seeded cells and phases against the plain-Python
// model of the generator (Tools/star_field_reference.py), the cell count
// and its refusals, a still camera doing no cell work, instances taken from
// and given back to the pool as the camera turns, the twinkle rates, the
// viewport's margins and a field without oscillators.
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Effects/StarField.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

// Fixture with a 640 x 960 screen, an object pool, a camera at z = -100 looking along +z and three
// inactive star prefabs. Fields come from MakeField inside each test, so a test can still move the
// camera or change settings before the first frame.
class StarFieldTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        m_Screen = new ScreenManagerIPhone(640, 960);
        SetScreenManager(m_Screen);
        Add<ObjectPool_o>(MakeObject("Pool"));
        camera = Add<DorodEngine::Camera_o>(MakeObject("View Camera"));
        camera->get_transform()->set_position(Vector3_v{0.0f, 0.0f, -100.0f});
        for (int i = 0; i < 3; ++i)
        {
            GameObject_o* prefab = MakeObject("Star", nullptr, false);
            Add<DorodEngine::SpriteRenderer_o>(prefab);
            prefabs[i] = prefab;
        }
    }
    // The field of the reference script: 100 x 80 x 60 from (-50, -40, 5).
    StarField_o* MakeField(float volumeUnit = 100.0f, int32_t twinkles = 20)
    {
        // Made inactive so that all settings below are in place before SetActive(true) starts the
        // field. The oscillators exist as soon as that call returns: the seed test reads their
        // phases before running a frame.
        GameObject_o* go = MakeObject("Stars", nullptr, false);
        auto* field = Add<StarField_o>(go);
        field->viewCamera = camera;
        auto* list = vo::Array<GameObject_o*>::New(3);
        for (int i = 0; i < 3; ++i)
            list->Data()[i] = prefabs[i];
        field->prefabs = list;
        field->volumeUnit = volumeUnit;
        field->boxOrigin = Vector3_v{-50.0f, -40.0f, 5.0f};
        field->boxSize = Vector3_v{100.0f, 80.0f, 60.0f};
        field->minDistance = 0.0f;
        field->maxDistance = 1000.0f;
        field->twinkleCount = twinkles;
        go->SetActive(true);
        return field;
    }
    void TearDown() override
    {
        // The base clears up while the screen manager is still set; deleting m_Screen first would
        // leave a dangling pointer during that step.
        GameTest::TearDown();
        SetScreenManager(nullptr);
        delete m_Screen;
    }
    // Counts over the whole pool, so it equals the stars on show only while a single field draws
    // from it.
    int32_t PoolActive() { return Singleton<ObjectPool_o>::get_Instance()->GetTotalActive(); }

    DorodEngine::Camera_o* camera = nullptr;
    GameObject_o* prefabs[3] = {};
    ScreenManager* m_Screen = nullptr;
};

TEST_F(StarFieldTest, TheSeedsGiveTheModelsCellsAndPhases)
{
    // From Tools/star_field_reference.py.
    const struct
    {
        float x, y, z;
        int prefab;
    } cells[] = {{-24.2656994f, -33.7737923f, 40.3217773f, 1}, {47.0392609f, 15.0300713f, 51.7742081f, 1},
                 {46.6658325f, -14.1916389f, 14.3592958f, 2},  {-6.46128845f, -25.2784767f, 52.9912453f, 0},
                 {11.6114998f, -10.5618134f, 46.046196f, 2},   {-2.02043915f, -26.7056541f, 59.9333267f, 1}};
    const float phases[] = {0.677615047f, 0.161761984f, 0.633180439f, 0.160538957f, 0.271442384f};
    // The second run builds another field while the first still exists. Equal values in both show
    // that a field's numbers depend on its seeds alone, not on how much an earlier field has
    // drawn.
    for (int run = 0; run < 2; ++run)
    {
        StarField_o* field = MakeField();
        // Read before Frame, because a frame advances the phases. The comparison is exact, so a
        // change in the order of draws or in the float arithmetic shows up here.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(field->twinkles->Data()[i].phase, phases[i]) << i;
        Frame();
        // 100/100 x 80 / 100 x 60 / 100 x 1500 in single precision.
        EXPECT_EQ(field->cellCount, 720);
        ASSERT_EQ(field->cells->Count(), 720);
        for (int i = 0; i < 6; ++i)
        {
            StarCell_o* cell = field->cells->At(i);
            EXPECT_EQ(cell->position.x, cells[i].x) << "run " << run << " cell " << i;
            EXPECT_EQ(cell->position.y, cells[i].y) << i;
            EXPECT_EQ(cell->position.z, cells[i].z) << i;
            EXPECT_EQ(cell->prefab, prefabs[cells[i].prefab]) << i;
        }
    }
}

TEST_F(StarFieldTest, CellCountsFromTheBoxAndDensity)
{
    // NaN stands for a broken box size: the count must come out as 0, without an error.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        Vector3_v size;
        float unit;
        int32_t density;
        int32_t cells;
        bool error;
    } cases[] = {
        {{1200.0f, 1200.0f, 1200.0f}, 1200.0f, 1500, 1500, false},
        {{600.0f, 1200.0f, 1200.0f}, 1200.0f, 1500, 750, false},
        {{100.0f, 80.0f, 60.0f}, 1200.0f, 1500, 0, false}, // 0.4166..., truncated
        {{nan, 10.0f, 10.0f}, 1200.0f, 1500, 0, false},
        {{-100.0f, 80.0f, 60.0f}, 100.0f, 1500, 0, false},
        {{100.0f, 80.0f, 60.0f}, 0.0f, 1500, 1000000, true}, // infinite
        {{100.0f, 80.0f, 60.0f}, 1.0f, 1500, 1000000, true},
        {{1e30f, 1e30f, 1e30f}, 1.0f, 1500, 1000000, true},
    };
    // The product is taken per axis: 600/1200 x 1 x 1 x 1500 = 750. A negative side gives -1 x 0.8
    // x 0.6 x 1500 = -720, which becomes 0 quietly. A unit of 1 asks for 480000 x 1500 = 720
    // million, so the count is held at 1000000 and logged; division by zero and 1e30 cubed, both
    // infinite in float, end the same way.
    for (const auto& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(StarField_o::CountCells(c.size, c.unit, c.density), c.cells) << c.size.x << " " << c.unit;
        EXPECT_EQ(log.Contains(LogType_Error, "StarField: the box and density ask for"), c.error) << c.size.x;
    }
}

TEST_F(StarFieldTest, OnlyAMovingCameraDoesCellWork)
{
    StarField_o* field = MakeField();
    camera->get_transform()->set_position(Vector3_v{0.0f, 0.0f, -40.0f});
    Frames(3, 0.1f);
    // Kept as the reference: the same camera position must later bring back exactly this many
    // instances.
    const int32_t shown = PoolActive();
    ASSERT_GT(shown, 0);
    EXPECT_EQ(field->renderers->Count(), shown);
    EXPECT_EQ(field->peakVisible, shown);
    const float checked = field->lastCheck;

    // Still: no refresh, no pool call, yet the twinkles go on.
    const float phase = field->twinkles->Data()[0].phase;
    // Half a second at oscillator 0's rate of 0.64 moves its phase by 0.32, less than a full turn,
    // so wrapping can't bring it back to the old value and hide a stopped twinkle.
    Frames(5, 0.1f);
    EXPECT_EQ(field->lastCheck, checked);
    EXPECT_EQ(PoolActive(), shown);
    EXPECT_NE(field->twinkles->Data()[0].phase, phase);

    // Moved far aside: every instance goes back to the pool on the next
    // refresh.
    camera->get_transform()->set_position(Vector3_v{5000.0f, 0.0f, -40.0f});
    // The box spans only x = -50 to 50, so from x = 5000 no cell is in view. One frame of 0.1 s
    // must be enough for the refresh.
    Frame(0.1f);
    EXPECT_EQ(PoolActive(), 0);
    EXPECT_EQ(field->renderers->Count(), 0);
    // And back: the same cells take instances again, facing the camera's way.
    camera->get_transform()->set_position(Vector3_v{0.0f, 0.0f, -40.0f});
    Frame(0.1f);
    EXPECT_EQ(PoolActive(), shown);
    StarCell_o* live = nullptr;
    // Finds the first cell holding a live instance. The op_Implicit test is used rather than a
    // plain null check because a destroyed engine object can still have a non-null pointer.
    for (int32_t i = 0; i < field->cells->Count() && live == nullptr; ++i)
        if (DorodEngine::Object_o::op_Implicit(field->cells->At(i)->instance))
            live = field->cells->At(i);
    ASSERT_NE(live, nullptr);
    EXPECT_NEAR(live->instance->get_forward().z, 1.0f, 1e-5f);
    EXPECT_EQ(live->instance->get_position().x, live->position.x);
    // Turned a little (still seeing the cell): the live instances turn with it.
    camera->get_transform()->set_eulerAngles(Vector3_v{0.0f, 2.0f, 0.0f});
    Frame(0.1f);
    // The cell must have kept its instance through the turn, otherwise the directions below would
    // be read from a star no longer shown.
    ASSERT_TRUE(DorodEngine::Object_o::op_Implicit(live->instance));
    const Vector3_v want = camera->get_transform()->get_forward();
    const Vector3_v got = live->instance->get_forward();
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
    // Guards the two comparisons above: a turn of 2 degrees gives a forward x of about sin 2° =
    // 0.035. Had the camera not turned, want.x would be 0 and an unturned star would match it too.
    EXPECT_GT(std::fabs(want.x), 0.01f);
}

TEST_F(StarFieldTest, TheDistanceBandDecidesNewInstancesOnly)
{
    StarField_o* field = MakeField();
    // The band is set before the first frame. Seen from (0, 0, -100), the box's farthest corner
    // (-50, -40, 65) is about 177 away, well short of 1000, so no cell qualifies even though the
    // box is in front of the camera.
    field->minDistance = 1000.0f;
    field->maxDistance = 2000.0f;
    Frames(3, 0.1f);
    EXPECT_EQ(PoolActive(), 0) << "every cell is nearer than the band";
}

TEST_F(StarFieldTest, TwinkleRatesAndAlpha)
{
    StarField_o* field = MakeField();
    Frame(0.1f);
    float before[20];
    for (int i = 0; i < 20; ++i)
        before[i] = field->twinkles->Data()[i].phase;
    Frame(0.05f);
    // Rates in turns per second for the first and last of 20 oscillators. Over 0.05 s they add
    // 0.032 and 0.07, and fmod wraps a phase passing 1 back to the start.
    const float rate0 = 0.64f, rate19 = 1.4f;
    EXPECT_NEAR(field->twinkles->Data()[0].phase, std::fmod(before[0] + rate0 * 0.05f, 1.0f), 1e-6f);
    EXPECT_NEAR(field->twinkles->Data()[19].phase, std::fmod(before[19] + rate19 * 0.05f, 1.0f), 1e-6f);
    for (int i = 0; i < 20; ++i)
    {
        // Brightness runs from 0.3 to 1: phase 0.25 gives (1 + 1) x 0.35 + 0.3 = 1, phase 0.75
        // gives 0.3 and phase 0 gives 0.65. The expected value is worked out in double, hence the
        // tolerance.
        const Twinkle_v t = field->twinkles->Data()[i];
        EXPECT_NEAR(t.brightness, (std::sin(t.phase * 2.0 * M_PI) + 1.0) * 0.35 + 0.3, 1e-5) << i;
    }
    // Renderer j takes oscillator j mod 20's brightness, keeping its colour.
    ASSERT_GT(field->renderers->Count(), 21);
    // Indices 20 and 21 test the wrap, sharing the oscillators of renderers 0 and 1; the count
    // check above makes sure they exist.
    for (int j : {0, 7, 20, 21})
    {
        const DorodEngine::Color_v c = field->renderers->At(j)->get_color();
        EXPECT_EQ(c.a, field->twinkles->Data()[j % 20].brightness) << j;
        EXPECT_EQ(c.r, 1.0f);
    }
}

TEST_F(StarFieldTest, AFieldWithoutOscillatorsLeavesAlphaAlone)
{
    StarField_o* field = MakeField(100.0f, 0);
    // A count of 0 leaves the array null rather than empty, so code reading twinkles must allow
    // for null.
    EXPECT_EQ(field->twinkles, nullptr);
    Frames(3, 0.1f);
    ASSERT_GT(field->renderers->Count(), 0);
    EXPECT_EQ(field->renderers->At(0)->get_color().a, 1.0f);
}

TEST_F(StarFieldTest, TheViewportTestKeepsAMarginOfOneHundredth)
{
    StarField_o* field = MakeField();
    const DorodEngine::Rect_v rect = camera->get_pixelRect();
    const struct
    {
        float vx, vy;
        bool in;
    } cases[] = {{0.5f, 0.5f, true},     {-0.009f, 0.5f, true}, {-0.011f, 0.5f, false}, {1.009f, 0.5f, true},
                 {1.011f, 0.5f, false},  {0.5f, -0.009f, true}, {0.5f, -0.011f, false}, {0.5f, 1.009f, true},
                 {0.5f, 1.011f, false},  {1.009f, 1.009f, true}};
    for (const auto& c : cases)
    {
        // Turns viewport fractions into a world point 50 units in front of the camera, so IsInView
        // has to project it back. The cases lie 0.001 either side of the margin, leaving room for
        // rounding on the round trip; the last one is inside the margin on both axes at once.
        const Vector3_v world = camera->ScreenToWorldPoint(
            Vector3_v{rect.m_XMin + c.vx * rect.m_Width, rect.m_YMin + c.vy * rect.m_Height, 50.0f});
        EXPECT_EQ(field->IsInView(world), c.in) << c.vx << ", " << c.vy;
    }
}
} // namespace
