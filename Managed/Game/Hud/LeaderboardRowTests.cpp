// The leaderboard row: the player's row pinned below the viewport's bottom
// and above its top (the viewport 400 high with a centred pivot, rows 60
// high), put back when in view, re-placed only when its state changes; the
// rank's fixed text and the icon sizes.
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/Game/Hud/LeaderboardRow.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::RectTransform_o;
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;

class LeaderboardRowTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        gametest::GameTest::SetUp();
        m_Viewport = Add<RectTransform_o>(MakeObject("Viewport"));
        m_Viewport->set_sizeDelta(Vector2_v{300.0f, 400.0f});
        m_Content = Add<RectTransform_o>(MakeObject("Content"));
        m_Content->SetParent(m_Viewport, false);
        DorodEngine::GameObject_o* go = MakeObject("Row");
        m_RowRect = Add<RectTransform_o>(go);
        m_RowRect->SetParent(m_Content, false);
        m_RowRect->set_pivot(Vector2_v{0.5f, 1.0f});
        m_RowRect->set_sizeDelta(Vector2_v{0.0f, 60.0f});
        m_Row = Add<LeaderboardRow_o>(go);
        Frame();
    }
    void ScrollTo(float y)
    {
        m_Content->set_localPosition(Vector3_v{0.0f, y, 0.0f});
        Frame();
    }
    float RowY() { return m_RowRect->get_localPosition().y; }
    DorodEngine::Transform_o* RowParent() { return m_RowRect->get_parent(); }

    RectTransform_o* m_Viewport = nullptr;
    RectTransform_o* m_Content = nullptr;
    RectTransform_o* m_RowRect = nullptr;
    LeaderboardRow_o* m_Row = nullptr;
};

TEST_F(LeaderboardRowTest, TheOwnRowPinsToTheEdgeItsPlaceScrolledPast)
{
    m_Row->SetIndex(20);
    EXPECT_EQ(m_Row->get_PinState(), 0);
    EXPECT_FLOAT_EQ(RowY(), -1200.0f);
    m_Row->SetHighlighted(true);

    ScrollTo(200.0f); // top 0: the place -1200 is below the bottom
    EXPECT_EQ(m_Row->get_PinState(), 2);
    EXPECT_EQ(RowParent(), static_cast<DorodEngine::Transform_o*>(m_Viewport));
    EXPECT_FLOAT_EQ(RowY(), -142.0f);

    // Pinned, it is not placed again while the state holds.
    m_RowRect->set_localPosition(Vector3_v{0.0f, -150.0f, 0.0f});
    ScrollTo(250.0f);
    EXPECT_FLOAT_EQ(RowY(), -150.0f);

    ScrollTo(1500.0f); // top -1300: the place is above the top
    EXPECT_EQ(m_Row->get_PinState(), 1);
    EXPECT_FLOAT_EQ(RowY(), 202.0f);

    ScrollTo(1300.0f); // top -1100: in view again
    EXPECT_EQ(m_Row->get_PinState(), 0);
    EXPECT_EQ(RowParent(), static_cast<DorodEngine::Transform_o*>(m_Content));
    EXPECT_FLOAT_EQ(RowY(), -1200.0f);

    // Cleared, the row goes back into the content wherever it was pinned.
    ScrollTo(200.0f);
    ASSERT_EQ(m_Row->get_PinState(), 2);
    m_Row->SetHighlighted(false);
    EXPECT_EQ(m_Row->get_PinState(), 0);
    EXPECT_EQ(RowParent(), static_cast<DorodEngine::Transform_o*>(m_Content));
    EXPECT_FLOAT_EQ(RowY(), -1200.0f);
}

TEST_F(LeaderboardRowTest, RanksAndIcons)
{
    DorodEngine::GameObject_o* text = MakeObject("Rank");
    m_Row->rankText = Add<DorodEngine::UI::Text_o>(text);
    m_Row->SetRank(0);
    EXPECT_EQ(votesting::Utf8(m_Row->rankText->get_text()), "-");
    m_Row->SetRank(1234);
    EXPECT_EQ(votesting::Utf8(m_Row->rankText->get_text()), "1,234");

    m_Row->singleIcon = Add<DorodEngine::UI::Image_o>(MakeObject("Icon"));
    Add<RectTransform_o>(m_Row->singleIcon->get_gameObject());
    auto* texture = vo::New<DorodEngine::Texture2D_o>(32, 16);
    DorodEngine::Sprite_o* sprite =
        DorodEngine::Sprite_o::Create(texture, DorodEngine::Rect_v{0.0f, 0.0f, 32.0f, 16.0f}, Vector2_v{0.5f, 0.5f});
    ASSERT_NE(sprite, nullptr);
    auto* iconRect = DorodEngine::Component_GetComponentOf<RectTransform_o>(m_Row->singleIcon);
    ASSERT_NE(iconRect, nullptr);
    m_Row->SetIcons(false, sprite, nullptr);
    EXPECT_EQ(iconRect->get_sizeDelta().x, 70.0f);
    EXPECT_EQ(iconRect->get_sizeDelta().y, 70.0f);
    m_Row->SetIcons(true, sprite, nullptr);
    EXPECT_EQ(iconRect->get_sizeDelta().x, 32.0f);
    EXPECT_EQ(iconRect->get_sizeDelta().y, 16.0f);
    EXPECT_TRUE(m_Row->singleIcon->get_gameObject()->get_activeSelf());
    m_Row->SetIcons(false, nullptr, nullptr);
    EXPECT_FALSE(m_Row->singleIcon->get_gameObject()->get_activeSelf());
}
} // namespace
