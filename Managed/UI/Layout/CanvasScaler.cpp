/*
 * Turns the chosen mode and the screen's size or density into two numbers on the cached canvas.
 * OnEnable and Update both go through the virtual Handle, which picks one rule method, and the
 * rules end in the two private setters that compare with the m_Prev fields before writing.
 * OnEnable has to fetch m_Canvas before Handle reads it, and Awake has to clamp stored values
 * before a rule uses them. The property setters only store, so a new value reaches the canvas at
 * the next Update.
 */
#include "Managed/UI/Layout/CanvasScaler.h"

#include "Managed/DorodEngine/CoreAttributes.h"
#include "Managed/DorodEngine/Display.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Screen.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"

namespace DorodEngine::UI
{
namespace
{
vo::Vo2ZozArray* CanvasScalerAttributes()
{
    // The length has to match the slots filled below; the single entry names Canvas as the
    // required component.
    vo::Vo2ZozArray* array = vo::ArrayNew(vo::corlib::Attribute(), 1);
    auto** items = reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(array));
    items[0] = vo::New<RequiredComponentAttribute_o>(vo::ClassGetSystemType(Canvas_o::vo_Class()));
    return array;
}

// The reference resolution's rule: no component nearer 0 than 0.00001.
float ScalerAwayFromZero(float c)
{
    constexpr float kMinimum = 0.00001f;
    // Sign picks the side a tiny value is pushed to: -0.000001 becomes -0.00001, while 0 becomes
    // +0.00001. A value already at either limit passes unchanged, so applying this twice gives the
    // same result as once.
    return (c > -kMinimum && c < kMinimum) ? kMinimum * Mathf::Sign(c) : c;
}

// One of the scaler's own virtual operations, through the receiver's
// override.
void ScalerCallVirtual(CanvasScaler_o* self, const vo::MethodInfo* method)
{
    vo::CallVirtual<void()>(self, method);
}
} // namespace

void CanvasScaler_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &CanvasScalerAttributes);
}

void CanvasScaler_o::Constructor() {}

CanvasScaler_ScaleMode_v CanvasScaler_o::get_uiScaleMode()
{
    return m_UiScaleMode;
}
void CanvasScaler_o::set_uiScaleMode(CanvasScaler_ScaleMode_v value)
{
    m_UiScaleMode = value;
}
float CanvasScaler_o::get_referencePixelsPerUnit()
{
    return m_ReferencePixelsPerUnit;
}
void CanvasScaler_o::set_referencePixelsPerUnit(float value)
{
    m_ReferencePixelsPerUnit = value;
}
float CanvasScaler_o::get_scaleFactor()
{
    return m_ScaleFactor;
}
void CanvasScaler_o::set_scaleFactor(float value)
{
    // Zero and negative factors end up as 0.01.
    m_ScaleFactor = Mathf::Max(0.01f, value);
}
Vector2_v CanvasScaler_o::get_referenceResolution()
{
    return m_ReferenceResolution;
}
void CanvasScaler_o::set_referenceResolution(Vector2_v value)
{
    m_ReferenceResolution = MakeVector2(ScalerAwayFromZero(value.x), ScalerAwayFromZero(value.y));
}
CanvasScaler_ScreenMatchMode_v CanvasScaler_o::get_screenMatchMode()
{
    return m_ScreenMatchMode;
}
void CanvasScaler_o::set_screenMatchMode(CanvasScaler_ScreenMatchMode_v value)
{
    m_ScreenMatchMode = value;
}
float CanvasScaler_o::get_matchWidthOrHeight()
{
    return m_MatchWidthOrHeight;
}
void CanvasScaler_o::set_matchWidthOrHeight(float value)
{
    // Stored as given, even outside 0..1. The Lerp in HandleScaleWithScreenSize does the limiting,
    // so 3 acts like 1 there while the getter still returns 3.
    m_MatchWidthOrHeight = value;
}
CanvasScaler_Unit_v CanvasScaler_o::get_physicalUnit()
{
    return m_PhysicalUnit;
}
void CanvasScaler_o::set_physicalUnit(CanvasScaler_Unit_v value)
{
    m_PhysicalUnit = value;
}
float CanvasScaler_o::get_fallbackScreenDPI()
{
    return m_FallbackScreenDPI;
}
void CanvasScaler_o::set_fallbackScreenDPI(float value)
{
    m_FallbackScreenDPI = value;
}
float CanvasScaler_o::get_defaultSpriteDPI()
{
    return m_DefaultSpriteDPI;
}
void CanvasScaler_o::set_defaultSpriteDPI(float value)
{
    m_DefaultSpriteDPI = Mathf::Max(1.0f, value);
}
float CanvasScaler_o::get_dynamicPixelsPerUnit()
{
    return m_DynamicPixelsPerUnit;
}
void CanvasScaler_o::set_dynamicPixelsPerUnit(float value)
{
    m_DynamicPixelsPerUnit = value;
}

void CanvasScaler_o::Awake()
{
    UIBehaviour_o::Awake();
    // Stored data gets the setters' rules, so that the rules never divide
    // by 0.
    set_scaleFactor(m_ScaleFactor);
    set_defaultSpriteDPI(m_DefaultSpriteDPI);
    set_referenceResolution(m_ReferenceResolution);
}

void CanvasScaler_o::OnEnable()
{
    UIBehaviour_o::OnEnable();
    // Fetched again on each enabling, and before the call below, because Handle gives up without a
    // canvas.
    m_Canvas = GetComponent<Canvas_o>();
    static const vo::MethodInfo* s_Handle = vo::FindMethod<void()>(CanvasScaler_o::vo_Class(), "Handle");
    // Running a pass here gives the canvas its scale without waiting for the first Update.
    ScalerCallVirtual(this, s_Handle);
}

void CanvasScaler_o::OnDisable()
{
    // Both calls go through the changed-value check. A scaler that has written nothing still holds
    // 1 and 100 as its previous values, so they return before touching m_Canvas, which may be null
    // or belong to a nested object.
    SetScaleFactor(1.0f);
    SetReferencePixelsPerUnit(100.0f);
    UIBehaviour_o::OnDisable();
}

void CanvasScaler_o::Update()
{
    static const vo::MethodInfo* s_Handle = vo::FindMethod<void()>(CanvasScaler_o::vo_Class(), "Handle");
    ScalerCallVirtual(this, s_Handle);
}

void CanvasScaler_o::Handle()
{
    // The existence test has to come first, as it guards the call through the pointer.
    if (!Object_o::op_Implicit(m_Canvas) || !m_Canvas->isRootCanvas())
        return;
    // Indexed by the scale mode's number, so the order must follow the enum: 0 constant pixel
    // size, 1 scale with screen size, 2 constant physical size.
    static const vo::MethodInfo* s_Rules[] = {
        vo::FindMethod<void()>(CanvasScaler_o::vo_Class(), "HandleConstantPixelSize"),
        vo::FindMethod<void()>(CanvasScaler_o::vo_Class(), "HandleScaleWithScreenSize"),
        vo::FindMethod<void()>(CanvasScaler_o::vo_Class(), "HandleConstantPhysicalSize"),
    };
    static const vo::MethodInfo* s_World = vo::FindMethod<void()>(CanvasScaler_o::vo_Class(), "HandleWorldCanvas");
    // Render mode 2 is world space. It is tested before the scale mode, which therefore has no
    // effect on such a canvas.
    if (m_Canvas->renderMode().value__ == 2)
    {
        ScalerCallVirtual(this, s_World);
        return;
    }
    const int32_t mode = m_UiScaleMode.value__;
    // A stored mode outside 0..2 must not index the table; no rule runs then and the canvas keeps
    // its values.
    if (mode >= 0 && mode <= 2)
        ScalerCallVirtual(this, s_Rules[mode]);
}

void CanvasScaler_o::HandleWorldCanvas()
{
    SetScaleFactor(m_DynamicPixelsPerUnit);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler_o::HandleConstantPixelSize()
{
    SetScaleFactor(m_ScaleFactor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler_o::HandleScaleWithScreenSize()
{
    float screenWidth = static_cast<float>(Screen_o::get_width());
    float screenHeight = static_cast<float>(Screen_o::get_height());
    const int32_t display = m_Canvas->targetDisplay();
    vo::Array<Display_o*>* displays = Display_o::get_displays();
    // Display 0, a negative index and one past the list all keep the screen's size read above.
    // With two displays, index 5 fails the length test.
    if (display > 0 && displays != nullptr && static_cast<uintptr_t>(display) < vo::ArrayLength(displays))
    {
        Display_o* target = vo::NullCheck(displays->At(static_cast<uintptr_t>(display)));
        screenWidth = static_cast<float>(target->get_renderingWidth());
        screenHeight = static_cast<float>(target->get_renderingHeight());
    }
    // Loaded data was held to the setter's rule when the object woke.
    const float referenceX = ScalerAwayFromZero(m_ReferenceResolution.x);
    const float referenceY = ScalerAwayFromZero(m_ReferenceResolution.y);
    float scale = 0.0f;
    switch (m_ScreenMatchMode.value__)
    {
    case 0:
    {
        // Interpolating the logarithms gives the geometric mean at 0.5.
        const float logWidth = Mathf::Log(screenWidth / referenceX, 2.0f);
        const float logHeight = Mathf::Log(screenHeight / referenceY, 2.0f);
        // For 1600 × 900 against 800 × 600 the logarithms are 1 and about 0.585. A weight of 0.5
        // gives about 0.792, and 2 to that power is about 1.732, the square root of 2 × 1.5.
        const float weighted = Mathf::Lerp(logWidth, logHeight, m_MatchWidthOrHeight);
        scale = Mathf::Pow(2.0f, weighted);
        break;
    }
    case 1:
        // The smaller ratio keeps the whole reference area visible: ratios 2 and 1.5 give 1.5, so
        // 1600 × 900 pixels hold about 1067 × 600 units.
        scale = Mathf::Min(screenWidth / referenceX, screenHeight / referenceY);
        break;
    case 2:
        // The larger ratio keeps the canvas within the reference area: ratios 2 and 1.5 give 2, so
        // 1600 × 900 pixels hold 800 × 450 units.
        scale = Mathf::Max(screenWidth / referenceX, screenHeight / referenceY);
        break;
    default:
        break;
    }
    SetScaleFactor(scale);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler_o::HandleConstantPhysicalSize()
{
    const float currentDpi = Screen_o::get_dpi();
    const float dpi = currentDpi == 0.0f ? m_FallbackScreenDPI : currentDpi;
    // How many of the chosen unit make one inch. The starting 1 also serves stored units outside
    // the table, which then count as inches.
    float targetDPI = 1.0f;
    switch (m_PhysicalUnit.value__)
    {
    case 0:
        targetDPI = 2.54f;
        break;
    case 1:
        targetDPI = 25.4f;
        break;
    case 2:
        targetDPI = 1.0f;
        break;
    case 3:
        targetDPI = 72.0f;
        break;
    case 4:
        targetDPI = 6.0f;
        break;
    default:
        break;
    }
    // Pixels per inch over units per inch leaves pixels per unit: 326 dpi in points gives 326 /
    // 72, about 4.53.
    SetScaleFactor(dpi / targetDPI);
    // With the default fields and points this is 72 × 100 / 96 = 75. The Max keeps the divisor at
    // 1 or more even if the field was written directly after Awake.
    SetReferencePixelsPerUnit(targetDPI * m_ReferencePixelsPerUnit / Mathf::Max(1.0f, m_DefaultSpriteDPI));
}

void CanvasScaler_o::SetScaleFactor(float scaleFactor)
{
    // Compares with what this scaler last wrote, not with what the canvas holds now. A factor set
    // on the canvas by other code therefore stays until the computed result changes.
    if (scaleFactor == m_PrevScaleFactor)
        return;
    vo::NullCheck(m_Canvas)->set_scaleFactor(scaleFactor);
    m_PrevScaleFactor = scaleFactor;
}

void CanvasScaler_o::SetReferencePixelsPerUnit(float referencePixelsPerUnit)
{
    // Checked apart from the scale factor, so a change in one number does not rewrite the other.
    if (referencePixelsPerUnit == m_PrevReferencePixelsPerUnit)
        return;
    vo::NullCheck(m_Canvas)->set_referencePixelsPerUnit(referencePixelsPerUnit);
    m_PrevReferencePixelsPerUnit = referencePixelsPerUnit;
}
} // namespace DorodEngine::UI
