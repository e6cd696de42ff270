// The input field's on-screen keyboard: the late update that focuses the
// field and mirrors the keyboard's text into it.
#include "Managed/UI/Controls/InputField.h"

#include "Managed/DorodEngine/Time.h"
#include "Managed/UI/Controls/InputFieldStrings.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"

#include <string>

namespace DorodEngine::UI
{
namespace
{
// One flag for the whole process, so it affects every input field until it is set back.
bool s_InputFieldInPlaceForTests = false;
} // namespace

void InputField_SetInPlaceEditingForTests(bool inPlace)
{
    s_InputFieldInPlaceForTests = inPlace;
}

// Chooses between two ways of changing the value: when true, the character and string Append
// methods accept input; when false, they refuse it and LateUpdate copies the keyboard's text
// instead.
bool InputField_o::get_InPlaceEditing()
{
    return s_InputFieldInPlaceForTests || !TouchScreenKeyboard_o::get_isSupported();
}

void InputField_o::LateUpdate()
{
    if (m_ShouldActivateNextUpdate)
    {
        // Activation takes up this whole update, so the keyboard is first read in a later one. If
        // the field already has focus, the request is dropped and the update goes on.
        if (!get_isFocused())
        {
            ActivateInputFieldInternal();
            m_ShouldActivateNextUpdate = false;
            return;
        }
        m_ShouldActivateNextUpdate = false;
    }
    if (get_InPlaceEditing() || !get_isFocused())
        return;
    SyncCaretTransform();
    // The keyboard is gone or finished: its final text is taken unless the field is read-only, and
    // the cancel flag is recorded before OnDeselect ends the edit.
    if (m_Keyboard == nullptr || m_Keyboard->get_done())
    {
        if (m_Keyboard != nullptr)
        {
            if (!m_ReadOnly)
                set_text(m_Keyboard->get_text());
            if (m_Keyboard->get_wasCanceled())
                m_WasCanceled = true;
        }
        OnDeselect(nullptr);
        return;
    }
    vo::Vo2ZozString* val = m_Keyboard->get_text();
    if (!vo::StringTextEquals(val, m_Text))
    {
        // A read-only field pushes its own value back, so what was typed disappears from the
        // keyboard.
        if (m_ReadOnly)
            m_Keyboard->set_text(m_Text);
        else
        {
            // val stays referenced from this frame while its characters are read.
            const std::u16string_view typed = inputfield::View(val);
            std::u16string kept;
            kept.reserve(typed.size());
            const bool rules = RulesApply();
            // A digit after the first character is always taken by the
            // number rules (only a character before a leading sign is
            // refused): the common case is kept without the validator.
            const bool numbers = rules && m_OnValidateInput == nullptr &&
                                 (m_CharacterValidation == InputField_CharacterValidation::Integer ||
                                  m_CharacterValidation == InputField_CharacterValidation::Decimal);
            m_Text = VO_LITERAL("");
            for (char16_t c : typed)
            {
                if (numbers && c >= u'0' && c <= u'9' && !kept.empty())
                {
                    kept.push_back(c);
                    continue;
                }
                // Both codes become a line feed before validation, so the submit test below has
                // only one line end to look for.
                if (c == 13 || c == 3)
                    c = 10;
                // Each character is judged against what has been kept so far, as if the whole text
                // were typed afresh. A result of 0 drops it, and a line feed that is refused does
                // not submit.
                c = ValidateAppended(kept, c, rules);
                if (c == 10 && m_LineType == InputField_LineType::MultiLineSubmit)
                {
                    // A typed line feed submits what came before it, held to
                    // the character limit like any other text.
                    if (m_CharacterLimit > 0 && kept.size() > static_cast<size_t>(m_CharacterLimit))
                        kept.resize(static_cast<size_t>(m_CharacterLimit));
                    // In a submit field, "ab", a line feed and "cd" end as "ab"; the rest is
                    // discarded and the keyboard is given the same text before the field is
                    // deselected.
                    m_Text = inputfield::NewString(kept);
                    m_Keyboard->set_text(m_Text);
                    OnDeselect(nullptr);
                    return;
                }
                if (c != 0)
                    kept.push_back(c);
            }
            m_Text = inputfield::NewString(kept);
            // The limit counts accepted characters, so refused ones use up no room. With a limit
            // of 3, "abcde" is kept as "abc".
            if (m_CharacterLimit > 0 && m_Text->length > m_CharacterLimit)
                m_Text = inputfield::NewString(std::u16string_view(kept).substr(0, static_cast<size_t>(m_CharacterLimit)));
            // The caret is placed only after m_Text has its new value, because the setters clamp
            // to its length. A keyboard that cannot report a selection gets the caret at the end.
            if (TouchScreenKeyboard_o::get_canGetSelection())
                UpdateCaretFromKeyboard();
            else
            {
                set_caretPositionInternal(m_Text->length);
                set_caretSelectPositionInternal(m_Text->length);
            }
            // Writes back only when filtering changed something. Without this the texts would
            // still differ at the next update, and the same input would be processed and announced
            // again.
            if (!vo::StringTextEquals(m_Text, val))
                m_Keyboard->set_text(m_Text);
            SendOnValueChanged();
            UpdateLabel();
        }
    }
    else if (TouchScreenKeyboard_o::get_canGetSelection())
        UpdateCaretFromKeyboard();
    // Asked again because the keyboard may have finished since the check above.
    if (m_Keyboard->get_done())
    {
        if (m_Keyboard->get_wasCanceled())
            m_WasCanceled = true;
        OnDeselect(nullptr);
    }
}

// Maps the keyboard's range to the two ends: start 2 and length 3 put the anchor at 2 and the
// focus at 5.
void InputField_o::UpdateCaretFromKeyboard()
{
    const IntegerRange_v selection = m_Keyboard->get_selection();
    const int32_t start = selection.start;
    const int32_t end = selection.start + selection.length;
    bool changed = false;
    if (get_caretPositionInternal() != start)
    {
        set_caretPositionInternal(start);
        changed = true;
    }
    if (get_caretSelectPositionInternal() != end)
    {
        set_caretSelectPositionInternal(end);
        changed = true;
    }
    // The blink timer restarts and the label is redrawn only when an end was out of step, so a
    // resting caret keeps blinking and costs no layout.
    if (changed)
    {
        m_BlinkStartTime = Time_o::get_unscaledTime();
        UpdateLabel();
    }
}
} // namespace DorodEngine::UI
