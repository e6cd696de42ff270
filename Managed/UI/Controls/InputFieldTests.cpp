// The input field: character rules by validation, the text setter, the
// content types, focus and its events, and editing through key events.
#include "Managed/UI/Controls/InputField.h"

#include "Managed/DorodEngine/DorodActionN.h"
#include "Managed/UI/Controls/ControlsTestFixture.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Core/VertexHelper.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoReflection.h"
#include "Managed/DorodEngine/IMGUIModule/GUIUtility.h"
#include "Managed/DorodEngine/TextRenderingModule/Font.h"
#include "Managed/UI/EventSystem/StandaloneInputModule.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/Display.h"
#include "Modules/UI/Canvas.h"
#include "Modules/TextRendering/Font.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIEventManager.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Testing/FileBytes.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace inputfieldtest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

// The log is one static list for the whole test process, in the order the events fire. It outlives
// each test, so the fixture clears it at both ends, and a test clears it again before the step
// whose reports it compares.
std::vector<std::string>& Reported()
{
    static std::vector<std::string> s_Reported;
    return s_Reported;
}

// Null gives an empty string and a character of 128 or more becomes '?', so the result suits
// messages and ASCII comparisons. Where a test compares other characters exactly it has to use U.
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

// Listen looks this method up by the name "Changed" and one parameter, so a new name or signature
// must be carried over to the SetUp call.
void InputFieldProbe_o::Changed(vo::Vo2ZozString* value)
{
    Reported().push_back("value " + Narrow(value));
}

void InputFieldProbe_o::Ended(vo::Vo2ZozString* value)
{
    Reported().push_back("end " + Narrow(value));
}
// An input source that composes: its composition string is m_Composition,
// and it keeps the composition cursor the field sets.
VO_MANAGED_CLASS(ComposingInput, BaseInput_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, m_Composition),
    FIELD(Public, Vector2_v, m_Cursor),
    FIELD(Public, int32_t, m_ImeMode),
    METHOD(Public | Virtual | SpecialName, vo::Vo2ZozString*, get_compositionString, ()),
    METHOD(Public | Virtual | SpecialName, void, set_imeCompositionMode, (int32_t value)),
    METHOD(Public | Virtual | SpecialName, void, set_compositionCursorPos, (Vector2_v value)));

// Keeps the last mode the field asked for. A test stores -1 first, and a value still at -1
// afterwards shows that no call was made.
void ComposingInput_o::set_imeCompositionMode(int32_t value)
{
    m_ImeMode = value;
}

// An unset composition reads as an empty string, so a field that asks for it gets a string object
// and not null.
vo::Vo2ZozString* ComposingInput_o::get_compositionString()
{
    return m_Composition != nullptr ? m_Composition : VO_LITERAL("");
}

void ComposingInput_o::set_compositionCursorPos(Vector2_v value)
{
    m_Cursor = value;
}
} // namespace inputfieldtest

VO_DEFINE_TYPE(inputfieldtest::InputFieldProbe_o);
VO_DEFINE_TYPE(inputfieldtest::ComposingInput_o);

namespace inputfieldtest
{
namespace
{
// The base fixture's field has no text component, which the layout test depends on. Tests that
// need a label, a font or keys use the derived fixtures.
class InputFieldTest : public controlstest::ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // Cleared before the listeners are attached, so each test starts with an empty log
        // whatever ran before it.
        Reported().clear();
        m_Field = MakeControl<InputField_o>("field", 10.0f, 10.0f, 160.0f, 30.0f);
        auto* probe = Keep(vo::New<InputFieldProbe_o>());
        Listen(m_Field->get_onValueChanged(), probe, "Changed");
        Listen(m_Field->get_onEndEdit(), probe, "Ended");
    }
    void TearDown() override
    {
        // The in-place switch is not a member of the field, so it would carry over to the next
        // test. Derived fixtures turn it on, and this puts it back for all of them.
        InputField_SetInPlaceEditingForTests(false);
        Reported().clear();
        ControlsTest::TearDown();
    }
    // Builds the closed delegate type for a string argument, binds it to the probe's method by
    // name and adds it as a listener. The last argument of ClassGetMethod is the parameter count,
    // which has to match the probe's methods.
    static void Listen(DorodEvent1_o* event, InputFieldProbe_o* probe, const char* method)
    {
        vo::ClassInfo* klass = vo::GenericClassGet(DorodAction1_o::vo_Class(), vo::corlib::String());
        auto* action = static_cast<DorodAction1_o*>(
            vo::DelegateCreate(klass, probe, vo::ClassGetMethod(InputFieldProbe_o::vo_Class(), method, 1)));
        event->AddListener(action);
    }
    // The length is counted up to the first NUL. Text with a NUL inside it must go through
    // StringNewUTF16 with its length given, and a character array passed here has to end in 0.
    static vo::Vo2ZozString* S(const char16_t* text)
    {
        return vo::StringNewUTF16(text, static_cast<int32_t>(std::u16string_view(text).size()));
    }
    // Copies by the stored length, so a NUL inside the value would show up in a comparison. The
    // string must not be null.
    static std::u16string U(vo::Vo2ZozString* s) { return std::u16string(s->chars, static_cast<size_t>(s->length)); }
    // The value and both raw caret positions, as the edits leave them.
    void Hold(const char16_t* text, int32_t anchor, int32_t focus)
    {
        // Writes the members directly: no validation, no clamping of the positions, no event and
        // no new label. A test that needs the layout to match the text has to call
        // ForceLabelUpdate afterwards.
        m_Field->m_Text = S(text);
        m_Field->m_CaretPosition = anchor;
        m_Field->m_CaretSelectPosition = focus;
    }

    InputField_o* m_Field = nullptr;
};

// One call of Validate. The anchor and focus are set on the field, pos is the insertion index
// passed in, and an expected 0 means that the character is refused.
struct ValidateCase
{
    InputField_CharacterValidation validation;
    const char16_t* text;
    int32_t anchor, focus, pos;
    char16_t typed, expected;
};

// Validate is called directly, so nothing is inserted. It returns the character to insert, which
// the Name rule may have changed in case, or 0 to drop it.
TEST_F(InputFieldTest, CharacterRulesByValidation)
{
    using CV = InputField_CharacterValidation;
    // The minus sign shows how the selection counts as well as the index. In "12" at index 2 it is
    // refused with the caret at 2, but accepted with a selection from 2 to 0, because the
    // selection starts at the front. A second '.' is refused in "1.2" under Decimal, while a digit
    // at the same place is taken.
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
        // The typed character is printed as a number because several rows use characters outside
        // ASCII, which Narrow would show as '?'.
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.validation) << " '" << Narrow(S(c.text)) << "' "
                                          << static_cast<int>(c.typed) << " at " << c.pos);
        m_Field->m_CharacterValidation = c.validation;
        // Validate gets the text as an argument but takes the selection from the field, so both
        // have to be set up from the same row.
        Hold(c.text, c.anchor, c.focus);
        EXPECT_EQ(static_cast<int>(m_Field->Validate(S(c.text), c.pos, c.typed)), static_cast<int>(c.expected));
    }
    // A disabled field takes everything.
    m_Field->m_CharacterValidation = CV::Integer;
    // Integer is still in force here, so 'x' would be refused if the field were enabled.
    m_Field->set_enabled(false);
    EXPECT_EQ(m_Field->Validate(S(u"12"), 2, u'x'), u'x');
}

// Covers what the setter does to a value: characters dropped or changed by the rules, the limit,
// the caret pulled in, and when the change event fires.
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
    // With Integer and a limit of 3, "a12345" is cut to the examined "a12", and dropping the
    // letter leaves "12", not "123". In "rin o'hara" the r is capitalised as the start, the o as
    // it follows a space and the h as it follows the apostrophe.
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
        // Each row starts from an empty value, so its result does not depend on the row before.
        // The settings also go straight into the members, which keeps the setters' effect on the
        // content type out of the test.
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
    // The length of 3 is passed by hand, since S would stop at the NUL and the setter would see
    // just "a".
    const char16_t withNul[] = {u'a', 0, u'b'};
    m_Field->set_text(vo::StringNewUTF16(withNul, 3));
    EXPECT_EQ(U(m_Field->get_text()), u"ab");
    // The caret is pulled back into a shorter value.
    Hold(u"abcdef", 6, 4);
    // Anchor 6 and focus 4 both lie past the new length of 3, so both become 3 and the selection
    // is gone.
    m_Field->set_text(S(u"abc"));
    EXPECT_EQ(m_Field->m_CaretPosition, 3);
    EXPECT_EQ(m_Field->m_CaretSelectPosition, 3);
    Reported().clear();
    // S makes a new string object each time, so the silence shows that the setter compares
    // characters and not object identity.
    m_Field->set_text(S(u"abc"));
    EXPECT_TRUE(Reported().empty()) << "the same value reports nothing";
    m_Field->set_text(S(u"xy"));
    EXPECT_EQ(Reported(), std::vector<std::string>{"value xy"});
}

// A content type is a preset for four settings. Changing one of them by hand normally turns the
// type into Custom and leaves the other three as the preset had them.
TEST_F(InputFieldTest, ContentTypesSetTheirSettingsAndOtherChangesMakeThemCustom)
{
    using CT = InputField_ContentType;
    m_Field->set_contentType(CT::Pin);
    EXPECT_EQ(m_Field->get_lineType(), InputField_LineType::SingleLine);
    EXPECT_EQ(m_Field->get_inputType(), InputField_InputType::Password);
    EXPECT_EQ(m_Field->get_keyboardType(), 4);
    EXPECT_EQ(m_Field->get_characterValidation(), InputField_CharacterValidation::Integer);
    // Pin asks for a single line, so this breaks the preset. The password input, keyboard type 4
    // and the integer rule stay, though the type no longer says Pin.
    m_Field->set_lineType(InputField_LineType::MultiLineSubmit);
    EXPECT_EQ(m_Field->get_contentType(), CT::Custom);
    EXPECT_EQ(m_Field->get_inputType(), InputField_InputType::Password);
    EXPECT_EQ(m_Field->get_keyboardType(), 4);
    EXPECT_EQ(m_Field->get_characterValidation(), InputField_CharacterValidation::Integer);

    // These two types accept any line type, so changing it keeps them.
    for (CT kept : {CT::Standard, CT::Autocorrected})
    {
        m_Field->set_contentType(kept);
        // Picks a line type different from the present one, so the setter has a real change to
        // react to in both rounds.
        m_Field->set_lineType(m_Field->get_lineType() == InputField_LineType::SingleLine
                                  ? InputField_LineType::MultiLineNewline
                                  : InputField_LineType::SingleLine);
        EXPECT_EQ(m_Field->get_contentType(), kept);
    }
    m_Field->set_contentType(CT::Standard);
    // Standard tolerates another line type but not another character rule.
    m_Field->set_characterValidation(InputField_CharacterValidation::Decimal);
    EXPECT_EQ(m_Field->get_contentType(), CT::Custom);

    // A negative limit is stored as 0, which the setter test shows to mean no limit.
    m_Field->set_characterLimit(-5);
    EXPECT_EQ(m_Field->get_characterLimit(), 0);

    // The warning does not block the setting: type 8 is stored all the same. The text quotes the
    // object name "field" given in SetUp.
    LogCapture capture;
    controlstest::ForgetWarnings();
    m_Field->set_keyboardType(8);
    EXPECT_EQ(m_Field->get_keyboardType(), 8);
    EXPECT_EQ(controlstest::ControlsWarnings(capture),
              std::vector<std::string>{"Input field 'field': keyboard type 8 may not exist on every device"});
}

// Without a label to measure, the preferred sizes are 0 instead of a failure. The flexible sizes
// of -1 are negative, which a layout reads as no wish stated.
TEST_F(InputFieldTest, LayoutAnswersWithoutATextComponent)
{
    EXPECT_EQ(m_Field->get_preferredWidth(), 0.0f);
    EXPECT_EQ(m_Field->get_preferredHeight(), 0.0f);
    EXPECT_EQ(m_Field->get_flexibleWidth(), -1.0f);
    EXPECT_EQ(m_Field->get_flexibleHeight(), -1.0f);
    EXPECT_EQ(m_Field->get_layoutPriority(), 1);
}

// The first press transition shows the pressed colour and sets m_HasDoneFocusTransition; with that
// flag set, the same request shows the highlighted colour. The true argument makes the change
// instant, so Shown can be read on the next line.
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
    // Works off the rebuilds that building the field queued. Without it the count of 0 below could
    // not show that the deactivation itself queued nothing.
    Canvas_o::SendWillRenderCanvases();
    m_Field->DeactivateInputField();
    EXPECT_TRUE(Reported().empty());
    EXPECT_EQ(CanvasUpdateRegistry_o::get_instance()->graphicQueue()->Count(), 0);
}

// A focused field editing in place, with a text child in DejaVu Sans.
class InputFieldEditTest : public InputFieldTest
{
protected:
    // The null device is made current before the base fixture builds its objects, and the GUI
    // module is started before the first key event is created. TearDown undoes these steps in
    // reverse order.
    void SetUp() override
    {
        GraphicsCaps caps = GfxDeviceNull::GetDefaultCaps();
        caps.dynamicFontTexturesThroughImage = true;
        m_Device.reset(new GfxDeviceNull(&caps));
        SetGfxDevice(m_Device.get());
        InputFieldTest::SetUp();
        // The GUI state that reads the events' types.
        InitializeIMGUIModule();
        // With in-place editing off, typing and pasting leave the value alone, so the key tests
        // depend on this switch.
        InputField_SetInPlaceEditingForTests(true);
        GameObject_o* label = MakeRect("label", m_Field->get_gameObject(), 0.0f, 0.0f, 160.0f, 30.0f);
        m_Label = Add<Text_o>(label);
        m_Label->set_font(DejaVu());
        m_Field->set_textComponent(m_Label);
        // Gives focus by setting the member instead of activating. That skips what activation
        // does, such as selecting all or switching the input method, and leaves the caret
        // positions to the test.
        m_Field->m_AllowInput = true;
        // Key events left in the queue by an earlier test would otherwise be handled by this
        // test's first update.
        GetGUIEventManager()->Clear();
        // The copy buffer does not belong to the field, and several tests overwrite it. Its old
        // content is kept here and put back in TearDown.
        m_OldClipboard = Keep(GUIUtility_o::get_systemCopyBuffer());
    }
    // The device is unset while m_Device still owns it; the object itself goes later, with the
    // fixture, so the current-device pointer does not outlive what it points to.
    void TearDown() override
    {
        GUIUtility_o::set_systemCopyBuffer(m_OldClipboard);
        GetGUIEventManager()->Clear();
        InputFieldTest::TearDown();
        CleanupIMGUIModule();
        SetGfxDevice(nullptr);
    }
    Font_o* DejaVu()
    {
        // A function static, so the font file is read once per process and shared by the tests.
        // The file must exist at this path on the machine that runs them.
        static const std::vector<char> bytes = ReadTestFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        Font_o* managed = NewFont();
        auto* font = static_cast<TextRendering::Font*>(GetCachedPtrFromScriptingWrapper(managed));
        Own(font);
        font->SetFontSize(14);
        auto* texture = static_cast<Texture2D*>(Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(),
                                                                kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        Own(texture);
        texture->Reset();
        font->SetTexture(PPtr<Texture>(texture));
        // The font is put together by hand: the font type, the file's bytes and the family name
        // must be in place before AwakeAfterLoad below, which works from them.
        font->GetImpl().m_ConvertCase = TextRendering::Font::kDynamicFont;
        font->GetImpl().m_FontData.assign(bytes.data(), bytes.data() + bytes.size());
        font->GetImpl().m_FontNames.push_back(core::string("DejaVu Sans"));
        font->AwakeAfterLoad(3);
        return managed;
    }
    // A key-down event from its description ("^a", "#left", "backspace"),
    // typing character when given.
    static Event_o* Key(const char* description, int32_t character = -1)
    {
        // A character of -1 keeps what the description produced. Any other value replaces it, so
        // Key("x", 13) is the x key carrying a carriage return.
        Event_o* e = Event_o::KeyboardEventFromString(vo::StringNew(description));
        if (character >= 0)
            e->set_character(static_cast<char16_t>(character));
        return e;
    }
    // The managed event wraps a native one, and that native event is what goes into the queue.
    static void Queue(Event_o* e) { GetGUIEventManager()->QueueEvent(*reinterpret_cast<GUIEvent*>(e->m_NativePtr)); }
    // Queues the keys and sends the update-selected event.
    void Press(std::initializer_list<Event_o*> keys)
    {
        // The keys are all queued before one update, so the field handles them in a single pass. A
        // test that needs an update after each key must call Press for each.
        for (Event_o* e : keys)
            Queue(e);
        m_Field->OnUpdateSelected(vo::New<BaseEventData_o>(m_EventSystem));
    }
    // Compares the raw members, anchor first and focus second. A reversed selection is therefore
    // told from a forward one: after select all on "hello" the state is 5, 0 and not 0, 5.
    void ExpectState(const char16_t* text, int32_t anchor, int32_t focus)
    {
        EXPECT_EQ(U(m_Field->get_text()), text);
        EXPECT_EQ(m_Field->m_CaretPosition, anchor);
        EXPECT_EQ(m_Field->m_CaretSelectPosition, focus);
    }

    std::unique_ptr<GfxDeviceNull> m_Device;
    Text_o* m_Label = nullptr;
    vo::Vo2ZozString* m_OldClipboard = nullptr;
};

// Each row sets the value and positions, queues its keys, runs one update and then compares the
// text, both positions and the reported events.
TEST_F(InputFieldEditTest, KeySequencesEditMoveAndSelect)
{
    struct KeyCase
    {
        const char* what;
        const char16_t* text;
        int32_t anchor, focus;
        // Each pair is a key description and a character, as Key takes them; -1 keeps the
        // description's own character.
        std::vector<std::pair<const char*, int32_t>> keys;
        const char16_t* expectedText;
        int32_t expectedAnchor, expectedFocus;
        std::vector<std::string> reports;
    };
    // In "one two.three" a word starts after a space or a dot, so moving right from 0 stops at 4
    // and then 8, and moving left from 13 stops at 8 and then 4. A plain left or right with 3..1
    // selected goes to that end of the selection, 1 or 3, without a further step. "up and down"
    // goes to 0 and then to 3, as one line has no neighbour.
    const KeyCase cases[] = {
        {"select all", u"hello", 2, 2, {{"^a", -1}}, u"hello", 5, 0, {}},
        {"select all with shift types instead", u"hello", 5, 5, {{"^#a", 'A'}}, u"helloA", 6, 6, {"value helloA"}},
        {"backspace at 0", u"abc", 0, 0, {{"backspace", -1}}, u"abc", 0, 0, {}},
        {"backspace", u"abc", 2, 2, {{"backspace", -1}}, u"ac", 1, 1, {"value ac"}},
        {"backspace over a selection", u"abcd", 3, 1, {{"backspace", -1}}, u"ad", 1, 1, {"value ad"}},
        {"delete", u"abc", 1, 1, {{"delete", -1}}, u"ac", 1, 1, {"value ac"}},
        {"delete at the end", u"abc", 3, 3, {{"delete", -1}}, u"abc", 3, 3, {}},
        {"left collapses a selection", u"abcd", 3, 1, {{"left", -1}}, u"abcd", 1, 1, {}},
        {"right collapses a selection", u"abcd", 3, 1, {{"right", -1}}, u"abcd", 3, 3, {}},
        {"shift left extends", u"abcd", 3, 3, {{"#left", -1}, {"#left", -1}}, u"abcd", 3, 1, {}},
        {"word right", u"one two.three", 0, 0, {{"^right", -1}}, u"one two.three", 4, 4, {}},
        {"word right twice", u"one two.three", 0, 0, {{"^right", -1}, {"^right", -1}}, u"one two.three", 8, 8, {}},
        {"word left", u"one two.three", 13, 13, {{"^left", -1}}, u"one two.three", 8, 8, {}},
        {"word left twice", u"one two.three", 13, 13, {{"^left", -1}, {"^left", -1}}, u"one two.three", 4, 4, {}},
        {"shift word left", u"a,b", 3, 3, {{"^#left", -1}}, u"a,b", 3, 2, {}},
        {"home and end", u"abc", 1, 1, {{"home", -1}, {"#end", -1}}, u"abc", 0, 3, {}},
        {"up and down on one line", u"abc", 1, 1, {{"up", -1}, {"down", -1}}, u"abc", 3, 3, {}},
        {"typing replaces the selection", u"abcd", 1, 3, {{"x", -1}}, u"axd", 2, 2, {"value axd"}},
        {"tab, line feed and return are not typed on one line", u"a", 1, 1,
         {{"x", 9}, {"x", 10}, {"x", 13}}, u"a", 1, 1, {}},
        {"character 3 types a line feed even on one line", u"a", 1, 1, {{"x", 3}}, u"a\n", 2, 2, {"value a\n"}},
        {"delete key character is never typed", u"a", 1, 1, {{"x", 127}}, u"a", 1, 1, {}},
    };
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Hold raises no event, so what is in the log after the update comes from the keys alone.
        Hold(c.text, c.anchor, c.focus);
        Reported().clear();
        std::vector<Event_o*> events;
        for (const auto& [description, character] : c.keys)
            Queue(Key(description, character));
        m_Field->OnUpdateSelected(vo::New<BaseEventData_o>(m_EventSystem));
        ExpectState(c.expectedText, c.expectedAnchor, c.expectedFocus);
        EXPECT_EQ(Reported(), c.reports);
        // Keys that change nothing, such as backspace at 0, are taken from the queue too. Just a
        // key that finishes the edit leaves the rest behind, as the submit test below shows.
        EXPECT_EQ(GetGUIEventManager()->GetEventCount(), 0u);
    }
}

// Compares the two multi-line types on the same keys: in one a return is text, in the other it
// ends the edit.
TEST_F(InputFieldEditTest, MultiLineFieldsTypeLineFeedsAndReturnFinishesOnlyWhenSubmitting)
{
    m_Field->m_LineType = InputField_LineType::MultiLineNewline;
    Hold(u"a", 1, 1);
    // Characters 13 and 3 and the return key each add one line feed, so "a" ends with three of
    // them.
    Press({Key("x", 13), Key("x", 3), Key("return", -1)});
    EXPECT_EQ(U(m_Field->get_text()), u"a\n\n\n");
    EXPECT_TRUE(m_Field->get_isFocused()) << "return types a line break in a newline field";

    // Up on the first line goes to the start, down on the last to the end.
    Hold(u"ab\ncd", 1, 1);
    // Hold does not touch the layout, and moving up or down needs the line starts. The later rows
    // hold the same text, so this one update serves them as well.
    m_Field->ForceLabelUpdate();
    ASSERT_EQ(m_Field->get_cachedInputTextGenerator()->get_lineCount(), 2);
    Press({Key("up", -1)});
    ExpectState(u"ab\ncd", 0, 0);
    Hold(u"ab\ncd", 4, 4);
    Press({Key("down", -1)});
    ExpectState(u"ab\ncd", 5, 5);
    Hold(u"ab\ncd", 4, 4);
    Press({Key("up", -1)});
    ExpectState(u"ab\ncd", 1, 1);

    m_Field->m_LineType = InputField_LineType::MultiLineSubmit;
    Hold(u"a\n\n\n", 4, 4);
    Reported().clear();
    // The return ends the edit and the b after it is not handled, so the value has no b, there is
    // no "value" report, and one event remains in the queue.
    Press({Key("return", -1), Key("b", -1)});
    EXPECT_FALSE(m_Field->get_isFocused());
    EXPECT_EQ(Reported(), std::vector<std::string>{"end a\n\n\n"});
    EXPECT_EQ(GetGUIEventManager()->GetEventCount(), 1u) << "the keys after a finishing key stay queued";
}

// Follows the copy buffer through copy, cut and paste, first with a plain field and then with a
// password field, whose text must not reach it.
TEST_F(InputFieldEditTest, ClipboardCopyCutAndPaste)
{
    Hold(u"secret", 0, 3);
    Press({Key("^c", -1)});
    EXPECT_EQ(U(GUIUtility_o::get_systemCopyBuffer()), u"sec");

    m_Field->m_InputType = InputField_InputType::Password;
    Reported().clear();
    // The selection is still 0..3, but the copy replaces the earlier "sec" with an empty string
    // instead of leaving the buffer alone.
    Press({Key("^c", -1)});
    EXPECT_EQ(U(GUIUtility_o::get_systemCopyBuffer()), u"") << "a password is never copied";
    // The buffer is already empty after the password copy, so it gets a known text first. Finding
    // it empty afterwards then shows that the cut wrote to it.
    GUIUtility_o::set_systemCopyBuffer(VO_LITERAL("keep"));
    Press({Key("^x", -1)});
    EXPECT_EQ(U(GUIUtility_o::get_systemCopyBuffer()), u"");
    ExpectState(u"ret", 0, 0);
    EXPECT_EQ(Reported(), std::vector<std::string>{"value ret"}) << "cut reports one change";

    m_Field->m_InputType = InputField_InputType::Standard;
    Reported().clear();
    // The final 0 ends the text for S, and the 7 is the character that the paste must drop.
    const char16_t pasted[] = {u'a', 7, u'b', 0};
    GUIUtility_o::set_systemCopyBuffer(S(pasted));
    // The caret is at 0, so a gives "aret" and b gives "abret", with the caret at 2. Each inserted
    // character raises its own event, unlike the cut, which removed three characters with one.
    Press({Key("^v", -1)});
    ExpectState(u"abret", 2, 2);
    EXPECT_EQ(Reported(), (std::vector<std::string>{"value aret", "value abret"}))
        << "the bell is dropped; each pasted character reports";

    // Pasting and typing do nothing while the on-screen keyboard edits.
    InputField_SetInPlaceEditingForTests(false);
    // The copy buffer still holds text that was accepted a moment ago, so the unchanged value
    // shows that the paste was refused and not that it was empty.
    Press({Key("^v", -1), Key("z", -1)});
    ExpectState(u"abret", 2, 2);
}

// Two limits apply to typing: the field's own, where 0 means none, and a fixed upper bound on the
// length of the value.
TEST_F(InputFieldEditTest, TheLimitsOnTyping)
{
    m_Field->m_CharacterLimit = 3;
    Hold(u"abc", 3, 3);
    Reported().clear();
    Press({Key("d", -1)});
    ExpectState(u"abc", 3, 3);
    EXPECT_TRUE(Reported().empty());
    Hold(u"abc", 0, 2);
    // The selected "ab" is removed before the limit is tested, so the full field has room again
    // and the d goes in. Removal and insertion together report one change.
    Press({Key("d", -1)});
    ExpectState(u"dc", 1, 1);
    EXPECT_EQ(Reported(), std::vector<std::string>{"value dc"});

    // A character is still taken at 16,381 characters, none at 16,382.
    m_Field->m_CharacterLimit = 0;
    // From 16,381 the append brings the value to 16,382, and from 16,382 it adds nothing, so both
    // rounds must end at the same length.
    for (int32_t length : {16381, 16382})
    {
        std::u16string text(static_cast<size_t>(length), u'a');
        Hold(text.c_str(), length, length);
        m_Field->Append(u'b');
        EXPECT_EQ(m_Field->get_text()->length, 16382) << length;
    }
}

TEST_F(InputFieldEditTest, TheSelectAllCommandSelectsAndUpdatesTheLabelOnce)
{
    Hold(u"abc", 1, 1);
    m_Label->set_text(VO_LITERAL("stale"));
    // Select all can also arrive as a named command instead of a key. It has to give the same
    // state as "^a": anchor at the end, here 3, and focus at 0.
    GUIEvent command;
    command.SetType(13);
    command.SetCommandName("SelectAll");
    GetGUIEventManager()->QueueEvent(command);
    m_Field->OnUpdateSelected(vo::New<BaseEventData_o>(m_EventSystem));
    ExpectState(u"abc", 3, 0);
    EXPECT_EQ(U(m_Label->get_text()), u"abc");
}

// The mask shows one asterisk per character, so the label keeps the length of the value. The
// placeholder is enabled just while there is nothing to show.
TEST_F(InputFieldEditTest, APasswordLabelIsMaskedAndThePlaceholderFollowsTheValue)
{
    m_Field->set_contentType(InputField_ContentType::Password);
    GameObject_o* holder = MakeRect("placeholder", m_Field->get_gameObject(), 0.0f, 0.0f, 160.0f, 30.0f);
    Text_o* placeholder = Add<Text_o>(holder);
    m_Field->set_placeholder(placeholder);
    m_Field->set_text(S(u"abc"));
    EXPECT_EQ(U(m_Label->get_text()), u"***");
    EXPECT_FALSE(placeholder->get_enabled());
    m_Field->set_text(S(u""));
    EXPECT_TRUE(placeholder->get_enabled());
}

// The single-line window, against the widths of the field's own layout.
TEST_F(InputFieldEditTest, TheSingleLineWindowFollowsTheCaret)
{
    // At 40 units the label is too narrow for the twenty letters, so the field has to show a part
    // of the value, from m_DrawStart to m_DrawEnd.
    m_Label->rectTransform()->set_sizeDelta(Vector2_v{40.0f, 30.0f});
    const std::u16string value = u"abcdefghijklmnopqrst";
    const int32_t n = static_cast<int32_t>(value.size());
    m_Field->set_text(S(value.c_str()));
    m_Field->MoveTextEnd(false);
    // This generator holds the layout of the whole value, unlike the label's own, which sees just
    // the part shown. Its character indices are therefore indices of the value.
    TextGenerator_o* gen = m_Field->get_cachedInputTextGenerator();
    // All the widths are needed below, so the layout must not have cut off characters of its own.
    ASSERT_EQ(gen->get_characterCountVisible(), n);
    const float room = gen->get_rectExtents().get_width();
    std::vector<float> widths;
    for (int32_t i = 0; i < n; ++i)
        widths.push_back(gen->get_characters()->At(i).charWidth);
    // The tail: the leftmost start whose characters up to the end fit.
    int32_t start = n;
    // With widths of 10 and room for 35 this takes three characters and stops at n - 3, as a
    // fourth would need 40.
    for (float used = 0.0f; start > 0 && used + widths[static_cast<size_t>(start - 1)] <= room;)
        used += widths[static_cast<size_t>(--start)];
    ASSERT_GT(start, 0) << "the value must be wider than the field";
    EXPECT_EQ(m_Field->m_DrawStart, start);
    EXPECT_EQ(m_Field->m_DrawEnd, n);
    EXPECT_EQ(U(m_Label->get_text()), value.substr(static_cast<size_t>(start)));

    // The head: from 0 as far as fits.
    m_Field->MoveTextStart(false);
    int32_t end = 0;
    // The same count from the other end: a caret at 0 needs a window that starts at 0, and the
    // characters are added to the right until the next one would not fit.
    for (float used = 0.0f; end < n && used + widths[static_cast<size_t>(end)] <= room;)
        used += widths[static_cast<size_t>(end++)];
    EXPECT_EQ(m_Field->m_DrawStart, 0);
    EXPECT_EQ(m_Field->m_DrawEnd, end);
    EXPECT_EQ(U(m_Label->get_text()), value.substr(0, static_cast<size_t>(end)));

    // One step past the right edge scrolls by just what is needed: the
    // window ends at the caret, starts at the leftmost character that fits,
    // then takes in what still fits on the right.
    m_Field->set_caretPosition(end + 1);
    m_Field->ForceLabelUpdate();
    int32_t first = end + 1;
    float used = 0.0f;
    // With widths of 10 and room for 35 the window was 0..3 and the caret is at 4. Going left from
    // 4 takes three characters, so first is 1, and the remaining 5 take in no more on the right:
    // the window is 1..4.
    while (first > 0 && used + widths[static_cast<size_t>(first - 1)] <= room)
        used += widths[static_cast<size_t>(--first)];
    int32_t last = end + 1;
    // The sum is carried over from the loop above, so just the room left over is filled. With
    // unequal widths a narrow letter may still fit here.
    while (last < n && used + widths[static_cast<size_t>(last)] <= room)
        used += widths[static_cast<size_t>(last++)];
    EXPECT_GT(first, 0);
    EXPECT_EQ(m_Field->m_DrawStart, first);
    EXPECT_EQ(m_Field->m_DrawEnd, last);
    EXPECT_EQ(U(m_Label->get_text()), value.substr(static_cast<size_t>(first), static_cast<size_t>(last - first)));
}

// Checks when the caret object is created, where it hangs in the hierarchy, and that its quad is
// taken from the label's layout.
TEST_F(InputFieldEditTest, TheCaretObjectAndItsQuadFollowTheTextsLayout)
{
    m_Field->set_text(S(u"abc"));
    m_Field->MoveTextEnd(false);
    // While the keyboard shows its own input line the field draws nothing.
    Canvas_o::SendWillRenderCanvases();
    EXPECT_EQ(m_Field->m_CaretRectTransform, nullptr);
    // With the keyboard's own input line hidden, the field has to draw the caret itself. The caret
    // object is created in the canvas update that follows, which is why it was still null above.
    m_Field->set_shouldHideMobileInput(true);
    m_Field->ForceLabelUpdate();
    Canvas_o::SendWillRenderCanvases();
    ASSERT_NE(m_Field->m_CaretRectTransform, nullptr);
    GameObject_o* caret = m_Field->m_CaretRectTransform->get_gameObject();
    EXPECT_EQ(Narrow(caret->get_name()), "field Input Caret");
    EXPECT_TRUE(Object_o::op_Equality(m_Label->get_transform()->get_parent()->GetChild(0),
                                      m_Field->m_CaretRectTransform->get_transform()))
        << "the first sibling";
    EXPECT_TRUE(Object_o::op_Equality(m_Field->m_CaretRectTransform->get_transform()->get_parent(),
                                      m_Label->get_transform()->get_parent()));

    // The caret quad: at the cursor after the last character, as tall as its line.
    TextGenerator_o* gen = m_Label->get_cachedTextGenerator();
    // The generator works in pixels and the vertices in the label's units, so each expected value
    // is divided by this factor.
    const float ppu = m_Label->get_pixelsPerUnit();
    auto* helper = vo::New<VertexHelper_o>();
    m_Field->GenerateCaret(helper, Vector2_v{0.0f, 0.0f});
    ASSERT_EQ(helper->get_currentVertCount(), 4);
    // Vertex 0 is the lower left corner and vertex 2 the upper right, so the two give the
    // position, the width of 1 and the height of the quad.
    UIVertex_v v0, v2;
    helper->PopulateUIVertex(&v0, 0);
    helper->PopulateUIVertex(&v2, 2);
    const UILineInfo_v line = gen->get_lines()->At(0);
    // "abc" has three characters, yet index 3 is valid: the generator keeps one more entry, for
    // the cursor position after the last character.
    EXPECT_FLOAT_EQ(v0.position.x, gen->get_characters()->At(3).cursorPos.x / ppu);
    EXPECT_FLOAT_EQ(v2.position.x - v0.position.x, 1.0f);
    EXPECT_FLOAT_EQ(v2.position.y, line.topY / ppu);
    EXPECT_FLOAT_EQ(v2.position.y - v0.position.y, static_cast<float>(line.height) / ppu);
    helper->Dispose();

    // Unfocused or in the hidden blink phase, nothing is drawn.
    m_Field->m_CaretVisible = false;
    helper = vo::New<VertexHelper_o>();
    m_Field->GenerateCaret(helper, Vector2_v{0.0f, 0.0f});
    EXPECT_EQ(helper->get_currentVertCount(), 0);
    helper->Dispose();
}

TEST_F(InputFieldEditTest, ASelectionOverThreeLinesIsThreeQuads)
{
    m_Field->set_lineType(InputField_LineType::MultiLineNewline);
    // Tall enough for three lines; in the 30 units from SetUp the window could leave lines out and
    // give fewer quads.
    m_Label->rectTransform()->set_sizeDelta(Vector2_v{160.0f, 100.0f});
    m_Field->set_text(S(u"ab\ncd\nef"));
    Canvas_o::SendWillRenderCanvases();
    ASSERT_EQ(m_Label->get_cachedTextGenerator()->get_lineCount(), 3);
    struct HighlightCase
    {
        int32_t anchor, focus, quads;
    };
    // The lines start at 0, 3 and 6. The pair 7, 1 runs backwards and still covers all three
    // lines, so the order of anchor and focus must not matter. The pair 3, 5 is just "cd" and
    // gives one quad.
    for (const HighlightCase& c : {HighlightCase{0, 8, 3}, HighlightCase{7, 1, 3}, HighlightCase{3, 5, 1}})
    {
        SCOPED_TRACE(::testing::Message() << c.anchor << ".." << c.focus);
        m_Field->m_CaretPosition = c.anchor;
        m_Field->m_CaretSelectPosition = c.focus;
        auto* helper = vo::New<VertexHelper_o>();
        m_Field->GenerateHighlight(helper, Vector2_v{0.0f, 0.0f});
        // A quad is four vertices and two triangles, so six indices. Checking both counts would
        // show a quad added by halves.
        EXPECT_EQ(helper->get_currentVertCount(), 4 * c.quads);
        EXPECT_EQ(helper->get_currentIndexCount(), 6 * c.quads);
        helper->Dispose();
    }
}

// The rate is in blinks per second, so 0.85 makes a period of 1 / 0.85, about 1.176 s, and the
// caret is shown for the first half of it.
TEST_F(InputFieldEditTest, TheCaretBlinksInUnscaledTime)
{
    // Rate 0: steady, no coroutine.
    m_Field->set_caretBlinkRate(0.0f);
    m_Field->SetCaretVisible();
    EXPECT_EQ(m_Field->m_BlinkCoroutine, nullptr);
    EXPECT_TRUE(m_Field->m_CaretVisible);

    // The default rate: visible for the first 0.588 s of each 1.176 s.
    m_Field->set_caretBlinkRate(0.85f);
    ASSERT_NE(m_Field->m_BlinkCoroutine, nullptr);
    // Starts the blink anew, so the frames counted below begin at a known point of the period.
    m_Field->SetCaretVisible();
    std::vector<bool> shown;
    // The frames fall at 0.1 to 1.3 s. The first five are below 0.588, the next six, 0.6 to 1.1,
    // are in the hidden half, and 1.2 and 1.3 are in the next period.
    for (int i = 0; i < 13; ++i)
    {
        Frame(0.1f);
        shown.push_back(m_Field->m_CaretVisible);
    }
    // After 0.1 .. 1.3 s from the restart: on below 0.588, off to 1.176, on again.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, true, false, false, false, false, false, false, true,
                                        true}));
}

TEST_F(InputFieldEditTest, PressesPlaceTheCaretByTheNearerEdge)
{
    m_Field->set_text(S(u"abcdef"));
    m_Field->ForceLabelUpdate();
    Canvas_o::SendWillRenderCanvases();
    TextGenerator_o* gen = m_Label->get_cachedTextGenerator();
    const float ppu = m_Label->get_pixelsPerUnit();
    const UICharInfo_v b = gen->get_characters()->At(1);
    const float middle = (b.cursorPos.x + b.charWidth * 0.5f) / ppu;
    // A height just below the top of the line. In a single-line field the hit test ignores y, so
    // the results below depend on x alone.
    const float y = gen->get_lines()->At(0).topY / ppu - 2.0f;
    // The distances to both edges are equal here and the comparison is strict, so character 1 is
    // passed over and the search stops at character 2.
    EXPECT_EQ(m_Field->GetCharacterIndexFromPosition(Vector2_v{middle, y}), 2) << "the middle is after it";
    EXPECT_EQ(m_Field->GetCharacterIndexFromPosition(Vector2_v{middle - 0.1f, y}), 1);
    // Far to the left, the first character is already the nearer edge and gives 0. Far to the
    // right no character matches, and the end of the line, 6, is returned.
    EXPECT_EQ(m_Field->GetCharacterIndexFromPosition(Vector2_v{-500.0f, y}), 0);
    EXPECT_EQ(m_Field->GetCharacterIndexFromPosition(Vector2_v{500.0f, y}), 6);

    // A press on a focused field places caret and anchor; a right press is ignored.
    GameObject_o* label = m_Label->get_gameObject();
    const Vector2_v screen = ScreenOf(label, middle - 0.1f, y);
    // The state 6, 0 is one that a placed caret could not leave, since a press sets both positions
    // to the same index. It therefore shows whether the press was handled.
    Hold(u"abcdef", 6, 0);
    PointerEventData_o* right = Pointer(screen.x, screen.y);
    right->set_button(PointerEventData_InputButton::Right);
    m_Field->OnPointerDown(right);
    ExpectState(u"abcdef", 6, 0);
    EXPECT_FALSE(right->get_used());
    PointerEventData_o* left = Pointer(screen.x, screen.y);
    // The window starts at 0, so the hit at character 1 is also the index in the value. The event
    // is marked used just on this handled path.
    m_Field->OnPointerDown(left);
    ExpectState(u"abcdef", 1, 1);
    EXPECT_TRUE(left->get_used());

    // A press that gives focus keeps what activation chose.
    m_Field->m_AllowInput = false;
    Hold(u"abcdef", 6, 0);
    m_Field->OnPointerDown(Pointer(screen.x, screen.y));
    ExpectState(u"abcdef", 6, 0);
}

// The single-line drag scroll: the pointer stays still outside the label and the selection grows
// with time instead of with events.
TEST_F(InputFieldEditTest, DraggingLeftOfASingleLineFieldExtendsOneCharacterPerStep)
{
    m_Label->rectTransform()->set_sizeDelta(Vector2_v{40.0f, 30.0f});
    m_Field->set_text(S(u"abcdefghijklmnopqrst"));
    m_Field->MoveTextEnd(false);
    Canvas_o::SendWillRenderCanvases();
    const int32_t start = m_Field->m_DrawStart;
    // The scroll below moves the focus four characters to the left of the window's start, so there
    // must be more than four in front of it.
    ASSERT_GT(start, 4);
    const Vector2_v outside = ScreenOf(m_Label->get_gameObject(), -100.0f, 0.0f);
    // The scroll reads this event again after each wait, so it has to stay alive over the frames
    // below and not just during the call.
    PointerEventData_o* drag = Keep(Pointer(outside.x, outside.y));
    // Must come before OnDrag: it sets m_UpdateDrag, and without that the loop in DragOutsideRect
    // would end before its first step.
    m_Field->OnBeginDrag(drag);
    m_Field->OnDrag(drag);
    ASSERT_NE(m_Field->m_DragCoroutine, nullptr);
    // The drag put the focus at the window's first character; the scroll's
    // first step moved it one further at once.
    EXPECT_EQ(m_Field->m_CaretPosition, 20);
    EXPECT_EQ(m_Field->m_CaretSelectPosition, start - 1);
    // Frames of 0.06 s are longer than the wait of 0.05 s, so each one brings one step. The window
    // start moves with the focus, since the focus would otherwise leave the part shown.
    for (int32_t step = 2; step <= 4; ++step)
    {
        Frame(0.06f);
        EXPECT_EQ(m_Field->m_CaretSelectPosition, start - step);
        EXPECT_EQ(m_Field->m_DrawStart, start - step) << "the window follows the focus";
    }
    m_Field->OnEndDrag(drag);
    // The scroll ends in these frames, when it wakes, sees the cleared flag and sets
    // m_DragCoroutine back to null. The focus must not move on that last waking.
    Frame(0.06f);
    Frame(0.06f);
    EXPECT_EQ(m_Field->m_CaretSelectPosition, start - 4);
    EXPECT_EQ(m_Field->m_DragCoroutine, nullptr);
}

// ScreenOf turns a local point of the label into a screen point, and ScreenToLocal has to undo it.
// The third point lies outside the rectangle, so the result must not be clamped.
TEST_F(InputFieldEditTest, TheObsoleteScreenToLocalMapsIntoTheTextsRectangle)
{
    // Back from the screen points of the label's own local points.
    for (const Vector2_v point : {Vector2_v{12.0f, 5.0f}, Vector2_v{0.0f, 0.0f}, Vector2_v{-30.0f, 45.5f}})
    {
        const Vector2_v local = m_Field->ScreenToLocal(ScreenOf(m_Label->get_gameObject(), point.x, point.y));
        EXPECT_NEAR(local.x, point.x, 1e-4f);
        EXPECT_NEAR(local.y, point.y, 1e-4f);
    }
}

TEST_F(InputFieldEditTest, AssigningTheSameTextComponentKeepsTheFieldSubscribed)
{
    m_Field->set_text(S(u"abc"));
    m_Field->set_textComponent(m_Label);
    // Keeps the field from putting its own text back while "stale" is written, so the label really
    // holds the wrong text before the test makes it dirty.
    m_Field->m_PreventFontCallback = true;
    m_Label->set_text(VO_LITERAL("stale"));
    m_Field->m_PreventFontCallback = false;
    // Just a field that still listens to the label can react to this. If assigning the same
    // component had removed the listener without adding it again, "stale" would remain.
    m_Label->SetVerticesDirty();
    EXPECT_EQ(U(m_Label->get_text()), u"abc") << "the dirty-vertices callback relabelled";
}

// A focused multi-line field two lines tall: the window scrolls a line at a
// time both ways. The value has six lines of two characters; line i starts
// at 3i and ends (before its line feed) at 3i + 2, the last at 17.
TEST_F(InputFieldEditTest, TheMultiLineWindowKeepsTheCaretsLineInView)
{
    m_Field->set_lineType(InputField_LineType::MultiLineNewline);
    // Tall enough for the six lines at once, so that the line distance can be measured before the
    // label is made smaller.
    m_Label->rectTransform()->set_sizeDelta(Vector2_v{160.0f, 300.0f});
    const std::u16string value = u"a0\nb1\nc2\nd3\ne4\nf5";
    m_Field->set_text(S(value.c_str()));
    TextGenerator_o* gen = m_Field->get_cachedInputTextGenerator();
    ASSERT_EQ(gen->get_lineCount(), 6);
    const UILineInfo_v first = gen->get_lines()->At(0);
    const float pitch = first.topY - gen->get_lines()->At(1).topY;
    const float height = static_cast<float>(first.height);
    // The label's height is worked out from the line distance with half of it to spare; a last
    // line with much leading of its own would upset that sum.
    ASSERT_LT(std::abs(gen->get_lines()->At(5).leading), 0.25f * pitch);
    // Room for two lines and half the pitch more: never three.
    const float ppu = m_Label->get_pixelsPerUnit();
    // Two lines take one line distance plus one line height. The extra half distance allows for
    // rounding but is too little for a third line, which needs a whole one. The sum is in pixels,
    // so it is divided to get units.
    m_Label->rectTransform()->set_sizeDelta(Vector2_v{160.0f, (pitch + height + 0.5f * pitch) / ppu});
    struct WindowCase
    {
        int32_t caret, drawStart, drawEnd;
    };
    const WindowCase cases[] = {
        {0, 0, 5},   // lines 0 and 1
        {16, 12, 17}, // below: the caret's line is the last shown
        {13, 12, 17}, // inside: nothing moves
        {1, 0, 5},   // above: the caret's line is the first shown
        {7, 3, 8},   // one line below the window: it scrolls by one
    };
    for (const WindowCase& c : cases)
    {
        SCOPED_TRACE(c.caret);
        m_Field->set_caretPosition(c.caret);
        // Setting the caret alone does not have to move the window; the label update works out
        // m_DrawStart and m_DrawEnd that are read next.
        m_Field->ForceLabelUpdate();
        EXPECT_EQ(m_Field->m_DrawStart, c.drawStart);
        EXPECT_EQ(m_Field->m_DrawEnd, c.drawEnd);
        EXPECT_EQ(U(m_Label->get_text()),
                  value.substr(static_cast<size_t>(c.drawStart), static_cast<size_t>(c.drawEnd - c.drawStart)));
    }
}

// The label holds more than its 40-unit rectangle shows (set behind the
// field's back): the caret after the last character stops at the edge.
TEST_F(InputFieldEditTest, ACaretPastTheRectanglesRightEdgeIsClampedToIt)
{
    m_Label->rectTransform()->set_sizeDelta(Vector2_v{40.0f, 30.0f});
    m_Field->set_text(S(u"abcdefghij"));
    // While this is set, the field does not answer the change of the label by putting back the
    // shorter text that fits its window.
    m_Field->m_PreventFontCallback = true;
    m_Label->set_text(VO_LITERAL("abcdefghij"));
    Canvas_o::SendWillRenderCanvases();
    m_Field->m_PreventFontCallback = false;
    // The members are set to match the longer label: the window starts at 0 and the caret stands
    // after the tenth character.
    m_Field->m_DrawStart = 0;
    m_Field->m_CaretPosition = m_Field->m_CaretSelectPosition = 10;
    m_Field->m_CaretVisible = true;
    TextGenerator_o* gen = m_Label->get_cachedTextGenerator();
    // Makes sure that the unclamped position really is past the edge, since otherwise the result
    // of 40 would show nothing.
    ASSERT_GT(gen->get_characters()->At(10).cursorPos.x / m_Label->get_pixelsPerUnit(), 40.0f);
    auto* helper = vo::New<VertexHelper_o>();
    m_Field->GenerateCaret(helper, Vector2_v{0.0f, 0.0f});
    ASSERT_EQ(helper->get_currentVertCount(), 4);
    UIVertex_v v0, v1;
    helper->PopulateUIVertex(&v0, 0);
    helper->PopulateUIVertex(&v1, 1);
    // 40 wide from a pivot at its left edge: the right edge is x = 40.
    EXPECT_FLOAT_EQ(v0.position.x, 40.0f);
    // The left side of the caret is clamped to the edge, not the whole quad, so its width of 1
    // reaches out to 41.
    EXPECT_FLOAT_EQ(v1.position.x, 41.0f);
    helper->Dispose();
}

// Below a focused multi-line field two lines tall, the drag extends the
// selection a line per 0.1 s of real time. Line i of the value starts at 3i.
TEST_F(InputFieldEditTest, DraggingBelowAMultiLineFieldExtendsOneLinePerStep)
{
    m_Field->set_lineType(InputField_LineType::MultiLineNewline);
    m_Label->rectTransform()->set_sizeDelta(Vector2_v{160.0f, 300.0f});
    m_Field->set_text(S(u"a0\nb1\nc2\nd3\ne4\nf5\ng6\nh7"));
    TextGenerator_o* gen = m_Field->get_cachedInputTextGenerator();
    ASSERT_EQ(gen->get_lineCount(), 8);
    const float pitch = gen->get_lines()->At(0).topY - gen->get_lines()->At(1).topY;
    const float height = static_cast<float>(gen->get_lines()->At(0).height);
    // The same height as in the window test above: two lines and half a line distance, so a third
    // line does not fit.
    m_Label->rectTransform()->set_sizeDelta(
        Vector2_v{160.0f, (pitch + height + 0.5f * pitch) / m_Label->get_pixelsPerUnit()});
    m_Field->set_caretPosition(0);
    m_Field->ForceLabelUpdate();
    Canvas_o::SendWillRenderCanvases();
    ASSERT_EQ(m_Field->m_DrawEnd, 5) << "two lines shown";
    const Vector2_v below = ScreenOf(m_Label->get_gameObject(), 20.0f, -100.0f);
    PointerEventData_o* drag = Keep(Pointer(below.x, below.y));
    m_Field->OnBeginDrag(drag);
    m_Field->OnDrag(drag);
    ASSERT_NE(m_Field->m_DragCoroutine, nullptr);
    // The drag put the focus after the last line shown (line 1); the
    // scroll's first step took it a line further at once.
    EXPECT_EQ(m_Field->m_CaretPosition, 0);
    // A line is three characters including its line feed, so dividing by 3 gives the line number
    // wherever the focus stands in it.
    EXPECT_EQ(m_Field->m_CaretSelectPosition / 3, 2);
    Frame(0.06f);
    EXPECT_EQ(m_Field->m_CaretSelectPosition / 3, 2) << "not yet a tenth of a second";
    for (int32_t line = 3; line <= 5; ++line)
    {
        // The 0.06 s before and the 0.05 s here make 0.11 s, just over the wait of 0.1 s, so one
        // step falls in this frame. The 0.06 s at the end of the round prepares the next one and
        // is too short for a step of its own.
        Frame(0.05f);
        EXPECT_EQ(m_Field->m_CaretSelectPosition / 3, line);
        EXPECT_LE(m_Field->m_CaretSelectPosition, m_Field->m_DrawEnd) << "the window follows the focus";
        Frame(0.06f);
    }
    m_Field->OnEndDrag(drag);
    Frame(0.11f);
    EXPECT_EQ(m_Field->m_CaretSelectPosition / 3, 5);
    EXPECT_EQ(m_Field->m_DragCoroutine, nullptr);
    EXPECT_EQ(m_Field->m_CaretPosition, 0) << "the anchor stays";
}

// Activation has to find an enabled, interactable field and a text component with a font. When one
// is lacking, the request flag must stay down.
TEST_F(InputFieldEditTest, ActivationIsRefusedWithoutAFontOrWhenInactiveOrNotInteractable)
{
    m_Field->m_AllowInput = false;
    // Each row breaks one condition and mends it again, so the next row starts with the others
    // met. The functions are plain pointers, so the lambdas cannot capture and receive what they
    // need as arguments.
    struct RefusalCase
    {
        const char* what;
        void (*breakIt)(InputField_o*, Text_o*);
        void (*mend)(InputField_o*, Text_o*, Font_o*);
    };
    const RefusalCase cases[] = {
        {"no font", [](InputField_o*, Text_o* t) { t->set_font(nullptr); },
         [](InputField_o*, Text_o* t, Font_o* f) { t->set_font(f); }},
        {"disabled", [](InputField_o* f, Text_o*) { f->set_enabled(false); },
         [](InputField_o* f, Text_o*, Font_o*) { f->set_enabled(true); }},
        {"not interactable", [](InputField_o* f, Text_o*) { f->set_interactable(false); },
         [](InputField_o* f, Text_o*, Font_o*) { f->set_interactable(true); }},
        {"no text component", [](InputField_o* f, Text_o*) { f->m_TextComponent = nullptr; },
         [](InputField_o* f, Text_o* t, Font_o*) { f->m_TextComponent = t; }},
    };
    // Read before the first row sets the font to null, since mending needs it back.
    Font_o* font = m_Label->get_font();
    for (const RefusalCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.breakIt(m_Field, m_Label);
        m_Field->ActivateInputField();
        EXPECT_FALSE(m_Field->m_ShouldActivateNextUpdate);
        c.mend(m_Field, m_Label, font);
    }
    // With everything mended the same call is accepted, which shows that the rows were refused for
    // what they broke.
    m_Field->ActivateInputField();
    EXPECT_TRUE(m_Field->m_ShouldActivateNextUpdate);
    // Takes the request back, so no later update carries out an activation that the test did not
    // mean to finish.
    m_Field->m_ShouldActivateNextUpdate = false;
}

// A field that drew its caret, then lost its text component, is enabled
// again whole: its caret renderer keeps its material.
TEST_F(InputFieldEditTest, EnablingAFieldThatLostItsTextComponentCompletes)
{
    // Lets the field draw its own caret, which creates the renderer that the test needs to find
    // again on enabling.
    m_Field->set_shouldHideMobileInput(true);
    m_Field->set_text(S(u"abc"));
    Canvas_o::SendWillRenderCanvases();
    ASSERT_NE(m_Field->m_CachedInputRenderer, nullptr);
    m_Field->set_enabled(false);
    // Destroyed while the field is disabled, so enabling is the first time the field meets the
    // missing label. The fixture's pointer is cleared too, as it would refer to a destroyed
    // object.
    Object_o::DestroyImmediate(m_Label);
    m_Label = nullptr;
    LogCapture capture;
    m_Field->set_enabled(true);
    EXPECT_EQ(capture.Count(), 0u) << "no failure on the way";
    EXPECT_TRUE(m_Field->get_enabled());
    // The window end still follows the value, three characters, although there is no label to show
    // them in.
    EXPECT_EQ(m_Field->m_DrawEnd, 3);
    m_Field->ActivateInputField();
    EXPECT_FALSE(m_Field->m_ShouldActivateNextUpdate) << "no text component: no focus";
}

// A shell whose display of handle 7 renders 1136 rows and every other 900.
class ThirdDisplayShell : public DorodShellServices
{
public:
    void GetRenderingBufferSize(void* display, int32_t& width, int32_t& height) override
    {
        width = 640;
        // The handle is an opaque number here and is compared, not dereferenced, so small made-up
        // handles will do.
        height = reinterpret_cast<intptr_t>(display) == 7 ? 1136 : 900;
    }
};

// While an input method composes: the composition shows at the raw caret,
// the edits touch the value at the raw positions, and the composition
// window opens at the caret, measured from the height of the display the
// canvas targets.
class InputFieldComposingTest : public InputFieldEditTest
{
protected:
    // The field gets its input from the current module of the event system. The module is
    // therefore given the composing source and made current by hand, without waiting for the event
    // system to choose it.
    void SetUp() override
    {
        InputFieldEditTest::SetUp();
        auto* module = Add<StandaloneInputModule_o>(m_EventSystem->get_gameObject());
        m_Input = Add<ComposingInput_o>(m_EventSystem->get_gameObject());
        module->m_InputOverride = m_Input;
        m_EventSystem->m_CurrentInputModule = module;
        m_Input->m_Composition = VO_LITERAL("xy");
    }
    ComposingInput_o* m_Input = nullptr;
};

// The label shows the composition as if it were part of the value, but the value does not contain
// it until it is typed, so edits must use positions without it.
TEST_F(InputFieldComposingTest, EditsUseTheRawPositionsAndTheLabelShowsTheComposition)
{
    Hold(u"abcd", 1, 1);
    m_Field->ForceLabelUpdate();
    // The caret is at 1, so "xy" stands between "a" and "bcd" in the label while the value stays
    // "abcd".
    EXPECT_EQ(U(m_Label->get_text()), u"axybcd");
    struct ComposeCase
    {
        const char* what;
        int32_t anchor, focus;
        std::vector<std::pair<const char*, int32_t>> keys;
        const char16_t* expected;
        const char16_t* clipboard;
    };
    // With the caret at 2, backspace must remove the b. Were the two characters of the composition
    // added to the position, it would be 4 and the d would go. In the copy and cut rows 1..3
    // covers "bc" for the same reason.
    const ComposeCase cases[] = {
        {"backspace", 2, 2, {{"backspace", -1}}, u"acd", nullptr},
        {"delete", 2, 2, {{"delete", -1}}, u"abd", nullptr},
        {"typing", 2, 2, {{"z", -1}}, u"abzcd", nullptr},
        {"copy", 1, 3, {{"^c", -1}}, u"abcd", u"bc"},
        {"cut", 1, 3, {{"^x", -1}}, u"ad", u"bc"},
    };
    for (const ComposeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Hold(u"abcd", c.anchor, c.focus);
        // Emptied for each row, so the cut cannot pass on the "bc" that the copy left. Rows with a
        // null clipboard do not look at it.
        GUIUtility_o::set_systemCopyBuffer(VO_LITERAL(""));
        for (const auto& [description, character] : c.keys)
            Queue(Key(description, character));
        m_Field->OnUpdateSelected(vo::New<BaseEventData_o>(m_EventSystem));
        EXPECT_EQ(U(m_Field->get_text()), c.expected);
        if (c.clipboard != nullptr)
        {
            EXPECT_EQ(U(GUIUtility_o::get_systemCopyBuffer()), c.clipboard);
        }
    }
}

TEST_F(InputFieldComposingTest, TheCompositionHidesThePlaceholderAndFocusSwitchesTheInputMethod)
{
    GameObject_o* holder = MakeRect("placeholder", m_Field->get_gameObject(), 0.0f, 0.0f, 160.0f, 30.0f);
    Text_o* placeholder = Add<Text_o>(holder);
    m_Field->set_placeholder(placeholder);
    // Written to the member, so the value is empty while the input source still composes "xy".
    // Just the composition can then hide the placeholder.
    m_Field->m_Text = VO_LITERAL("");
    m_Field->ForceLabelUpdate();
    EXPECT_FALSE(placeholder->get_enabled()) << "the composition is shown";
    m_Input->m_Composition = VO_LITERAL("");
    m_Field->ForceLabelUpdate();
    EXPECT_TRUE(placeholder->get_enabled());

    // Editing in place, focus turns the input method on and selects all;
    // the end of the edit turns it back to automatic, once.
    m_Field->m_AllowInput = false;
    m_Field->set_text(S(u"abc"));
    Reported().clear();
    m_Input->m_ImeMode = -1;
    // Activation just makes a request; LateUpdate carries it out, turns the input method on and
    // selects the value, with the anchor at 3 and the focus at 0.
    m_Field->ActivateInputField();
    m_Field->LateUpdate();
    ASSERT_TRUE(m_Field->get_isFocused());
    EXPECT_EQ(m_Input->m_ImeMode, 1);
    ExpectState(u"abc", 3, 0);
    m_Field->DeactivateInputField();
    EXPECT_EQ(m_Input->m_ImeMode, 0);
    ExpectState(u"abc", 0, 0);
    // The field has already lost focus, so the second call must do nothing: the -1 stays and the
    // log holds a single "end".
    m_Input->m_ImeMode = -1;
    m_Field->DeactivateInputField();
    EXPECT_EQ(m_Input->m_ImeMode, -1);
    EXPECT_EQ(Reported(), std::vector<std::string>{"end abc"});
}

// The same caret is drawn for three target displays, and just the height that y is measured from
// may differ.
TEST_F(InputFieldComposingTest, TheCompositionCursorIsMeasuredFromTheTargetDisplaysHeight)
{
    // The screen manager, the shell and the display list are shared by the whole process. Each old
    // value is kept before it is replaced and put back at the end of the test, as the new screen
    // and shell are local objects.
    ScreenManagerIPhone screen{640, 480};
    ScreenManager* previousScreen = GetScreenManagerPtr();
    SetScreenManager(&screen);
    ThirdDisplayShell shell;
    DorodShellServices* previousShell = &GetDorodShellServices();
    SetDorodShellServices(&shell);
    Display_o::vo_Statics* statics = Display_o::vo_GetStatics();
    vo::Vo2ZozArray* previousDisplays = statics->displays;
    Display_o* previousMain = statics->_mainDisplay;
    auto* handles = vo::Array<intptr_t>::New(3);
    // The list index is the display number, so display 2 has handle 7, for which the shell answers
    // 1136 rows.
    handles->Data()[0] = 0;
    handles->Data()[1] = 3;
    handles->Data()[2] = 7;
    Display_o::RecreateDisplayList(handles);

    // An empty composition keeps the label at plain "abc", so the caret stands after its last
    // character.
    m_Input->m_Composition = VO_LITERAL("");
    m_Field->set_text(S(u"abc"));
    m_Field->MoveTextEnd(false);
    Canvas_o::SendWillRenderCanvases();
    m_Field->m_CaretVisible = true;
    auto* canvas = static_cast<::UI::Canvas*>(GetCachedPtrFromScriptingWrapper(m_Label->get_canvas()));
    struct DisplayCase
    {
        int32_t display;
        float height;
    };
    // Display 2 renders 1136 rows; 0 and a display not in the list use the screen's 480.
    for (const DisplayCase& c : {DisplayCase{2, 1136.0f}, DisplayCase{0, 480.0f}, DisplayCase{5, 480.0f}})
    {
        SCOPED_TRACE(c.display);
        canvas->SetTargetDisplay(static_cast<int8_t>(c.display));
        // A position the caret does not have here, so a value left from the round before cannot
        // pass as the new one.
        m_Input->m_Cursor = Vector2_v{-1.0f, -1.0f};
        auto* helper = vo::New<VertexHelper_o>();
        m_Field->GenerateCaret(helper, Vector2_v{0.0f, 0.0f});
        ASSERT_EQ(helper->get_currentVertCount(), 4);
        UIVertex_v v3;
        // Vertex 3 is the upper left corner of the caret quad.
        helper->PopulateUIVertex(&v3, 3);
        helper->Dispose();
        // At the caret's top-left corner, y counted down from the top.
        EXPECT_FLOAT_EQ(m_Input->m_Cursor.x, v3.position.x);
        // The canvas counts y upwards and the input method downwards. A corner at y = 100 gives
        // 1036 on display 2 and 380 on the 480-row screen.
        EXPECT_FLOAT_EQ(m_Input->m_Cursor.y, c.height - v3.position.y);
    }
    canvas->SetTargetDisplay(0);
    statics->displays = previousDisplays;
    statics->_mainDisplay = previousMain;
    SetDorodShellServices(previousShell);
    SetScreenManager(previousScreen);
}

// The shell's on-screen keyboard as a script sets it.
class ScriptedKeyboard : public DorodShellServices
{
public:
    void KeyboardShowWithParams(const DorodKeyboardShowParams& params) override
    {
        shown = params;
        text = params.text.c_str();
        active = true;
        // Opening the keyboard again clears the end of the last edit. Without this a second focus
        // in the same test would find it done at once.
        done = canceled = false;
    }
    core::string KeyboardGetText() override { return core::string(text.c_str()); }
    void KeyboardSetText(const char* value) override
    {
        text = value;
        writes.push_back(value);
    }
    bool KeyboardIsActive() override { return active; }
    bool KeyboardIsDone() override { return done; }
    bool KeyboardWasCanceled() override { return canceled; }
    void KeyboardShow() override { active = true; }
    void KeyboardHide() override { active = false; }

    DorodKeyboardShowParams shown;
    std::string text;
    bool active = false, done = false, canceled = false;
    std::vector<std::string> writes;
};

// A field that edits through the on-screen keyboard, as on this player.
class InputFieldKeyboardTest : public InputFieldEditTest
{
protected:
    // The base fixture turns in-place editing on and sets the focus by hand; both are undone here,
    // so that activation opens the keyboard. The shell is set last, with the field already built.
    void SetUp() override
    {
        InputFieldEditTest::SetUp();
        InputField_SetInPlaceEditingForTests(false);
        m_Field->m_AllowInput = false;
        Add<StandaloneInputModule_o>(m_EventSystem->get_gameObject());
        SetDorodShellServices(&m_Keyboard);
    }
    void TearDown() override
    {
        // The base goes first, while the shell still answers, so calls the field makes to its
        // keyboard during the teardown reach m_Keyboard.
        InputFieldEditTest::TearDown();
        SetDorodShellServices(nullptr);
    }
    // Focuses the field: the request, then the late update that opens the keyboard.
    void Focus()
    {
        // The frame is needed because activation just leaves a request. The assertions leave this
        // helper alone when they fail, not the test that called it. The logs are cleared last, so
        // a test sees what follows the opening.
        m_Field->ActivateInputField();
        Frame();
        ASSERT_TRUE(m_Field->get_isFocused());
        ASSERT_NE(m_Field->m_Keyboard, nullptr);
        Reported().clear();
        m_Keyboard.writes.clear();
    }

    ScriptedKeyboard m_Keyboard;
};

// The settings of the Pin type must arrive in the request: keyboard type 4, hidden input from the
// password type, one line and no correction. Here the caret goes to the end, 2, 2, and not to a
// selection of the whole value.
TEST_F(InputFieldKeyboardTest, FocusOpensTheKeyboardWithTheFieldsSettings)
{
    m_Field->set_contentType(InputField_ContentType::Pin);
    m_Field->set_text(S(u"12"));
    Focus();
    EXPECT_EQ(m_Keyboard.shown.keyboardType, 4);
    EXPECT_TRUE(m_Keyboard.shown.secure);
    EXPECT_FALSE(m_Keyboard.shown.multiline);
    EXPECT_FALSE(m_Keyboard.shown.autocorrection);
    EXPECT_EQ(std::string(m_Keyboard.shown.text.c_str()), "12");
    ExpectState(u"12", 2, 2);
}

TEST_F(InputFieldKeyboardTest, TheKeyboardsTextIsValidatedAndWrittenBack)
{
    m_Field->set_contentType(InputField_ContentType::IntegerNumber);
    Focus();
    // Plays typing on the keyboard. The integer rule drops the a, and as the result differs from
    // the keyboard's text, it is written back once so that both show "123".
    m_Keyboard.text = "12a3";
    Frame();
    ExpectState(u"123", 3, 3);
    EXPECT_EQ(m_Keyboard.writes, std::vector<std::string>{"123"});
    EXPECT_EQ(Reported(), std::vector<std::string>{"value 123"});
    // The same text again changes nothing.
    m_Keyboard.writes.clear();
    Reported().clear();
    // Text equal to the value must cause neither a write nor an event; otherwise the write-back
    // would be repeated frame after frame.
    m_Keyboard.text = "123";
    Frame();
    EXPECT_TRUE(m_Keyboard.writes.empty());
    EXPECT_TRUE(Reported().empty());
}

TEST_F(InputFieldKeyboardTest, LineBreaksByLineType)
{
    m_Field->set_lineType(InputField_LineType::MultiLineNewline);
    Focus();
    // The keyboard's carriage return becomes a line feed in the value, and the changed text is
    // written back to the keyboard.
    m_Keyboard.text = "a\rb";
    Frame();
    EXPECT_EQ(U(m_Field->get_text()), u"a\nb");
    EXPECT_EQ(m_Keyboard.writes, std::vector<std::string>{"a\nb"});
    // Ends this edit, so that the next Focus activates the field from the start with the new line
    // type.
    m_Field->OnDeselect(nullptr);

    // A line feed typed into a submitting field ends the edit with what came before it.
    m_Field->set_lineType(InputField_LineType::MultiLineSubmit);
    Focus();
    // The first line feed submits: the value is "a", and the rest, "b\nc", is dropped. The log has
    // the "end" report alone.
    m_Keyboard.text = "a\nb\nc";
    Frame();
    EXPECT_FALSE(m_Field->get_isFocused());
    EXPECT_EQ(U(m_Field->get_text()), u"a");
    EXPECT_EQ(Reported(), std::vector<std::string>{"end a"});

    // What it submits keeps to the character limit.
    m_Field->set_characterLimit(3);
    Focus();
    // The limit of 3 applies to the part before the line feed as well, so "abcdef" is submitted as
    // "abc".
    m_Keyboard.text = "abcdef\ng";
    Frame();
    EXPECT_FALSE(m_Field->get_isFocused());
    EXPECT_EQ(U(m_Field->get_text()), u"abc");
}

// The value wins over the keyboard in both ways an edit can go on: while typing, and when the
// keyboard reports that it is done.
TEST_F(InputFieldKeyboardTest, AReadOnlyFieldOverwritesTheKeyboard)
{
    m_Field->set_text(S(u"fixed"));
    m_Field->set_readOnly(true);
    Focus();
    m_Keyboard.text = "typed";
    Frame();
    EXPECT_EQ(U(m_Field->get_text()), u"fixed");
    EXPECT_EQ(m_Keyboard.text, "fixed");
    m_Keyboard.text = "again";
    // A finished edit normally takes the keyboard's last text, as the next test shows. Here
    // "again" must be ignored, and just the "end" is reported.
    m_Keyboard.done = true;
    Frame();
    EXPECT_EQ(U(m_Field->get_text()), u"fixed");
    EXPECT_EQ(Reported(), std::vector<std::string>{"end fixed"});
}

// The keyboard's last text and its end arrive in the same frame, so the text must be taken before
// the edit is closed, or the typing would be lost.
TEST_F(InputFieldKeyboardTest, DoneAndCancelEndTheEditInOrder)
{
    struct EndCase
    {
        const char* what;
        bool canceled;
        std::vector<std::string> reports;
    };
    // Done reports the new text and then the end. Cancel reports one change more, as the value
    // goes back to "before", and its "end" carries the restored text.
    const EndCase cases[] = {
        {"done", false, {"value before edited", "end before edited"}},
        // The final text is taken, then the value from activation restored.
        {"cancel", true, {"value before edited", "value before", "end before"}},
    };
    for (const EndCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The first row leaves "before edited" behind, so the value is set anew. The report this
        // causes is cleared by Focus.
        m_Field->set_text(S(u"before"));
        Focus();
        m_Keyboard.text = "before edited";
        m_Keyboard.done = true;
        // A cancelled keyboard also reports done, so the field has to ask for the cancellation to
        // tell the two ends apart.
        m_Keyboard.canceled = c.canceled;
        Frame();
        EXPECT_FALSE(m_Field->get_isFocused());
        EXPECT_EQ(m_Field->m_Keyboard, nullptr);
        EXPECT_FALSE(m_Keyboard.active) << "the keyboard is put away";
        EXPECT_EQ(Reported(), c.reports);
    }
}

TEST_F(InputFieldKeyboardTest, ASecondActivationWakesAnInactiveKeyboard)
{
    m_Field->set_text(S(u"abc"));
    Focus();
    // The keyboard went away but the field still has focus and its keyboard object. Activating
    // again must show that keyboard.
    m_Keyboard.active = false;
    m_Field->ActivateInputField();
    EXPECT_TRUE(m_Keyboard.active);
    // No frame runs in between, so the showing and the single write of the value both happen
    // inside ActivateInputField.
    EXPECT_EQ(m_Keyboard.writes, std::vector<std::string>{"abc"});
}
} // namespace
} // namespace inputfieldtest
