// The input field's caret and selection: the hidden caret object beside the
// text, its mesh (a caret quad or one highlight quad per selected line run)
// and the blinking.
#include "Managed/UI/Controls/InputField.h"

#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/Display.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Screen.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace DorodEngine::UI
{
namespace
{
// Names the caret object after its field.
constexpr const char* kInputFieldCaretSuffix = " Input Caret";
// HideAndDontSave | NotEditable (4 | 16 | 32).
constexpr int32_t kInputFieldCaretHideFlags = 52;

template <class T> bool InputFieldSame(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace

// The four vertices are made once and reused by each GenerateCaret call, which rewrites only color
// and position. Everything else keeps the values set here.
void InputField_o::CreateCursorVerts()
{
    m_CursorVerts = UIVertexArray::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        m_CursorVerts->At(i) = UIVertex_v::vo_GetStatics()->simpleVert;
        m_CursorVerts->At(i).uv0 = Vector2_v{0.0f, 0.0f};
    }
}

// Creates the caret object on the first call that finds a text component, then refills and
// resubmits its mesh on each call. Without a renderer there is nothing to draw on, so it stops
// before touching the mesh.
void InputField_o::UpdateGeometry()
{
    if (!get_shouldHideMobileInput())
        return;
    if (IsNull(m_CachedInputRenderer) && !IsNull(m_TextComponent))
    {
        vo::Array<vo::Vo2ZozReflectionType*>* types = vo::Array<vo::Vo2ZozReflectionType*>::New(2);
        types->At(0) = vo::ClassGetSystemType(RectTransform_o::vo_Class());
        types->At(1) = vo::ClassGetSystemType(CanvasRenderer_o::vo_Class());
        auto* go = vo::New<GameObject_o>(vo::Concat(get_transform()->get_name(), kInputFieldCaretSuffix),
                                         reinterpret_cast<vo::Vo2ZozArray*>(types));
        go->set_hideFlags(kInputFieldCaretHideFlags);
        // The caret must share the text's parent, because SyncCaretTransform copies
        // parent-relative values as they are. As first sibling it draws before the text, so the
        // highlight lies behind the glyphs.
        go->get_transform()->SetParent(m_TextComponent->get_transform()->get_parent());
        go->get_transform()->SetAsFirstSibling();
        go->set_layer(get_gameObject()->get_layer());
        m_CaretRectTransform = GameObject_GetComponentOf<RectTransform_o>(go);
        m_CachedInputRenderer = GameObject_GetComponentOf<CanvasRenderer_o>(go);
        m_CachedInputRenderer->SetMaterialAndTexture(
            m_TextComponent->GetModifiedMaterial(Graphic_o::get_defaultGraphicMaterial()),
            Texture2D_o::get_whiteTexture());
        // Keeps a layout group on the shared parent from giving the caret a slot of its own and
        // moving it off the text.
        GameObject_AddComponentOf<LayoutElement_o>(go)->set_ignoreLayout(true);
        SyncCaretTransform();
    }
    if (IsNull(m_CachedInputRenderer))
        return;
    FillCaretMesh(get_mesh());
    m_CachedInputRenderer->SetMesh(get_mesh());
}

void InputField_o::SyncCaretTransform()
{
    if (IsNull(m_TextComponent) || IsNull(m_CaretRectTransform))
        return;
    RectTransform_o* text = m_TextComponent->get_rectTransform();
    RectTransform_o* caret = m_CaretRectTransform;
    // The usual case is that nothing moved, and returning here avoids writing to the caret's
    // transform at all.
    if (InputFieldSame(caret->get_localPosition(), text->get_localPosition()) &&
        InputFieldSame(caret->get_localRotation(), text->get_localRotation()) &&
        InputFieldSame(caret->get_localScale(), text->get_localScale()) &&
        InputFieldSame(caret->get_anchorMin(), text->get_anchorMin()) &&
        InputFieldSame(caret->get_anchorMax(), text->get_anchorMax()) &&
        InputFieldSame(caret->get_anchoredPosition(), text->get_anchoredPosition()) &&
        InputFieldSame(caret->get_sizeDelta(), text->get_sizeDelta()) &&
        InputFieldSame(caret->get_pivot(), text->get_pivot()))
        return;
    caret->set_localPosition(text->get_localPosition());
    caret->set_localRotation(text->get_localRotation());
    caret->set_localScale(text->get_localScale());
    // The anchored position and size delta are relative to the anchors, so they are written after
    // them.
    caret->set_anchorMin(text->get_anchorMin());
    caret->set_anchorMax(text->get_anchorMax());
    caret->set_anchoredPosition(text->get_anchoredPosition());
    caret->set_sizeDelta(text->get_sizeDelta());
    caret->set_pivot(text->get_pivot());
}

// Rebuilds the mesh from scratch. When the field takes no input, or the caret is in the dark half
// of its blink, the helper stays empty and so no caret is drawn. The helper is disposed on both
// the normal and the throwing path.
void InputField_o::FillCaretMesh(Mesh_o* vbo)
{
    VertexHelper_o* helper = vo::New<VertexHelper_o>();
    try
    {
        if (m_AllowInput)
        {
            // How far pixel adjustment shifts the local origin. The generators add the same shift
            // to their vertices.
            const Vector2_v snapOffset = m_TextComponent->PixelAdjustPoint(Vector2_v{0.0f, 0.0f});
            if (!get_hasSelection())
                GenerateCaret(helper, snapOffset);
            else
                GenerateHighlight(helper, snapOffset);
        }
        helper->FillMesh(vbo);
    }
    catch (...)
    {
        helper->Dispose();
        throw;
    }
    helper->Dispose();
}

void InputField_o::GenerateCaret(VertexHelper_o* vbo, Vector2_v snapOffset)
{
    if (!m_CaretVisible)
        return;
    if (m_CursorVerts == nullptr)
        CreateCursorVerts();
    const float width = static_cast<float>(m_CaretWidth);
    // Turns an index into the value into an index into the shown window: caret 12 with m_DrawStart
    // 5 gives 7. A caret before the window gives 0.
    const int32_t pos = std::max(0, get_caretPositionInternal() - m_DrawStart);
    TextGenerator_o* gen = m_TextComponent->get_cachedTextGenerator();
    if (gen == nullptr || gen->get_lineCount() == 0)
        return;
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    UICharInfoList* chars = gen->get_characters();
    float x = 0.0f;
    if (pos < chars->Count())
        x = chars->At(pos).cursorPos.x;
    // The generator measures in pixels, the mesh in local units. With 2 pixels per unit, a cursor
    // at 90 lands at 45.
    x /= ppu;
    Rect_v rect = m_TextComponent->get_rectTransform()->get_rect();
    if (x > rect.get_xMax())
        x = rect.get_xMax();
    const UILineInfo_v line = gen->get_lines()->At(DetermineCharacterLine(pos, gen));
    const float top = line.topY / ppu;
    const float height = static_cast<float>(line.height) / ppu;
    const Color32_v color = Color32_v::op_Implicit(get_caretColor());
    // Y grows upward, so the bottom is top minus height: topY 20 and height 32 at 2 pixels per
    // unit span 10 down to -6.
    const Vector3_v corners[4] = {
        {x, top - height, 0.0f}, {x + width, top - height, 0.0f}, {x + width, top, 0.0f}, {x, top, 0.0f}};
    for (int32_t i = 0; i < 4; ++i)
    {
        m_CursorVerts->At(i).color = color;
        // Assigned afresh each time, so the snap offset below never accumulates in the reused
        // vertices.
        m_CursorVerts->At(i).position = corners[i];
        if (snapOffset.x != 0.0f || snapOffset.y != 0.0f)
        {
            m_CursorVerts->At(i).position.x += snapOffset.x;
            m_CursorVerts->At(i).position.y += snapOffset.y;
        }
    }
    vbo->AddUIVertexQuad(m_CursorVerts);
    float screenHeight = static_cast<float>(Screen_o::get_height());
    Canvas_o* canvas = m_TextComponent->get_canvas();
    if (!IsNull(canvas))
    {
        const int32_t display = canvas->get_targetDisplay();
        vo::Array<Display_o*>* displays = Display_o::get_displays();
        // Display 0 and an index beyond the array both keep the main screen's height.
        if (display > 0 && displays != nullptr && static_cast<uintptr_t>(display) < displays->maxLength)
            screenHeight = static_cast<float>(displays->At(display)->get_renderingHeight());
    }
    BaseInput_o* source = get_input();
    if (!IsNull(source))
        BaseInput_SetCompositionCursorPos(source, Vector2_v{x, screenHeight - top});
}

void InputField_o::GenerateHighlight(VertexHelper_o* vbo, Vector2_v snapOffset)
{
    int32_t start = std::max(0, get_caretPositionInternal() - m_DrawStart);
    int32_t end = std::max(0, get_caretSelectPositionInternal() - m_DrawStart);
    // The selection may have been made backwards, with its anchor after its focus.
    if (start > end)
        std::swap(start, end);
    // Makes the end inclusive. Positions 8 and 3 with m_DrawStart 2 become 6 and 1, then 1 to 5
    // after the swap. If both clamp to 0, the end is -1 and the loop draws nothing.
    end -= 1;
    TextGenerator_o* gen = m_TextComponent->get_cachedTextGenerator();
    if (gen->get_lineCount() <= 0)
        return;
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    UICharInfoList* chars = gen->get_characters();
    UILineInfoList* lines = gen->get_lines();
    int32_t line = DetermineCharacterLine(start, gen);
    int32_t lineEnd = GetLineEndPosition(gen, line);
    UIVertex_v vert = UIVertex_v::vo_GetStatics()->simpleVert;
    vert.uv0 = Vector2_v{0.0f, 0.0f};
    vert.color = Color32_v::op_Implicit(m_SelectionColor);
    Rect_v rect = m_TextComponent->get_rectTransform()->get_rect();
    const float xMin = rect.get_xMin();
    const float xMax = rect.get_xMax();
    for (int32_t c = start; c <= end && c < chars->Count(); ++c)
    {
        // A quad is emitted only at the last character of a run, which is either the line's end or
        // the selection's end. With line ends at 9 and 19, a selection of 3 to 14 yields quads for
        // 3 to 9 and 10 to 14.
        if (c != lineEnd && c != end)
            continue;
        // The line of a run past the last laid-out line keeps the last one's
        // measures.
        const UILineInfo_v info = lines->At(std::min(line, lines->Count() - 1));
        const float left = chars->At(start < chars->Count() ? start : c).cursorPos.x / ppu;
        const float top = info.topY / ppu;
        float right = (chars->At(c).cursorPos.x + chars->At(c).charWidth) / ppu;
        const float bottom = top - static_cast<float>(info.height) / ppu;
        // A right edge outside the rectangle on either side is pinned to its right side, so the
        // quad reaches the border.
        if (right > xMax || right < xMin)
            right = xMax;
        // Triangle indices count from the start of the whole mesh, so this is read before the
        // corners are added. The second quad starts at 4 and uses 4, 5, 6 and 6, 7, 4.
        const int32_t first = vbo->get_currentVertCount();
        const Vector3_v corners[4] = {
            {left, bottom, 0.0f}, {right, bottom, 0.0f}, {right, top, 0.0f}, {left, top, 0.0f}};
        for (const Vector3_v& corner : corners)
        {
            vert.position = Vector3_v{corner.x + snapOffset.x, corner.y + snapOffset.y, 0.0f};
            vbo->AddVert(vert);
        }
        vbo->AddTriangle(first, first + 1, first + 2);
        vbo->AddTriangle(first + 2, first + 3, first);
        start = c + 1;
        line += 1;
        lineEnd = GetLineEndPosition(gen, line);
    }
}

// Restarts the blink phase, so the caret stays lit for the next half period. A running blink is
// not restarted; it picks up the new start time at its next step.
void InputField_o::SetCaretVisible()
{
    if (!m_AllowInput)
        return;
    m_CaretVisible = true;
    m_BlinkStartTime = Time_o::get_unscaledTime();
    SetCaretActive();
}

// A non-null m_BlinkCoroutine means a blink is running, which keeps a second one from starting. A
// rate of zero or less gives a steady caret.
void InputField_o::SetCaretActive()
{
    if (!m_AllowInput)
        return;
    if (m_CaretBlinkRate > 0.0f)
    {
        if (m_BlinkCoroutine == nullptr)
            m_BlinkCoroutine = StartCoroutine(CaretBlink());
    }
    else
        m_CaretVisible = true;
}

vo::Enumerator InputField_o::CaretBlink()
{
    m_CaretVisible = true;
    // Yielding before the loop keeps the final reset of m_BlinkCoroutine out of the first step,
    // where SetCaretActive might not yet have stored the handle.
    co_yield nullptr;
    while (m_AllowInput && m_CaretBlinkRate > 0.0f)
    {
        // Read on each step, so a changed rate applies without a restart. At 0.85 blinks per
        // second the period is about 1.18 seconds, lit for the first 0.59.
        const float period = 1.0f / m_CaretBlinkRate;
        const bool on = std::fmod(Time_o::get_unscaledTime() - m_BlinkStartTime, period) < period * 0.5f;
        if (on != m_CaretVisible)
        {
            m_CaretVisible = on;
            // The highlight does not depend on m_CaretVisible, so a rebuild during a selection
            // would change nothing.
            if (!get_hasSelection())
                MarkGeometryAsDirty();
        }
        co_yield nullptr;
    }
    // Lets SetCaretActive start a new blink after input stopped or the rate dropped to zero.
    m_BlinkCoroutine = nullptr;
}
} // namespace DorodEngine::UI
