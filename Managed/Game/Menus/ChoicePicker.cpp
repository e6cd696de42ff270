#include "Managed/Game/Menus/ChoicePicker.h"

#include "Managed/DorodEngine/Object.h"

#include <cmath>

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::Vector2_v;

void ChoicePicker_o::Awake()
{
    if (Object_o::op_Implicit(scroller))
        focusEffect = vo::New<PickerFocusEffect_o>(scroller);
}

PickerFocusEffect_o* ChoicePicker_o::get_FocusEffect()
{
    return focusEffect;
}

int32_t ChoicePicker_o::get_CurrentIndex()
{
    return Object_o::op_Implicit(scroller) ? scroller->get_CurrentIndex() : -1;
}

bool ChoicePicker_o::IsCurrent(int32_t index)
{
    return index == get_CurrentIndex();
}

Vector2_v ChoicePicker_o::GetItemOffset(int32_t index)
{
    Vector2_v offset = vo::NullCheck(content)->get_anchoredPosition();
    ChoiceItem_o* item = vo::NullCheck(items)->At(static_cast<uintptr_t>(index));
    auto* rect = static_cast<DorodEngine::RectTransform_o*>(vo::NullCheck(item)->get_transform());
    const Vector2_v at = rect->get_anchoredPosition();
    return Vector2_v{offset.x + at.x, offset.y + at.y};
}

float ChoicePicker_o::Speed()
{
    if (!Object_o::op_Implicit(scroller))
        return 0.0f;
    const Vector2_v v = scroller->get_Velocity();
    return std::sqrt(v.x * v.x + v.y * v.y);
}

bool ChoicePicker_o::IsScrolling()
{
    return (Object_o::op_Implicit(scroller) && scroller->get_Dragging()) || Speed() > 5.0f;
}

bool ChoicePicker_o::IsFlicking()
{
    return Speed() > 10.0f;
}
} // namespace SpaceShooter
