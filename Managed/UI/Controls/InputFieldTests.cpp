// The input field: character rules by validation, the text setter, the
// content types, focus and its events, and editing through key events.
#include "Managed/UI/Controls/InputField.h"

#include "Managed/DorodEngine/DorodActionN.h"
#include "Managed/UI/Controls/ControlsTestFixture.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoReflection.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inputfieldtest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

std::vector<std::string>& Reported()
{
    static std::vector<std::string> s_Reported;
    return s_Reported;
}

std::string Narrow(vo::Vo2ZozString* s)
{
    std::string out;
    for (int32_t i = 0; s != nullptr && i < s->length; ++i)
        out += s->chars[i] < 128 ? static_cast<char>(s->chars[i]) : '?';
    return out;
}

// Logs the field's two events as "value <text>" and "end <text>".
VO_MANAGED_CLASS(InputFieldProbe, vo::Object_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    METHOD(Public, void, Changed, (vo::Vo2ZozString * value)),
    METHOD(Public, void, Ended, (vo::Vo2ZozString * value)));

void InputFieldProbe_o::Changed(vo::Vo2ZozString* value)
{
    Reported().push_back("value " + Narrow(value));
}

void InputFieldProbe_o::Ended(vo::Vo2ZozString* value)
{
    Reported().push_back("end " + Narrow(value));
}
} // namespace inputfieldtest

VO_DEFINE_TYPE(inputfieldtest::InputFieldProbe_o);

namespace inputfieldtest
{
namespace
{
class InputFieldTest : public controlstest::ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        Reported().clear();
        m_Field = MakeControl<InputField_o>("field", 10.0f, 10.0f, 160.0f, 30.0f);
        auto* probe = Keep(vo::New<InputFieldProbe_o>());
        Listen(m_Field->get_onValueChanged(), probe, "Changed");
        Listen(m_Field->get_onEndEdit(), probe, "Ended");
    }
    void TearDown() override
    {
        InputField_SetInPlaceEditingForTests(false);
        Reported().clear();
        ControlsTest::TearDown();
    }
    static void Listen(DorodEvent1_o* event, InputFieldProbe_o* probe, const char* method)
    {
        vo::ClassInfo* klass = vo::GenericClassGet(DorodAction1_o::vo_Class(), vo::corlib::String());
        auto* action = static_cast<DorodAction1_o*>(
            vo::DelegateCreate(klass, probe, vo::ClassGetMethod(InputFieldProbe_o::vo_Class(), method, 1)));
        event->AddListener(action);
    }
    static vo::Vo2ZozString* S(const char16_t* text)
    {
        return vo::StringNewUTF16(text, static_cast<int32_t>(std::u16string_view(text).size()));
    }
    static std::u16string U(vo::Vo2ZozString* s) { return std::u16string(s->chars, static_cast<size_t>(s->length)); }
    // The value and both raw caret positions, as the edits leave them.
    void Hold(const char16_t* text, int32_t anchor, int32_t focus)
    {
        m_Field->m_Text = S(text);
        m_Field->m_CaretPosition = anchor;
        m_Field->m_CaretSelectPosition = focus;
    }

    InputField_o* m_Field = nullptr;
};

struct ValidateCase
{
    InputField_CharacterValidation validation;
    const char16_t* text;
    int32_t anchor, focus, pos;
    char16_t typed, expected;
};

TEST_F(InputFieldTest, CharacterRulesByValidation)
{
    using CV = InputField_CharacterValidation;
    const ValidateCase cases[] = {
        // Nothing goes before the sign unless the selection covers it.
        {CV::Integer, u"-12", 0, 0, 0, u'5', 0},
        {CV::Integer, u"-12", 3, 0, 0, u'5', u'5'},
        {CV::Integer, u"12", 2, 2, 2, u'-', 0},
        {CV::Integer, u"12", 0, 0, 0, u'-', u'-'},
        {CV::Integer, u"12", 2, 0, 2, u'-', u'-'},
        {CV::Integer, u"12", 2, 2, 2, u'.', 0},
        {CV::Integer, u"12", 2, 2, 2, u'a', 0},
        {CV::Decimal, u"12", 2, 2, 2, u'.', u'.'},
        {CV::Decimal, u"1.2", 3, 3, 3, u'.', 0},
        {CV::Decimal, u"1.2", 3, 3, 3, u'7', u'7'},
        {CV::Alphanumeric, u"", 0, 0, 0, u'Z', u'Z'},
        {CV::Alphanumeric, u"", 0, 0, 0, u'7', u'7'},
        {CV::Alphanumeric, u"", 0, 0, 0, u'-', 0},
        {CV::Alphanumeric, u"", 0, 0, 0, u'\u00E9', 0},
        // Capitals after a start or a space, lower case elsewhere.
        {CV::Name, u"", 0, 0, 0, u'j', u'J'},
        {CV::Name, u"Jo", 2, 2, 2, u'H', u'h'},
        {CV::Name, u"O'", 2, 2, 2, u'B', u'B'},
        {CV::Name, u"Jo ", 3, 3, 3, u'h', u'H'},
        {CV::Name, u"", 0, 0, 0, u'\u00E9', u'\u00C9'},
        {CV::Name, u"Ann", 3, 3, 3, u'\u00C9', u'\u00E9'},
        {CV::Name, u"", 0, 0, 0, u'\u4E2D', u'\u4E2D'},
        {CV::Name, u"Jo ", 3, 3, 3, u' ', 0},
        {CV::Name, u"Jo", 2, 2, 2, u' ', u' '},
        {CV::Name, u"A B", 1, 1, 1, u' ', 0},
        {CV::Name, u"A B", 1, 1, 1, u'\'', 0},
        {CV::Name, u"O'B", 3, 3, 3, u'\'', 0},
        {CV::Name, u"O", 1, 1, 1, u'\'', u'\''},
        {CV::Name, u"O", 1, 1, 1, u'1', 0},
        {CV::EmailAddress, u"a@b", 3, 3, 3, u'@', 0},
        {CV::EmailAddress, u"a", 1, 1, 1, u'@', u'@'},
        {CV::EmailAddress, u"a@b", 3, 3, 3, u'.', u'.'},
        {CV::EmailAddress, u"a@b.", 4, 4, 4, u'.', 0},
        {CV::EmailAddress, u"", 0, 0, 0, u'.', u'.'},
        {CV::EmailAddress, u"a", 1, 1, 1, u'~', u'~'},
        {CV::EmailAddress, u"a", 1, 1, 1, u' ', 0},
        // Kept as the rule reads: after an inner '.', the characters at and
        // after the insertion index are examined, so ".." can be typed.
        {CV::EmailAddress, u"a.bc", 2, 2, 2, u'.', u'.'},
    };
    for (const ValidateCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.validation) << " '" << Narrow(S(c.text)) << "' "
                                          << static_cast<int>(c.typed) << " at " << c.pos);
        m_Field->m_CharacterValidation = c.validation;
        Hold(c.text, c.anchor, c.focus);
        EXPECT_EQ(static_cast<int>(m_Field->Validate(S(c.text), c.pos, c.typed)), static_cast<int>(c.expected));
    }
    // A disabled field takes everything.
    m_Field->m_CharacterValidation = CV::Integer;
    m_Field->set_enabled(false);
    EXPECT_EQ(m_Field->Validate(S(u"12"), 2, u'x'), u'x');
}

TEST_F(InputFieldTest, TheSetterFiltersValidatesAndLimits)
{
    struct SetterCase
    {
        InputField_CharacterValidation validation;
        InputField_LineType line;
        int32_t limit;
        const char16_t* value;
        const char16_t* expected;
    };
    using CV = InputField_CharacterValidation;
    using LT = InputField_LineType;
    const SetterCase cases[] = {
        // The limit caps the characters examined, not those kept.
        {CV::Integer, LT::SingleLine, 3, u"abcdef", u""},
        {CV::None, LT::SingleLine, 3, u"abcdef", u"abc"},
        {CV::Integer, LT::SingleLine, 3, u"a12345", u"12"},
        {CV::None, LT::SingleLine, 0, u"a\nb\rc", u"abc"},
        {CV::None, LT::MultiLineNewline, 0, u"a\nb\rc", u"a\nb\rc"},
        {CV::Name, LT::SingleLine, 0, u"rin o'hara", u"Rin O'hara"},
    };
    for (const SetterCase& c : cases)
    {
        SCOPED_TRACE(Narrow(S(c.value)));
        m_Field->m_Text = VO_LITERAL("");
        m_Field->m_CharacterValidation = c.validation;
        m_Field->m_LineType = c.line;
        m_Field->m_CharacterLimit = c.limit;
        m_Field->set_text(S(c.value));
        EXPECT_EQ(U(m_Field->get_text()), c.expected);
    }
    // Every value loses its NUL characters.
    m_Field->m_CharacterValidation = CV::None;
    m_Field->m_CharacterLimit = 0;
    const char16_t withNul[] = {u'a', 0, u'b'};
    m_Field->set_text(vo::StringNewUTF16(withNul, 3));
    EXPECT_EQ(U(m_Field->get_text()), u"ab");
    // The caret is pulled back into a shorter value.
    Hold(u"abcdef", 6, 4);
    m_Field->set_text(S(u"abc"));
    EXPECT_EQ(m_Field->m_CaretPosition, 3);
    EXPECT_EQ(m_Field->m_CaretSelectPosition, 3);
    Reported().clear();
    m_Field->set_text(S(u"abc"));
    EXPECT_TRUE(Reported().empty()) << "the same value reports nothing";
    m_Field->set_text(S(u"xy"));
    EXPECT_EQ(Reported(), std::vector<std::string>{"value xy"});
}

TEST_F(InputFieldTest, ContentTypesSetTheirSettingsAndOtherChangesMakeThemCustom)
{
    using CT = InputField_ContentType;
    m_Field->set_contentType(CT::Pin);
    EXPECT_EQ(m_Field->get_lineType(), InputField_LineType::SingleLine);
    EXPECT_EQ(m_Field->get_inputType(), InputField_InputType::Password);
    EXPECT_EQ(m_Field->get_keyboardType(), 4);
    EXPECT_EQ(m_Field->get_characterValidation(), InputField_CharacterValidation::Integer);
    m_Field->set_lineType(InputField_LineType::MultiLineSubmit);
    EXPECT_EQ(m_Field->get_contentType(), CT::Custom);
    EXPECT_EQ(m_Field->get_inputType(), InputField_InputType::Password);
    EXPECT_EQ(m_Field->get_keyboardType(), 4);
    EXPECT_EQ(m_Field->get_characterValidation(), InputField_CharacterValidation::Integer);

    for (CT kept : {CT::Standard, CT::Autocorrected})
    {
        m_Field->set_contentType(kept);
        m_Field->set_lineType(m_Field->get_lineType() == InputField_LineType::SingleLine
                                  ? InputField_LineType::MultiLineNewline
                                  : InputField_LineType::SingleLine);
        EXPECT_EQ(m_Field->get_contentType(), kept);
    }
    m_Field->set_contentType(CT::Standard);
    m_Field->set_characterValidation(InputField_CharacterValidation::Decimal);
    EXPECT_EQ(m_Field->get_contentType(), CT::Custom);

    m_Field->set_characterLimit(-5);
    EXPECT_EQ(m_Field->get_characterLimit(), 0);

    LogCapture capture;
    controlstest::ForgetWarnings();
    m_Field->set_keyboardType(8);
    EXPECT_EQ(m_Field->get_keyboardType(), 8);
    EXPECT_EQ(controlstest::ControlsWarnings(capture),
              std::vector<std::string>{"Input field 'field': keyboard type 8 may not exist on every device"});
}

TEST_F(InputFieldTest, LayoutAnswersWithoutATextComponent)
{
    EXPECT_EQ(m_Field->get_preferredWidth(), 0.0f);
    EXPECT_EQ(m_Field->get_preferredHeight(), 0.0f);
    EXPECT_EQ(m_Field->get_flexibleWidth(), -1.0f);
    EXPECT_EQ(m_Field->get_flexibleHeight(), -1.0f);
    EXPECT_EQ(m_Field->get_layoutPriority(), 1);
}

TEST_F(InputFieldTest, TheFocusTransitionShowsPressedOnceThenHighlighted)
{
    ColorBlock_v colors = m_Field->get_colors();
    m_Field->DoStateTransition(Selectable_SelectionState::Pressed, true);
    EXPECT_TRUE(m_Field->m_HasDoneFocusTransition);
    EXPECT_EQ(Shown(m_Field), colors.get_pressedColor());
    m_Field->DoStateTransition(Selectable_SelectionState::Pressed, true);
    EXPECT_EQ(Shown(m_Field), colors.get_highlightedColor());
}

TEST_F(InputFieldTest, DeactivatingAnUnfocusedFieldDoesNothing)
{
    Canvas_o::SendWillRenderCanvases();
    m_Field->DeactivateInputField();
    EXPECT_TRUE(Reported().empty());
    EXPECT_EQ(CanvasUpdateRegistry_o::get_instance()->graphicQueue()->Count(), 0);
}
} // namespace
} // namespace inputfieldtest
