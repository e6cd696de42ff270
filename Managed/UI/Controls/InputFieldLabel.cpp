// The input field's label: the value with the composition string, masked,
// laid out once in full and cut to the window that holds the caret.
#include "Managed/UI/Controls/InputField.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/UI/Controls/InputFieldStrings.h"
#include "Managed/UI/Utility/EngineObjectNull.h"

#include <algorithm>
#include <string>

namespace DorodEngine::UI
{
void InputField_o::UpdateLabel()
{
    // The flag also stops re-entry: a call made while the label is being rebuilt returns here.
    if (IsNull(m_TextComponent) || IsNull(m_TextComponent->get_font()) || m_PreventFontCallback)
        return;
    // Must be cleared on every way out below; a return added in between would block all later
    // updates.
    m_PreventFontCallback = true;
    const std::u16string_view value = inputfield::View(m_Text);
    const std::u16string_view composition = inputfield::View(get_compositionString());
    std::u16string full;
    if (!composition.empty())
    {
        // Composed text is shown at the raw caret without entering m_Text: "hello" with the caret
        // at 2 and "XY" being composed is drawn as "heXYllo".
        const size_t at = static_cast<size_t>(ClampIndex(m_CaretPosition));
        full.append(value.substr(0, at)).append(composition).append(value.substr(at));
    }
    else
        full.assign(value);
    // One mask character per UTF-16 unit keeps the length the same, so caret positions fit the
    // masked text too.
    std::u16string processed =
        m_InputType == InputField_InputType::Password ? std::u16string(full.size(), m_AsteriskChar) : full;
    // Judged with the composition included, so the placeholder disappears as soon as composing
    // starts.
    const bool isEmpty = full.empty();
    if (!IsNull(m_Placeholder))
        m_Placeholder->set_enabled(isEmpty);
    // While input is not allowed, the window starts again from the whole value before it is fitted
    // below.
    if (!m_AllowInput)
    {
        m_DrawStart = 0;
        m_DrawEnd = inputfield::Length(m_Text);
    }
    if (!isEmpty)
    {
        Rect_v rect = m_TextComponent->get_rectTransform()->get_rect();
        TextGenerationSettings_v settings =
            m_TextComponent->GetGenerationSettings(Vector2_v{rect.get_width(), rect.get_height()});
        // The window is chosen from a layout of the complete text, so characters outside the
        // rectangle must be generated as well.
        settings.generateOutOfBounds = true;
        get_cachedInputTextGenerator()->PopulateWithErrors(inputfield::NewString(processed), settings, get_gameObject());
        // Needs the layout made on the line before, as it reads lines and widths from the same
        // generator.
        SetDrawRangeToContainCaretPosition(get_caretSelectPositionInternal());
        const int32_t length = static_cast<int32_t>(processed.size());
        // The window may be left over from a longer text, and substr throws if it starts past the
        // end. A window of 8 to 12 over 5 characters becomes 5 to 5, an empty string.
        const int32_t start = m_DrawStart < 0 ? 0 : (m_DrawStart > length ? length : m_DrawStart);
        const int32_t end = m_DrawEnd < start ? start : (m_DrawEnd > length ? length : m_DrawEnd);
        processed = processed.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        SetCaretVisible();
    }
    m_TextComponent->set_text(inputfield::NewString(processed));
    MarkGeometryAsDirty();
    m_PreventFontCallback = false;
}

// Both ends must lie in the window, its edges included: with a window of 3 to 10, ends 3 and 10
// count as visible, but an end at 2 does not.
bool InputField_o::IsSelectionVisible()
{
    const int32_t p = get_caretPositionInternal();
    const int32_t s = get_caretSelectPositionInternal();
    return m_DrawStart <= p && p <= m_DrawEnd && m_DrawStart <= s && s <= m_DrawEnd;
}

int32_t InputField_o::DetermineCharacterLine(int32_t charPos, TextGenerator_o* generator)
{
    UILineInfoList* lines = generator->get_lines();
    for (int32_t i = 0; i < lines->Count() - 1; ++i)
        if (lines->At(i + 1).startCharIdx > charPos)
            return i;
    return lines->Count() - 1;
}

int32_t InputField_o::GetLineStartPosition(TextGenerator_o* gen, int32_t line)
{
    UILineInfoList* lines = gen->get_lines();
    if (lines->Count() == 0)
        return 0;
    // Lines out of range are held to the first or last one.
    line = line < 0 ? 0 : (line > lines->Count() - 1 ? lines->Count() - 1 : line);
    return lines->At(line).startCharIdx;
}

int32_t InputField_o::GetLineEndPosition(TextGenerator_o* gen, int32_t line)
{
    UILineInfoList* lines = gen->get_lines();
    line = line < 0 ? 0 : line;
    if (line + 1 < lines->Count())
        return lines->At(line + 1).startCharIdx - 1;
    return gen->get_characterCountVisible();
}

// Moves m_DrawStart and m_DrawEnd as little as needed to take in caretPos. Multi-line fields
// scroll by whole lines, single-line ones by characters. Without lines the window stays as it is.
void InputField_o::SetDrawRangeToContainCaretPosition(int32_t caretPos)
{
    TextGenerator_o* gen = get_cachedInputTextGenerator();
    UILineInfoList* lines = gen->get_lines();
    const int32_t lineCount = lines->Count();
    if (lineCount <= 0)
        return;
    Rect_v extentsRect = gen->get_rectExtents();
    const float extentsX = extentsRect.get_width();
    const float extentsY = extentsRect.get_height();
    if (get_multiLine())
    {
        const int32_t last = lineCount - 1;
        // Y falls from line to line, so a bottom is the top minus the height. The last line gets
        // its leading back, as no line follows it: top -20, height 12 and leading 2 give -30,
        // against -32 for an earlier line.
        const auto bottomOf = [&](int32_t i) {
            const UILineInfo_v& l = lines->At(i);
            return l.topY - static_cast<float>(l.height) + (i == last ? l.leading : 0.0f);
        };
        const int32_t caretLine = DetermineCharacterLine(caretPos, gen);
        if (caretPos > m_DrawEnd)
        {
            m_DrawEnd = GetLineEndPosition(gen, caretLine);
            const float bottomY = bottomOf(caretLine);
            int32_t startLine = caretLine;
            while (startLine > 0 && lines->At(startLine - 1).topY - bottomY <= extentsY)
                --startLine;
            m_DrawStart = GetLineStartPosition(gen, startLine);
        }
        else
        {
            if (caretPos < m_DrawStart)
                m_DrawStart = GetLineStartPosition(gen, caretLine);
            int32_t startLine = DetermineCharacterLine(m_DrawStart, gen);
            int32_t endLine = startLine;
            const float topY = lines->At(startLine).topY;
            float bottomY = bottomOf(endLine);
            while (endLine < last)
            {
                bottomY = bottomOf(endLine + 1);
                if (topY - bottomY > extentsY)
                    break;
                ++endLine;
            }
            m_DrawEnd = GetLineEndPosition(gen, endLine);
            // Fills spare room from above once the window has reached the last line. If the loop
            // above broke off, bottomY belongs to the line that did not fit, so nothing is added
            // here.
            while (startLine > 0 && lines->At(startLine - 1).topY - bottomY <= extentsY)
                --startLine;
            m_DrawStart = GetLineStartPosition(gen, startLine);
        }
        return;
    }
    UICharInfoList* chars = gen->get_characters();
    // The smaller count bounds the indexing into chars below.
    const int32_t visible = std::min(gen->get_characterCountVisible(), chars->Count());
    if (m_DrawEnd > visible)
        m_DrawEnd = visible;
    float width = 0.0f;
    // The caret is past the right edge, or on it in a scrolled window. With characters 10 wide,
    // room for 35 and the caret at 8, the walk to the left stops at 5, and 5 to 8 is shown.
    if (caretPos > m_DrawEnd || (caretPos == m_DrawEnd && m_DrawStart > 0))
    {
        m_DrawEnd = std::min(caretPos, visible);
        // The leftmost character that still fits (0 when all do).
        m_DrawStart = m_DrawEnd;
        for (int32_t i = m_DrawEnd - 1; i >= 0; --i)
        {
            const float w = chars->At(i).charWidth;
            if (width + w > extentsX)
                break;
            width += w;
            m_DrawStart = i;
        }
    }
    else
    {
        if (caretPos < m_DrawStart)
            m_DrawStart = caretPos < 0 ? 0 : caretPos;
        // The end is rebuilt from the start with a width of 0, so changed text or a resized field
        // is measured afresh.
        m_DrawEnd = m_DrawStart;
    }
    // Continues from the width already used: 0 after the branch above, or the sum of the
    // characters taken on the way left, so the two loops together never exceed the extent.
    while (m_DrawEnd < visible)
    {
        width += chars->At(m_DrawEnd).charWidth;
        if (width > extentsX)
            break;
        ++m_DrawEnd;
    }
}
} // namespace DorodEngine::UI
