// The level carousel's model: the index of a position, a flick moving one
// level at most and the snap ending on the level, the ends of the list,
// the single-level carousel, and the drag's velocity window.
#include "Managed/Game/Menus/LevelCarouselModel.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector2_v;

std::vector<int32_t> g_Indexes;
} // namespace

namespace SpaceShooter
{
// Records every index the model reports.
VO_MANAGED_CLASS(CarouselIndexProbe, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, OnIndex, (int32_t index)));
void CarouselIndexProbe_o::OnIndex(int32_t index)
{
    g_Indexes.push_back(index);
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::CarouselIndexProbe_o);

namespace
{
class LevelCarouselModelTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        gametest::GameTest::SetUp();
        g_Indexes.clear();
    }
    LevelCarouselModel_o* MakeModel(int32_t count)
    {
        auto* model = Keep(vo::New<LevelCarouselModel_o>());
        auto* probe = Keep(vo::New<CarouselIndexProbe_o>());
        model->indexChanged = LevelCarouselModel_IndexChangedHandler_o::New(
            probe, vo::ClassGetMethod(CarouselIndexProbe_o::vo_Class(), "OnIndex", 1));
        model->Init(nullptr, count, 12.0f);
        return model;
    }
    // One frame of dt with the model's machine run after it.
    void Step(LevelCarouselModel_o* model, float dt = 0.02f)
    {
        Frame(dt);
        model->Update();
    }
    void Drag(LevelCarouselModel_o* model, float dx)
    {
        auto* event = Keep(vo::New<DorodEngine::UI::PointerEventData_o>(static_cast<DorodEngine::UI::EventSystem_o*>(nullptr)));
        event->set_delta(Vector2_v{dx, 0.0f});
        model->OnDrag(event);
    }
};

TEST_F(LevelCarouselModelTest, PositionsSelectLevels)
{
    LevelCarouselModel_o* model = MakeModel(5);
    const struct
    {
        float position;
        int32_t index;
    } rows[] = {{0.0f, 0}, {0.5f, 2}, {1.0f, 4}, {0.1f, 0}, {0.15f, 1}, {0.39f, 1}, {0.41f, 2}};
    for (const auto& row : rows)
        EXPECT_EQ(model->IndexAt(row.position), row.index) << row.position;
    EXPECT_EQ(model->PositionOf(2), 0.5f);
    EXPECT_EQ(MakeModel(0)->IndexAt(0.7f), 0);
}

TEST_F(LevelCarouselModelTest, AFlickMovesOneLevelAtMostAndTheSnapEndsOnIt)
{
    LevelCarouselModel_o* model = MakeModel(5);
    model->SetPositionOfIndex(2);
    model->BeginDrag();
    Step(model);
    EXPECT_TRUE(model->get_Busy());
    // -240 at sensitivity 12: +0.2 in one frame of 0.02 s, a rate of 10 a
    // second that would look 7 levels ahead.
    Drag(model, -240.0f);
    Step(model);
    EXPECT_FLOAT_EQ(model->get_Position(), 0.7f);
    EXPECT_EQ(model->get_Index(), 3);
    model->Snap();
    EXPECT_EQ(model->get_Target(), 1.0f);
    int frames = 0;
    while (model->get_Busy() && frames < 1000)
    {
        Step(model);
        ++frames;
    }
    EXPECT_FALSE(model->get_Busy());
    EXPECT_EQ(model->get_Position(), 1.0f);
    EXPECT_EQ(model->get_Index(), 4);
    EXPECT_NEAR(frames, 50, 1) << "0.3 a second over the 0.3 left";
    EXPECT_EQ(g_Indexes, (std::vector<int32_t>{2, 3, 4}));

    // Past either end nothing moves.
    model->SetIndex(5);
    EXPECT_FALSE(model->get_Busy());
    model->SetPositionOfIndex(0);
    model->SetIndex(-1);
    EXPECT_FALSE(model->get_Busy());

    // A slow drag released in place snaps back to its own level.
    model->SetPositionOfIndex(1);
    model->BeginDrag();
    Step(model);
    Drag(model, -6.0f);
    Step(model);
    model->Snap();
    EXPECT_EQ(model->get_Target(), 0.25f);
}

TEST_F(LevelCarouselModelTest, ASingleLevelSnapsToZeroAndEnds)
{
    LevelCarouselModel_o* model = MakeModel(1);
    EXPECT_EQ(model->PositionOf(0), 0.0f);
    model->SetIndex(0);
    EXPECT_TRUE(model->get_Busy());
    Step(model);
    EXPECT_FALSE(model->get_Busy()) << "the snap must end, or every click stays ignored";
    EXPECT_EQ(model->get_Position(), 0.0f);
    EXPECT_EQ(model->get_Index(), 0);
}

TEST_F(LevelCarouselModelTest, TheVelocityWindowKeepsTheLastTenthOfASecond)
{
    DragVelocity_v window{};
    EXPECT_EQ(window.get_Rate(), 0.0f);
    window.Add(0.05f, 1.0f);
    window.Add(0.05f, 1.0f); // fills the window: the old half kept at its rate
    EXPECT_FLOAT_EQ(window.get_Rate(), 20.0f);
    window.Add(0.08f, 0.8f); // room 0.02 of the old rate 20, then 0.8 over 0.08
    EXPECT_FLOAT_EQ(window.time, 0.1f);
    EXPECT_FLOAT_EQ(window.sum, 0.4f + 0.8f);
    window.Add(0.2f, 5.0f); // alone longer than the window
    EXPECT_FLOAT_EQ(window.get_Rate(), 25.0f);
    window.Clear();
    EXPECT_EQ(window.get_Rate(), 0.0f);
}
} // namespace
