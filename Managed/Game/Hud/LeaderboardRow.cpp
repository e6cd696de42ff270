/*
 * Fills one leaderboard row and decides each frame where a highlighted row belongs. Awake hides
 * the optional parts and caches the row's rectangle, which must exist before an index is set;
 * Start caches the content and viewport from the row's ancestors. The setters then fill in texts
 * and icons, skipping parts that are not assigned. Index, highlight and scrolling all meet in the
 * pin update, which compares the row's natural place with the viewport and moves the row only on a
 * change of state.
 */
#include "Managed/Game/Hud/LeaderboardRow.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::RectTransform_o;
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;

namespace
{
constexpr float kPinMargin = 2.0f;
constexpr float kIconSize = 70.0f;

void SetActive(DorodEngine::Component_o* component, bool on)
{
    if (Object_o::op_Implicit(component))
        component->get_gameObject()->SetActive(on);
}

void SetActive(DorodEngine::GameObject_o* go, bool on)
{
    if (Object_o::op_Implicit(go))
        go->SetActive(on);
}

RectTransform_o* RectOf(DorodEngine::Transform_o* t)
{
    return Object_o::op_Implicit(t) ? DorodEngine::Component_GetComponentOf<RectTransform_o>(t) : nullptr;
}

void ShowIcon(DorodEngine::UI::Image_o* image, DorodEngine::Sprite_o* sprite, Vector2_v size)
{
    if (!Object_o::op_Implicit(image))
        return;
    image->get_gameObject()->SetActive(true);
    if (auto* rect = RectOf(image->get_transform()))
        rect->set_sizeDelta(size);
    image->set_sprite(sprite);
}

// Reads the sprite without a check, so callers test it first.
Vector2_v SpriteSize(DorodEngine::Sprite_o* sprite)
{
    const DorodEngine::Rect_v r = sprite->get_rect();
    return Vector2_v{r.m_Width, r.m_Height};
}
} // namespace

void LeaderboardRow_o::Awake()
{
    rowRect = RectOf(get_transform());
    SetActive(scoreText, false);
    SetActive(scoreTextSocial, false);
    SetActive(singleIcon, false);
    SetActive(pairIconFirst, false);
    SetActive(pairIconSecond, false);
    SetActive(highlightBackground, highlighted);
    SetActive(normalBackground, !highlighted);
}

void LeaderboardRow_o::Start()
{
    // The hierarchy is read once, before any pinning: a pinned row's parent is the viewport, so a
    // later lookup would take that for the content.
    DorodEngine::Transform_o* parent = get_transform()->get_parent();
    contentRect = RectOf(parent);
    viewportRect = Object_o::op_Implicit(parent) ? RectOf(parent->get_parent()) : nullptr;
}

void LeaderboardRow_o::Update()
{
    // A highlighted row is checked every frame because scrolling moves its place. Another row
    // needs this only until its first placement replaces -1.
    if (highlighted || pinState == -1)
        UpdatePin();
}

void LeaderboardRow_o::SetIndex(int32_t index)
{
    rowIndex = index;
    DorodEngine::Transform_o* t = get_transform();
    t->set_localScale(Vector3_v{1.0f, 1.0f, 1.0f});
    RectTransform_o* rect = vo::NullCheck(rowRect);
    rect->set_sizeDelta(Vector2_v{0.0f, rect->get_sizeDelta().y});
    const Vector3_v at = t->get_localPosition();
    t->set_localPosition(Vector3_v{at.x, -(rect->get_rect().m_Height * static_cast<float>(index)), at.z});
    if (Object_o::op_Implicit(viewportRect))
    {
        // Resetting the state forces the update past its no-change return, so a pinned row is
        // placed again after the plain position written above. Before Start the viewport is
        // unknown and the first Update does this instead.
        pinState = -1;
        UpdatePin();
    }
}

void LeaderboardRow_o::SetHighlighted(bool value)
{
    if (value == highlighted)
        return;
    highlighted = value;
    SetActive(highlightBackground, value);
    SetActive(normalBackground, !value);
    // Update stops checking a row that is no longer highlighted, so a pinned one has to be
    // returned to the content here. A newly highlighted row is left to the next Update.
    if (!value)
        UpdatePin();
}

void LeaderboardRow_o::SetRank(int32_t rank)
{
    if (!Object_o::op_Implicit(rankText))
        return;
    rankText->set_text(rank < 1 ? VO_LITERAL("-") : GameUtil_o::GroupThousands(rank));
}

void LeaderboardRow_o::SetName(bool hide, vo::Vo2ZozString* text)
{
    SetActive(nameText, !hide);
    if (!hide && Object_o::op_Implicit(nameText))
        nameText->set_text(text);
}

void LeaderboardRow_o::SetScore(bool localStyle, int32_t score)
{
    SetActive(scoreText, localStyle);
    SetActive(scoreTextSocial, !localStyle);
    DorodEngine::UI::Text_o* shown = localStyle ? scoreText : scoreTextSocial;
    if (Object_o::op_Implicit(shown))
        shown->set_text(GameUtil_o::GroupThousands(score));
}

void LeaderboardRow_o::SetIcons(bool nativeSize, DorodEngine::Sprite_o* first, DorodEngine::Sprite_o* second)
{
    if (Object_o::op_Implicit(first))
    {
        // A pair takes its sprites' own sizes whatever nativeSize says; the flag matters only for
        // a single icon. A second sprite without a first shows nothing.
        if (Object_o::op_Implicit(second))
        {
            SetActive(singleIcon, false);
            ShowIcon(pairIconFirst, first, SpriteSize(first));
            ShowIcon(pairIconSecond, second, SpriteSize(second));
            return;
        }
        ShowIcon(singleIcon, first, nativeSize ? SpriteSize(first) : Vector2_v{kIconSize, kIconSize});
    }
    else
        SetActive(singleIcon, false);
    SetActive(pairIconFirst, false);
    SetActive(pairIconSecond, false);
}

// Works out the state (0 in the content, 1 pinned at the top, 2 pinned at the bottom) and applies
// it if it differs from the stored one. Without a viewport or content the state is 0.
void LeaderboardRow_o::UpdatePin()
{
    const float rowHeight = Object_o::op_Implicit(rowRect) ? rowRect->get_rect().m_Height : 0.0f;
    const float natural = -(rowHeight * static_cast<float>(rowIndex));
    int32_t state = 0;
    const bool placed = Object_o::op_Implicit(viewportRect) && Object_o::op_Implicit(contentRect);
    float viewportMinY = 0.0f, viewportHeight = 0.0f;
    if (placed)
    {
        const DorodEngine::Rect_v view = viewportRect->get_rect();
        viewportMinY = view.m_YMin;
        viewportHeight = view.m_Height;
    }
    if (highlighted && placed)
    {
        // The viewport's top edge in the content's coordinates; negating the minimum gives that
        // edge for a centred pivot. With a height of 400 and the content at y 200, this is 200 -
        // 200 = 0.
        const float top = -viewportMinY - contentRect->get_localPosition().y;
        if (natural > top)
            state = 1;
        else if (natural < top - viewportHeight + rowHeight)
            state = 2;
    }
    if (state == pinState)
        return;
    pinState = state;
    DorodEngine::Transform_o* t = get_transform();
    float target = natural;
    if (state == 1)
    {
        t->SetParent(viewportRect, true);
        target = kPinMargin - viewportMinY;
    }
    else if (state == 2)
    {
        t->SetParent(viewportRect, true);
        // For the same viewport this is 200 - 400 + 60 - 2 = -142, while the top pin lands at 202.
        target = -viewportMinY - viewportHeight + rowHeight - kPinMargin;
    }
    else if (Object_o::op_Implicit(contentRect))
        t->SetParent(contentRect, true);
    // Read after the parent change, since x and z must be those relative to the new parent.
    const Vector3_v at = t->get_localPosition();
    t->set_localPosition(Vector3_v{at.x, target, at.z});
    if (highlighted)
        t->SetAsLastSibling();
}

int32_t LeaderboardRow_o::get_PinState()
{
    return pinState;
}
} // namespace SpaceShooter
