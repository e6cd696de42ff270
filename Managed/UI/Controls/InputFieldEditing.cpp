// The input field's caret positions, key table and edit actions.
#include "Managed/UI/Controls/InputField.h"

#include "Managed/DorodEngine/IMGUIModule/GUIUtility.h"
#include "Managed/DorodEngine/SystemInfo.h"
#include "Managed/DorodEngine/TextRenderingModule/Font.h"
#include "Managed/UI/Controls/InputFieldStrings.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"

#include <algorithm>
#include <string>

namespace DorodEngine::UI
{
namespace
{
// The command that the platform's edit menu sends to select everything.
constexpr std::u16string_view kInputFieldSelectAllCommand = u"SelectAll";

// The longest value typing extends: a character is still taken at this length.
constexpr int32_t kInputFieldTypingLimit = 16381;

// Values compared with what get_keyCode returns. The letter keys carry their lower-case ASCII
// codes, so A is 97 and V is 118, whether or not Shift is held.
enum : int32_t
{
    kKeyBackspace = 8,
    kKeyReturn = 13,
    kKeyEscape = 27,
    kKeyA = 97,
    kKeyC = 99,
    kKeyV = 118,
    kKeyX = 120,
    kKeyDelete = 127,
    kKeyKeypadEnter = 271,
    kKeyUp = 273,
    kKeyDown = 274,
    kKeyRight = 275,
    kKeyLeft = 276,
    kKeyHome = 278,
    kKeyEnd = 279,
};

// Bit flags, tested with a mask: modifiers of 5 mean Shift and Alt together, so comparing for
// equality would miss combinations.
enum : int32_t
{
    kModShift = 1,
    kModControl = 2,
    kModAlt = 4,
    kModCommand = 8,
};

// A plain scan over the separator array, run for each character a word move passes. The array must
// exist, because its length is read at once.
bool InputFieldIsWordSeparator(vo::Array<char16_t>* separators, char16_t c)
{
    for (uintptr_t k = 0; k < separators->maxLength; ++k)
        if (separators->At(static_cast<int32_t>(k)) == c)
            return true;
    return false;
}

// The value with [start, end) replaced by insert.
vo::Vo2ZozString* InputFieldSplice(vo::Vo2ZozString* text, int32_t start, int32_t end, std::u16string_view insert)
{
    // Callers clamp first so that 0 <= start <= end <= length, since substr throws when it starts
    // past the end. Replacing [1, 3) of "hello" with "X" gives "hXlo"; an empty insert deletes,
    // and start equal to end inserts.
    const std::u16string_view t = inputfield::View(text);
    std::u16string out;
    out.reserve(t.size() + insert.size());
    out.append(t.substr(0, static_cast<size_t>(start)));
    out.append(insert);
    out.append(t.substr(static_cast<size_t>(end)));
    return inputfield::NewString(out);
}
} // namespace

// The length itself is a valid result, because a caret may stand after the last character. For a
// value of 5 characters, -2 gives 0, 5 stays 5 and 9 gives 5.
int32_t InputField_o::ClampIndex(int32_t index)
{
    if (index < 0)
        return 0;
    const int32_t length = inputfield::Length(m_Text);
    return index > length ? length : index;
}

// The position as the label shows it: the raw index into m_Text plus the length of the text being
// composed. Raw 3 with 2 composed characters reads as 5. Code that cuts or splices m_Text uses the
// raw field instead.
int32_t InputField_o::get_caretPositionInternal()
{
    return m_CaretPosition + inputfield::Length(get_compositionString());
}

// Stores a raw index, clamped against the current m_Text. Replace m_Text before calling this, or a
// position valid only in the new text is cut back to the old length.
void InputField_o::set_caretPositionInternal(int32_t value)
{
    m_CaretPosition = ClampIndex(value);
}

int32_t InputField_o::get_caretSelectPositionInternal()
{
    return m_CaretSelectPosition + inputfield::Length(get_compositionString());
}

void InputField_o::set_caretSelectPositionInternal(int32_t value)
{
    m_CaretSelectPosition = ClampIndex(value);
}

// Both getters add the same composition length, so this is in effect a comparison of the two raw
// positions. Either end may be the larger one.
bool InputField_o::get_hasSelection()
{
    return get_caretPositionInternal() != get_caretSelectPositionInternal();
}

// The public caret is the focus, the end that moves while a selection is extended. With the anchor
// at 1 and the focus at 4 this returns 4.
int32_t InputField_o::get_caretPosition()
{
    return m_CaretSelectPosition + inputfield::Length(get_compositionString());
}

// Moves both ends to one place, which drops the selection. While text is being composed both
// setters return early, so the call has no effect.
void InputField_o::set_caretPosition(int32_t value)
{
    set_selectionAnchorPosition(value);
    set_selectionFocusPosition(value);
}

int32_t InputField_o::get_selectionAnchorPosition()
{
    return m_CaretPosition + inputfield::Length(get_compositionString());
}

// Ignored during composition, unlike the internal setter, which stores the clamped value at any
// time.
void InputField_o::set_selectionAnchorPosition(int32_t value)
{
    if (inputfield::Length(get_compositionString()) != 0)
        return;
    m_CaretPosition = ClampIndex(value);
}

int32_t InputField_o::get_selectionFocusPosition()
{
    return m_CaretSelectPosition + inputfield::Length(get_compositionString());
}

void InputField_o::set_selectionFocusPosition(int32_t value)
{
    if (inputfield::Length(get_compositionString()) != 0)
        return;
    m_CaretSelectPosition = ClampIndex(value);
}

vo::Vo2ZozString* InputField_o::get_clipboard()
{
    return GUIUtility_o::get_systemCopyBuffer();
}

void InputField_o::set_clipboard(vo::Vo2ZozString* value)
{
    GUIUtility_o::set_systemCopyBuffer(value);
}

// Drains the queued events in one call, so several keys pressed in one frame are applied in order
// and the label is laid out once for them at the end.
void InputField_o::OnUpdateSelected(BaseEventData_o* eventData)
{
    // An unfocused field leaves the queue untouched and does not mark eventData as used.
    if (!get_isFocused())
        return;
    bool consumed = false;
    while (Event_o::PopEvent(m_ProcessingEvent))
    {
        if (m_ProcessingEvent->get_rawType() == 4)
        {
            consumed = true;
            if (KeyPressed(m_ProcessingEvent) == InputField_EditState::Finish)
            {
                // Events still queued after the finishing key are not read by this loop. consumed
                // is already true here, so the label is still refreshed below.
                DeactivateInputField();
                break;
            }
        }
        const int32_t type = m_ProcessingEvent->get_type();
        if (type == 13 || type == 14)
        {
            vo::Vo2ZozString* command = m_ProcessingEvent->get_commandName();
            if (command != nullptr && inputfield::View(command) == kInputFieldSelectAllCommand)
            {
                // SelectAll only moves the two positions; setting consumed is what gets the label
                // redrawn.
                SelectAll();
                consumed = true;
            }
        }
    }
    if (consumed)
        UpdateLabel();
    // Reached for a focused field even when no event was consumed.
    vo::NullCheck(eventData)->Use();
}

// The edit state is dropped, so a finishing key handled through here does not deactivate the field
// as it does in OnUpdateSelected.
void InputField_o::ProcessEvent(Event_o* e)
{
    KeyPressed(e);
}

// Applies one key event. Cases that return have dealt with the key; cases that break go on to the
// character code below, which is how a plain "a" or "v" gets typed. Finish comes only from Escape
// and from Enter outside MultiLineNewline.
InputField_EditState InputField_o::KeyPressed(Event_o* evt)
{
    const int32_t mods = evt->get_modifiers();
    // The shortcut key is Command for operating system family 1 and Control for the others.
    const int32_t shortcut = SystemInfo_o::get_operatingSystemFamily() == 1 ? kModCommand : kModControl;
    const bool ctrl = (mods & shortcut) != 0;
    const bool shift = (mods & kModShift) != 0;
    // Shift or Alt rules a shortcut out. Where Control is the shortcut key, modifiers of 2 pass,
    // but 6 (Control and Alt) do not, so layouts that type characters with that pair still reach
    // the character code.
    const bool ctrlOnly = ctrl && (mods & (kModShift | kModAlt)) == 0;
    // Copy and cut share this, so neither puts the selected text of a password field on the
    // clipboard.
    const auto copyText = [this]() {
        return m_InputType == InputField_InputType::Password ? VO_LITERAL("") : GetSelectedString();
    };
    switch (evt->get_keyCode())
    {
    case kKeyBackspace: Backspace(); return InputField_EditState::Continue;
    case kKeyDelete: ForwardDelete(); return InputField_EditState::Continue;
    case kKeyHome: MoveTextStart(shift); return InputField_EditState::Continue;
    case kKeyEnd: MoveTextEnd(shift); return InputField_EditState::Continue;
    case kKeyA:
        if (ctrlOnly)
        {
            SelectAll();
            return InputField_EditState::Continue;
        }
        break;
    case kKeyC:
        if (ctrlOnly)
        {
            set_clipboard(copyText());
            return InputField_EditState::Continue;
        }
        break;
    case kKeyV:
        if (ctrlOnly)
        {
            // Pasting goes through the string Append, so each character meets the same limits and
            // validation as a typed one.
            Append(get_clipboard());
            return InputField_EditState::Continue;
        }
        break;
    case kKeyX:
        if (ctrlOnly)
        {
            // The clipboard must be filled before the deletion, which collapses the selection that
            // GetSelectedString reads.
            set_clipboard(copyText());
            DeleteSelection();
            SendOnValueChanged();
            UpdateLabel();
            return InputField_EditState::Continue;
        }
        break;
    // The arrow keys only change positions; the redraw comes from OnUpdateSelected once its loop
    // ends.
    case kKeyLeft: MoveLeft(shift, ctrl); return InputField_EditState::Continue;
    case kKeyRight: MoveRight(shift, ctrl); return InputField_EditState::Continue;
    case kKeyUp: MoveUp(shift, true); return InputField_EditState::Continue;
    case kKeyDown: MoveDown(shift, true); return InputField_EditState::Continue;
    case kKeyReturn:
    case kKeyKeypadEnter:
        // Single-line and submit fields finish on Enter. A MultiLineNewline field breaks out
        // instead, and the character code inserts the line break.
        if (m_LineType != InputField_LineType::MultiLineNewline)
            return InputField_EditState::Finish;
        break;
    // The flag is set before Finish is returned, so it already holds when OnUpdateSelected
    // deactivates the field.
    case kKeyEscape: m_WasCanceled = true; return InputField_EditState::Finish;
    default: break;
    }
    char16_t c = evt->get_character();
    if (!get_multiLine())
    {
        // A single-line field swallows tab, line feed and carriage return here, before they can
        // reach the value.
        if (c == 9 || c == 10 || c == 13)
            return InputField_EditState::Continue;
        if (c == 3)
            c = 10;
    }
    else if (c == 13 || c == 3)
        c = 10;
    if (IsValidChar(c))
        Append(c);
    // An event without a character can still come with changed composition text, which lives only
    // in the label, so the label is rebuilt although m_Text is the same.
    if (c == 0 && inputfield::Length(get_compositionString()) != 0)
        UpdateLabel();
    return InputField_EditState::Continue;
}

// Tab and line feed pass without asking the font, which need not have a glyph for them. Any other
// character except 127 must exist in the label's font. Pasted text is filtered by the string
// Append instead.
bool InputField_o::IsValidChar(char16_t c)
{
    if (c == 127)
        return false;
    if (c == 9 || c == 10)
        return true;
    return vo::NullCheck(vo::NullCheck(m_TextComponent)->get_font())->HasCharacter(c);
}

void InputField_o::Append(vo::Vo2ZozString* input)
{
    if (m_ReadOnly || !get_InPlaceEditing())
        return;
    // The loop walks its own copy, so it does not depend on input's storage while Append allocates
    // new strings and runs the validation callback.
    const std::u16string pasted(inputfield::View(input));
    // Control characters below 32 are skipped, except tab, line feed and carriage return. The rest
    // are added one at a time, so a paste that is too long is cut off: with a limit of 5, pasting
    // "xyz" at the end of "abc" gives "abcxy".
    for (char16_t c : pasted)
        if (c >= 32 || c == 9 || c == 10 || c == 13)
            Append(c);
}

void InputField_o::Append(char16_t input)
{
    // With no selection, a value of 16381 characters grows to 16382, and the next character is
    // refused.
    if (m_ReadOnly || inputfield::Length(m_Text) > kInputFieldTypingLimit || !get_InPlaceEditing())
        return;
    // The smaller end is where the character lands once the selection is gone: focus 6 and anchor
    // 2 give 2. The validators still receive m_Text with the selected characters in it.
    const int32_t insertionPoint = std::min(get_selectionFocusPosition(), get_selectionAnchorPosition());
    // A callback replaces the built-in validation; the two are not combined. Either one may return
    // a different character to insert, or 0 to refuse it.
    if (m_OnValidateInput != nullptr)
        input = m_OnValidateInput->Invoke(m_Text, insertionPoint, input);
    else if (m_CharacterValidation != InputField_CharacterValidation::None)
        input = Validate(m_Text, insertionPoint, input);
    // A refused character leaves the selection in place, because only Insert deletes it.
    if (input == 0)
        return;
    Insert(input);
}

void InputField_o::Insert(char16_t c)
{
    if (m_ReadOnly)
        return;
    // Deleting first frees room under the character limit: with a limit of 5, "hello" with two
    // characters selected shrinks to 3 and can take the new one.
    DeleteSelection();
    if (m_CharacterLimit > 0 && inputfield::Length(m_Text) >= m_CharacterLimit)
        return;
    // The value is edited at the raw caret; the composition string is only
    // shown in the label.
    const int32_t at = ClampIndex(m_CaretPosition);
    m_Text = InputFieldSplice(m_Text, at, at, std::u16string_view(&c, 1));
    // Computed after m_Text has grown, because the setters clamp to its length. With nothing being
    // composed, typing at the end of "abc" moves the caret from 3 to 4; against the old text it
    // would be held at 3.
    const int32_t next = get_caretPositionInternal() + 1;
    set_caretSelectPositionInternal(next);
    set_caretPositionInternal(next);
    SendOnValueChanged();
}

// Changes the value and the positions only. Callers send the change notification and redraw, so
// that one edit can combine this with an insertion.
void InputField_o::DeleteSelection()
{
    if (m_ReadOnly || !get_hasSelection())
        return;
    // Raw positions: the composition string is not part of the value.
    const int32_t p = ClampIndex(m_CaretPosition);
    const int32_t s = ClampIndex(m_CaretSelectPosition);
    // Only the right-hand end has to move, since the left one is already where the gap closes. In
    // "abcdef", ends 1 and 4 leave "aef" with both at 1, whichever end was the caret.
    if (p < s)
    {
        m_Text = InputFieldSplice(m_Text, p, s, {});
        m_CaretSelectPosition = p;
    }
    else
    {
        m_Text = InputFieldSplice(m_Text, s, p, {});
        m_CaretPosition = s;
    }
}

void InputField_o::Backspace()
{
    if (m_ReadOnly)
        return;
    // With a selection, the key removes just that and no further character.
    if (get_hasSelection())
    {
        DeleteSelection();
        SendOnValueChanged();
        UpdateLabel();
        return;
    }
    // In "abc" with the caret at 2 this leaves "ac" and the caret at 1. At 0 nothing changes and
    // no notification is sent.
    const int32_t at = ClampIndex(m_CaretPosition);
    if (at > 0)
    {
        m_Text = InputFieldSplice(m_Text, at - 1, at, {});
        m_CaretPosition = at - 1;
        m_CaretSelectPosition = at - 1;
        SendOnValueChanged();
        UpdateLabel();
    }
}

void InputField_o::ForwardDelete()
{
    if (m_ReadOnly)
        return;
    if (get_hasSelection())
    {
        DeleteSelection();
        SendOnValueChanged();
        UpdateLabel();
        return;
    }
    // The caret stays put and the text closes up to it: "abc" at 1 becomes "ac", still at 1. At
    // the end of the value nothing happens.
    const int32_t at = ClampIndex(m_CaretPosition);
    if (at < inputfield::Length(m_Text))
    {
        m_Text = InputFieldSplice(m_Text, at, at + 1, {});
        SendOnValueChanged();
        UpdateLabel();
    }
}

vo::Vo2ZozString* InputField_o::GetSelectedString()
{
    if (!get_hasSelection())
        return VO_LITERAL("");
    // The raw positions, as the edits use: the composition string is not
    // part of the value.
    int32_t start = ClampIndex(m_CaretPosition);
    int32_t end = ClampIndex(m_CaretSelectPosition);
    // The focus may lie left of the anchor, as SelectAll leaves it. Without the swap the negative
    // count would turn into a huge size_t, and substr would return the text after the selection.
    if (start > end)
        std::swap(start, end);
    return inputfield::NewString(inputfield::View(m_Text).substr(static_cast<size_t>(start),
                                                                  static_cast<size_t>(end - start)));
}

// The anchor goes to the end and the focus to 0. The label scrolls to the focus, so a long value
// shows its beginning. Redrawing is left to the caller.
void InputField_o::SelectAll()
{
    set_caretPositionInternal(inputfield::Length(m_Text));
    set_caretSelectPositionInternal(0);
}

void InputField_o::MoveTextEnd(bool shift)
{
    const int32_t length = inputfield::Length(m_Text);
    // Shift moves only the focus and so extends the selection from the anchor; without it both
    // ends move and the selection is dropped.
    if (shift)
        set_caretSelectPositionInternal(length);
    else
    {
        set_caretPositionInternal(length);
        set_caretSelectPositionInternal(get_caretPositionInternal());
    }
    UpdateLabel();
}

void InputField_o::MoveTextStart(bool shift)
{
    if (shift)
        set_caretSelectPositionInternal(0);
    else
    {
        set_caretPositionInternal(0);
        set_caretSelectPositionInternal(get_caretPositionInternal());
    }
    UpdateLabel();
}

int32_t InputField_o::FindNextWordBegin()
{
    const int32_t length = inputfield::Length(m_Text);
    // Starts one past the focus, so a separator right at the caret is not found again. In "foo bar
    // baz", with the space as a separator, 0 leads to 4 and 3 leads to 8.
    const int32_t from = get_caretSelectPositionInternal() + 1;
    if (from >= length)
        return length;
    const std::u16string_view t = inputfield::View(m_Text);
    for (int32_t i = from < 0 ? 0 : from; i < length; ++i)
        if (InputFieldIsWordSeparator(vo_GetStatics()->s_WordSeparators, t[static_cast<size_t>(i)]))
            return i + 1;
    return length;
}

int32_t InputField_o::FindPrevWordBegin()
{
    // Skips the separator just before the caret. In "foo bar", with the space as a separator, 7
    // leads to 4 and 4 leads to 0; starting at -1 instead, a caret at 4 would find the same space
    // and stay there.
    const int32_t from = get_caretSelectPositionInternal() - 2;
    if (from < 0)
        return 0;
    const std::u16string_view t = inputfield::View(m_Text);
    // The focus counts composed characters too and can exceed the value, so the start is held to
    // the last real index.
    for (int32_t i = std::min(from, static_cast<int32_t>(t.size()) - 1); i >= 0; --i)
        if (InputFieldIsWordSeparator(vo_GetStatics()->s_WordSeparators, t[static_cast<size_t>(i)]))
            return i + 1;
    return 0;
}

void InputField_o::MoveRight(bool shift, bool ctrl)
{
    // Without Shift, a selection collapses to its right edge and the caret goes no further, even
    // with ctrl: ends 2 and 5 both become 5.
    if (get_hasSelection() && !shift)
    {
        const int32_t larger = std::max(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(larger);
        set_caretSelectPositionInternal(larger);
        return;
    }
    // One past the end is allowed here, because the setters clamp it.
    const int32_t position = ctrl ? FindNextWordBegin() : get_caretSelectPositionInternal() + 1;
    if (shift)
        set_caretSelectPositionInternal(position);
    else
    {
        set_caretPositionInternal(position);
        set_caretSelectPositionInternal(position);
    }
}

void InputField_o::MoveLeft(bool shift, bool ctrl)
{
    if (get_hasSelection() && !shift)
    {
        const int32_t smaller = std::min(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(smaller);
        set_caretSelectPositionInternal(smaller);
        return;
    }
    // May be -1 at the start of the text; the setters turn that into 0.
    const int32_t position = ctrl ? FindPrevWordBegin() : get_caretSelectPositionInternal() - 1;
    if (shift)
        set_caretSelectPositionInternal(position);
    else
    {
        set_caretPositionInternal(position);
        set_caretSelectPositionInternal(position);
    }
}

// Finds the position one line up that best keeps the caret's horizontal place, using the layout of
// the last generated text. A position outside that layout gives 0.
int32_t InputField_o::LineUpCharacterPosition(int32_t originalPos, bool goToFirstChar)
{
    TextGenerator_o* gen = get_cachedInputTextGenerator();
    UICharInfoList* chars = gen->get_characters();
    if (originalPos < 0 || originalPos >= chars->Count())
        return 0;
    const UICharInfo_v origin = chars->At(originalPos);
    const int32_t line = DetermineCharacterLine(originalPos, gen);
    if (line <= 0)
        return goToFirstChar ? 0 : originalPos;
    UILineInfoList* lines = gen->get_lines();
    // The last position of the line above, used when that line is too short. With lines starting
    // at 0, 6 and 12, a caret at 14 scans 6 to 10 for the first character at or right of its own
    // x, and falls back to 11.
    const int32_t end = lines->At(line).startCharIdx - 1;
    for (int32_t i = lines->At(line - 1).startCharIdx; i < end && i < chars->Count(); ++i)
        if (chars->At(i).cursorPos.x >= origin.cursorPos.x)
            return i;
    return end;
}

int32_t InputField_o::LineDownCharacterPosition(int32_t originalPos, bool goToLastChar)
{
    TextGenerator_o* gen = get_cachedInputTextGenerator();
    UICharInfoList* chars = gen->get_characters();
    // At or past the last visible character there is nothing to measure from, so the caret goes to
    // the end of the value.
    if (originalPos < 0 || originalPos >= gen->get_characterCountVisible() || originalPos >= chars->Count())
        return inputfield::Length(m_Text);
    const UICharInfo_v origin = chars->At(originalPos);
    const int32_t line = DetermineCharacterLine(originalPos, gen);
    UILineInfoList* lines = gen->get_lines();
    if (line + 1 >= lines->Count())
        return goToLastChar ? inputfield::Length(m_Text) : originalPos;
    // With lines starting at 0, 6 and 12, a caret at 2 scans 6 to 10 and falls back to 11. For the
    // last line the end is the visible character count.
    const int32_t end = GetLineEndPosition(gen, line + 1);
    for (int32_t i = lines->At(line + 1).startCharIdx; i < end && i < chars->Count(); ++i)
        if (chars->At(i).cursorPos.x >= origin.cursorPos.x)
            return i;
    return end;
}

void InputField_o::MoveDown(bool shift)
{
    MoveDown(shift, true);
}

void InputField_o::MoveDown(bool shift, bool goToLastChar)
{
    // Collapses to the right end and then still moves down from there, whereas MoveRight stops
    // after collapsing.
    if (get_hasSelection() && !shift)
    {
        const int32_t larger = std::max(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(larger);
        set_caretSelectPositionInternal(larger);
    }
    // A single-line field has no line below, so Down jumps to the end of the value.
    const int32_t position = get_multiLine() ? LineDownCharacterPosition(get_caretSelectPositionInternal(), goToLastChar)
                                             : inputfield::Length(m_Text);
    if (!shift)
        set_caretPositionInternal(position);
    set_caretSelectPositionInternal(position);
}

void InputField_o::MoveUp(bool shift)
{
    MoveUp(shift, true);
}

void InputField_o::MoveUp(bool shift, bool goToFirstChar)
{
    // The mirror of MoveDown: collapses to the left end, then moves up from it. In a single-line
    // field Up jumps to 0.
    if (get_hasSelection() && !shift)
    {
        const int32_t smaller = std::min(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(smaller);
        set_caretSelectPositionInternal(smaller);
    }
    const int32_t position =
        get_multiLine() ? LineUpCharacterPosition(get_caretSelectPositionInternal(), goToFirstChar) : 0;
    if (!shift)
        set_caretPositionInternal(position);
    set_caretSelectPositionInternal(position);
}
} // namespace DorodEngine::UI
