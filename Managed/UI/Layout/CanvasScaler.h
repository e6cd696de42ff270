// DorodEngine.UI.CanvasScaler: how large one UI unit is on screen for the
// root canvas on its object, decided every frame and written to the canvas
// as its scale factor and reference pixels per unit (each only when it
// differs from the value last written; those start at 1 and 100). A world
// space canvas takes the dynamic pixels per unit. Otherwise: a constant
// scale factor; the screen (or the canvas's display) against a reference
// resolution, matched between width and height in log₂ space, or expanded
// or shrunk to it; or a physical size from the screen's dpi (the fallback
// dpi when it reports none). Disabling writes 1 and 100 back. A nested
// canvas, or none, is never written.
//
// Stored scene data, with their help texts:
// - m_UiScaleMode: "Determines how UI elements in the Canvas are scaled."
// - m_ReferencePixelsPerUnit: "If a sprite has this 'Pixels Per Unit'
//   setting, then one pixel in the sprite will cover one unit in the UI."
// - m_ScaleFactor: "Scales all UI elements in the Canvas by this factor."
// - m_ReferenceResolution: "The resolution the UI layout is designed for. If
//   the screen resolution is larger, the UI will be scaled up, and if it's
//   smaller, the UI will be scaled down. This is done in accordance with the
//   Screen Match Mode."
// - m_ScreenMatchMode: "A mode used to scale the canvas area if the aspect
//   ratio of the current resolution doesn't fit the reference resolution."
// - m_MatchWidthOrHeight: "Determines if the scaling is using the width or
//   height as reference, or a mix in between."
// - m_PhysicalUnit: "The physical unit to specify positions and sizes in."
// - m_FallbackScreenDPI: "The DPI to assume if the screen DPI is not known."
// - m_DefaultSpriteDPI: "The pixels per inch to use for sprites that have a
//   'Pixels Per Unit' setting that matches the 'Reference Pixels Per Unit'
//   setting."
// - m_DynamicPixelsPerUnit: "The amount of pixels per unit to use for
//   dynamically created bitmaps in the UI, such as Text."
//
// The setters of the scale factor (at least 0.01), the default sprite dpi
// (at least 1) and the reference resolution (no component nearer 0 than
// 0.00001) hold for stored data too: they are applied when the object
// wakes, and the rules divide only by values so held. Needs a Canvas.
#pragma once

#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine::UI
{
struct CanvasScaler_o;

VO_MANAGED_ENUM(CanvasScaler_ScaleMode, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(CanvasScaler_o, "ScaleMode"), VALUE(ConstantPixelSize, 0), VALUE(ScaleWithScreenSize, 1),
    VALUE(ConstantPhysicalSize, 2));
VO_MANAGED_ENUM(CanvasScaler_ScreenMatchMode, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(CanvasScaler_o, "ScreenMatchMode"), VALUE(MatchWidthOrHeight, 0), VALUE(Expand, 1), VALUE(Shrink, 2));
VO_MANAGED_ENUM(CanvasScaler_Unit, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(CanvasScaler_o, "Unit"), VALUE(Centimeters, 0), VALUE(Millimeters, 1), VALUE(Inches, 2),
    VALUE(Points, 3), VALUE(Picas, 4));

void CanvasScaler_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(CanvasScaler, UIBehaviour_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    FIELD(Private, CanvasScaler_ScaleMode_v, m_UiScaleMode),
    FIELD_ATTRIBUTES(m_UiScaleMode, SerializeField_o),
    FIELD(Protected, float, m_ReferencePixelsPerUnit, 100.0f),
    FIELD_ATTRIBUTES(m_ReferencePixelsPerUnit, SerializeField_o),
    FIELD(Protected, float, m_ScaleFactor, 1.0f),
    FIELD_ATTRIBUTES(m_ScaleFactor, SerializeField_o),
    FIELD(Protected, Vector2_v, m_ReferenceResolution, MakeVector2(800.0f, 600.0f)),
    FIELD_ATTRIBUTES(m_ReferenceResolution, SerializeField_o),
    FIELD(Protected, CanvasScaler_ScreenMatchMode_v, m_ScreenMatchMode),
    FIELD_ATTRIBUTES(m_ScreenMatchMode, SerializeField_o),
    FIELD(Protected, float, m_MatchWidthOrHeight, 0.0f),
    FIELD_ATTRIBUTES(m_MatchWidthOrHeight, SerializeField_o),
    FIELD(Protected, CanvasScaler_Unit_v, m_PhysicalUnit, CanvasScaler_Unit_v{3}),
    FIELD_ATTRIBUTES(m_PhysicalUnit, SerializeField_o),
    FIELD(Protected, float, m_FallbackScreenDPI, 96.0f),
    FIELD_ATTRIBUTES(m_FallbackScreenDPI, SerializeField_o),
    FIELD(Protected, float, m_DefaultSpriteDPI, 96.0f),
    FIELD_ATTRIBUTES(m_DefaultSpriteDPI, SerializeField_o),
    FIELD(Protected, float, m_DynamicPixelsPerUnit, 1.0f),
    FIELD_ATTRIBUTES(m_DynamicPixelsPerUnit, SerializeField_o),
    FIELD(Private | NonSerialized, Canvas_o*, m_Canvas),
    FIELD(Private | NonSerialized, float, m_PrevScaleFactor, 1.0f),
    FIELD(Private | NonSerialized, float, m_PrevReferencePixelsPerUnit, 100.0f),
    CTOR(Protected, ()),
    PROPERTY(Public, CanvasScaler_ScaleMode_v, uiScaleMode, get, set),
    PROPERTY(Public, float, referencePixelsPerUnit, get, set),
    PROPERTY(Public, float, scaleFactor, get, set),
    PROPERTY(Public, Vector2_v, referenceResolution, get, set),
    PROPERTY(Public, CanvasScaler_ScreenMatchMode_v, screenMatchMode, get, set),
    PROPERTY(Public, float, matchWidthOrHeight, get, set),
    PROPERTY(Public, CanvasScaler_Unit_v, physicalUnit, get, set),
    PROPERTY(Public, float, fallbackScreenDPI, get, set),
    PROPERTY(Public, float, defaultSpriteDPI, get, set),
    PROPERTY(Public, float, dynamicPixelsPerUnit, get, set),
    METHOD(Protected | Virtual, void, Awake, ()),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    METHOD(Protected | Virtual | NewSlot, void, Update, ()),
    METHOD(Protected | Virtual | NewSlot, void, Handle, ()),
    METHOD(Protected | Virtual | NewSlot, void, HandleWorldCanvas, ()),
    METHOD(Protected | Virtual | NewSlot, void, HandleConstantPixelSize, ()),
    METHOD(Protected | Virtual | NewSlot, void, HandleScaleWithScreenSize, ()),
    METHOD(Protected | Virtual | NewSlot, void, HandleConstantPhysicalSize, ()),
    METHOD(Private, void, SetScaleFactor, (float scaleFactor)),
    METHOD(Private, void, SetReferencePixelsPerUnit, (float referencePixelsPerUnit)),
    HOOK(CanvasScaler_Hook));
} // namespace DorodEngine::UI
