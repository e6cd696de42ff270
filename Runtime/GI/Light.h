// Light (ClassID 108, final): a directional, spot, point or area light. The
// component keeps almost nothing itself: its parameters and the values
// rendering derives from them live in a reference-counted SharedLightData
// record that culling and render jobs hold while the main thread goes on
// changing the light. Every write therefore first gives the light a record
// of its own (copy on write): holders keep seeing the values they took.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/GI/SceneLightList.h"

class GenericPropertyBinding;
class Texture;
class Transform;

class Light final : public Behaviour
{
    DOROD_DECLARE_OBJECT(Light, Behaviour)
    DOROD_DECLARE_SERIALIZE(Light)
public:
    // Constructed by the class factory under label with a fresh record (one
    // reference); enabled, not registered, no halo (handle 0), no flare
    // (handle -1). Main thread, or the loading thread for mode 1.
    Light(MemLabel label, ObjectCreationMode mode);
    ~Light() override;

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread: the "m_IndirectIntensity" rename and the
    // animation binding.
    static void InitializeClass();
    static void CleanupClass();
    // The binding of the 14 animated properties, registered with the
    // animation module under index 25 when the module is there (made once;
    // null without the module).
    static void InitializeAnimationBinding();
    static GenericPropertyBinding* GetAnimationBinding();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    // Clears the record's command buffers and drops the light's reference.
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Makes the light the only holder of its record: when another holder
    // exists, the light takes a copy and lets the shared one go. A failed
    // copy keeps the old record. Main thread.
    void UnshareLightData();
    // Cookie state, the derived values, halo and flare brought up to date.
    void RefreshDerivedData();
    // The record's matrices from the transform, then the derived values.
    void OnTransformChanged();
    // Whether the record's matrices follow the transform: false while not
    // listed, else true unless the transform has a change the list has not
    // processed.
    bool IsTransformCurrent();
    // When not current, the list processes every pending light transform.
    void SyncTransform();
    // The halo entry while the halo is on and the light enabled and active,
    // else none (handle 0).
    void UpdateHalo();
    // The flare entry while the flare asset resolves and the light is
    // enabled and active, else none (handle -1).
    void UpdateFlare();

    // The record; never null between construction and CleanupBeforeDestroy.
    // Readers that outlive this frame take their own reference.
    SharedLightData* GetLightData() const { return m_LightData; }
    const SharedLightData& GetData() const { return *m_LightData; }

    // Setters with the rules of the animated properties; each unshares and
    // refreshes what depends on the value. Negative and NaN intensities and
    // ranges store 0.
    void SetColor(const ColorRGBAf& color);
    void SetIntensity(float intensity);
    void SetRange(float range);
    void SetSpotAngle(float angle);
    void SetCookieSize(float size);
    void SetType(LightType type);
    void SetDrawHalo(bool on);
    void SetShadowStrength(float value);
    void SetShadowBias(float value);
    void SetShadowNormalBias(float value);
    void SetShadowNearPlane(float value);
    void SetColorTemperature(float kelvin);
    void SetCullingMask(uint32_t mask);
    void SetFlare(InstanceID flare);
    InstanceID GetFlare() const { return m_Flare; }
    // The area range for area lights, else the range.
    float GetAnimatedRange() const { return m_LightData->GetEffectiveRange(); }

    int32_t GetHaloHandle() const { return m_HaloHandle; }
    int32_t GetFlareHandle() const { return m_FlareHandle; }
    SceneLightListNode& GetListNode() { return m_ListNode; }
    bool IsListed() const { return m_ListNode.next != nullptr; }

private:
    Transform* GetLightTransform() const;
    bool IsEnabledAndActive() const;

    SceneLightListNode m_ListNode;
    SharedLightData* m_LightData;
    InstanceID m_Flare;
    int32_t m_HaloHandle;
    int32_t m_FlareHandle;
};

// What texture tells a light's record: its kind, ids, sizes, texel size,
// usage mode and stored colour space.
LightTextureFacts GetLightTextureFacts(const Texture& texture);
// FillLightTextureInfo of texture's facts (null: texture id 0 only).
void FillLightTextureInfo(LightTextureInfo& info, const Texture* texture, bool useDeviceSize);
// The records' cookie query over loaded textures: the light class installs
// it at start-up and removes it at shutdown.
bool LightCookieTextureQuery(InstanceID cookie, LightTextureFacts& facts);
