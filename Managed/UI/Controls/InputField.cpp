// The input field's properties, content types, focus lifecycle, events and
// layout answers.
#include "Managed/UI/Controls/InputField.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Input.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/UI/Controls/InputFieldStrings.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/EventSystem/BaseInputModule.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/UIModule/UISystemProfilerApi.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Managed/UI/Utility/SetPropertyUtility.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoReflection.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace DorodEngine::UI
{
namespace
{
// The pointer is reinterpreted and not adjusted, so the registry is handed the field's own
// address. Registering and unregistering both go through here and so name the same element.
ICanvasElement_o* InputFieldAsElement(InputField_o* field)
{
    return reinterpret_cast<ICanvasElement_o*>(field);
}

// The method is looked up by its name and a parameter count of 0, so the strings passed in must
// keep matching the class's method names. A new delegate is made on each call, which means a later
// removal can only match it by field and method, not by object identity.
DorodAction_o* InputFieldCallback(InputField_o* field, const char* method)
{
    return DorodAction_o::New(field, vo::ClassGetMethod(InputField_o::vo_Class(), method, 0));
}

// The three callbacks on the text component: geometry and label on dirty
// vertices, the caret's material on a dirty material.
void InputFieldAddTextCallbacks(InputField_o* field, Text_o* text)
{
    text->RegisterDirtyVerticesCallback(InputFieldCallback(field, "MarkGeometryAsDirty"));
    text->RegisterDirtyVerticesCallback(InputFieldCallback(field, "UpdateLabel"));
    text->RegisterDirtyMaterialCallback(InputFieldCallback(field, "UpdateCaretMaterial"));
}

// Mirrors InputFieldAddTextCallbacks entry for entry. A callback added there but not removed here
// would keep calling the field after it let go of the text component.
void InputFieldRemoveTextCallbacks(InputField_o* field, Text_o* text)
{
    text->UnregisterDirtyVerticesCallback(InputFieldCallback(field, "MarkGeometryAsDirty"));
    text->UnregisterDirtyVerticesCallback(InputFieldCallback(field, "UpdateLabel"));
    text->UnregisterDirtyMaterialCallback(InputFieldCallback(field, "UpdateCaretMaterial"));
}

// Makes the event class a child of the one-argument event closed over string, which is why both
// events can be invoked with m_Text.
void InputFieldSetParentEvent(vo::ClassInfo* klass)
{
    klass->parent = vo::GenericClassGet(DorodEvent1_o::vo_Class(), vo::corlib::String());
}
} // namespace

void InputField_SubmitEvent_Hook(vo::ClassInfo* klass)
{
    InputFieldSetParentEvent(klass);
}
void InputField_OnChangeEvent_Hook(vo::ClassInfo* klass)
{
    InputFieldSetParentEvent(klass);
}
// The nested class gets its name and its enclosing class set by hand, so that reflection sees it
// as a member of the input field.
void InputField_OnValidateInput_Hook(vo::ClassInfo* klass)
{
    klass->name = "OnValidateInput";
    klass->declaringType = InputField_o::vo_Class();
}

void InputField_SubmitEvent_o::Constructor() {}
void InputField_OnChangeEvent_o::Constructor() {}

// Each call builds a new array, so a caller that changes its copy does not affect another. The
// count 6 appears in the allocation and in the loop and must follow the length of the list.
vo::Array<char16_t>* InputField_NewWordSeparators()
{
    static const char16_t kSeparators[] = {u' ', u'.', u',', u'\t', u'\r', u'\n'};
    vo::Array<char16_t>* array = vo::Array<char16_t>::New(6);
    for (int32_t i = 0; i < 6; ++i)
        array->At(i) = kSeparators[i];
    return array;
}

void InputField_o::Constructor()
{
    ApplyHorizontalOverflow();
}

// Created on first use. OnDisable destroys the mesh and clears the field, so the first call after
// that builds a new one.
Mesh_o* InputField_o::get_mesh()
{
    if (IsNull(m_Mesh))
        m_Mesh = vo::New<Mesh_o>();
    return m_Mesh;
}

// Also created on first use, but OnDisable leaves it alone, so one generator serves the field
// across disabling and enabling.
TextGenerator_o* InputField_o::get_cachedInputTextGenerator()
{
    if (m_InputTextCache == nullptr)
        m_InputTextCache = vo::New<TextGenerator_o>();
    return m_InputTextCache;
}

// The stored flag counts only on the four listed platforms. Elsewhere the answer is true, even
// after set_shouldHideMobileInput(false).
bool InputField_o::get_shouldHideMobileInput()
{
    switch (Application_o::get_platform())
    {
    case 8:
    case 11:
    case 23:
    case 31:
        return m_HideMobileInput;
    default:
        return true;
    }
}

void InputField_o::set_shouldHideMobileInput(bool value)
{
    SetPropertyUtility_o::SetStruct(m_HideMobileInput, value);
}

// On platform 31 selecting the field does not start an edit; a click or a submit still does, since
// OnPointerClick and OnSubmit do not ask here.
bool InputField_o::get_shouldActivateOnSelect()
{
    return Application_o::get_platform() != 31;
}

vo::Vo2ZozString* InputField_o::get_text() { return m_Text; }

bool InputField_o::get_isFocused() { return m_AllowInput; }

float InputField_o::get_caretBlinkRate() { return m_CaretBlinkRate; }

void InputField_o::set_caretBlinkRate(float value)
{
    // The caret is restarted only if the rate really changed and the field is being edited;
    // otherwise the new rate is just stored.
    if (SetPropertyUtility_o::SetStruct(m_CaretBlinkRate, value) && m_AllowInput)
        SetCaretActive();
}

int32_t InputField_o::get_caretWidth() { return m_CaretWidth; }

void InputField_o::set_caretWidth(int32_t value)
{
    if (SetPropertyUtility_o::SetStruct(m_CaretWidth, value))
        MarkGeometryAsDirty();
}

Text_o* InputField_o::get_textComponent() { return m_TextComponent; }

void InputField_o::set_textComponent(Text_o* value)
{
    // The callbacks must come off before the assignment below, because SetClass overwrites
    // m_TextComponent and the old component could then no longer be reached.
    if (!IsNull(m_TextComponent))
        InputFieldRemoveTextCallbacks(this, m_TextComponent);
    if (SetPropertyUtility_o::SetClass(m_TextComponent, value))
        ApplyHorizontalOverflow();
    // Added back also when the same component was assigned: the removal
    // above must not leave the field unsubscribed.
    if (!IsNull(m_TextComponent))
        InputFieldAddTextCallbacks(this, m_TextComponent);
}

Graphic_o* InputField_o::get_placeholder() { return m_Placeholder; }

void InputField_o::set_placeholder(Graphic_o* value)
{
    SetPropertyUtility_o::SetClass(m_Placeholder, value);
}

// Without a custom colour the caret follows the text's colour, so a text component is required in
// that case. With one, the component is not touched.
Color_v InputField_o::get_caretColor()
{
    return m_CustomCaretColor ? m_CaretColor : vo::NullCheck(m_TextComponent)->get_color();
}

void InputField_o::set_caretColor(Color_v value)
{
    if (SetPropertyUtility_o::SetColor(m_CaretColor, value))
        MarkGeometryAsDirty();
}

bool InputField_o::get_customCaretColor() { return m_CustomCaretColor; }

void InputField_o::set_customCaretColor(bool value)
{
    if (m_CustomCaretColor != value)
    {
        m_CustomCaretColor = value;
        MarkGeometryAsDirty();
    }
}

Color_v InputField_o::get_selectionColor() { return m_SelectionColor; }

void InputField_o::set_selectionColor(Color_v value)
{
    if (SetPropertyUtility_o::SetColor(m_SelectionColor, value))
        MarkGeometryAsDirty();
}

InputField_SubmitEvent_o* InputField_o::get_onEndEdit() { return m_OnEndEdit; }
void InputField_o::set_onEndEdit(InputField_SubmitEvent_o* value) { SetPropertyUtility_o::SetClass(m_OnEndEdit, value); }
InputField_OnChangeEvent_o* InputField_o::get_onValueChange() { return get_onValueChanged(); }
void InputField_o::set_onValueChange(InputField_OnChangeEvent_o* value) { set_onValueChanged(value); }
InputField_OnChangeEvent_o* InputField_o::get_onValueChanged() { return m_OnValueChanged; }
void InputField_o::set_onValueChanged(InputField_OnChangeEvent_o* value)
{
    SetPropertyUtility_o::SetClass(m_OnValueChanged, value);
}
InputField_OnValidateInput_o* InputField_o::get_onValidateInput() { return m_OnValidateInput; }
void InputField_o::set_onValidateInput(InputField_OnValidateInput_o* value)
{
    SetPropertyUtility_o::SetClass(m_OnValidateInput, value);
}

int32_t InputField_o::get_characterLimit() { return m_CharacterLimit; }

void InputField_o::set_characterLimit(int32_t value)
{
    // The value is clamped before it is compared, so setting -5 on a field whose limit is 0 counts
    // as no change and does not refresh the label.
    if (SetPropertyUtility_o::SetStruct(m_CharacterLimit, value < 0 ? 0 : value))
        UpdateLabel();
}

InputField_ContentType InputField_o::get_contentType() { return m_ContentType; }

void InputField_o::set_contentType(InputField_ContentType value)
{
    if (SetPropertyUtility_o::SetStruct(m_ContentType, value))
        ApplyContentType();
}

InputField_LineType InputField_o::get_lineType() { return m_LineType; }

// Standard and Autocorrected leave the line type open, so they survive a change of it. The other
// presets force a single line: an IntegerNumber field set to MultiLineNewline becomes Custom, and
// keeps the new line type because ApplyContentType changes none of the settings for Custom.
void InputField_o::set_lineType(InputField_LineType value)
{
    if (SetPropertyUtility_o::SetStruct(m_LineType, value))
    {
        SetToCustomUnlessContentTypeIs(InputField_ContentType::Standard, InputField_ContentType::Autocorrected);
        // Needed here as well as in ApplyContentType, which does not run when the content type
        // stays Standard, Autocorrected or Custom.
        ApplyHorizontalOverflow();
    }
}

InputField_InputType InputField_o::get_inputType() { return m_InputType; }

// The new type is stored before the switch to Custom, which preserves it. A Pin field set to the
// Standard input type ends as Custom with keyboard 4 and Integer validation still in place.
void InputField_o::set_inputType(InputField_InputType value)
{
    if (SetPropertyUtility_o::SetStruct(m_InputType, value))
        SetToCustom();
}

int32_t InputField_o::get_keyboardType() { return m_KeyboardType; }

void InputField_o::set_keyboardType(int32_t value)
{
    // This test comes before the comparison with the stored value, so assigning 8 again logs
    // again.
    if (value == 8)
        Debug_o::LogWarning(vo::Concat("Input field '", get_gameObject()->get_name(),
                                       "': keyboard type 8 may not exist on every device"),
                            this);
    if (SetPropertyUtility_o::SetStruct(m_KeyboardType, value))
        SetToCustom();
}

InputField_CharacterValidation InputField_o::get_characterValidation() { return m_CharacterValidation; }

void InputField_o::set_characterValidation(InputField_CharacterValidation value)
{
    if (SetPropertyUtility_o::SetStruct(m_CharacterValidation, value))
        SetToCustom();
}

bool InputField_o::get_readOnly() { return m_ReadOnly; }
void InputField_o::set_readOnly(bool value) { m_ReadOnly = value; }

// Both multi-line types count, whether Enter submits or adds a line. The answer decides the text's
// overflow mode and is passed to the touch keyboard when it opens.
bool InputField_o::get_multiLine()
{
    return m_LineType == InputField_LineType::MultiLineSubmit || m_LineType == InputField_LineType::MultiLineNewline;
}

char16_t InputField_o::get_asteriskChar() { return m_AsteriskChar; }

void InputField_o::set_asteriskChar(char16_t value)
{
    if (SetPropertyUtility_o::SetStruct(m_AsteriskChar, value))
        UpdateLabel();
}

bool InputField_o::get_wasCanceled() { return m_WasCanceled; }

// Returns null when there is no current event system or it has no current module. Callers differ
// in how they take that: get_compositionString falls back to the engine's input,
// DeactivateInputField skips its call, and ActivateInputFieldInternal insists on a source.
BaseInput_o* InputField_o::get_input()
{
    EventSystem_o* system = EventSystem_o::get_current();
    if (IsNull(system))
        return nullptr;
    BaseInputModule_o* module = system->get_currentInputModule();
    if (IsNull(module))
        return nullptr;
    return module->get_input();
}

vo::Vo2ZozString* InputField_o::get_compositionString()
{
    BaseInput_o* source = get_input();
    return !IsNull(source) ? BaseInput_CompositionString(source) : Input_o::get_compositionString();
}

// Expands the content type into line type, input type, keyboard type and validation. It runs from
// set_contentType, and only when the type has changed.
void InputField_o::ApplyContentType()
{
    using CT = InputField_ContentType;
    using IT = InputField_InputType;
    using CV = InputField_CharacterValidation;
    // Writes the fields directly and not through the property setters. Those call SetToCustom, so
    // applying Password through set_inputType would turn the content type into Custom halfway.
    // With singleLine false the current line type is kept.
    const auto set = [this](bool singleLine, IT input, int32_t keyboard, CV validation) {
        if (singleLine)
            m_LineType = InputField_LineType::SingleLine;
        m_InputType = input;
        m_KeyboardType = keyboard;
        m_CharacterValidation = validation;
    };
    switch (m_ContentType)
    {
    case CT::Standard: set(false, IT::Standard, 0, CV::None); break;
    case CT::Autocorrected: set(false, IT::AutoCorrect, 0, CV::None); break;
    case CT::IntegerNumber: set(true, IT::Standard, 4, CV::Integer); break;
    case CT::DecimalNumber: set(true, IT::Standard, 2, CV::Decimal); break;
    case CT::Alphanumeric: set(true, IT::Standard, 1, CV::Alphanumeric); break;
    case CT::Name: set(true, IT::Standard, 6, CV::Name); break;
    case CT::EmailAddress: set(true, IT::Standard, 7, CV::EmailAddress); break;
    case CT::Password: set(true, IT::Password, 0, CV::None); break;
    case CT::Pin: set(true, IT::Password, 4, CV::Integer); break;
    // Custom lands here and keeps the four settings as they are, which lets a single setter change
    // one of them without losing the rest.
    default: break;
    }
    ApplyHorizontalOverflow();
}

// The two arguments are content types that may stay as they are; any other one gives way to
// Custom.
void InputField_o::SetToCustomUnlessContentTypeIs(InputField_ContentType first, InputField_ContentType second)
{
    if (m_ContentType == InputField_ContentType::Custom || m_ContentType == first || m_ContentType == second)
        return;
    set_contentType(InputField_ContentType::Custom);
}

// The call cannot loop: for Custom, ApplyContentType touches no property setter of the field and
// only refreshes the overflow mode.
void InputField_o::SetToCustom()
{
    if (m_ContentType != InputField_ContentType::Custom)
        set_contentType(InputField_ContentType::Custom);
}

// Passes 0 for either multi-line type and 1 for a single line. The mode lives on the text
// component, so this must run again whenever the line type or the component changes.
void InputField_o::ApplyHorizontalOverflow()
{
    if (!IsNull(m_TextComponent))
        m_TextComponent->set_horizontalOverflow(get_multiLine() ? 0 : 1);
}

void InputField_o::OnEnable()
{
    Selectable_o::OnEnable();
    // A null text becomes the empty string before its length is read for the drawn range, which
    // starts out covering the whole text.
    if (m_Text == nullptr)
        m_Text = VO_LITERAL("");
    m_DrawStart = 0;
    m_DrawEnd = m_Text->length;
    // A caret renderer whose field lost its text component keeps its
    // material: there is none to derive it from.
    if (!IsNull(m_CachedInputRenderer) && !IsNull(m_TextComponent))
        m_CachedInputRenderer->SetMaterialAndTexture(
            m_TextComponent->GetModifiedMaterial(Graphic_o::get_defaultGraphicMaterial()),
            Texture2D_o::get_whiteTexture());
    if (!IsNull(m_TextComponent))
    {
        // Paired with the removal in OnDisable, so that a disabled field does not react to changes
        // of its text.
        InputFieldAddTextCallbacks(this, m_TextComponent);
        UpdateLabel();
    }
}

// The order matters. Ending an edit marks the geometry dirty, which registers the field for a
// rebuild, so the unregistering has to come after DeactivateInputField. Otherwise a disabled field
// would stay queued. The mesh goes after that, when no rebuild of this field is pending.
void InputField_o::OnDisable()
{
    m_BlinkCoroutine = nullptr;
    DeactivateInputField();
    if (!IsNull(m_TextComponent))
        InputFieldRemoveTextCallbacks(this, m_TextComponent);
    CanvasUpdateRegistry_o::UnRegisterCanvasElementForRebuild(InputFieldAsElement(this));
    if (!IsNull(m_CachedInputRenderer))
        m_CachedInputRenderer->Clear();
    if (!IsNull(m_Mesh))
        Object_o::DestroyImmediate(m_Mesh);
    // Cleared so that get_mesh builds a new mesh and does not hand out the destroyed one.
    m_Mesh = nullptr;
    Selectable_o::OnDisable();
}

// Only requests the focus by setting a flag; the edit itself is set up in
// ActivateInputFieldInternal. The request is dropped when there is no text component or font, or
// when the field is inactive or not interactable.
void InputField_o::ActivateInputField()
{
    if (IsNull(m_TextComponent) || IsNull(m_TextComponent->get_font()) || !UIBehaviour_IsActive(this) ||
        !Selectable_IsInteractable(this))
        return;
    // An edit is already running but its keyboard was closed: the same keyboard is shown again and
    // given the current text, in place of opening a second one.
    if (get_isFocused() && m_Keyboard != nullptr && !m_Keyboard->get_active())
    {
        m_Keyboard->set_active(true);
        m_Keyboard->set_text(m_Text);
    }
    m_ShouldActivateNextUpdate = true;
}

// Starts the edit: selects the field's object, opens the touch keyboard or turns to in-place
// editing, then records the state that DeactivateInputField later needs. Without an event system
// nothing happens and the field stays unfocused.
void InputField_o::ActivateInputFieldInternal()
{
    EventSystem_o* system = EventSystem_o::get_current();
    if (IsNull(system))
        return;
    // Skipped when the object is already selected, as after a click, so that the selection is not
    // set a second time.
    if (!Object_o::op_Equality(system->get_currentSelectedGameObject(), get_gameObject()))
        system->SetSelectedGameObject(get_gameObject(), system->get_baseEventDataCache());
    if (!get_InPlaceEditing())
    {
        BaseInput_o* source = vo::NullCheck(get_input());
        // Set before the keyboard is opened, so that the choice already holds when it appears.
        if (BaseInput_TouchSupported(source))
            TouchScreenKeyboard_o::set_hideInput(get_shouldHideMobileInput());
        const bool password = m_InputType == InputField_InputType::Password;
        m_Keyboard = TouchScreenKeyboard_o::Open(m_Text, m_KeyboardType,
                                                 m_InputType == InputField_InputType::AutoCorrect, get_multiLine(),
                                                 password, false, VO_LITERAL(""));
        // With a touch keyboard the caret goes to the end of the text, while in-place editing
        // selects everything through OnFocus.
        MoveTextEnd(false);
    }
    else
    {
        // The composition mode set here is put back to 0 by DeactivateInputField.
        BaseInput_SetImeCompositionMode(vo::NullCheck(get_input()), 1);
        OnFocus();
    }
    m_AllowInput = true;
    // The text to return to if the edit is cancelled. The cancel flag is cleared with it, or a
    // cancel of the previous edit would undo this one when it ends.
    m_TextBeforeEdit = m_Text;
    m_WasCanceled = false;
    SetCaretVisible();
    UpdateLabel();
}

void InputField_o::OnFocus()
{
    SelectAll();
}

// Ends the edit: hides the keyboard, resets the caret and sends the end-edit event. It can be
// reached from both OnDeselect and OnDisable, and the test on m_AllowInput makes the second call
// do nothing, so one edit sends one event.
void InputField_o::DeactivateInputField()
{
    if (!m_AllowInput)
        return;
    m_HasDoneFocusTransition = false;
    // Cleared before the event goes out, so a listener that deactivates the field again returns at
    // the guard above.
    m_AllowInput = false;
    if (!IsNull(m_Placeholder))
        m_Placeholder->set_enabled(inputfield::Length(m_Text) == 0);
    if (!IsNull(m_TextComponent) && Selectable_IsInteractable(this))
    {
        // The old text is restored before SendOnSubmit, so listeners receive that one. If the edit
        // began with "abc", reached "abcd" and was cancelled, the event carries "abc".
        if (m_WasCanceled)
            set_text(m_TextBeforeEdit);
        if (m_Keyboard != nullptr)
        {
            m_Keyboard->set_active(false);
            m_Keyboard = nullptr;
        }
        // Caret and selection end are reset together; equal positions mean that nothing is
        // selected.
        m_CaretPosition = 0;
        m_CaretSelectPosition = 0;
        SendOnSubmit();
        // Without an input source there is no input method to hand back; the
        // edit still ends whole.
        BaseInput_o* source = get_input();
        if (!IsNull(source))
            BaseInput_SetImeCompositionMode(source, 0);
    }
    // Redraws the field without its caret and selection. This runs even when the block above was
    // skipped.
    MarkGeometryAsDirty();
}

void InputField_o::OnSelect(BaseEventData_o* eventData)
{
    Selectable_o::OnSelect(eventData);
    if (get_shouldActivateOnSelect())
        ActivateInputField();
}

void InputField_o::OnPointerClick(PointerEventData_o* eventData)
{
    // Only button 0 starts an edit. A null event is an error here, unlike in OnSubmit, which
    // ignores its argument.
    if (static_cast<int32_t>(vo::NullCheck(eventData)->get_button()) != 0)
        return;
    ActivateInputField();
}

void InputField_o::OnDeselect(BaseEventData_o* eventData)
{
    // The edit ends before the base class reacts, because ending it clears
    // m_HasDoneFocusTransition. With that flag still set, DoStateTransition would turn any state
    // the base asks for into Highlighted.
    DeactivateInputField();
    Selectable_o::OnDeselect(eventData);
}

void InputField_o::OnSubmit(BaseEventData_o*)
{
    if (!UIBehaviour_IsActive(this) || !Selectable_IsInteractable(this))
        return;
    // A submit on a field that is already being edited does nothing here.
    if (!get_isFocused())
        m_ShouldActivateNextUpdate = true;
}

// The first press is shown as Pressed; after it every requested state becomes Highlighted until
// DeactivateInputField clears the flag. The requests Highlighted, Pressed, Normal are shown as
// Highlighted, Pressed, Highlighted, so the field does not look idle while it is edited.
void InputField_o::DoStateTransition(Selectable_SelectionState state, bool instant)
{
    if (m_HasDoneFocusTransition)
        state = Selectable_SelectionState::Highlighted;
    else if (state == Selectable_SelectionState::Pressed)
        m_HasDoneFocusTransition = true;
    Selectable_o::DoStateTransition(state, instant);
}

void InputField_o::SendOnValueChanged()
{
    UISystemProfilerApi_o::AddMarker(VO_LITERAL("InputField.value"), this);
    if (m_OnValueChanged != nullptr)
        DorodEvent1_Invoke(m_OnValueChanged, m_Text);
}

// Sends whatever m_Text holds at the moment of the call, so a cancelled edit must have its text
// restored beforehand.
void InputField_o::SendOnSubmit()
{
    UISystemProfilerApi_o::AddMarker(VO_LITERAL("InputField.onSubmit"), this);
    if (m_OnEndEdit != nullptr)
        DorodEvent1_Invoke(m_OnEndEdit, m_Text);
}

// Listeners run first, so if one of them changes the text, the label is built from the changed
// text.
void InputField_o::SendOnValueChangedAndUpdateLabel()
{
    SendOnValueChanged();
    UpdateLabel();
}

void InputField_o::ForceLabelUpdate()
{
    UpdateLabel();
}

// Only queues the field; the geometry is built later, when the registry calls Rebuild.
void InputField_o::MarkGeometryAsDirty()
{
    CanvasUpdateRegistry_o::RegisterCanvasElementForGraphicRebuild(InputFieldAsElement(this));
}

void InputField_o::Rebuild(CanvasUpdate_v update)
{
    // The other rebuild steps are ignored, so the geometry is updated once per pass, in the late
    // step before rendering.
    if (update.value__ == static_cast<int32_t>(CanvasUpdate::LatePreRender))
        UpdateGeometry();
}
void InputField_o::LayoutComplete() {}
void InputField_o::GraphicUpdateComplete() {}

// Registered as the text's dirty-material callback, so the caret follows a change of the text's
// material, such as one made by a mask. It does nothing until both the text component and the
// caret's renderer exist.
void InputField_o::UpdateCaretMaterial()
{
    if (IsNull(m_TextComponent) || IsNull(m_CachedInputRenderer))
        return;
    m_CachedInputRenderer->SetMaterialAndTexture(
        m_TextComponent->GetModifiedMaterial(Graphic_o::get_defaultGraphicMaterial()), Texture2D_o::get_whiteTexture());
}

void InputField_o::CalculateLayoutInputHorizontal() {}
void InputField_o::CalculateLayoutInputVertical() {}
float InputField_o::get_minWidth() { return 0.0f; }

// Measures the whole text with zero extents, so no given width limits it. The generator answers in
// pixels and the division turns that into layout units: 300 pixels at 2 pixels per unit give 150.
float InputField_o::get_preferredWidth()
{
    if (IsNull(m_TextComponent))
        return 0.0f;
    TextGenerationSettings_v settings = m_TextComponent->GetGenerationSettings(Vector2_v{0.0f, 0.0f});
    return m_TextComponent->get_cachedTextGeneratorForLayout()->GetPreferredWidth(m_Text, settings) /
           m_TextComponent->get_pixelsPerUnit();
}

// A negative value tells the layout system that the field has no flexible size of its own to
// offer.
float InputField_o::get_flexibleWidth() { return -1.0f; }
float InputField_o::get_minHeight() { return 0.0f; }

// Height depends on where lines wrap, so the component's current width goes into the settings. The
// width must therefore be settled before this is asked, which holds when the horizontal layout
// pass runs first.
float InputField_o::get_preferredHeight()
{
    if (IsNull(m_TextComponent))
        return 0.0f;
    const float width = m_TextComponent->get_rectTransform()->get_rect().get_width();
    TextGenerationSettings_v settings = m_TextComponent->GetGenerationSettings(Vector2_v{width, 0.0f});
    return m_TextComponent->get_cachedTextGeneratorForLayout()->GetPreferredHeight(m_Text, settings) /
           m_TextComponent->get_pixelsPerUnit();
}

float InputField_o::get_flexibleHeight() { return -1.0f; }
// Above the usual 0 of graphics, so the field's sizes win over those of an image on the same
// object.
int32_t InputField_o::get_layoutPriority() { return 1; }
} // namespace DorodEngine::UI
