// DorodEngine.UI.InputField: the text-entry control. A selectable that owns
// a string value, shows it through a separate Text (masked for passwords,
// windowed to what fits its rectangle), validates every character whatever
// its source (typed keys, the on-screen keyboard, the text property), and
// reports each change (onValueChanged) and the end of an edit (onEndEdit).
//
// Focus is requested (selection, a left click, ActivateInputField) and
// taken at the next late update. On devices with an on-screen keyboard (this
// player reports platform 8) the keyboard is the editing path: the field
// opens it on focus and mirrors its text every late update; hardware keys
// then only move, delete, copy and finish. Elsewhere the field edits from the
// queued immediate-mode key events on each update-selected event.
//
// The source is split by topic: InputField.cpp (properties, content types,
// focus), InputFieldEditing.cpp (keys and edit actions),
// InputFieldValidation.cpp (character rules and the text setter),
// InputFieldKeyboard.cpp (the on-screen keyboard), InputFieldLabel.cpp (the
// label and its window), InputFieldCaret.cpp (the caret object, its mesh and
// the blinking), InputFieldPointer.cpp (pointer placement and drag
// selection).
//
// Edits index the value with the raw caret positions; the shifted ones (the
// raw positions plus the composition string's length) place the caret and
// selection in the label, which shows the composition at the caret.
//
// Stored scene data: m_TextComponent ("text"), m_Placeholder, m_ContentType,
// m_InputType ("inputType"), m_AsteriskChar ("asteriskChar"), m_KeyboardType
// ("keyboardType"), m_LineType, m_HideMobileInput ("hideMobileInput"),
// m_CharacterValidation ("validation"), m_CharacterLimit ("characterLimit"),
// m_OnEndEdit ("onSubmit", "m_OnSubmit", "m_EndEdit"), m_OnValueChanged
// ("onValueChange", "m_OnValueChange"), m_OnValidateInput
// ("onValidateInput"), m_CaretColor, m_CustomCaretColor, m_SelectionColor
// ("selectionColor"), m_Text ("mValue"), m_CaretBlinkRate, m_CaretWidth,
// m_ReadOnly.
#pragma once

#include "Managed/DorodEngine/Coroutine.h"
#include "Managed/DorodEngine/DorodEvent1.h"
#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/TextRenderingModule/TextGenerator.h"
#include "Managed/DorodEngine/TouchScreenKeyboard.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Core/ICanvasElement.h"
#include "Managed/UI/Core/Text.h"
#include "Managed/UI/Core/VertexHelper.h"
#include "Managed/UI/EventSystem/BaseInput.h"
#include "Managed/UI/Layout/ILayoutElement.h"
#include "Managed/UI/UIModule/CanvasRenderer.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <string>
#include <string_view>

namespace DorodEngine::UI
{
struct InputField_o;
enum class InputField_ContentType : int32_t;
enum class InputField_InputType : int32_t;
enum class InputField_CharacterValidation : int32_t;
enum class InputField_LineType : int32_t;
enum class InputField_EditState : int32_t;

// InputField/SubmitEvent and InputField/OnChangeEvent: DorodEvent<string>.
void InputField_SubmitEvent_Hook(vo::ClassInfo* klass);
VO_MANAGED_CLASS(InputField_SubmitEvent, DorodEvent1_o, kUIAssembly, "", vo::kClassNestedPublic | vo::kClassSerializable,
    NESTED(InputField_o, "SubmitEvent"),
    CTOR(Public, ()),
    HOOK(InputField_SubmitEvent_Hook));
void InputField_OnChangeEvent_Hook(vo::ClassInfo* klass);
VO_MANAGED_CLASS(InputField_OnChangeEvent, DorodEvent1_o, kUIAssembly, "", vo::kClassNestedPublic | vo::kClassSerializable,
    NESTED(InputField_o, "OnChangeEvent"),
    CTOR(Public, ()),
    HOOK(InputField_OnChangeEvent_Hook));

// InputField/OnValidateInput: the character to insert, 0 to refuse it.
void InputField_OnValidateInput_Hook(vo::ClassInfo* klass);
VO_MANAGED_DELEGATE(InputField_OnValidateInput, kUIAssembly, "", vo::kClassNestedPublic,
                    char16_t(vo::Vo2ZozString*, int32_t, char16_t), InputField_OnValidateInput_Hook);

vo::Array<char16_t>* InputField_NewWordSeparators();

VO_MANAGED_CLASS(InputField, Selectable_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IUpdateSelectedHandler_o, IBeginDragHandler_o, IDragHandler_o, IEndDragHandler_o,
               IPointerClickHandler_o, ISubmitHandler_o, ICanvasElement_o, ILayoutElement_o),
    FIELD(Protected | NonSerialized, TouchScreenKeyboard_o*, m_Keyboard),
    STATIC_FIELD(Private | InitOnly, vo::Array<char16_t>*, s_WordSeparators, InputField_NewWordSeparators()),
    FIELD(Protected, Text_o*, m_TextComponent),
    FIELD_ATTRIBUTES(m_TextComponent, SerializeField_o),
    FIELD(Protected, Graphic_o*, m_Placeholder),
    FIELD_ATTRIBUTES(m_Placeholder, SerializeField_o),
    FIELD(Private, InputField_ContentType, m_ContentType),
    FIELD_ATTRIBUTES(m_ContentType, SerializeField_o),
    FIELD(Private, InputField_InputType, m_InputType),
    FIELD_ATTRIBUTES(m_InputType, SerializeField_o),
    FIELD(Private, char16_t, m_AsteriskChar, u'*'),
    FIELD_ATTRIBUTES(m_AsteriskChar, SerializeField_o),
    FIELD(Private, int32_t, m_KeyboardType),
    FIELD_ATTRIBUTES(m_KeyboardType, SerializeField_o),
    FIELD(Private, InputField_LineType, m_LineType),
    FIELD_ATTRIBUTES(m_LineType, SerializeField_o),
    FIELD(Private, bool, m_HideMobileInput),
    FIELD_ATTRIBUTES(m_HideMobileInput, SerializeField_o),
    FIELD(Private, InputField_CharacterValidation, m_CharacterValidation),
    FIELD_ATTRIBUTES(m_CharacterValidation, SerializeField_o),
    FIELD(Private, int32_t, m_CharacterLimit),
    FIELD_ATTRIBUTES(m_CharacterLimit, SerializeField_o),
    FIELD(Private, InputField_SubmitEvent_o*, m_OnEndEdit, vo::New<InputField_SubmitEvent_o>()),
    FIELD_ATTRIBUTES(m_OnEndEdit, SerializeField_o),
    FIELD(Private, InputField_OnChangeEvent_o*, m_OnValueChanged, vo::New<InputField_OnChangeEvent_o>()),
    FIELD_ATTRIBUTES(m_OnValueChanged, SerializeField_o),
    FIELD(Private, InputField_OnValidateInput_o*, m_OnValidateInput),
    FIELD_ATTRIBUTES(m_OnValidateInput, SerializeField_o),
    FIELD(Private, Color_v, m_CaretColor, (Color_v{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f})),
    FIELD_ATTRIBUTES(m_CaretColor, SerializeField_o),
    FIELD(Private, bool, m_CustomCaretColor),
    FIELD_ATTRIBUTES(m_CustomCaretColor, SerializeField_o),
    FIELD(Private, Color_v, m_SelectionColor, (Color_v{168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f})),
    FIELD_ATTRIBUTES(m_SelectionColor, SerializeField_o),
    FIELD(Protected, vo::Vo2ZozString*, m_Text, VO_LITERAL("")),
    FIELD_ATTRIBUTES(m_Text, SerializeField_o),
    FIELD(Private, float, m_CaretBlinkRate, 0.85f),
    FIELD_ATTRIBUTES(m_CaretBlinkRate, SerializeField_o),
    FIELD(Private, int32_t, m_CaretWidth, 1),
    FIELD_ATTRIBUTES(m_CaretWidth, SerializeField_o),
    FIELD(Private, bool, m_ReadOnly),
    FIELD_ATTRIBUTES(m_ReadOnly, SerializeField_o),
    FIELD(Protected | NonSerialized, int32_t, m_CaretPosition),
    FIELD(Protected | NonSerialized, int32_t, m_CaretSelectPosition),
    FIELD(Private | NonSerialized, RectTransform_o*, m_CaretRectTransform),
    FIELD(Protected | NonSerialized, UIVertexArray*, m_CursorVerts),
    FIELD(Private | NonSerialized, TextGenerator_o*, m_InputTextCache),
    FIELD(Private | NonSerialized, CanvasRenderer_o*, m_CachedInputRenderer),
    FIELD(Private | NonSerialized, bool, m_PreventFontCallback),
    FIELD(Protected | NonSerialized, Mesh_o*, m_Mesh),
    FIELD(Private | NonSerialized, bool, m_AllowInput),
    FIELD(Private | NonSerialized, bool, m_ShouldActivateNextUpdate),
    FIELD(Private | NonSerialized, bool, m_UpdateDrag),
    FIELD(Private | NonSerialized, bool, m_DragPositionOutOfBounds),
    FIELD(Protected | NonSerialized, bool, m_CaretVisible),
    FIELD(Private | NonSerialized, Coroutine_o*, m_BlinkCoroutine),
    FIELD(Private | NonSerialized, float, m_BlinkStartTime),
    FIELD(Protected | NonSerialized, int32_t, m_DrawStart),
    FIELD(Protected | NonSerialized, int32_t, m_DrawEnd),
    FIELD(Private | NonSerialized, Coroutine_o*, m_DragCoroutine),
    FIELD(Private | NonSerialized, vo::Vo2ZozString*, m_TextBeforeEdit, VO_LITERAL("")),
    FIELD(Private | NonSerialized, bool, m_WasCanceled),
    FIELD(Private | NonSerialized, bool, m_HasDoneFocusTransition),
    FIELD(Private | NonSerialized | InitOnly, Event_o*, m_ProcessingEvent, NewEvent()),
    CTOR(Protected, ()),
    PROPERTY(Protected, Mesh_o*, mesh, get),
    PROPERTY(Protected, TextGenerator_o*, cachedInputTextGenerator, get),
    PROPERTY(Public, bool, shouldHideMobileInput, get, set),
    PROPERTY(Private, bool, shouldActivateOnSelect, get),
    PROPERTY(Public, vo::Vo2ZozString*, text, get, set),
    PROPERTY(Public, bool, isFocused, get),
    PROPERTY(Public, float, caretBlinkRate, get, set),
    PROPERTY(Public, int32_t, caretWidth, get, set),
    PROPERTY(Public, Text_o*, textComponent, get, set),
    PROPERTY(Public, Graphic_o*, placeholder, get, set),
    PROPERTY(Public, Color_v, caretColor, get, set),
    PROPERTY(Public, bool, customCaretColor, get, set),
    PROPERTY(Public, Color_v, selectionColor, get, set),
    PROPERTY(Public, InputField_SubmitEvent_o*, onEndEdit, get, set),
    // Obsolete ("onValueChange has been renamed to onValueChanged").
    PROPERTY(Public, InputField_OnChangeEvent_o*, onValueChange, get, set),
    PROPERTY(Public, InputField_OnChangeEvent_o*, onValueChanged, get, set),
    PROPERTY(Public, InputField_OnValidateInput_o*, onValidateInput, get, set),
    PROPERTY(Public, int32_t, characterLimit, get, set),
    PROPERTY(Public, InputField_ContentType, contentType, get, set),
    PROPERTY(Public, InputField_LineType, lineType, get, set),
    PROPERTY(Public, InputField_InputType, inputType, get, set),
    PROPERTY(Public, int32_t, keyboardType, get, set),
    PROPERTY(Public, InputField_CharacterValidation, characterValidation, get, set),
    PROPERTY(Public, bool, readOnly, get, set),
    PROPERTY(Public, bool, multiLine, get),
    PROPERTY(Public, char16_t, asteriskChar, get, set),
    PROPERTY(Public, bool, wasCanceled, get),
    METHOD(Protected, int32_t, ClampIndex, (int32_t index)),
    PROPERTY(Protected, int32_t, caretPositionInternal, get, set),
    PROPERTY(Protected, int32_t, caretSelectPositionInternal, get, set),
    PROPERTY(Private, bool, hasSelection, get),
    PROPERTY(Public, int32_t, caretPosition, get, set),
    PROPERTY(Public, int32_t, selectionAnchorPosition, get, set),
    PROPERTY(Public, int32_t, selectionFocusPosition, get, set),
    PROPERTY(Private, BaseInput_o*, input, get),
    PROPERTY(Private, vo::Vo2ZozString*, compositionString, get),
    PROPERTY(Private, bool, InPlaceEditing, get),
    PROPERTY(Private, vo::Vo2ZozString*, clipboard, get, set),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    METHOD(Protected | Virtual, void, LateUpdate, ()),
    METHOD(Private, void, UpdateCaretFromKeyboard, ()),
    METHOD(Private, bool, MayDrag, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnBeginDrag, (PointerEventData_o * eventData)),
    METHOD(Private, vo::Enumerator, DragOutsideRect, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnDrag, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnEndDrag, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual, void, OnPointerDown, (PointerEventData_o * eventData)),
    METHOD(Protected, int32_t, GetCharacterIndexFromPosition, (Vector2_v pos)),
    METHOD(Private, int32_t, GetUnclampedLineFromPosition, (Vector2_v pos, TextGenerator_o* generator)),
    // Obsolete ("This function is no longer used. Please use
    // RectTransformUtility.ScreenPointToLocalPointInRectangle() instead."):
    // a screen point in the text component's local space; nothing calls it.
    METHOD(Protected, Vector2_v, ScreenToLocal, (Vector2_v screen)),
    METHOD(Protected, InputField_EditState, KeyPressed, (Event_o * evt)),
    METHOD(Private, bool, IsValidChar, (char16_t c)),
    METHOD(Public, void, ProcessEvent, (Event_o * e)),
    METHOD(Public | Virtual | NewSlot, void, OnUpdateSelected, (BaseEventData_o * eventData)),
    METHOD(Private, vo::Vo2ZozString*, GetSelectedString, ()),
    METHOD(Private, int32_t, FindNextWordBegin, ()),
    METHOD(Private, void, MoveRight, (bool shift, bool ctrl)),
    METHOD(Private, int32_t, FindPrevWordBegin, ()),
    METHOD(Private, void, MoveLeft, (bool shift, bool ctrl)),
    METHOD(Private, int32_t, DetermineCharacterLine, (int32_t charPos, TextGenerator_o* generator)),
    METHOD(Private, int32_t, LineUpCharacterPosition, (int32_t originalPos, bool goToFirstChar)),
    METHOD(Private, int32_t, LineDownCharacterPosition, (int32_t originalPos, bool goToLastChar)),
    METHOD(Private, void, MoveDown, (bool shift)),
    METHOD(Private, void, MoveDown, (bool shift, bool goToLastChar)),
    METHOD(Private, void, MoveUp, (bool shift)),
    METHOD(Private, void, MoveUp, (bool shift, bool goToFirstChar)),
    METHOD(Private, void, ForwardDelete, ()),
    METHOD(Private, void, Backspace, ()),
    METHOD(Private, void, Insert, (char16_t c)),
    METHOD(Private, void, SendOnValueChangedAndUpdateLabel, ()),
    METHOD(Private, void, SendOnValueChanged, ()),
    METHOD(Protected, void, SendOnSubmit, ()),
    METHOD(Protected | Virtual | NewSlot, void, Append, (vo::Vo2ZozString * input)),
    METHOD(Protected | Virtual | NewSlot, void, Append, (char16_t input)),
    METHOD(Protected, void, UpdateLabel, ()),
    METHOD(Private, bool, IsSelectionVisible, ()),
    STATIC_METHOD(Private, int32_t, GetLineStartPosition, (TextGenerator_o * gen, int32_t line)),
    STATIC_METHOD(Private, int32_t, GetLineEndPosition, (TextGenerator_o * gen, int32_t line)),
    METHOD(Private, void, SetDrawRangeToContainCaretPosition, (int32_t caretPos)),
    METHOD(Public, void, ForceLabelUpdate, ()),
    METHOD(Private, void, MarkGeometryAsDirty, ()),
    METHOD(Public | Virtual | NewSlot, void, Rebuild, (CanvasUpdate_v update)),
    METHOD(Public | Virtual | NewSlot, void, LayoutComplete, ()),
    METHOD(Public | Virtual | NewSlot, void, GraphicUpdateComplete, ()),
    METHOD(Private, void, UpdateCaretMaterial, ()),
    METHOD(Private, void, UpdateGeometry, ()),
    METHOD(Private, void, SyncCaretTransform, ()),
    METHOD(Private, void, CreateCursorVerts, ()),
    METHOD(Private, void, FillCaretMesh, (Mesh_o * vbo)),
    METHOD(Private, void, GenerateCaret, (VertexHelper_o * vbo, Vector2_v snapOffset)),
    METHOD(Private, void, GenerateHighlight, (VertexHelper_o * vbo, Vector2_v snapOffset)),
    METHOD(Private, void, SetCaretVisible, ()),
    METHOD(Private, void, SetCaretActive, ()),
    METHOD(Private, vo::Enumerator, CaretBlink, ()),
    METHOD(Protected, void, SelectAll, ()),
    METHOD(Public, void, MoveTextEnd, (bool shift)),
    METHOD(Public, void, MoveTextStart, (bool shift)),
    METHOD(Public, void, ActivateInputField, ()),
    METHOD(Private, void, ActivateInputFieldInternal, ()),
    METHOD(Public | Virtual, void, OnSelect, (BaseEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnPointerClick, (PointerEventData_o * eventData)),
    METHOD(Public, void, DeactivateInputField, ()),
    METHOD(Public | Virtual, void, OnDeselect, (BaseEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnSubmit, (BaseEventData_o * eventData)),
    METHOD(Private, void, ApplyContentType, ()),
    // Nothing for Custom or one of the two allowed types; else Custom.
    METHOD(Private, void, SetToCustomUnlessContentTypeIs, (InputField_ContentType first, InputField_ContentType second)),
    METHOD(Private, void, SetToCustom, ()),
    METHOD(Protected | Virtual, void, DoStateTransition, (Selectable_SelectionState state, bool instant)),
    METHOD(Protected, char16_t, Validate, (vo::Vo2ZozString * text, int32_t pos, char16_t ch)),
    METHOD(Public | Virtual | NewSlot, void, CalculateLayoutInputHorizontal, ()),
    METHOD(Public | Virtual | NewSlot, void, CalculateLayoutInputVertical, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_minWidth, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_preferredWidth, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_flexibleWidth, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_minHeight, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_preferredHeight, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_flexibleHeight, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, int32_t, get_layoutPriority, ()),
    METHOD(Private, void, ApplyHorizontalOverflow, ()),
    METHOD(Protected | Virtual | NewSlot, void, OnFocus, ()),
    METHOD(Private, void, DeleteSelection, ()),
    // Validate over characters held outside a managed string: the loops that
    // validate a whole text call it without a string per character.
    CPP(char16_t ValidateChars(std::u16string_view text, int32_t pos, char16_t ch);
        // The rules alone, for a validation other than None on an enabled field.
        char16_t ValidateRules(std::u16string_view text, int32_t pos, char16_t ch);
        // The character a validator makes of ch typed at the end of kept:
        // the delegate when set (with kept as a managed string), else the
        // rules when rules (a validation on an enabled field; asked once
        // per text), else ch.
        char16_t ValidateAppended(const std::u16string& kept, char16_t ch, bool rules);
        bool RulesApply();));

VO_MANAGED_ENUM(InputField_ContentType, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(InputField_o, "ContentType"), VALUE(Standard, 0), VALUE(Autocorrected, 1), VALUE(IntegerNumber, 2),
    VALUE(DecimalNumber, 3), VALUE(Alphanumeric, 4), VALUE(Name, 5), VALUE(EmailAddress, 6), VALUE(Password, 7),
    VALUE(Pin, 8), VALUE(Custom, 9));
VO_MANAGED_ENUM(InputField_InputType, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(InputField_o, "InputType"), VALUE(Standard, 0), VALUE(AutoCorrect, 1), VALUE(Password, 2));
VO_MANAGED_ENUM(InputField_CharacterValidation, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(InputField_o, "CharacterValidation"), VALUE(None, 0), VALUE(Integer, 1), VALUE(Decimal, 2),
    VALUE(Alphanumeric, 3), VALUE(Name, 4), VALUE(EmailAddress, 5));
VO_MANAGED_ENUM(InputField_LineType, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(InputField_o, "LineType"), VALUE(SingleLine, 0), VALUE(MultiLineSubmit, 1), VALUE(MultiLineNewline, 2));
VO_MANAGED_ENUM(InputField_EditState, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(InputField_o, "EditState"), VALUE(Continue, 0), VALUE(Finish, 1));

// Tests only (the player never calls it): makes the field edit in place as
// on a device without an on-screen keyboard, so that the key table, typing
// and pasting run against queued events. Pass false to restore.
void InputField_SetInPlaceEditingForTests(bool inPlace);
} // namespace DorodEngine::UI
