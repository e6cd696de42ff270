// The input field's pointer placement and drag selection, with the scroll
// that steps while a drag is outside the text rectangle.
#include "Managed/UI/Controls/InputField.h"

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Plane.h"
#include "Managed/DorodEngine/WaitForSecondsRealtime.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/RectTransformUtility.h"
#include "Managed/UI/Utility/EngineObjectNull.h"

namespace DorodEngine::UI
{
namespace
{
// Seconds of real time between two scroll steps. A single-line step moves one character and a
// multi-line step a whole line, so the first runs at up to 20 steps a second and the second at up
// to 10.
constexpr float kInputFieldSingleLineScrollDelay = 0.05f;
constexpr float kInputFieldMultiLineScrollDelay = 0.1f;
constexpr int32_t kInputFieldScreenSpaceOverlay = 0;

// Reads the event's position anew on each call, so the drag scroll, which keeps one event across
// its waits, follows a pointer that has moved. The result is in the text's local units, the ones
// its rect uses.
Vector2_v InputFieldLocalPoint(Text_o* text, PointerEventData_o* eventData)
{
    Vector2_v local{0.0f, 0.0f};
    RectTransformUtility_o::ScreenPointToLocalPointInRectangle(text->get_rectTransform(), eventData->get_position(),
                                                              eventData->get_pressEventCamera(), &local);
    return local;
}
} // namespace

// The common gate of the pointer handlers. An inactive or non-interactable field answers false
// before eventData is looked at, and a held keyboard object turns off both placement and dragging.
bool InputField_o::MayDrag(PointerEventData_o* eventData)
{
    return UIBehaviour_IsActive(this) && Selectable_IsInteractable(this) &&
           vo::NullCheck(eventData)->get_button() == PointerEventData_InputButton::Left && !IsNull(m_TextComponent) &&
           m_Keyboard == nullptr;
}

void InputField_o::OnPointerDown(PointerEventData_o* eventData)
{
    if (!MayDrag(eventData))
        return;
    EventSystem_o* system = EventSystem_o::get_current();
    if (!IsNull(system))
        system->SetSelectedGameObject(get_gameObject(), eventData);
    // Taken before the base handler, so that a press which gives focus is told from one on a field
    // that already had it. The caret is placed just for the latter.
    const bool hadFocus = m_AllowInput;
    Selectable_o::OnPointerDown(eventData);
    if (!get_InPlaceEditing() && (m_Keyboard == nullptr || !m_Keyboard->get_active()))
    {
        OnSelect(eventData);
        return;
    }
    if (hadFocus)
    {
        // The hit test counts from the first character shown, so m_DrawStart turns it into an
        // index of the whole value: hit 3 in a window starting at 12 gives 15. Setting both
        // positions to it leaves an empty selection.
        const int32_t index =
            GetCharacterIndexFromPosition(InputFieldLocalPoint(m_TextComponent, eventData)) + m_DrawStart;
        set_caretPositionInternal(index);
        set_caretSelectPositionInternal(index);
    }
    UpdateLabel();
    eventData->Use();
}

void InputField_o::OnBeginDrag(PointerEventData_o* eventData)
{
    if (MayDrag(eventData))
        m_UpdateDrag = true;
}

// Clearing the flag does not stop a running scroll at once: DragOutsideRect sees it when its
// current wait ends.
void InputField_o::OnEndDrag(PointerEventData_o* eventData)
{
    if (MayDrag(eventData))
        m_UpdateDrag = false;
}

void InputField_o::OnDrag(PointerEventData_o* eventData)
{
    if (!MayDrag(eventData))
        return;
    // Moves the focus end alone; the anchor stays where the press put it, and that makes the
    // selection grow.
    set_caretSelectPositionInternal(GetCharacterIndexFromPosition(InputFieldLocalPoint(m_TextComponent, eventData)) +
                                    m_DrawStart);
    MarkGeometryAsDirty();
    m_DragPositionOutOfBounds = !RectTransformUtility_o::RectangleContainsScreenPoint(
        m_TextComponent->get_rectTransform(), eventData->get_position(), eventData->get_pressEventCamera());
    // A non-null m_DragCoroutine keeps further drag events from starting a second scroll, which
    // would double the speed. The body runs up to its first wait inside StartCoroutine, so the
    // first step comes at once.
    if (m_DragPositionOutOfBounds && m_DragCoroutine == nullptr)
        m_DragCoroutine = StartCoroutine(DragOutsideRect(eventData));
    eventData->Use();
}

vo::Enumerator InputField_o::DragOutsideRect(PointerEventData_o* eventData)
{
    while (m_UpdateDrag && m_DragPositionOutOfBounds)
    {
        if (IsNull(m_TextComponent))
            break;
        const Vector2_v local = InputFieldLocalPoint(m_TextComponent, eventData);
        Rect_v rect = m_TextComponent->get_rectTransform()->get_rect();
        // Just one axis counts: a pointer beside a multi-line text, but level with it, moves
        // nothing while the loop goes on waiting.
        if (get_multiLine())
        {
            if (local.y > rect.get_yMax())
                MoveUp(true, true);
            else if (local.y < rect.get_yMin())
                MoveDown(true, true);
        }
        else
        {
            if (local.x < rect.get_xMin())
                MoveLeft(true, false);
            else if (local.x > rect.get_xMax())
                MoveRight(true, false);
        }
        UpdateLabel();
        co_yield NewWaitForSecondsRealtime(get_multiLine() ? kInputFieldMultiLineScrollDelay
                                                           : kInputFieldSingleLineScrollDelay);
    }
    m_DragCoroutine = nullptr;
}

// Returns an index into the text shown, without m_DrawStart. A point above the first line gives 0,
// one below the last gives the visible character count, and one right of a line gives that line's
// end.
int32_t InputField_o::GetCharacterIndexFromPosition(Vector2_v pos)
{
    TextGenerator_o* gen = m_TextComponent->get_cachedTextGenerator();
    if (gen->get_lineCount() == 0)
        return 0;
    const int32_t line = GetUnclampedLineFromPosition(pos, gen);
    if (line < 0)
        return 0;
    if (line >= gen->get_lineCount())
        return gen->get_characterCountVisible();
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    UICharInfoList* chars = gen->get_characters();
    const int32_t first = gen->get_lines()->At(line).startCharIdx;
    const int32_t last = GetLineEndPosition(gen, line);
    for (int32_t i = first; i < last && i < gen->get_characterCountVisible() && i < chars->Count(); ++i)
    {
        // With a left edge of 10 and a width of 8, x = 13 is 3 from the left and 5 from the right
        // and gives i; x = 14 is a tie and goes on to the next character.
        const float cx = chars->At(i).cursorPos.x / ppu;
        const float w = chars->At(i).charWidth / ppu;
        // Nearer the character's left edge than its right: before it.
        if (pos.x - cx < cx + w - pos.x)
            return i;
    }
    return last;
}

// The result runs from -1, above the first line, to the line count, below the last; the caller
// must handle both ends.
int32_t InputField_o::GetUnclampedLineFromPosition(Vector2_v pos, TextGenerator_o* generator)
{
    if (!get_multiLine())
        return 0;
    const float y = pos.y * m_TextComponent->get_pixelsPerUnit();
    float lastBottom = 0.0f;
    UILineInfoList* lines = generator->get_lines();
    for (int32_t i = 0; i < lines->Count(); ++i)
    {
        const float top = lines->At(i).topY;
        const float bottom = top - static_cast<float>(lines->At(i).height);
        if (y > top)
        {
            // In the leading above the line: the nearer line.
            const float leading = top - lastBottom;
            // The value is negative between two lines: with the upper line's bottom at 80 and this
            // top at 76 it is -4, so the border is 78. Then y = 79 gives the upper line and y = 77
            // this one.
            return y > top - 0.5f * leading ? i - 1 : i;
        }
        if (y > bottom)
            return i;
        lastBottom = bottom;
    }
    return lines->Count();
}

// Without a canvas the point comes back unchanged. An overlay canvas takes screen points as world
// points; other canvases cast a ray from their camera onto the text's plane, and give zero when
// there is no camera.
Vector2_v InputField_o::ScreenToLocal(Vector2_v screen)
{
    Text_o* text = vo::NullCheck(m_TextComponent);
    Canvas_o* canvas = text->get_canvas();
    if (IsNull(canvas))
        return screen;
    Transform_o* transform = text->get_transform();
    Vector3_v local = Vector3_v::zero();
    if (canvas->renderMode().value__ == kInputFieldScreenSpaceOverlay)
    {
        local = transform->InverseTransformPoint(MakeVector3(screen.x, screen.y, 0.0f));
    }
    else if (Camera_o* camera = canvas->worldCamera(); !IsNull(camera))
    {
        Ray_v ray = camera->ScreenPointToRay(MakeVector3(screen.x, screen.y, 0.0f));
        Plane_v plane = MakePlane(transform->get_forward(), transform->get_position());
        float distance = 0.0f;
        plane.Raycast(ray, &distance);
        local = transform->InverseTransformPoint(ray.GetPoint(distance));
    }
    return MakeVector2(local.x, local.y);
}
} // namespace DorodEngine::UI
