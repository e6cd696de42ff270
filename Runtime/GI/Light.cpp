/*
 * Keeps a light's values in a reference-counted record that other holders, such as jobs, may read
 * while the component changes. A setter of a record value first calls UnshareLightData, which
 * clones the record when it is shared, then writes its field; where halo, flare or computed values
 * depend on the field, RefreshDerivedData or UpdateHalo follows. Animation curves write through
 * the same setters. Transfer fills the record and upgrades older data; AwakeAfterLoad then
 * computes the rest, and AddToManager and RemoveFromManager enter the light in and take it out of
 * the scene light list, the halos and the flares.
 */
#include "Runtime/GI/Light.h"

#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Animation/IAnimationBinding.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GenericPropertyBinding.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/LensFlareList.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/GI/SceneLightList.h"
#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferPPtr.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/BitField.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <algorithm>
#include <cmath>

DOROD_IMPLEMENT_OBJECT(Light)

namespace
{
// A stored reference of the given type name around an instance ID.
struct LightCookieReference
{
    InstanceID& id;
    static const char* GetTypeString() { return "PPtr<Texture>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferInstanceIDAsPPtr(id, transfer);
    }
};

struct LightFlareReference
{
    InstanceID& id;
    static const char* GetTypeString() { return "PPtr<Flare>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferInstanceIDAsPPtr(id, transfer);
    }
};

// Stores the shadow values as a nested block of its own type name. Names and order below are the
// data format, and the animated property paths such as "m_Shadows.m_Strength" follow the same
// nesting.
struct StoredShadowSettings
{
    ShadowSettings& s;
    static const char* GetTypeString() { return "ShadowSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(s.m_Type, "m_Type");
        transfer.Transfer(s.m_Resolution, "m_Resolution");
        transfer.Transfer(s.m_CustomResolution, "m_CustomResolution");
        transfer.Transfer(s.m_Strength, "m_Strength");
        transfer.Transfer(s.m_Bias, "m_Bias");
        transfer.Transfer(s.m_NormalBias, "m_NormalBias");
        transfer.Transfer(s.m_NearPlane, "m_NearPlane");
    }
};

struct StoredBakingOutput
{
    LightBakingOutput& b;
    static const char* GetTypeString() { return "LightBakingOutput"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(b.probeOcclusionLightIndex, "probeOcclusionLightIndex");
        transfer.Transfer(b.occlusionMaskChannel, "occlusionMaskChannel");
        transfer.Transfer(b.lightmappingMask, "lightmappingMask");
    }
};

// Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The first test is written as a negation
// so that NaN also becomes 0, and the second keeps values of 1 and more from overflowing the byte.
uint8_t LightChannelToByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return uint8_t(value * 255.0f + 0.5f);
}

// Negative values and NaN become 0.
float LightNonNegative(float value)
{
    return value > 0.0f ? value : 0.0f;
}

// The vertex-light colour as halos and flares take it: back in gamma space
// when rendering is linear.
ColorRGBAf LightGlowColor(const SharedLightData& data)
{
    const Vector4f& v = data.vertexParams.color;
    ColorRGBAf color(v.x, v.y, v.z, v.w);
    if (GetActiveColorSpace() == kLinearColorSpace)
    {
        color.r = ShaderLinearToGamma(color.r);
        color.g = ShaderLinearToGamma(color.g);
        color.b = ShaderLinearToGamma(color.b);
    }
    return color;
}
// ---- the animated properties

GenericPropertyBinding* s_LightPropertyBinding = nullptr;
constexpr int32_t kLightBindingIndex = 25;

Light& BoundLight(Object* target)
{
    return *static_cast<Light*>(target);
}

template<int kChannel>
float GetLightColorChannel(Object* target, const BoundCurve&)
{
    const ColorRGBAf& c = BoundLight(target).GetData().m_Color;
    return kChannel == 0 ? c.r : kChannel == 1 ? c.g : kChannel == 2 ? c.b : c.a;
}

// Reads the whole colour, replaces one channel and sets it again, so four animated channels make
// four calls of SetColor, each with a full refresh. The conditional expression is an lvalue and
// picks the member that is assigned.
template<int kChannel>
void SetLightColorChannel(Object* target, float value)
{
    Light& light = BoundLight(target);
    ColorRGBAf c = light.GetData().m_Color;
    (kChannel == 0 ? c.r : kChannel == 1 ? c.g : kChannel == 2 ? c.b : c.a) = value;
    light.SetColor(c);
}

float GetLightCookieSize(Object* target, const BoundCurve&)
{
    return BoundLight(target).GetData().m_CookieSize;
}

void SetLightCookieSize(Object* target, float value)
{
    BoundLight(target).SetCookieSize(value);
}

float GetLightDrawHalo(Object* target, const BoundCurve&)
{
    return BoundLight(target).GetData().m_DrawHalo ? 1.0f : 0.0f;
}

// Curves carry booleans as floats: 0.0005 counts as off, 0.5 and -1 as on. NaN fails both
// comparisons and is off.
void SetLightDrawHalo(Object* target, float value)
{
    BoundLight(target).SetDrawHalo(value < -0.001f || value > 0.001f);
}

float GetLightIntensity(Object* target, const BoundCurve&)
{
    return BoundLight(target).GetData().m_Intensity;
}

void SetLightIntensity(Object* target, float value)
{
    BoundLight(target).SetIntensity(value);
}

float GetLightRange(Object* target, const BoundCurve&)
{
    return BoundLight(target).GetAnimatedRange();
}

void SetLightRange(Object* target, float value)
{
    BoundLight(target).SetRange(value);
}

float GetLightShadowStrength(Object* target, const BoundCurve&)
{
    return BoundLight(target).GetData().m_Shadows.m_Strength;
}

void SetLightShadowStrength(Object* target, float value)
{
    BoundLight(target).SetShadowStrength(value);
}

float GetLightShadowBias(Object* target, const BoundCurve&)
{
    return BoundLight(target).GetData().m_Shadows.m_Bias;
}

void SetLightShadowBias(Object* target, float value)
{
    BoundLight(target).SetShadowBias(value);
}

float GetLightShadowNormalBias(Object* target, const BoundCurve&)
{
    return BoundLight(target).GetData().m_Shadows.m_NormalBias;
}

void SetLightShadowNormalBias(Object* target, float value)
{
    BoundLight(target).SetShadowNormalBias(value);
}

float GetLightShadowNearPlane(Object* target, const BoundCurve&)
{
    return BoundLight(target).GetData().m_Shadows.m_NearPlane;
}

void SetLightShadowNearPlane(Object* target, float value)
{
    BoundLight(target).SetShadowNearPlane(value);
}

float GetLightSpotAngle(Object* target, const BoundCurve&)
{
    return BoundLight(target).GetData().m_SpotAngle;
}

void SetLightSpotAngle(Object* target, float value)
{
    BoundLight(target).SetSpotAngle(value);
}

// A boolean-kind property: whether a colour temperature is set. A sampled
// value leaves the temperature in kelvin as it is (a boolean cannot carry
// one); the record is only made the light's own.
float GetLightHasColorTemperature(Object* target, const BoundCurve&)
{
    return BoundLight(target).GetData().m_ColorTemperature != 0.0f ? 1.0f : 0.0f;
}

void SetLightHasColorTemperature(Object* target, float)
{
    BoundLight(target).UnshareLightData();
}
} // namespace

// The two handles use different marks for none: 0 for the halo and -1 for the flare. The tests in
// UpdateHalo, UpdateFlare and RemoveFromManager rely on these.
Light::Light(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_LightData(nullptr), m_Flare(kInstanceIDNone), m_HaloHandle(0), m_FlareHandle(-1)
{
    m_ListNode.owner = this;
    m_LightData = NewSharedObject<SharedLightData>(label);
}

// CleanupBeforeDestroy sets the pointer to null after its own release, so the record is not
// released twice; only a light that never went through it still holds one here.
Light::~Light()
{
    if (m_LightData != nullptr)
        m_LightData->Release();
}

void Light::InitializeClass()
{
    RegisterFieldRename("Light", "m_IndirectIntensity", "m_BounceIntensity");
    SetLightCookieQuery(&LightCookieTextureQuery);
    InitializeAnimationBinding();
}

// Builds the property table once. Without an animation module it does nothing and may be called
// again later; once s_LightPropertyBinding is set, further calls return at once.
void Light::InitializeAnimationBinding()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_LightPropertyBinding != nullptr)
        return;
    GenericPropertyBinding* binding = GenericPropertyBinding::Create();
    if (binding == nullptr)
        return;
    const TypeRecord* f = GetFloatValueType();
    // The paths repeat the names in Transfer, with a dot before a member of a nested block or a
    // colour channel, and have to stay in step with those names.
    binding->Register("m_Color.r", f, &GetLightColorChannel<0>, &SetLightColorChannel<0>);
    binding->Register("m_Color.g", f, &GetLightColorChannel<1>, &SetLightColorChannel<1>);
    binding->Register("m_Color.b", f, &GetLightColorChannel<2>, &SetLightColorChannel<2>);
    binding->Register("m_Color.a", f, &GetLightColorChannel<3>, &SetLightColorChannel<3>);
    binding->Register("m_CookieSize", f, &GetLightCookieSize, &SetLightCookieSize);
    binding->Register("m_DrawHalo", GetBoolValueType(), &GetLightDrawHalo, &SetLightDrawHalo);
    binding->Register("m_Intensity", f, &GetLightIntensity, &SetLightIntensity);
    binding->Register("m_Range", f, &GetLightRange, &SetLightRange);
    binding->Register("m_Shadows.m_Strength", f, &GetLightShadowStrength, &SetLightShadowStrength);
    binding->Register("m_Shadows.m_Bias", f, &GetLightShadowBias, &SetLightShadowBias);
    binding->Register("m_Shadows.m_NormalBias", f, &GetLightShadowNormalBias, &SetLightShadowNormalBias);
    binding->Register("m_Shadows.m_NearPlane", f, &GetLightShadowNearPlane, &SetLightShadowNearPlane);
    binding->Register("m_SpotAngle", f, &GetLightSpotAngle, &SetLightSpotAngle);
    binding->Register("m_ColorTemperature", GetBoolValueType(), &GetLightHasColorTemperature,
                      &SetLightHasColorTemperature);
    s_LightPropertyBinding = binding;
    animation->RegisterBinding(*TypeOf<Light>(), kLightBindingIndex, binding);
}

GenericPropertyBinding* Light::GetAnimationBinding()
{
    return s_LightPropertyBinding;
}

void Light::CleanupClass()
{
    SetLightCookieQuery(nullptr);
    GenericPropertyBinding::Destroy(s_LightPropertyBinding);
    s_LightPropertyBinding = nullptr;
}

Transform* Light::GetLightTransform() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<Transform>() : nullptr;
}

// A light without a game object counts as off. UpdateHalo and UpdateFlare depend on this test, as
// they call GetGameObject() for the layer once it has passed.
bool Light::IsEnabledAndActive() const
{
    return GetGameObjectPtr() != nullptr && IsActive() && GetEnabled();
}

// Copy on write, to be called before a change to the record. With one other holder the count is 2:
// the component takes a clone of its own and drops its hold on the old record, which stays
// unchanged for the other. As m_LightData may then point elsewhere, a reference to the record
// taken before this call must not be used for writing after it.
void Light::UnshareLightData()
{
    if (m_LightData == nullptr || m_LightData->IsSoleHolder())
        return;
    SharedLightData* copy = NewSharedObject<SharedLightData>(GetMemoryLabel(), *m_LightData);
    if (copy == nullptr)
        return;
    SharedLightData* old = m_LightData;
    m_LightData = copy;
    old->Release();
}

// The order matters: the cookie flag is set before Precalc, and halo and flare come last because
// their colour and size are taken from the finished record.
void Light::RefreshDerivedData()
{
    UnshareLightData();
    m_LightData->hasCookie = LightCookieResolves(m_LightData->m_Cookie);
    m_LightData->Precalc();
    UpdateHalo();
    UpdateFlare();
}

// The new position goes only into the record. Halo and flare are not updated, as they were given
// the Transform itself.
void Light::OnTransformChanged()
{
    Transform* transform = GetLightTransform();
    if (transform == nullptr)
        return;
    UnshareLightData();
    m_LightData->SetTransform(*transform);
    m_LightData->Precalc();
}

// False also means that it is not known: a light outside the list, or no list at all, is not
// tracked for changes. SyncTransform then has the list, if there is one, work through its pending
// changes.
bool Light::IsTransformCurrent()
{
    SceneLightList* list = GetSceneLightList();
    if (!IsListed() || list == nullptr)
        return false;
    return !list->IsTransformChanged(*this);
}

void Light::SyncTransform()
{
    if (IsTransformCurrent())
        return;
    if (SceneLightList* list = GetSceneLightList())
        list->ProcessTransformChanges();
}

void Light::Reset()
{
    Super::Reset();
    UnshareLightData();
    m_LightData->Reset();
}

// Setters that store a raw value call this to have the record check it, so it has to run before
// the derived data is computed.
void Light::CheckConsistency()
{
    Super::CheckConsistency();
    UnshareLightData();
    m_LightData->CheckConsistency();
}

void Light::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    UnshareLightData();
    m_LightData->lightInstanceID = GetInstanceID();
    Transform* transform = GetLightTransform();
    // With bit 0 of awakeMode set the record keeps its transform, and a light that is off gets its
    // own later in AddToManager.
    if ((awakeMode & 1) == 0 && transform != nullptr && IsEnabledAndActive())
        m_LightData->SetTransform(*transform);
    RefreshDerivedData();
    m_LightData->UpdateCookieInfo();
}

// Gives up the record ahead of the destructor. The null pointer left behind makes UpdateHalo and
// UpdateFlare treat the light as off, and the destructor skips its release.
void Light::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    if (m_LightData != nullptr)
    {
        // Jobs may still read a shared record: its command buffers then go
        // with its last holder.
        if (m_LightData->IsSoleHolder())
            m_LightData->ReleaseCommandBuffers();
        m_LightData->Release();
        m_LightData = nullptr;
    }
}

// Transform and computed values are brought up to date before the list gets the light. The flare
// comes after Add, since its SyncTransform asks the list about this light and can only get an
// answer for a listed one.
void Light::AddToManager()
{
    UnshareLightData();
    if (Transform* transform = GetLightTransform())
        m_LightData->SetTransform(*transform);
    m_LightData->Precalc();
    if (SceneLightList* list = GetSceneLightList())
        list->Add(*this);
    UpdateHalo();
    UpdateFlare();
}

// Can be called twice: IsListed guards the list, and each handle is reset to its mark for none
// even when its manager is already gone.
void Light::RemoveFromManager()
{
    if (IsListed())
        if (SceneLightList* list = GetSceneLightList())
            list->Remove(*this);
    if (m_HaloHandle != 0)
    {
        if (HaloManager* halos = GetHaloManager())
            halos->RemoveHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
    {
        if (LensFlareList* flares = GetLensFlareListIfCreated())
            flares->RemoveFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

// One function for all changes: it adds the halo when it is wanted and missing, updates one that
// exists, and removes it when the light is off, has lost its record or has the halo switched off.
void Light::UpdateHalo()
{
    HaloManager* halos = GetHaloManager();
    if (m_LightData != nullptr && m_LightData->m_DrawHalo && IsEnabledAndActive() && halos != nullptr)
    {
        const RenderSettings* settings = GetRenderSettings();
        const float strength = settings != nullptr ? settings->GetHaloStrength() : 0.5f;
        if (m_HaloHandle == 0)
        {
            m_HaloHandle = halos->AddHalo();
            // 0 means no halo was given; the handle stays at none and the next call tries again.
            if (m_HaloHandle == 0)
                return;
        }
        ColorRGBAf color = LightGlowColor(*m_LightData);
        const float scale = ShaderLinearToGamma(strength);
        const ColorRGBA32 bytes(LightChannelToByte(color.r * scale), LightChannelToByte(color.g * scale),
                                LightChannelToByte(color.b * scale), LightChannelToByte(color.a * scale));
        const SharedLightData& d = *m_LightData;
        // An area light takes its longer side in place of the range. At strength 0.5 a range of 10
        // gives a size of 5, and an area of 2 by 3 gives 1.5.
        const float extent = d.m_Type == kLightArea ? std::max(d.m_AreaSize.x, d.m_AreaSize.y) : d.m_Range;
        halos->UpdateHalo(m_HaloHandle, GetLightTransform(), bytes, 1u << (GetGameObject().GetLayer() & 31u),
                          strength * extent);
    }
    else if (m_HaloHandle != 0)
    {
        if (halos != nullptr)
            halos->RemoveHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
}

void Light::UpdateFlare()
{
    if (m_LightData != nullptr && LensFlareAssetResolves(m_Flare) && IsEnabledAndActive())
    {
        // Pending moves of the transform are worked through before the record is read for the
        // flare.
        SyncTransform();
        LensFlareList& flares = GetLensFlareList();
        if (m_FlareHandle == -1)
            m_FlareHandle = flares.AddFlare();
        const RenderSettings* settings = GetRenderSettings();
        const float brightness = settings != nullptr ? settings->GetFlareStrength() : 1.0f;
        const float fadeSpeed = settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0f;
        // Layers 1 and 2 (transparent effects and ignore-raycast) never hide
        // a flare.
        const uint32_t ignoreLayers = 6;
        flares.UpdateFlare(m_FlareHandle, m_Flare, GetLightTransform(), m_LightData->m_Type == kLightDirectional,
                           LightGlowColor(*m_LightData), 1u << (GetGameObject().GetLayer() & 31u), ignoreLayers,
                           brightness, fadeSpeed);
    }
    else if (m_FlareHandle != -1)
    {
        if (LensFlareList* flares = GetLensFlareListIfCreated())
            flares->RemoveFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

// ---- setters

void Light::SetColor(const ColorRGBAf& color)
{
    UnshareLightData();
    m_LightData->m_Color = color;
    RefreshDerivedData();
}

void Light::SetIntensity(float intensity)
{
    UnshareLightData();
    m_LightData->m_Intensity = LightNonNegative(intensity);
    RefreshDerivedData();
}

void Light::SetRange(float range)
{
    UnshareLightData();
    m_LightData->m_Range = LightNonNegative(range);
    RefreshDerivedData();
}

void Light::SetSpotAngle(float angle)
{
    UnshareLightData();
    m_LightData->m_SpotAngle = angle;
    // The angle was stored as given; it is checked before RefreshDerivedData so that nothing is
    // computed from an unchecked value.
    CheckConsistency();
    RefreshDerivedData();
}

void Light::SetCookieSize(float size)
{
    UnshareLightData();
    m_LightData->m_CookieSize = size;
    CheckConsistency();
    RefreshDerivedData();
}

void Light::SetType(LightType type)
{
    UnshareLightData();
    m_LightData->m_Type = type;
    CheckConsistency();
    RefreshDerivedData();
}

void Light::SetDrawHalo(bool on)
{
    UnshareLightData();
    m_LightData->m_DrawHalo = on;
    UpdateHalo();
}

// This and the other three shadow setters write the record only: the value is stored as given, and
// neither Precalc nor an update of halo and flare follows.
void Light::SetShadowStrength(float value)
{
    UnshareLightData();
    m_LightData->m_Shadows.m_Strength = value;
}

void Light::SetShadowBias(float value)
{
    UnshareLightData();
    m_LightData->m_Shadows.m_Bias = value;
}

void Light::SetShadowNormalBias(float value)
{
    UnshareLightData();
    m_LightData->m_Shadows.m_NormalBias = value;
}

void Light::SetShadowNearPlane(float value)
{
    UnshareLightData();
    m_LightData->m_Shadows.m_NearPlane = value;
}

void Light::SetColorTemperature(float kelvin)
{
    UnshareLightData();
    m_LightData->m_ColorTemperature = kelvin;
    RefreshDerivedData();
}

void Light::SetCullingMask(uint32_t mask)
{
    UnshareLightData();
    m_LightData->m_CullingMask = mask;
}

void Light::SetFlare(InstanceID flare)
{
    m_Flare = flare;
    UpdateFlare();
}

// ---- serialization

template<class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    // A transfer that only writes data out leaves the record shared; one that reads or remaps
    // references changes it and needs the light's own copy.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
        UnshareLightData();
    // Taken after the unsharing above, since before it d could name the old record.
    SharedLightData& d = *m_LightData;
    if constexpr (kIsJSONTransfer<TransferFunction>)
        transfer.Transfer(m_Enabled, "m_Enabled");
    else
        Super::Transfer(transfer);
    // Each upgrade below asks for the version of the data. They add up: version 2 data meets all
    // four conditions, version 6 only those for baking and colour temperature.
    transfer.SetVersion(8);
    LightCookieReference cookie{d.m_Cookie};
    LightFlareReference flare{m_Flare};
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // Only the references.
        transfer.Transfer(cookie, "m_Cookie");
        transfer.Transfer(flare, "m_Flare");
    }
    else
    {
        transfer.Transfer(d.m_Type, "m_Type");
        transfer.Transfer(d.m_Color, "m_Color");
        transfer.Transfer(d.m_Intensity, "m_Intensity");
        transfer.Transfer(d.m_Range, "m_Range");
        transfer.Transfer(d.m_SpotAngle, "m_SpotAngle");
        bool cookieSizeUpgrade = false;
        if constexpr (TransferFunction::IsSafeBinaryRead())
            cookieSizeUpgrade = transfer.IsVersionAtMost(2);
        // Data of version 2 and older takes its cookie size from the spot angle: 30 gives 60. The
        // angle has to be read before this point.
        if (!cookieSizeUpgrade)
            transfer.Transfer(d.m_CookieSize, "m_CookieSize");
        else
            d.m_CookieSize = 2.0f * d.m_SpotAngle;
        StoredShadowSettings shadows{d.m_Shadows};
        transfer.Transfer(shadows, "m_Shadows");
        // JSON input sets neither the cookie nor, further down, the flare; both keep their present
        // values.
        if constexpr (!kIsJSONTransfer<TransferFunction>)
            transfer.Transfer(cookie, "m_Cookie");
        transfer.Transfer(d.m_DrawHalo, "m_DrawHalo");
        transfer.Align();
        StoredBakingOutput baking{d.m_BakingOutput};
        transfer.Transfer(baking, "m_BakingOutput");
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            if (transfer.IsVersionAtMost(6))
            {
                // Seeded from the present mask, so the answer is unchanged when the data lacks the
                // field. The old boolean then replaces all three baking values, which is why this
                // runs after the baking block.
                bool lightmapped = d.m_BakingOutput.lightmappingMask != 0;
                transfer.Transfer(lightmapped, "m_ActuallyLightmapped");
                d.m_BakingOutput.probeOcclusionLightIndex = -1;
                d.m_BakingOutput.occlusionMaskChannel = -1;
                d.m_BakingOutput.lightmappingMask = lightmapped ? 0x20002 : 0;
            }
        }
        if constexpr (!kIsJSONTransfer<TransferFunction>)
            transfer.Transfer(flare, "m_Flare");
        transfer.Transfer(d.m_RenderMode, "m_RenderMode");
        // A copy in the stored type; on reading it is written back to the record further down, and
        // without that step the loaded mask would be lost.
        BitField mask{d.m_CullingMask};
        transfer.Transfer(mask, "m_CullingMask");
        transfer.Transfer(d.m_Lightmapping, "m_Lightmapping");
        transfer.Transfer(d.m_AreaSize, "m_AreaSize", kTransformQuaternionOrVectorMask);
        transfer.Transfer(d.m_BounceIntensity, "m_BounceIntensity");
        // The realtime-GI falloff table would be refreshed here; this player
        // has no realtime GI runtime, so the record keeps none.
        transfer.Transfer(d.m_ColorTemperature, "m_ColorTemperature");
        transfer.Transfer(d.m_UseColorTemperature, "m_UseColorTemperature");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            d.m_CullingMask = mask.m_Bits;
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            if (transfer.IsVersionAtMost(5))
            {
                // Intensity up to version 5 is doubled, 0.5 becoming 1; in linear colour space the
                // doubled value then goes through the gamma curve. Swapping the two steps would
                // give another result, as the curve is not a straight line.
                d.m_Intensity *= 2.0f;
                if (GetActiveColorSpace() == kLinearColorSpace)
                    d.m_Intensity = ShaderLinearToGamma(d.m_Intensity);
            }
            if (transfer.IsVersionAtMost(7))
            {
                d.m_ColorTemperature = 6570.0f;
                d.m_UseColorTemperature = false;
            }
        }
    }
}
DOROD_IMPLEMENT_SERIALIZE(Light)
// Data builders give a light's fields in JSON.
template void Light::Transfer(JSONObjectReader& transfer);

void RegisterClass_Light()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Light>(108, "Light", "", false, true);
    desc.initializeClass = &Light::InitializeClass;
    desc.cleanupClass = &Light::CleanupClass;
    RegisterEngineClass(desc);
}

LightTextureFacts GetLightTextureFacts(const Texture& texture)
{
    LightTextureFacts facts;
    facts.isExactlyCubemap = texture.GetType() == TypeOf<Cubemap>();
    facts.width = texture.GetDataWidth();
    facts.height = texture.GetDataHeight();
    // Textures here are never scaled on the device: the unscaled id is the
    // device id.
    facts.textureID = texture.GetTextureID().m_ID;
    facts.unscaledTextureID = facts.textureID;
    facts.dimension = texture.GetDimension();
    facts.auxiliary = texture.GetRenderTextureValue();
    facts.deviceWidth = texture.GetGPUWidth();
    facts.deviceHeight = texture.GetGPUHeight();
    texture.GetTexelSize(facts.texelSizeX, facts.texelSizeY);
    facts.usageMode = texture.GetUsageMode();
    facts.colorSpace = texture.GetStoredColorSpace();
    return facts;
}

void FillLightTextureInfo(LightTextureInfo& info, const Texture* texture, bool useDeviceSize)
{
    if (texture == nullptr)
    {
        // The cast picks the overload for facts; a bare nullptr would fit both pointer types and
        // not compile.
        FillLightTextureInfo(info, static_cast<const LightTextureFacts*>(nullptr), useDeviceSize);
        return;
    }
    const LightTextureFacts facts = GetLightTextureFacts(*texture);
    FillLightTextureInfo(info, &facts, useDeviceSize);
}

bool LightCookieTextureQuery(InstanceID cookie, LightTextureFacts& facts)
{
    const Texture* texture = PPtr<Texture>(cookie).Get();
    // An ID that finds no texture answers false and leaves facts untouched.
    if (texture == nullptr)
        return false;
    facts = GetLightTextureFacts(*texture);
    return true;
}
