// The camera blender's sources: registration without duplicates, removal by
// target and method, the counts the pass reads, and the pass itself on a
// two-source case worked by hand.
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/Game/Menus/CameraBlender.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

namespace blendertest
{
// A screen offering a weight and a pose.
VO_MANAGED_CLASS(BlendScreen, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    FIELD(Public, float, weight),
    FIELD(Public, DorodEngine::Vector3_v, point),
    FIELD(Public, DorodEngine::Vector3_v, angles),
    FIELD(Public, int32_t, poseCalls),
    METHOD(Public, float, GetWeight, ()),
    METHOD(Public, float, GetOtherWeight, ()),
    METHOD(Public, float, GetPose, (DorodEngine::Vector3_v * position, DorodEngine::Vector3_v* eulerAngles)));

float BlendScreen_o::GetWeight()
{
    return weight;
}

float BlendScreen_o::GetOtherWeight()
{
    return 3.0f * weight;
}

float BlendScreen_o::GetPose(DorodEngine::Vector3_v* position, DorodEngine::Vector3_v* eulerAngles)
{
    ++poseCalls;
    *position = point;
    *eulerAngles = angles;
    return weight;
}
} // namespace blendertest
VO_DEFINE_TYPE(blendertest::BlendScreen_o);

namespace
{
using namespace SpaceShooter;
using blendertest::BlendScreen_o;
using DorodEngine::Vector3_v;
using WeightSource = CameraBlender_BlendWeightSource_o;
using OffsetSource = CameraBlender_BlendOffsetSource_o;

class CameraBlenderTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        view = MakeObject("View");
        blender = Add<CameraBlender_o>(view);
    }
    BlendScreen_o* Screen(float weight, Vector3_v point, Vector3_v angles = Vector3_v{0.0f, 0.0f, 0.0f})
    {
        auto* screen = Keep(vo::New<BlendScreen_o>());
        screen->weight = weight;
        screen->point = point;
        screen->angles = angles;
        return screen;
    }
    // Fresh delegates each time, as a screen makes them on each enable.
    static WeightSource* Weight(BlendScreen_o* screen, const char* method = "GetWeight")
    {
        return WeightSource::New(screen, vo::ClassGetMethod(BlendScreen_o::vo_Class(), method, 0));
    }
    static OffsetSource* Offset(BlendScreen_o* screen)
    {
        return OffsetSource::New(screen, vo::ClassGetMethod(BlendScreen_o::vo_Class(), "GetPose", 2));
    }
    Vector3_v Position() { return view->get_transform()->position(); }

    DorodEngine::GameObject_o* view = nullptr;
    CameraBlender_o* blender = nullptr;
};

TEST_F(CameraBlenderTest, RegistrationKeepsOneEntryPerDelegateAndRemovesByTargetAndMethod)
{
    BlendScreen_o* screen = Screen(1.0f, Vector3_v{1.0f, 0.0f, 0.0f});
    blender->AddBlendSource(Weight(screen), Offset(screen));
    blender->AddBlendSource(Weight(screen), Offset(screen)); // enabled twice
    EXPECT_EQ(blender->get_WeightCount(), 1);
    EXPECT_EQ(blender->get_OffsetCount(), 1);

    // A second weight method of the same screen with the same offset source.
    blender->AddBlendSource(Weight(screen, "GetOtherWeight"), Offset(screen));
    EXPECT_EQ(blender->get_WeightCount(), 2);
    EXPECT_EQ(blender->get_OffsetCount(), 1);

    // Null on either side: nothing added or removed.
    blender->AddBlendSource(nullptr, Offset(Screen(1.0f, Vector3_v{})));
    blender->AddBlendSource(Weight(Screen(1.0f, Vector3_v{})), nullptr);
    blender->RemoveBlendSource(Weight(screen), nullptr);
    blender->RemoveBlendSource(nullptr, Offset(screen));
    EXPECT_EQ(blender->get_WeightCount(), 2);
    EXPECT_EQ(blender->get_OffsetCount(), 1);

    // Another screen's delegates are not equal to these.
    BlendScreen_o* other = Screen(1.0f, Vector3_v{});
    blender->RemoveBlendSource(Weight(other), Offset(other));
    EXPECT_EQ(blender->get_WeightCount(), 2);

    blender->RemoveBlendSource(Weight(screen), Offset(screen));
    EXPECT_EQ(blender->get_WeightCount(), 1);
    EXPECT_EQ(blender->get_OffsetCount(), 0);
    blender->RemoveBlendSource(Weight(screen, "GetOtherWeight"), Offset(screen));
    EXPECT_EQ(blender->get_WeightCount(), 0);
    EXPECT_EQ(blender->get_OffsetCount(), 0);
}

// Weights 1 and 3 (sum 4) over one offset source of weight 1 at x = 4: the
// view moves a quarter of the way, to x = 1; the source is read once.
TEST_F(CameraBlenderTest, ThePassReadsTheCountedSourcesOnly)
{
    BlendScreen_o* screen = Screen(1.0f, Vector3_v{4.0f, 0.0f, 0.0f});
    blender->AddBlendSource(Weight(screen), Offset(screen));
    blender->AddBlendSource(Weight(screen, "GetOtherWeight"), Offset(screen));
    blender->Blend();
    EXPECT_EQ(screen->poseCalls, 1);
    EXPECT_FLOAT_EQ(Position().x, 1.0f);
    EXPECT_FLOAT_EQ(Position().z, 0.0f);
}

TEST_F(CameraBlenderTest, NoWeightLeavesTheViewStill)
{
    view->get_transform()->set_position(Vector3_v{1.0f, 2.0f, 3.0f});
    blender->Blend(); // nothing registered
    BlendScreen_o* a = Screen(0.0f, Vector3_v{9.0f, 9.0f, 9.0f});
    BlendScreen_o* b = Screen(0.0f, Vector3_v{-9.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 45.0f});
    blender->AddBlendSource(Weight(a), Offset(a));
    blender->AddBlendSource(Weight(b), Offset(b));
    blender->Blend();
    Frame(0.1f); // its own frame update
    EXPECT_EQ(a->poseCalls, 0);
    EXPECT_EQ(Position().x, 1.0f);
    EXPECT_EQ(Position().y, 2.0f);
    EXPECT_EQ(Position().z, 3.0f);
    EXPECT_NEAR(view->get_transform()->eulerAngles().z, 0.0f, 1e-4f);
}

// Depth 2; A (weight 1) at (10, 0, 0) with no turn, B (weight 3) at
// (0, 20, 0) turned 90 degrees about z; the view at the origin. Sum 4:
// A moves it by (10, 0, 2) x 1/4 to (2.5, 0, 0.5); B then by
// ((0, 20, 2) - (2.5, 0, 0.5)) x 3/4 to (0.625, 15, 1.625), and turns it
// three quarters of the way to 90 degrees: 67.5.
TEST_F(CameraBlenderTest, EachSourceMovesTheViewByItsShareOfTheWeights)
{
    blender->depth = 2.0f;
    BlendScreen_o* a = Screen(1.0f, Vector3_v{10.0f, 0.0f, 0.0f});
    BlendScreen_o* b = Screen(3.0f, Vector3_v{0.0f, 20.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 90.0f});
    blender->AddBlendSource(Weight(a), Offset(a));
    blender->AddBlendSource(Weight(b), Offset(b));
    blender->Blend();
    EXPECT_NEAR(Position().x, 0.625f, 1e-5f);
    EXPECT_NEAR(Position().y, 15.0f, 1e-5f);
    EXPECT_NEAR(Position().z, 1.625f, 1e-5f);
    EXPECT_NEAR(view->get_transform()->eulerAngles().z, 67.5f, 1e-3f);

    // A target set elsewhere is the one moved.
    DorodEngine::GameObject_o* camera = MakeObject("Camera");
    blender->target = camera->get_transform();
    blender->Blend();
    EXPECT_NEAR(camera->get_transform()->position().x, 0.625f, 1e-5f);
    EXPECT_NEAR(Position().x, 0.625f, 1e-5f);
}
} // namespace
