// The touch stick: which touch takes it, the stick maths of a drag, and the
// release on a lifted or cancelled finger.
#include "Managed/Game/Input/TouchStickSource.h"
#include "Managed/Game/Services/Testing/ServicesTestFixture.h"
#include "Runtime/Input/InputPlatform.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector2_v;

struct TouchAt
{
    int32_t finger;
    float x;
    float y;
    int32_t phase;
};

class TouchStickSourceTest : public servicestest::ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        m_OldPlatform = GetInputPlatform();
        SetInputPlatform(&m_Platform);
    }
    void TearDown() override
    {
        SetInputPlatform(m_OldPlatform);
        ServicesTest::TearDown();
    }
    // The lower half of a 640 x 960 screen; full deflection at 80 pixels of
    // travel, none below 20.
    TouchStickSource_o* MakeStick()
    {
        return Keep(vo::New<TouchStickSource_o>(DorodEngine::Rect_v{0.0f, 0.0f, 640.0f, 480.0f},
                                                DorodEngine::Vector4_v{80.0f, 0.0f, 20.0f, 0.0f}));
    }
    void Touches(std::vector<TouchAt> list)
    {
        std::vector<Touch> touches;
        for (const TouchAt& t : list)
        {
            Touch touch{};
            touch.fingerId = t.finger;
            touch.position = Vector2f(t.x, t.y);
            touch.phase = t.phase;
            touches.push_back(touch);
        }
        m_Platform.SetTouches(touches.data(), static_cast<uint32_t>(touches.size()));
    }

private:
    HeadlessInputPlatform m_Platform{960.0f};
    IInputPlatform* m_OldPlatform = nullptr;
};

// A drag of 50 pixels right gives (50 - 20) / 60 = 0.5; past 80 the centre
// slides along (150 pixels: origin 70, full deflection); back left 30 pixels
// from there is 30 below the new centre; the finger's end releases.
TEST_F(TouchStickSourceTest, ADragFromInsideTheAreaSteersUntilLifted)
{
    TouchStickSource_o* stick = MakeStick();
    Touches({{4, 100.0f, 200.0f, kTouchBegan}});
    stick->Update();
    EXPECT_TRUE(stick->isDown);
    EXPECT_EQ(stick->fingerId, 4);
    EXPECT_EQ(stick->value.x, 0.0f);
    struct Step
    {
        float x;
        float y;
        float originX;
        float valueX;
    };
    const Step steps[] = {
        {150.0f, 300.0f, 100.0f, 0.5f}, {110.0f, 300.0f, 100.0f, 0.0f}, {250.0f, 700.0f, 170.0f, 1.0f},
        {200.0f, 700.0f, 170.0f, 1.0f / 6.0f}, {40.0f, 10.0f, 120.0f, -1.0f},
    };
    for (const Step& s : steps)
    {
        Touches({{4, s.x, s.y, kTouchMoved}});
        stick->Update();
        EXPECT_FLOAT_EQ(stick->origin.x, s.originX) << s.x;
        EXPECT_EQ(stick->origin.y, s.y) << s.x;
        EXPECT_FLOAT_EQ(stick->value.x, s.valueX) << s.x;
        EXPECT_EQ(stick->value.y, 0.0f) << s.x;
    }
    for (int32_t phase : {kTouchEnded, kTouchCanceled})
    {
        Touches({{4, 100.0f, 200.0f, kTouchBegan}});
        stick->Update();
        Touches({{4, 300.0f, 200.0f, phase}});
        stick->Update();
        EXPECT_FALSE(stick->isDown) << phase;
        EXPECT_FALSE(stick->pressedNow) << phase;
        EXPECT_EQ(stick->fingerId, -1) << phase;
        EXPECT_EQ(stick->value.x, 0.0f) << phase;
        EXPECT_EQ(stick->origin.x, 0.0f) << phase;
    }
}

// A touch beginning outside the area (on its top edge) never takes the stick,
// not even once it moves inside.
TEST_F(TouchStickSourceTest, ATouchBegunOutsideNeverTakesTheStick)
{
    TouchStickSource_o* stick = MakeStick();
    Touches({{1, 100.0f, 480.0f, kTouchBegan}});
    stick->Update();
    Touches({{1, 100.0f, 200.0f, kTouchMoved}});
    stick->Update();
    EXPECT_FALSE(stick->isDown);
    Touches({{2, 0.0f, 0.0f, kTouchBegan}});
    stick->Update();
    EXPECT_TRUE(stick->isDown);
}

// While finger 1 holds the stick, finger 2 beginning inside the area earlier
// in the list takes it over; one later in the list does not.
TEST_F(TouchStickSourceTest, AnEarlierNewTouchTakesTheStickOver)
{
    TouchStickSource_o* stick = MakeStick();
    Touches({{1, 100.0f, 100.0f, kTouchBegan}});
    stick->Update();
    Touches({{1, 150.0f, 100.0f, kTouchMoved}, {3, 300.0f, 100.0f, kTouchBegan}});
    stick->Update();
    EXPECT_EQ(stick->fingerId, 1);
    Touches({{2, 400.0f, 100.0f, kTouchBegan}, {1, 150.0f, 100.0f, kTouchStationary}});
    stick->Update();
    EXPECT_EQ(stick->fingerId, 2);
    EXPECT_EQ(stick->origin.x, 400.0f);
    EXPECT_EQ(stick->value.x, 0.0f);
}
} // namespace
