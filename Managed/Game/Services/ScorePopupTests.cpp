// The score popup over a pooled popup and ten pooled digit prefabs: where
// each digit stands for 0, 42 and 123, the replacement of its digits, and the
// give-back after its lifetime.
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/ScorePopup.h"
#include "Managed/Game/Services/Testing/ServicesTestFixture.h"

#include <string>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class ScorePopupTest : public servicestest::ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        m_Pool = Add<ObjectPool_o>(MakeObject("Pool Manager"));
        GameObject_o* prefab = MakeObject("Popup", nullptr, false);
        ScorePopup_o* popup = Add<ScorePopup_o>(prefab);
        popup->digitPrefabs = DigitPrefabArray::New(10);
        for (int d = 0; d < 10; ++d)
            popup->digitPrefabs->Data()[d] = MakeObject(("Digit" + std::to_string(d)).c_str());
        m_Prefab = prefab;
    }
    ScorePopup_o* Spawn()
    {
        GameObject_o* go = m_Pool->Spawn(m_Prefab);
        return DorodEngine::GameObject_GetComponentOf<ScorePopup_o>(go);
    }
    // "name@x" of each digit shown, in the popup's list order.
    static std::vector<std::string> Digits(ScorePopup_o* popup)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < popup->digits->Count(); ++i)
        {
            GameObject_o* digit = popup->digits->At(i);
            char x[32];
            std::snprintf(x, sizeof(x), "%.2f", static_cast<double>(digit->get_transform()->localPosition().x));
            out.push_back(DorodEngine::support::Utf8(digit->get_name()) + "@" + x);
            EXPECT_EQ(digit->get_transform()->parent(), popup->get_transform());
        }
        return out;
    }

    ObjectPool_o* m_Pool = nullptr;
    GameObject_o* m_Prefab = nullptr;
};

TEST_F(ScorePopupTest, DigitsStandATenthApartTheLastOnTheRight)
{
    ScorePopup_o* popup = Spawn();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->digitPrefabs, nullptr) << "the clone keeps its prefab's digits";
    struct Case
    {
        int32_t value;
        std::vector<std::string> digits;
    };
    const Case cases[] = {
        {0, {"Digit0(Clone)@0.00"}},
        {7, {"Digit7(Clone)@0.00"}},
        {42, {"Digit2(Clone)@0.10", "Digit4(Clone)@0.00"}},
        {123, {"Digit3(Clone)@0.10", "Digit2(Clone)@0.00", "Digit1(Clone)@-0.10"}},
        {1000, {"Digit0(Clone)@0.20", "Digit0(Clone)@0.10", "Digit0(Clone)@0.00", "Digit1(Clone)@-0.10"}},
    };
    for (const Case& c : cases)
    {
        popup->SetNumber(c.value);
        EXPECT_EQ(Digits(popup), c.digits) << c.value;
    }
    // Each SetNumber gave the previous digits back: four digits in play, the
    // rest parked for reuse.
    EXPECT_EQ(m_Pool->GetTotalActive(), 1 + 4);
}

TEST_F(ScorePopupTest, AfterItsLifetimeEverythingIsBackInThePool)
{
    ScorePopup_o* popup = Spawn();
    popup->SetNumber(42);
    Frames(50, 0.02f); // 1 s
    popup->SetNumber(123); // replaces the digits; the lifetime goes on
    EXPECT_EQ(popup->digits->Count(), 3);
    Frames(49, 0.02f);
    EXPECT_TRUE(popup->get_gameObject()->get_activeSelf());
    Frames(2, 0.02f);
    EXPECT_FALSE(popup->get_gameObject()->get_activeSelf());
    EXPECT_EQ(popup->digits->Count(), 0);
    EXPECT_EQ(m_Pool->GetTotalActive(), 0);
    EXPECT_EQ(m_Pool->GetIdleCount(m_Prefab), 1);
    // Spawned again, it starts a new lifetime.
    EXPECT_EQ(Spawn(), popup);
    popup->SetNumber(5);
    Frames(10, 0.02f);
    EXPECT_TRUE(popup->get_gameObject()->get_activeSelf());
}
// Drawn bigger by its own scale (the sample's six), the popup shows its
// digits at that scale on every use: a digit parked after one popup and
// spawned again for the next is as big as a new one, not six times bigger.
TEST_F(ScorePopupTest, ReusedDigitsKeepTheirSizeUnderAScaledPopup)
{
    ScorePopup_o* popup = Spawn();
    popup->get_transform()->set_localScale(DorodEngine::Vector3_v{6.0f, 6.0f, 1.0f});
    for (int use = 0; use < 3; ++use)
    {
        popup->SetNumber(1000);
        ASSERT_EQ(popup->digits->Count(), 4);
        for (int32_t i = 0; i < popup->digits->Count(); ++i)
        {
            const DorodEngine::Vector3_v scale = popup->digits->At(i)->get_transform()->lossyScale();
            EXPECT_FLOAT_EQ(scale.x, 6.0f) << "use " << use << ", digit " << i;
            EXPECT_FLOAT_EQ(scale.y, 6.0f) << "use " << use << ", digit " << i;
        }
        Frames(101, 0.02f); // past the 2 s lifetime: all back in the pool
        ASSERT_EQ(m_Pool->GetTotalActive(), 0);
        ASSERT_EQ(Spawn(), popup);
    }
}
} // namespace
