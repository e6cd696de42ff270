/*
 * Makes the UI assembly known to the scripting runtime and lets its fields read data saved under
 * former names. RegisterUIClasses is the entry point: its first call fills the rename table
 * through RegisterUIFieldRenames, then it registers the assembly's classes and returns their
 * image, and later calls skip the table. The VO_DEFINE_TYPE list below supplies the metadata of
 * the types declared in the included headers. The two parts refer to a type differently: the table
 * uses a plain string such as "Button", the list the C++ name Button_o. The UI test suite reaches
 * the same entry point through the callback it gives StartManagedFrameSuite.
 */
#include "Managed/UI/UIModule.h"

#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/DefaultControls.h"
#include "Managed/UI/Controls/Dropdown.h"
#include "Managed/UI/Controls/InputField.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Controls/ToggleGroup.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Core/ClipperRegistry.h"
#include "Managed/UI/Core/Clipping.h"
#include "Managed/UI/Core/Graphic.h"
#include "Managed/UI/Core/GraphicRaycaster.h"
#include "Managed/UI/Core/GraphicRegistry.h"
#include "Managed/UI/Core/ICanvasElement.h"
#include "Managed/UI/Core/IClipper.h"
#include "Managed/UI/Core/IMaterialModifier.h"
#include "Managed/UI/Core/IMeshModifier.h"
#include "Managed/UI/Core/Misc.h"
#include "Managed/UI/Core/RawImage.h"
#include "Managed/UI/Core/FontData.h"
#include "Managed/UI/Core/FontUpdateTracker.h"
#include "Managed/UI/Core/Text.h"
#include "Managed/UI/Core/Image.h"
#include "Managed/UI/Core/RectMask2D.h"
#include "Managed/UI/Core/RectangularVertexClipper.h"
#include "Managed/UI/Core/Mask.h"
#include "Managed/UI/Core/MaskableGraphic.h"
#include "Managed/UI/Core/MaskUtilities.h"
#include "Managed/UI/Core/IMaskable.h"
#include "Managed/UI/Core/IClippable.h"
#include "Managed/UI/Core/PhysicsQueryCache.h"
#include "Managed/UI/Core/StencilMaterial.h"
#include "Managed/UI/Core/VertexHelper.h"
#include "Managed/UI/Effects/BaseMeshEffect.h"
#include "Managed/UI/Effects/Outline.h"
#include "Managed/UI/Effects/PositionAsUV1.h"
#include "Managed/UI/Effects/Shadow.h"
#include "Managed/UI/EventSystem/AbstractEventData.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/BaseEventData.h"
#include "Managed/UI/EventSystem/BaseInput.h"
#include "Managed/UI/EventSystem/BaseInputModule.h"
#include "Managed/UI/EventSystem/BaseRaycaster.h"
#include "Managed/UI/EventSystem/EventFunction.h"
#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/EventTrigger.h"
#include "Managed/UI/EventSystem/EventTriggerType.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/EventSystem/Physics2DRaycaster.h"
#include "Managed/UI/EventSystem/PhysicsRaycaster.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/PointerInputModule.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Managed/UI/EventSystem/RaycasterManager.h"
#include "Managed/UI/EventSystem/StandaloneInputModule.h"
#include "Managed/UI/EventSystem/TouchInputModule.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/Layout/ILayoutController.h"
#include "Managed/UI/Layout/ILayoutElement.h"
#include "Managed/UI/Layout/ILayoutGroup.h"
#include "Managed/UI/Layout/ILayoutIgnorer.h"
#include "Managed/UI/Layout/ILayoutSelfController.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/Layout/LayoutUtility.h"
#include "Managed/UI/Layout/LayoutGroup.h"
#include "Managed/UI/Layout/HorizontalOrVerticalLayoutGroup.h"
#include "Managed/UI/Layout/HorizontalLayoutGroup.h"
#include "Managed/UI/Layout/VerticalLayoutGroup.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Managed/UI/Layout/GridLayoutGroup.h"
#include "Managed/UI/Layout/ContentSizeFitter.h"
#include "Managed/UI/Layout/RatioFitter.h"
#include "Managed/UI/Layout/CanvasScaler.h"
#include "Managed/UI/Utility/AnimationTriggers.h"
#include "Managed/UI/Utility/ColorBlock.h"
#include "Managed/UI/Utility/ColorTween.h"
#include "Managed/UI/Utility/FloatTween.h"
#include "Managed/UI/Utility/ITweenValue.h"
#include "Managed/UI/Utility/IndexedSet.h"
#include "Managed/UI/Utility/ListPool.h"
#include "Managed/UI/Utility/Navigation.h"
#include "Managed/UI/Utility/ObjectPool.h"
#include "Managed/UI/Utility/SetPropertyUtility.h"
#include "Managed/UI/Utility/SpriteState.h"
#include "Managed/UI/Utility/TweenRunner.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Runtime/Serialize/FieldRename.h"

namespace DorodEngine::UI
{
namespace
{
// Data stored under a field's former name is read into the field.
void RegisterUIFieldRenames()
{
    // The arguments run class, former key, current field: an EventTrigger saved with "delegates"
    // fills m_Delegates. All three are plain strings, so the compiler can't catch a misspelt one,
    // and renaming a field in its header means changing the third argument of its rows here as
    // well.
    RegisterFieldRename("EventTrigger", "delegates", "m_Delegates");
    RegisterFieldRename("EventSystem", "m_Selected", "m_FirstSelected");
    // Both input modules end in a field called m_ForceModuleActive but come from different former
    // keys, this one from the mobile-device key and the touch module from the standalone key. The
    // class name in front keeps them apart, so the two rows must not swap keys.
    RegisterFieldRename("StandaloneInputModule", "m_AllowActivationOnMobileDevice", "m_ForceModuleActive");
    RegisterFieldRename("TouchInputModule", "m_AllowActivationOnStandalone", "m_ForceModuleActive");

    // The controls' settings.
    RegisterFieldRename("ColorBlock", "normalColor", "m_NormalColor");
    RegisterFieldRename("ColorBlock", "highlightedColor", "m_HighlightedColor");
    // A second former key for one field: a color stored as "highlightedColor" or as
    // "m_SelectedColor" goes to m_HighlightedColor. Dropping either row would lose the data stored
    // under that key. Because m_SelectedColor counts as a former key, a new ColorBlock field of
    // that name would share its key with this row.
    RegisterFieldRename("ColorBlock", "m_SelectedColor", "m_HighlightedColor");
    RegisterFieldRename("ColorBlock", "pressedColor", "m_PressedColor");
    RegisterFieldRename("ColorBlock", "disabledColor", "m_DisabledColor");
    RegisterFieldRename("ColorBlock", "fadeDuration", "m_FadeDuration");
    RegisterFieldRename("SpriteState", "highlightedSprite", "m_HighlightedSprite");
    // The selected key leads to the highlighted field here too, and again in AnimationTriggers, so
    // the color, sprite and trigger blocks treat such data alike. A change to this rule in one
    // block belongs in the other two.
    RegisterFieldRename("SpriteState", "m_SelectedSprite", "m_HighlightedSprite");
    RegisterFieldRename("SpriteState", "pressedSprite", "m_PressedSprite");
    RegisterFieldRename("SpriteState", "disabledSprite", "m_DisabledSprite");
    RegisterFieldRename("AnimationTriggers", "normalTrigger", "m_NormalTrigger");
    RegisterFieldRename("AnimationTriggers", "highlightedTrigger", "m_HighlightedTrigger");
    RegisterFieldRename("AnimationTriggers", "m_SelectedTrigger", "m_HighlightedTrigger");
    RegisterFieldRename("AnimationTriggers", "pressedTrigger", "m_PressedTrigger");
    RegisterFieldRename("AnimationTriggers", "disabledTrigger", "m_DisabledTrigger");
    // The Navigation rows only turn a bare name into its m_ form. They cover the keys inside the
    // block; the key that holds the block, "navigation", belongs to the control and is mapped with
    // the controls' rows further down.
    RegisterFieldRename("Navigation", "mode", "m_Mode");
    RegisterFieldRename("Navigation", "selectOnUp", "m_SelectOnUp");
    RegisterFieldRename("Navigation", "selectOnDown", "m_SelectOnDown");
    RegisterFieldRename("Navigation", "selectOnLeft", "m_SelectOnLeft");
    RegisterFieldRename("Navigation", "selectOnRight", "m_SelectOnRight");

    // A graphic's material (each concrete graphic adds the same under its own name).
    RegisterFieldRename("Graphic", "m_Mat", "m_Material");

    // The graphic raycaster.
    RegisterFieldRename("GraphicRaycaster", "ignoreReversedGraphics", "m_IgnoreReversedGraphics");
    RegisterFieldRename("GraphicRaycaster", "blockingObjects", "m_BlockingObjects");

    // The masks and the raw image.
    RegisterFieldRename("Mask", "m_ShowGraphic", "m_ShowMaskGraphic");
    RegisterFieldRename("RawImage", "m_Tex", "m_Texture");
    // Repeats the Graphic row under RawImage's own name, because a row names one class and the
    // base's row is not relied on for a derived one. Image repeats it as well.
    RegisterFieldRename("RawImage", "m_Mat", "m_Material");

    // The layout groups' alignment.
    RegisterFieldRename("LayoutGroup", "m_Alignment", "m_ChildAlignment");
    // The concrete groups repeat the base's row for the same reason as the graphics do. A new
    // group class that has to read "m_Alignment" data needs a row of its own.
    RegisterFieldRename("HorizontalLayoutGroup", "m_Alignment", "m_ChildAlignment");
    RegisterFieldRename("VerticalLayoutGroup", "m_Alignment", "m_ChildAlignment");
    RegisterFieldRename("GridLayoutGroup", "m_Alignment", "m_ChildAlignment");
    // Fonts and texts.
    RegisterFieldRename("FontData", "font", "m_Font");
    RegisterFieldRename("FontData", "fontSize", "m_FontSize");
    RegisterFieldRename("FontData", "fontStyle", "m_FontStyle");
    // m_Alignment is the current name in FontData but the former one in the layout groups above,
    // where it leads to m_ChildAlignment. Only the class name tells the two uses apart, so rows
    // can't be merged by key.
    RegisterFieldRename("FontData", "alignment", "m_Alignment");
    RegisterFieldRename("FontData", "richText", "m_RichText");
    // The image.
    RegisterFieldRename("Image", "m_Frame", "m_Sprite");
    RegisterFieldRename("Image", "m_Mat", "m_Material");
    // The controls: each selectable class reads its base's former keys.
    for (const char* control : {"Selectable", "Button", "Toggle", "Slider", "Scrollbar"})
    {
        // Seven rows for each of five classes, 35 registrations in all. The names in the list are
        // string literals, which live as long as the program, so the pointers passed on stay valid
        // after the loop ends.
        RegisterFieldRename(control, "navigation", "m_Navigation");
        RegisterFieldRename(control, "transition", "m_Transition");
        // Nested data needs a row at each level. For a Button saved with "normalColor" inside
        // "colors", this row finds the block as m_Colors, and the ColorBlock row then finds the
        // color in it as m_NormalColor. The same holds for the sprite state, the animation
        // triggers and the navigation.
        RegisterFieldRename(control, "colors", "m_Colors");
        RegisterFieldRename(control, "spriteState", "m_SpriteState");
        RegisterFieldRename(control, "animationTriggers", "m_AnimationTriggers");
        // Two former keys again, with and without the m_ prefix, both leading to m_TargetGraphic.
        // The field's present name resembles neither, so a search for it in old data finds
        // nothing.
        RegisterFieldRename(control, "highlightGraphic", "m_TargetGraphic");
        RegisterFieldRename(control, "m_HighlightGraphic", "m_TargetGraphic");
    }
    // Keys that belong to one control stay out of the loop. With this row and the next, Button and
    // Toggle have eight rows each, while Selectable, Slider and Scrollbar have only the shared
    // seven.
    RegisterFieldRename("Button", "onClick", "m_OnClick");
    RegisterFieldRename("Toggle", "m_IsActive", "m_IsOn");
    // The input field: its base's former keys, then its own.
    RegisterFieldRename("InputField", "navigation", "m_Navigation");
    // These are the same seven base keys as in the loop, written out. A further former key of
    // Selectable has to be added in three places: the loop, here and the drop-down's rows.
    RegisterFieldRename("InputField", "transition", "m_Transition");
    RegisterFieldRename("InputField", "colors", "m_Colors");
    RegisterFieldRename("InputField", "spriteState", "m_SpriteState");
    RegisterFieldRename("InputField", "animationTriggers", "m_AnimationTriggers");
    RegisterFieldRename("InputField", "highlightGraphic", "m_TargetGraphic");
    RegisterFieldRename("InputField", "m_HighlightGraphic", "m_TargetGraphic");
    // The former key "text" leads to m_TextComponent, not to m_Text; m_Text is filled from
    // "mValue" in the last row of this group. Pairing them by likeness of name would send one
    // field's data into the other.
    RegisterFieldRename("InputField", "text", "m_TextComponent");
    RegisterFieldRename("InputField", "inputType", "m_InputType");
    RegisterFieldRename("InputField", "asteriskChar", "m_AsteriskChar");
    RegisterFieldRename("InputField", "keyboardType", "m_KeyboardType");
    RegisterFieldRename("InputField", "hideMobileInput", "m_HideMobileInput");
    // More than a new prefix: "validation" becomes m_CharacterValidation. The similar key
    // "onValidateInput" below belongs to another field, m_OnValidateInput.
    RegisterFieldRename("InputField", "validation", "m_CharacterValidation");
    RegisterFieldRename("InputField", "characterLimit", "m_CharacterLimit");
    // Three former keys share m_OnEndEdit: "onSubmit", "m_OnSubmit" and "m_EndEdit". Listeners
    // saved under any of them are read into that one event, so the rows stay together if the field
    // is renamed.
    RegisterFieldRename("InputField", "onSubmit", "m_OnEndEdit");
    RegisterFieldRename("InputField", "m_OnSubmit", "m_OnEndEdit");
    RegisterFieldRename("InputField", "m_EndEdit", "m_OnEndEdit");
    RegisterFieldRename("InputField", "onValueChange", "m_OnValueChanged");
    // The former key and the field differ only in the final "d". Making the two alike would turn
    // the row into a mapping of the field to itself, and data saved as "m_OnValueChange" would no
    // longer be carried over.
    RegisterFieldRename("InputField", "m_OnValueChange", "m_OnValueChanged");
    RegisterFieldRename("InputField", "onValidateInput", "m_OnValidateInput");
    RegisterFieldRename("InputField", "selectionColor", "m_SelectionColor");
    RegisterFieldRename("InputField", "mValue", "m_Text");
    // The drop-down: its base's former keys.
    RegisterFieldRename("Dropdown", "navigation", "m_Navigation");
    // Dropdown has the seven base rows and none of its own. They match the loop's rows one for
    // one, and differ only in being written out under this class name.
    RegisterFieldRename("Dropdown", "transition", "m_Transition");
    RegisterFieldRename("Dropdown", "colors", "m_Colors");
    RegisterFieldRename("Dropdown", "spriteState", "m_SpriteState");
    RegisterFieldRename("Dropdown", "animationTriggers", "m_AnimationTriggers");
    RegisterFieldRename("Dropdown", "highlightGraphic", "m_TargetGraphic");
    RegisterFieldRename("Dropdown", "m_HighlightGraphic", "m_TargetGraphic");
}
} // namespace

// Can be called more than once: the renames are entered a single time per process, while the
// assembly's registration is requested on each call and its result returned to the caller.
vo::ImageInfo* RegisterUIClasses()
{
    // A static local is initialized on the first pass only, and since C++11 other threads arriving
    // meanwhile wait for it to finish. The comma expression runs the void function, then yields
    // true as the value to store. Placed before the return, it has the renames entered before the
    // classes are registered. The cast below merely keeps the unused variable from raising a
    // warning.
    static const bool s_Renamed = (RegisterUIFieldRenames(), true);
    (void)s_Renamed;
    // Outside the static's guard, so this runs on every call. The test suites register their own
    // assembly with the same function under another assembly name.
    return vo::RegisterAssemblyClasses(kUIAssembly);
}
} // namespace DorodEngine::UI

// The metadata of the classes of this assembly's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::UI::UIBehaviour_o);
// A type added to one of the included headers needs its own line in this list, with its full
// namespace, since the list stands outside namespace DorodEngine::UI. The lines belong in this
// source and not in a header, where each source including it would define the metadata again.
VO_DEFINE_TYPE(DorodEngine::UI::EventSystem_o);
VO_DEFINE_TYPE(DorodEngine::UI::AbstractEventData_o);
VO_DEFINE_TYPE(DorodEngine::UI::BaseEventData_o);
// The suffix tells how C++ code handles a type: _o types are reached through pointers, _v types
// are held by value, as RectTransform_o* and Vector2_v are in the layout fixture. Enumerations
// such as this one take _v.
VO_DEFINE_TYPE(DorodEngine::UI::MoveDirection_v);
VO_DEFINE_TYPE(DorodEngine::UI::AxisEventData_o);
VO_DEFINE_TYPE(DorodEngine::UI::BaseRaycaster_o);
VO_DEFINE_TYPE(DorodEngine::UI::RaycastResult_v);
VO_DEFINE_TYPE(DorodEngine::UI::RaycasterManager_o);
VO_DEFINE_TYPE(DorodEngine::UI::PhysicsRaycaster_o);
VO_DEFINE_TYPE(DorodEngine::UI::Physics2DRaycaster_o);
// A nested managed type is written as owner, underscore, own name, and gets a line besides its
// owner's. PointerEventData therefore takes three lines: two enumerations and the class.
VO_DEFINE_TYPE(DorodEngine::UI::PointerEventData_InputButton_v);
VO_DEFINE_TYPE(DorodEngine::UI::PointerEventData_FramePressState_v);
VO_DEFINE_TYPE(DorodEngine::UI::PointerEventData_o);
// Interfaces are listed like classes. The handler interfaces have no headers under their own names
// among the includes above; look for them in the event system's shared headers.
VO_DEFINE_TYPE(DorodEngine::UI::IEventSystemHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IPointerEnterHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IPointerExitHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IPointerDownHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IPointerUpHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IPointerClickHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IInitializePotentialDragHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IBeginDragHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IDragHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IEndDragHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IDropHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IScrollHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IUpdateSelectedHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::ISelectHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IDeselectHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::IMoveHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::ISubmitHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::ICancelHandler_o);
VO_DEFINE_TYPE(DorodEngine::UI::EventFunction1_o);
VO_DEFINE_TYPE(DorodEngine::UI::ExecuteEvents_o);
VO_DEFINE_TYPE(DorodEngine::UI::EventTriggerType_v);
VO_DEFINE_TYPE(DorodEngine::UI::EventTrigger_TriggerEvent_o);
VO_DEFINE_TYPE(DorodEngine::UI::EventTrigger_Entry_o);
VO_DEFINE_TYPE(DorodEngine::UI::EventTrigger_o);
VO_DEFINE_TYPE(DorodEngine::UI::BaseInput_o);
VO_DEFINE_TYPE(DorodEngine::UI::BaseInputModule_o);
VO_DEFINE_TYPE(DorodEngine::UI::PointerInputModule_MouseButtonEventData_o);
VO_DEFINE_TYPE(DorodEngine::UI::PointerInputModule_ButtonState_o);
VO_DEFINE_TYPE(DorodEngine::UI::PointerInputModule_MouseState_o);
VO_DEFINE_TYPE(DorodEngine::UI::PointerInputModule_o);
VO_DEFINE_TYPE(DorodEngine::UI::StandaloneInputModule_o);
VO_DEFINE_TYPE(DorodEngine::UI::TouchInputModule_o);
VO_DEFINE_TYPE(DorodEngine::UI::ObjectPool1_o);
VO_DEFINE_TYPE(DorodEngine::UI::ListPool1_o);
VO_DEFINE_TYPE(DorodEngine::UI::IndexedSet1_o);
// The rename rows for this type say "ColorBlock", without the _v. Renaming the type means changing
// those strings too, because nothing ties them to this line at compile time.
VO_DEFINE_TYPE(DorodEngine::UI::ColorBlock_v);
VO_DEFINE_TYPE(DorodEngine::UI::SpriteState_v);
VO_DEFINE_TYPE(DorodEngine::UI::AnimationTriggers_o);
VO_DEFINE_TYPE(DorodEngine::UI::Navigation_v);
VO_DEFINE_TYPE(DorodEngine::UI::Navigation_Mode_v);
VO_DEFINE_TYPE(DorodEngine::UI::SetPropertyUtility_o);
VO_DEFINE_TYPE(DorodEngine::UI::ITweenValue_o);
VO_DEFINE_TYPE(DorodEngine::UI::ColorTween_v);
VO_DEFINE_TYPE(DorodEngine::UI::ColorTween_ColorTweenMode_v);
VO_DEFINE_TYPE(DorodEngine::UI::ColorTween_ColorTweenCallback_o);
VO_DEFINE_TYPE(DorodEngine::UI::FloatTween_v);
VO_DEFINE_TYPE(DorodEngine::UI::FloatTween_FloatTweenCallback_o);
VO_DEFINE_TYPE(DorodEngine::UI::TweenRunner1_o);
// Each physics query has its own callback type and its own line, six in all, ahead of the cache
// class. The include for this group is PhysicsQueryCache.h.
VO_DEFINE_TYPE(DorodEngine::UI::Raycast3DCallback_o);
VO_DEFINE_TYPE(DorodEngine::UI::RaycastAll3DCallback_o);
VO_DEFINE_TYPE(DorodEngine::UI::Raycast2DCallback_o);
VO_DEFINE_TYPE(DorodEngine::UI::RayIntersectionAll2DCallback_o);
VO_DEFINE_TYPE(DorodEngine::UI::RayIntersectionNonAlloc2DCallback_o);
VO_DEFINE_TYPE(DorodEngine::UI::RaycastNonAlloc3DCallback_o);
VO_DEFINE_TYPE(DorodEngine::UI::PhysicsQueryCache_o);
VO_DEFINE_TYPE(DorodEngine::UI::CanvasUpdate_v);
VO_DEFINE_TYPE(DorodEngine::UI::ICanvasElement_o);
// The layout fixture asks for this registry's instance before its first SendWillRenderCanvases in
// SetUp, and sends once more in TearDown before the base class cleans up. Its QueuedRoots helper
// reads the layout queue kept here.
VO_DEFINE_TYPE(DorodEngine::UI::CanvasUpdateRegistry_o);
VO_DEFINE_TYPE(DorodEngine::UI::IClipper_o);
VO_DEFINE_TYPE(DorodEngine::UI::ClipperRegistry_o);
VO_DEFINE_TYPE(DorodEngine::UI::Clipping_o);
VO_DEFINE_TYPE(DorodEngine::UI::VertexHelper_o);
VO_DEFINE_TYPE(DorodEngine::UI::GraphicRegistry_o);
VO_DEFINE_TYPE(DorodEngine::UI::IMeshModifier_o);
VO_DEFINE_TYPE(DorodEngine::UI::IMaterialModifier_o);
VO_DEFINE_TYPE(DorodEngine::UI::Graphic_o);
VO_DEFINE_TYPE(DorodEngine::UI::ILayoutElement_o);
VO_DEFINE_TYPE(DorodEngine::UI::ILayoutController_o);
VO_DEFINE_TYPE(DorodEngine::UI::ILayoutGroup_o);
VO_DEFINE_TYPE(DorodEngine::UI::ILayoutSelfController_o);
VO_DEFINE_TYPE(DorodEngine::UI::ILayoutIgnorer_o);
// Layout jobs sit in the registry's queue as objects of this class. QueuedRoots picks them out
// with vo::As and passes over entries for which the cast gives null, so the queue may hold
// elements of other classes as well.
VO_DEFINE_TYPE(DorodEngine::UI::LayoutRebuilder_o);
VO_DEFINE_TYPE(DorodEngine::UI::LayoutUtility_PropertySelector_o);
VO_DEFINE_TYPE(DorodEngine::UI::LayoutUtility_o);
VO_DEFINE_TYPE(DorodEngine::UI::GraphicRaycaster_BlockingObjects_v);
VO_DEFINE_TYPE(DorodEngine::UI::GraphicRaycaster_o);
VO_DEFINE_TYPE(DorodEngine::UI::Misc_o);
VO_DEFINE_TYPE(DorodEngine::UI::StencilOp_v);
VO_DEFINE_TYPE(DorodEngine::UI::CompareFunction_v);
VO_DEFINE_TYPE(DorodEngine::UI::ColorWriteMask_v);
VO_DEFINE_TYPE(DorodEngine::UI::StencilMaterial_MatEntry_o);
VO_DEFINE_TYPE(DorodEngine::UI::StencilMaterial_o);
VO_DEFINE_TYPE(DorodEngine::UI::IClippable_o);
VO_DEFINE_TYPE(DorodEngine::UI::IMaskable_o);
VO_DEFINE_TYPE(DorodEngine::UI::MaskUtilities_o);
VO_DEFINE_TYPE(DorodEngine::UI::MaskableGraphic_CullStateChangedEvent_o);
VO_DEFINE_TYPE(DorodEngine::UI::MaskableGraphic_o);
VO_DEFINE_TYPE(DorodEngine::UI::Mask_o);
VO_DEFINE_TYPE(DorodEngine::UI::RectangularVertexClipper_o);
VO_DEFINE_TYPE(DorodEngine::UI::RectMask2D_o);
VO_DEFINE_TYPE(DorodEngine::UI::RawImage_o);
VO_DEFINE_TYPE(DorodEngine::UI::BaseMeshEffect_o);
VO_DEFINE_TYPE(DorodEngine::UI::Shadow_o);
VO_DEFINE_TYPE(DorodEngine::UI::Outline_o);
VO_DEFINE_TYPE(DorodEngine::UI::PositionAsUV1_o);
VO_DEFINE_TYPE(DorodEngine::UI::LayoutGroup_o);
VO_DEFINE_TYPE(DorodEngine::UI::HorizontalOrVerticalLayoutGroup_o);
VO_DEFINE_TYPE(DorodEngine::UI::HorizontalLayoutGroup_o);
VO_DEFINE_TYPE(DorodEngine::UI::VerticalLayoutGroup_o);
// The layout fixture's Sizes helper adds this component to a rect and sets its minimum, preferred
// and flexible sizes, using the same number for width and height.
VO_DEFINE_TYPE(DorodEngine::UI::LayoutElement_o);
VO_DEFINE_TYPE(DorodEngine::UI::GridLayoutGroup_Corner_v);
VO_DEFINE_TYPE(DorodEngine::UI::GridLayoutGroup_Axis_v);
VO_DEFINE_TYPE(DorodEngine::UI::GridLayoutGroup_Constraint_v);
VO_DEFINE_TYPE(DorodEngine::UI::GridLayoutGroup_o);
VO_DEFINE_TYPE(DorodEngine::UI::ContentSizeFitter_FitMode_v);
VO_DEFINE_TYPE(DorodEngine::UI::ContentSizeFitter_o);
// None of the includes carries this class's name; the one that matches it is RatioFitter.h. Search
// by class name and not by header name when following this line.
VO_DEFINE_TYPE(DorodEngine::UI::AspectRatioFitter_AspectMode_v);
VO_DEFINE_TYPE(DorodEngine::UI::AspectRatioFitter_o);
VO_DEFINE_TYPE(DorodEngine::UI::CanvasScaler_ScaleMode_v);
VO_DEFINE_TYPE(DorodEngine::UI::CanvasScaler_ScreenMatchMode_v);
VO_DEFINE_TYPE(DorodEngine::UI::CanvasScaler_Unit_v);
VO_DEFINE_TYPE(DorodEngine::UI::CanvasScaler_o);
// Fonts and texts.
VO_DEFINE_TYPE(DorodEngine::UI::FontData_o);
VO_DEFINE_TYPE(DorodEngine::UI::FontUpdateTracker_o);
VO_DEFINE_TYPE(DorodEngine::UI::Text_o);
VO_DEFINE_TYPE(DorodEngine::UI::Image_o);
// Nested types stand after their owner here but before it elsewhere, as with
// Selectable_Transition_v below. The list keeps no fixed order between the two, so a new nested
// type can go on either side.
VO_DEFINE_TYPE(DorodEngine::UI::Image_Type_v);
VO_DEFINE_TYPE(DorodEngine::UI::Image_FillMethod_v);
// The controls.
VO_DEFINE_TYPE(DorodEngine::UI::Selectable_Transition_v);
VO_DEFINE_TYPE(DorodEngine::UI::Selectable_SelectionState_v);
VO_DEFINE_TYPE(DorodEngine::UI::Selectable_o);
VO_DEFINE_TYPE(DorodEngine::UI::Button_ButtonClickedEvent_o);
VO_DEFINE_TYPE(DorodEngine::UI::Button_o);
VO_DEFINE_TYPE(DorodEngine::UI::ToggleGroup_o);
VO_DEFINE_TYPE(DorodEngine::UI::Toggle_ToggleEvent_o);
VO_DEFINE_TYPE(DorodEngine::UI::Toggle_o);
VO_DEFINE_TYPE(DorodEngine::UI::Toggle_ToggleTransition_v);
VO_DEFINE_TYPE(DorodEngine::UI::Slider_SliderEvent_o);
VO_DEFINE_TYPE(DorodEngine::UI::Slider_o);
VO_DEFINE_TYPE(DorodEngine::UI::Slider_Direction_v);
VO_DEFINE_TYPE(DorodEngine::UI::Slider_Axis_v);
VO_DEFINE_TYPE(DorodEngine::UI::Scrollbar_ScrollEvent_o);
VO_DEFINE_TYPE(DorodEngine::UI::Scrollbar_o);
VO_DEFINE_TYPE(DorodEngine::UI::Scrollbar_Direction_v);
VO_DEFINE_TYPE(DorodEngine::UI::Scrollbar_Axis_v);
VO_DEFINE_TYPE(DorodEngine::UI::ScrollRect_ScrollRectEvent_o);
VO_DEFINE_TYPE(DorodEngine::UI::ScrollRect_o);
VO_DEFINE_TYPE(DorodEngine::UI::ScrollRect_MovementType_v);
VO_DEFINE_TYPE(DorodEngine::UI::ScrollRect_ScrollbarVisibility_v);
VO_DEFINE_TYPE(DorodEngine::UI::InputField_SubmitEvent_o);
VO_DEFINE_TYPE(DorodEngine::UI::InputField_OnChangeEvent_o);
VO_DEFINE_TYPE(DorodEngine::UI::InputField_OnValidateInput_o);
// InputField is spread over nine lines: three event or callback types, the class itself, and five
// enumerations. Of these only the class has rename rows, since its former keys name fields of the
// control.
VO_DEFINE_TYPE(DorodEngine::UI::InputField_o);
VO_DEFINE_TYPE(DorodEngine::UI::InputField_ContentType_v);
VO_DEFINE_TYPE(DorodEngine::UI::InputField_InputType_v);
VO_DEFINE_TYPE(DorodEngine::UI::InputField_CharacterValidation_v);
VO_DEFINE_TYPE(DorodEngine::UI::InputField_LineType_v);
VO_DEFINE_TYPE(DorodEngine::UI::InputField_EditState_v);
VO_DEFINE_TYPE(DorodEngine::UI::Dropdown_OptionData_o);
VO_DEFINE_TYPE(DorodEngine::UI::Dropdown_OptionDataList_o);
VO_DEFINE_TYPE(DorodEngine::UI::Dropdown_DropdownEvent_o);
VO_DEFINE_TYPE(DorodEngine::UI::Dropdown_DropdownItem_o);
VO_DEFINE_TYPE(DorodEngine::UI::Dropdown_ItemSelection_o);
VO_DEFINE_TYPE(DorodEngine::UI::Dropdown_o);
// Resources is a value type nested in DefaultControls, so it takes the _v form and a line apart
// from the class that follows.
VO_DEFINE_TYPE(DorodEngine::UI::DefaultControls_Resources_v);
VO_DEFINE_TYPE(DorodEngine::UI::DefaultControls_o);
