// The input field's character rules and its text setter.
#include "Managed/UI/Controls/InputField.h"

#include "Managed/UI/Controls/InputFieldStrings.h"
#include "Platform/ScriptingRuntime/VoChar.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"

#include <algorithm>
#include <string>

namespace DorodEngine::UI
{
namespace
{
// Characters of e-mail addresses besides letters, digits, '@' and '.'.
constexpr std::u16string_view kInputFieldEmailCharacters = u"!#$%&'*+-/=?^_`{|}~";
// A decimal text holding this refuses a further point; a name holding this
// refuses a further apostrophe.
constexpr std::u16string_view kInputFieldDecimalMarker = u".";
constexpr std::u16string_view kInputFieldNameMarker = u"'";

bool InputFieldIsSpaceOrApostrophe(char16_t c)
{
    return c == u' ' || c == u'\'';
}

// The kept characters are shifted forward in order and the leftover tail is cut off in one erase,
// so a long text costs a single pass.
void InputFieldRemoveAll(std::u16string& s, char16_t c)
{
    s.erase(std::remove(s.begin(), s.end(), c), s.end());
}
} // namespace

char16_t InputField_o::Validate(vo::Vo2ZozString* text, int32_t pos, char16_t ch)
{
    return ValidateChars(inputfield::View(text), pos, ch);
}

// False for a disabled field as well as for the mode None; in both cases ValidateChars hands the
// character back unchanged.
bool InputField_o::RulesApply()
{
    return m_CharacterValidation != InputField_CharacterValidation::None && get_enabled();
}

// Checks one character of a text being built from the left. A validation callback takes the place
// of the built-in rules, and the flag comes from the caller so that it isn't worked out again for
// each character.
char16_t InputField_o::ValidateAppended(const std::u16string& kept, char16_t ch, bool rules)
{
    if (m_OnValidateInput != nullptr)
    {
        // The callback gets the text accepted so far, and m_Text is replaced first so that a
        // listener reading the field sees that same text.
        m_Text = inputfield::NewString(kept);
        return m_OnValidateInput->Invoke(m_Text, m_Text->length, ch);
    }
    if (rules)
        return ValidateRules(kept, static_cast<int32_t>(kept.size()), ch);
    return ch;
}

char16_t InputField_o::ValidateChars(std::u16string_view t, int32_t pos, char16_t ch)
{
    return RulesApply() ? ValidateRules(t, pos, ch) : ch;
}

// Returns the character to insert, which may differ in case from the one given, or 0 to refuse it.
char16_t InputField_o::ValidateRules(std::u16string_view t, int32_t pos, char16_t ch)
{
    using CV = InputField_CharacterValidation;
    const int32_t n = static_cast<int32_t>(t.size());
    // These two guard the indexing: t[pos - 1] exists when before holds, t[pos] when at holds. For
    // "ab" and pos 2, before is true and at is false.
    const bool before = pos > 0 && pos <= n;
    const bool at = pos >= 0 && pos < n;
    switch (m_CharacterValidation)
    {
    case CV::Integer:
    case CV::Decimal:
    {
        const bool signFirst = n > 0 && t[0] == u'-';
        // The caret positions are read only where a rule needs them: most
        // characters are digits typed after the sign.
        const bool cursorBeforeDash = pos == 0 && signFirst;
        // Nothing may go in front of a leading minus unless the selection covers it. With "-5",
        // both carets at 0 refuse the character, while a selection from 0 to 2 goes on to the
        // rules below.
        if (cursorBeforeDash)
        {
            const int32_t anchor = get_caretPositionInternal();
            const int32_t focus = get_caretSelectPositionInternal();
            const bool dashInSelection = (anchor == 0 && focus > 0) || (focus == 0 && anchor > 0);
            if (!dashInSelection)
                return 0;
        }
        if (ch >= u'0' && ch <= u'9')
            return ch;
        // A minus needs the insertion point or one end of the selection at 0. When set_text feeds
        // "a-5", the 'a' is dropped, the minus then arrives at pos 0, and "-5" remains.
        if (ch == u'-' &&
            (pos == 0 || get_caretPositionInternal() == 0 || get_caretSelectPositionInternal() == 0))
            return ch;
        if (ch == u'.' && m_CharacterValidation == CV::Decimal && t.find(kInputFieldDecimalMarker) == t.npos)
            return ch;
        return 0;
    }
    case CV::Alphanumeric:
        if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9'))
            return ch;
        return 0;
    case CV::Name:
    {
        // With no character before pos this is 0, which counts as neither space nor apostrophe.
        const char16_t previous = before ? t[static_cast<size_t>(pos - 1)] : 0;
        if (vo::CharIsLetter(ch))
        {
            // A lower-case letter is raised only at the start or after a space, an upper-case one
            // is lowered inside a word but kept after an apostrophe. So "o'neil" becomes "O'neil",
            // while "O'Neil" stays as it is.
            if (vo::CharIsLower(ch) && (pos == 0 || previous == u' '))
                return vo::CharToUpper(ch);
            if (vo::CharIsUpper(ch) && pos > 0 && !InputFieldIsSpaceOrApostrophe(previous))
                return vo::CharToLower(ch);
            return ch;
        }
        if (ch == u' ' || ch == u'\'')
        {
            // Both neighbours are checked, so a space or apostrophe is never put next to another
            // one.
            if (before && InputFieldIsSpaceOrApostrophe(previous))
                return 0;
            if (at && InputFieldIsSpaceOrApostrophe(t[static_cast<size_t>(pos)]))
                return 0;
            if (ch == u'\'' && t.find(kInputFieldNameMarker) != t.npos)
                return 0;
            return ch;
        }
        return 0;
    }
    case CV::EmailAddress:
    {
        if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9'))
            return ch;
        if (ch == u'@' && t.find(u'@') == t.npos)
            return ch;
        if (kInputFieldEmailCharacters.find(ch) != kInputFieldEmailCharacters.npos)
            return ch;
        if (ch == u'.')
        {
            // These defaults let a point into an empty text. For a character appended at the end,
            // both indexes clamp to the last one, so "a..b" loses its second point.
            char16_t lastChar = u' ';
            char16_t nextChar = u'\n';
            if (n > 0)
            {
                const auto clampIndex = [n](int32_t i) { return static_cast<size_t>(i < 0 ? 0 : (i > n - 1 ? n - 1 : i)); };
                lastChar = t[clampIndex(pos)];
                nextChar = t[clampIndex(pos + 1)];
            }
            if (lastChar != u'.' && nextChar != u'.')
                return ch;
        }
        return 0;
    }
    default:
        return 0;
    }
}

void InputField_o::set_text(vo::Vo2ZozString* value)
{
    // The raw value is compared, before any cleaning; an equal text raises no event and leaves the
    // label alone.
    if (vo::StringTextEquals(value, m_Text))
        return;
    std::u16string v(inputfield::View(value));
    // Nothing of the value may end the string early, and a single line keeps
    // no line breaks.
    InputFieldRemoveAll(v, u'\0');
    if (m_LineType == InputField_LineType::SingleLine)
    {
        InputFieldRemoveAll(v, u'\n');
        InputFieldRemoveAll(v, u'\r');
    }
    const int32_t length = static_cast<int32_t>(v.size());
    if (m_OnValidateInput != nullptr || m_CharacterValidation != InputField_CharacterValidation::None)
    {
        m_Text = VO_LITERAL("");
        // The number rules consult the caret positions as well as pos, so both carets go to the
        // end of the cleaned value before the loop starts.
        m_CaretPosition = length;
        m_CaretSelectPosition = length;
        // The limit counts characters examined, not characters kept: with limit 3 and Integer,
        // "a1b2" is read up to 'b' and gives "1". Zero or less means no limit.
        const int32_t count = m_CharacterLimit > 0 && m_CharacterLimit < length ? m_CharacterLimit : length;
        std::u16string kept;
        const bool rules = RulesApply();
        for (int32_t i = 0; i < count; ++i)
        {
            const char16_t c = ValidateAppended(kept, v[static_cast<size_t>(i)], rules);
            if (c != 0)
                kept.push_back(c);
        }
        m_Text = inputfield::NewString(kept);
    }
    else
    {
        if (m_CharacterLimit > 0 && length > m_CharacterLimit)
            v.resize(static_cast<size_t>(m_CharacterLimit));
        m_Text = inputfield::NewString(v);
    }
    if (m_Keyboard != nullptr)
        m_Keyboard->set_text(m_Text);
    // Refused or cut characters can leave the carets past the end. For "12a45" under Integer they
    // stand at 5 while the text has 4 characters, so both move to 4.
    if (m_CaretPosition > m_Text->length)
    {
        m_CaretPosition = m_Text->length;
        m_CaretSelectPosition = m_Text->length;
    }
    else if (m_CaretSelectPosition > m_Text->length)
        m_CaretSelectPosition = m_Text->length;
    // Listeners run once text, keyboard and carets agree, and the label is updated after them.
    SendOnValueChanged();
    UpdateLabel();
}
} // namespace DorodEngine::UI
