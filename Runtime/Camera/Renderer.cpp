/*
 * Implements the base component of things that draw: it keeps a node in the renderer scene in step
 * with the component's state, and holds materials, static batch range, sorting key and property
 * sheet. Membership changes mostly go through UpdateSceneMembership, which compares what is wanted
 * with m_SceneHandle, -1 meaning outside the scene. Flag setters rewrite the node only while it
 * exists, as adding writes those values anyway. World matrix and bounds are brought up to date on
 * request through the update manager. Animation curves reach materials, properties and receive
 * shadows through bindings registered when the class is initialised.
 */
#include "Runtime/Camera/Renderer.h"

#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Animation/IAnimationBinding.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BaseClassesMessages.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GenericPropertyBinding.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RendererUpdateManager.h"
#include "Runtime/GI/IEnlighten.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

DOROD_IMPLEMENT_ABSTRACT_OBJECT(Renderer)

namespace
{
// Game objects with renderers in the scene, by InstanceID: how many.
std::unordered_map<InstanceID, int>* s_RendererCountPerGameObject = nullptr;
TransformHierarchyChangeSystemHandle s_RendererHierarchySystem = kInvalidHierarchyChangeSystem;
PPtr<Transform> s_RendererIdentityTransform;

// Static batch info as serialized: firstSubMesh, subMeshCount.
struct RendererStaticBatchInfo
{
    uint16_t firstSubMesh;
    uint16_t subMeshCount;
    static const char* GetTypeString() { return "StaticBatchInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(firstSubMesh);
        TRANSFER(subMeshCount);
    }
};

// Creates the map on first use. GetSceneRendererCount reads the pointer directly instead, so that
// a mere query allocates nothing.
std::unordered_map<InstanceID, int>& RendererCounts()
{
    if (s_RendererCountPerGameObject == nullptr)
        s_RendererCountPerGameObject = new std::unordered_map<InstanceID, int>();
    return *s_RendererCountPerGameObject;
}

// Tells the hierarchy dispatch whether to report parent changes of this object's transform. Does
// nothing before the system is registered, or for an object with no transform or hierarchy node.
void SetHierarchyInterest(GameObject& gameObject, bool interested)
{
    if (s_RendererHierarchySystem == kInvalidHierarchyChangeSystem)
        return;
    Transform* transform = gameObject.QueryTransform();
    if (transform == nullptr)
        return;
    TransformNodeRef node = transform->GetTransformAccess();
    if (node.hierarchy != nullptr)
        GetTransformHierarchyChangeDispatch().SetSystemInterested(*node.hierarchy, node.nodeIndex,
                                                                  s_RendererHierarchySystem, interested);
}

// A new parent can put a renderer into or out of a sorting group; until
// sorting groups exist there is nothing to re-resolve.
void OnRendererHierarchyChanged(const TransformNodeRef* nodes, uint32_t count)
{
    (void)nodes;
    (void)count;
}

// Declared ahead because OnRootAddedToScene uses it before its definition.
void StoreCullSceneMask(Renderer& renderer);

// A root transform was added to a scene: the renderers of the game object
// and of its children take the scene's culling mask.
void OnRootAddedToScene(GameObject* gameObject)
{
    // The recursion passes each child's game object straight in, and that pointer can be null.
    if (gameObject == nullptr)
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Dorod::Component* component = gameObject->GetComponentAtIndex(i);
        if (component != nullptr && component->Is<Renderer>())
            StoreCullSceneMask(*static_cast<Renderer*>(component));
    }
    // The call repeats for every child, so the whole tree below the root is reached and not just
    // its first level.
    if (Transform* transform = gameObject->QueryTransform())
        for (int child = 0; child < transform->GetChildrenCount(); ++child)
            if (Transform* childTransform = transform->GetChild(child))
                OnRootAddedToScene(childTransform->GetGameObjectPtr());
}

void StoreCullSceneMask(Renderer& renderer)
{
    // Scenes carry no culling masks of their own yet: every renderer matches
    // every camera's scene mask (all bits).
    if (renderer.IsInScene())
        GetRendererScene().GetNode(renderer.GetSceneHandle()).sceneMask = ~uint64_t(0);
}

void RendererOnLayersChanged(Object* receiver, int messageID, MessageData* data)
{
    (void)messageID;
    (void)data;
    // The callback is registered for the Renderer type, which is what makes this cast valid.
    Renderer& renderer = *static_cast<Renderer*>(receiver);
    if (renderer.IsInScene())
        GetRendererScene().GetNode(renderer.GetSceneHandle()).layer = int32_t(renderer.GetLayer());
}

// Object-reference curves on "m_Materials.Array.data[N]" put a material in
// slot N; the binding's value is N.
constexpr int32_t kRendererMaterialSlotBindingKind = 21;

// GenerateBinding turns the attribute text into a slot number, BindValue carries it over into
// propertyIndex, and the reads and writes use it from there. The slot is checked against the
// material count on each access, because the list can shrink after the curve was bound.
class RendererAnimationBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    // A slot outside the list is skipped here, before SetMaterial would log an error for it on
    // each sample.
    void SetPPtrValue(const BoundCurve& bound, InstanceID value) const override
    {
        Renderer* renderer = static_cast<Renderer*>(bound.targetObject);
        if (renderer != nullptr && bound.propertyIndex >= 0 && bound.propertyIndex < renderer->GetMaterialCount())
            renderer->SetMaterial(value, bound.propertyIndex);
    }
    InstanceID GetPPtrValue(const BoundCurve& bound) const override
    {
        const Renderer* renderer = static_cast<const Renderer*>(bound.targetObject);
        if (renderer == nullptr || bound.propertyIndex < 0 || bound.propertyIndex >= renderer->GetMaterialCount())
            return kInstanceIDNone;
        return renderer->GetMaterialID(bound.propertyIndex);
    }
    bool GenerateBinding(const core::string& attribute, bool pptrCurve, GenericBinding& binding) const override
    {
        static const char kPrefix[] = "m_Materials.Array.data[";
        const char* text = attribute.c_str();
        const char* open = std::strchr(text, '[');
        if (open == nullptr || std::strchr(text, ']') == nullptr || std::strncmp(text, kPrefix, sizeof(kPrefix) - 1) != 0)
            return false;
        // Leading digits (a sign first); anything else reads as 0. Every
        // negative slot is refused: it would write before the array.
        const char* digits = open + 1;
        const bool negative = *digits == '-';
        if (*digits == '-' || *digits == '+')
            ++digits;
        // 64 bits wide, and the loop stops once the value passes 0x7FFFFFFF, so it can reach at
        // most 21474836479 and a long run of digits cannot overflow it. "[12]" gives 12.
        int64_t slot = 0;
        while (*digits >= '0' && *digits <= '9' && slot <= 0x7FFFFFFF)
            slot = slot * 10 + (*digits++ - '0');
        // "-0" is still slot 0 and is let through; "-1" is refused.
        if (negative && slot != 0)
            return false;
        if (!pptrCurve || slot > 0x7FFFFFFF)
            return false;
        binding.attribute = uint32_t(slot);
        binding.isPPtrCurve = true;
        return true;
    }
    const TypeRecord* BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const override
    {
        // GenerateBinding kept the slot within 0x7FFFFFFF, so the conversion to a signed index
        // cannot turn it negative.
        bound.propertyIndex = int32_t(binding.attribute);
        return TypeOf<Material>();
    }
    core::string DescribeAttribute(const GenericBinding&) const override { return core::string(); }
    core::string DescribeTarget(const BoundCurve&) const override { return core::string(); }
};

RendererAnimationBinding* s_MaterialSlotBinding = nullptr;

// Float curves on "material.<name>" (a float) or "material.<name>.<c>" (one
// component of a vector, or of a colour for r, g, b, a) write the
// renderer's own sheet. The binding's value: the property key in bits 0-27
// (the name's 28-bit CRC-32, the property id once bound), the component in
// bits 28-29 and the kind in bits 30-31 (0 vector, 1 colour, 2 float).
constexpr int32_t kRendererMaterialPropertyBindingKind = 22;
constexpr uint32_t kMaterialBindingKeyMask = 0x0FFFFFFFu;

// The top hex digit of a value holds kind and component. "material._Color.g" is kind 1, component
// 1, so 0x5; "material._Offset.w" is kind 0, component 3, so 0x3; a plain float is 0x8. The low 28
// bits change meaning on the way: a name hash from GenerateBinding, a property id after BindValue.
// The get and set methods expect the bound form.
class RendererMaterialAnimationBinding final : public IAnimationBinding
{
public:
    static uint32_t KindOf(uint32_t value) { return value >> 30; }
    static int ComponentOf(uint32_t value) { return int((value >> 28) & 3u); }
    // The bound id: the key's 28 bits, all ones when no name matched.
    static int32_t IdOf(uint32_t value)
    {
        // All ones is reserved as the "no such property" key, so it becomes -1 and both get and
        // set drop out on it.
        const uint32_t key = value & kMaterialBindingKeyMask;
        return key == kMaterialBindingKeyMask ? -1 : int32_t(key);
    }

    // Looks in the renderer's own sheet first, since that is where SetFloatValue writes, then in
    // the first material that has the property, and returns 0 if neither has it. A curve not yet
    // played therefore reads the material's value.
    float GetFloatValue(const BoundCurve& bound) const override
    {
        Renderer* renderer = static_cast<Renderer*>(bound.targetObject);
        const uint32_t value = uint32_t(bound.propertyIndex);
        const uint32_t kind = KindOf(value);
        const int32_t id = IdOf(value);
        if (renderer == nullptr || kind == 3 || id < 0)
            return 0.0f;
        if (const ShaderPropertySheet* sheet = renderer->GetPropertySheet())
        {
            const int index = sheet->FindPropertyIndex(id, kind == 2 ? kShaderPropFloat : kShaderPropVector);
            if (index >= 0)
            {
                float stored[4] = {0, 0, 0, 0};
                // A float takes 4 bytes in the sheet and a vector or colour 16; copying 16 for a
                // float would read past its value.
                std::memcpy(stored, sheet->GetValueData(index), kind == 2 ? 4 : 16);
                return kind == 2 ? stored[0] : stored[ComponentOf(value)];
            }
        }
        for (int i = 0; i < renderer->GetMaterialCount(); ++i)
        {
            Material* material = renderer->GetMaterial(i);
            // Empty slots, and materials without the property, are passed over rather than ending
            // the search.
            if (material == nullptr || !material->HasProperty(id))
                continue;
            if (kind == 2)
                return material->GetFloat(id);
            // Vectors are read through the same call: r, g, b, a stand for x, y, z, w, so
            // component 2 is blue or z.
            const ColorRGBAf color = material->GetColor(id);
            const float components[4] = {color.r, color.g, color.b, color.a};
            return components[ComponentOf(value)];
        }
        return 0.0f;
    }
    void SetFloatValue(const BoundCurve& bound, float v) const override
    {
        Renderer* renderer = static_cast<Renderer*>(bound.targetObject);
        const uint32_t value = uint32_t(bound.propertyIndex);
        const int32_t id = IdOf(value);
        if (renderer == nullptr || id < 0)
            return;
        // Writes go to the renderer's own sheet, which is copied first if someone else also holds
        // it. The materials themselves are left alone.
        ShaderPropertySheet* sheet = renderer->GetWritablePropertySheet();
        if (sheet == nullptr)
            return;
        static const float kZero[4] = {0, 0, 0, 0};
        switch (KindOf(value))
        {
            case 0:
                sheet->SetVectorComponent(id, ComponentOf(value), kZero, 0, v);
                break;
            case 1:
                // Same write as for a vector, but the flag marks the property as a colour.
                sheet->SetVectorComponent(id, ComponentOf(value), kZero, kShaderPropertyColor, v);
                break;
            case 2:
                sheet->SetFloat(id, 0, v);
                break;
            default:
                break;
        }
        // The values have just changed, so the hash of the sheet has to be computed again to match
        // them.
        sheet->ComputeHash();
        // Colour curves apply r, g, b, a: once blue is in, a renderer with a
        // realtime lightmap hands the emission colour to the realtime lighting.
        if (ComponentOf(value) == 2 && KindOf(value) != 2 && renderer->GetDynamicLightmapIndex() <= 0xFFFD &&
            id == ShaderLab_Property("_EmissionColor").index)
        {
            IEnlighten* lighting = GetEnlightenRuntimeManager();
            const int index = sheet->FindPropertyIndex(id, kShaderPropVector);
            if (lighting != nullptr && index >= 0)
            {
                float colour[4];
                // v is only the blue part, so the full colour is read back from the sheet, with
                // the red and green that earlier curves put there.
                std::memcpy(colour, sheet->GetValueData(index), sizeof(colour));
                lighting->UpdateRendererEmission(*renderer, ColorRGBAf(colour[0], colour[1], colour[2], colour[3]));
            }
        }
    }
    void SetPPtrValue(const BoundCurve&, InstanceID) const override {}
    InstanceID GetPPtrValue(const BoundCurve&) const override { return kInstanceIDNone; }
    // Accepts "material.<name>" as a float and "material.<name>.<c>" as a single component;
    // anything else is refused so that another binding may claim it.
    bool GenerateBinding(const core::string& attribute, bool pptrCurve, GenericBinding& binding) const override
    {
        static const char kPrefix[] = "material.";
        if (pptrCurve || std::strncmp(attribute.c_str(), kPrefix, sizeof(kPrefix) - 1) != 0)
            return false;
        const std::string rest(attribute.c_str() + sizeof(kPrefix) - 1);
        const size_t dot = rest.find('.');
        if (dot == std::string::npos)
        {
            // The result is not used: the call is there so that the name has a property id by the
            // time BindValue looks up its hash.
            ShaderLab_Property(rest.c_str());
            // The top bit alone set is kind 2 in bits 30-31, with component 0.
            binding.attribute = 0x80000000u | ComputePropertyNameHash(rest.c_str());
            binding.isPPtrCurve = false;
            return true;
        }
        // Exactly one character must follow the first dot, so "_Color.rg" and "_Color." are both
        // refused.
        if (dot + 2 != rest.size())
            return false;
        const char c = rest[dot + 1];
        static const char kComponents[] = "rgbaxyzw";
        const char* found = std::strchr(kComponents, c);
        // strchr also matches the string's own terminator, so a null character needs its own test.
        if (c == '\0' || found == nullptr)
            return false;
        // Places 0-3 are r, g, b, a and 4-7 are x, y, z, w. For "z" the place is 6: kind 0 because
        // it is not below 4, and component 6 & 3 = 2.
        const uint32_t position = uint32_t(found - kComponents);
        const std::string name = rest.substr(0, dot);
        ShaderLab_Property(name.c_str());
        const uint32_t kind = position < 4 ? 1u : 0u;
        binding.attribute = (kind << 30) | ((position & 3u) << 28) | ComputePropertyNameHash(name.c_str());
        binding.isPPtrCurve = false;
        return true;
    }
    const TypeRecord* BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const override
    {
        // Stays -1 when the hash matches no known name, and the key then becomes all ones.
        int32_t id = -1;
        FindPropertyIdByNameHash(binding.attribute & kMaterialBindingKeyMask, id);
        const uint32_t key = id < 0 ? kMaterialBindingKeyMask : (uint32_t(id) & kMaterialBindingKeyMask);
        // Replaces only the hash by the id; the kind and component in the top four bits are kept
        // as they were.
        bound.propertyIndex = int32_t((binding.attribute & ~kMaterialBindingKeyMask) | key);
        return GetFloatValueType();
    }
    core::string DescribeAttribute(const GenericBinding&) const override { return core::string(); }
    core::string DescribeTarget(const BoundCurve&) const override { return core::string(); }
};

RendererMaterialAnimationBinding* s_MaterialPropertyBinding = nullptr;

// Clips switch receive shadows through a float curve read as a boolean.
constexpr int32_t kRendererReceiveShadowsBindingKind = 26;
GenericPropertyBinding* s_ReceiveShadowsBinding = nullptr;

float GetRendererReceiveShadowsValue(Object* target, const BoundCurve&)
{
    return static_cast<Renderer*>(target)->GetReceiveShadows() ? 1.0f : 0.0f;
}

void SetRendererReceiveShadowsValue(Object* target, float value)
{
    // Values within 0.001 of zero count as off, so rounding left over from curve evaluation does
    // not switch shadows on: 0.0005 is false, while 0.01 and -1 are true.
    static_cast<Renderer*>(target)->SetReceiveShadows(value < -0.001f || value > 0.001f);
}
} // namespace

Renderer::Renderer(RendererType type, MemLabel label, ObjectCreationMode mode)
    : Dorod::Component(label, mode)
    , BaseRenderer(type)
    , m_SceneHandle(-1)
    , m_Materials(label)
    , m_LODGroup(nullptr)
    , m_Enabled(1)
    , m_RenderingEnabled(1)
    , m_SortingLayerID(0)
    , m_SortingOrder(0)
    , m_SortingLayer(0)
{
    // Both probe usage fields start at mode 1; the other fields keep what BaseRenderer gave them.
    SetFlagField(kRendererReflectionProbeUsageMask, kRendererReflectionProbeUsageShift, 1);
    SetFlagField(kRendererLightProbeUsageMask, kRendererLightProbeUsageShift, 1);
}

Renderer::~Renderer()
{
    // Gives up this renderer's reference; the sheet may be shared with other holders.
    ReleasePropertySheet();
}

void Renderer::InitializeClass()
{
    // Without an animation module the three binding pointers stay null, which CleanupClass can
    // handle, and the messages and callbacks below are still set up.
    if (IAnimation* animation = GetIAnimation())
    {
        s_MaterialSlotBinding = new RendererAnimationBinding();
        animation->RegisterBinding(*TypeOf<Renderer>(), kRendererMaterialSlotBindingKind, s_MaterialSlotBinding);
        s_MaterialPropertyBinding = new RendererMaterialAnimationBinding();
        animation->RegisterBinding(*TypeOf<Renderer>(), kRendererMaterialPropertyBindingKind,
                                   s_MaterialPropertyBinding);
        s_ReceiveShadowsBinding = GenericPropertyBinding::Create();
        if (s_ReceiveShadowsBinding != nullptr)
        {
            s_ReceiveShadowsBinding->Register("m_ReceiveShadows", GetBoolValueType(), &GetRendererReceiveShadowsValue,
                                              &SetRendererReceiveShadowsValue);
            animation->RegisterBinding(*TypeOf<Renderer>(), kRendererReceiveShadowsBindingKind,
                                       s_ReceiveShadowsBinding);
        }
    }
    // No module raises a cull-scene change yet (scenes carry no culling
    // masks): only layer changes reach the node by message.
    GetMessageHandler().SetMessageCallback(TypeOf<Renderer>(), kOnLayersChanged, &RendererOnLayersChanged, nullptr);
    GlobalCallbacks::Get().rootAddedToScene.Register(&OnRootAddedToScene);
    // Registered only while no handle is held, so running this twice does not leave two systems
    // reporting the same changes.
    if (s_RendererHierarchySystem == kInvalidHierarchyChangeSystem)
        s_RendererHierarchySystem = GetTransformHierarchyChangeDispatch().RegisterSystem(
            kHierarchyChangeReparented | kHierarchyChangeReparentedToOtherBlock, &OnRendererHierarchyChanged);
}

void Renderer::PostInitializeClass()
{
    // An id already present means the holder exists, so a second call does not make another one.
    if (s_RendererIdentityTransform.GetInstanceID() != kInstanceIDNone)
        return;
    GameObject& holder = CreateGameObjectWithHideFlags("InternalIdentityTransform", false, 125, "Transform", nullptr);
    s_RendererIdentityTransform = holder.QueryTransform();
}

void Renderer::CleanupClass()
{
    GenericPropertyBinding::Destroy(s_ReceiveShadowsBinding);
    s_ReceiveShadowsBinding = nullptr;
    delete s_MaterialSlotBinding;
    s_MaterialSlotBinding = nullptr;
    delete s_MaterialPropertyBinding;
    s_MaterialPropertyBinding = nullptr;
    // Clearing the reference lets a later PostInitializeClass pass its early return and make a new
    // holder.
    s_RendererIdentityTransform = PPtr<Transform>();
    GetTransformHierarchyChangeDispatch().UnregisterSystem(s_RendererHierarchySystem);
    GlobalCallbacks::Get().rootAddedToScene.Unregister(&OnRootAddedToScene);
    delete s_RendererCountPerGameObject;
    s_RendererCountPerGameObject = nullptr;
}

Transform* Renderer::GetIdentityTransform()
{
    return s_RendererIdentityTransform.Get();
}

// Tells how many renderers of a game object are in the scene now, not how many it has; 0 for an
// object that is not listed.
int Renderer::GetSceneRendererCount(InstanceID gameObject)
{
    if (s_RendererCountPerGameObject == nullptr)
        return 0;
    auto found = s_RendererCountPerGameObject->find(gameObject);
    return found == s_RendererCountPerGameObject->end() ? 0 : found->second;
}

// Remapping visits only the object references, while the other kinds of transfer carry the full
// state. The order of the calls in the full branch is the layout of the binary data, so reading
// and writing share this one sequence and a field cannot be moved without changing the format.
// Values packed into flag bits or held in another form pass through locals.
template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    // The JSON kinds read no owner link.
    if constexpr (!kIsJSONTransfer<TransferFunction>)
        Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Materials, "m_Materials");
        transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kHideInEditorMask);
        // The anchor is stored as a bare instance id, which a remapper would not recognise as a
        // reference. It is wrapped for the call and the id, possibly changed, is taken back. The
        // light probe volume override works the same way.
        PPtr<Transform> anchor(m_ProbeAnchor);
        transfer.Transfer(anchor, "m_ProbeAnchor");
        m_ProbeAnchor = anchor.GetInstanceID();
        PPtr<GameObject> volumeOverride(m_LightProbeVolumeOverride);
        transfer.Transfer(volumeOverride, "m_LightProbeVolumeOverride");
        m_LightProbeVolumeOverride = volumeOverride.GetInstanceID();
    }
    else
    {
        bool enabled = m_Enabled != 0;
        transfer.Transfer(enabled, "m_Enabled", kHideInEditorMask);
        uint8_t castShadows = uint8_t(GetCastShadows());
        transfer.Transfer(castShadows, "m_CastShadows");
        uint8_t receiveShadows = GetReceiveShadows() ? 1 : 0;
        transfer.Transfer(receiveShadows, "m_ReceiveShadows", kEditorDisplaysCheckBoxMask);
        uint8_t dynamicOccludee = GetDynamicOccludee() ? 1 : 0;
        transfer.Transfer(dynamicOccludee, "m_DynamicOccludee", kEditorDisplaysCheckBoxMask);
        uint8_t motionVectors = uint8_t(GetMotionVectors());
        transfer.Transfer(motionVectors, "m_MotionVectors");
        uint8_t lightProbeUsage = uint8_t(GetLightProbeUsage());
        transfer.Transfer(lightProbeUsage, "m_LightProbeUsage");
        uint8_t reflectionProbeUsage = uint8_t(GetReflectionProbeUsage());
        transfer.Transfer(reflectionProbeUsage, "m_ReflectionProbeUsage");
        // Seven one-byte values come before this point; the padding puts the fields that follow on
        // an aligned offset.
        transfer.Align();
        const uint32_t lightmapFlags = kHideInEditorMask | kDontAnimate;
        transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", lightmapFlags);
        transfer.Transfer(m_DynamicLightmapIndex, "m_LightmapIndexDynamic", lightmapFlags);
        transfer.Transfer(m_LightmapST, "m_LightmapTilingOffset", lightmapFlags);
        transfer.Transfer(m_DynamicLightmapST, "m_LightmapTilingOffsetDynamic", lightmapFlags);
        transfer.Transfer(m_Materials, "m_Materials", kAlignBytesFlag);
        RendererStaticBatchInfo batch{m_StaticBatchFirstSubMesh, m_StaticBatchSubMeshCount};
        transfer.Transfer(batch, "m_StaticBatchInfo", kHideInEditorMask);
        transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kHideInEditorMask);
        PPtr<Transform> anchor(m_ProbeAnchor);
        transfer.Transfer(anchor, "m_ProbeAnchor");
        PPtr<GameObject> volumeOverride(m_LightProbeVolumeOverride);
        transfer.Transfer(volumeOverride, "m_LightProbeVolumeOverride");
        transfer.Align();
        transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", lightmapFlags);
        transfer.Transfer(m_SortingLayer, "m_SortingLayer", kHideInEditorMask);
        transfer.Transfer(m_SortingOrder, "m_SortingOrder", kHideInEditorMask);
        transfer.Align();
        // Locals are copied back only when reading, so writing leaves the renderer unchanged. A
        // field absent from the data keeps its present value, because each local started from the
        // member.
        if constexpr (TransferFunction::IsReading())
        {
            m_Enabled = enabled ? 1 : 0;
            SetFlagField(kRendererCastShadowsMask, kRendererCastShadowsShift, castShadows);
            SetFlagField(kRendererReceiveShadows, 8, receiveShadows);
            SetFlagField(kRendererDynamicOccludee, 18, dynamicOccludee);
            SetFlagField(kRendererMotionVectorsMask, kRendererMotionVectorsShift, motionVectors);
            SetFlagField(kRendererLightProbeUsageMask, kRendererLightProbeUsageShift, lightProbeUsage);
            SetFlagField(kRendererReflectionProbeUsageMask, kRendererReflectionProbeUsageShift, reflectionProbeUsage);
            m_StaticBatchFirstSubMesh = batch.firstSubMesh;
            m_StaticBatchSubMeshCount = batch.subMeshCount;
            m_ProbeAnchor = anchor.GetInstanceID();
            m_LightProbeVolumeOverride = volumeOverride.GetInstanceID();
        }
    }
}
DOROD_IMPLEMENT_SERIALIZE(Renderer)
// The data builder sets described fields through the JSON reading.
template void Renderer::Transfer(JSONObjectReader& transfer);

void Renderer::CleanupBeforeDestroy()
{
    // Leaving the group first removes this renderer from its cached list, which would otherwise
    // keep a pointer to a destroyed object.
    SetLODGroup(nullptr);
    if (IsInScene())
        RemoveFromScene();
    else
        GetRendererScene().CancelPendingAdd(*this);
    Super::CleanupBeforeDestroy();
}

// Loaded state was written straight into the members, bypassing the setters, so membership,
// sorting key and node flags are all brought up to date here.
void Renderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    RefreshSceneRegistration();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Loaded data may claim more batched sub-meshes than there are materials; 5 with 3 materials
    // becomes 3.
    m_StaticBatchSubMeshCount =
        uint16_t(std::min<size_t>(m_StaticBatchSubMeshCount, m_Materials.size()));
}

// The node caches whether the object listens for the will-render message, so a new mask has to be
// written through to it.
void Renderer::MessageMaskChanged(uint32_t newMask)
{
    (void)newMask;
    if (IsInScene())
        WriteNodeFlags();
}

void Renderer::Deactivate(int deactivateMode)
{
    (void)deactivateMode;
    // Leaves the scene without asking ShouldBeInScene. If the renderer was still waiting to be
    // added, that request is withdrawn; the pointer form of the getter allows for there being no
    // scene at all.
    if (IsInScene())
        RemoveFromScene();
    else if (RendererScene* scene = GetRendererScenePtr())
        scene->CancelPendingAdd(*this);
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled ? 1 : 0;
    UpdateSceneMembership();
}

// A second switch beside m_Enabled, and both must be on for the renderer to be in the scene. Only
// m_Enabled is serialized, so hiding a renderer this way does not alter its saved state.
void Renderer::SetRenderingEnabled(bool enabled)
{
    m_RenderingEnabled = enabled ? 1 : 0;
    UpdateSceneMembership();
}

void Renderer::RendererBecameVisible()
{
    BaseRenderer::RendererBecameVisible();
    // The event comes before the message here, and after it in RendererBecameInvisible; the last
    // argument, 0 or 1, tells the two events apart.
    GetEventManager().InvokeEvent(*this, 0);
    SendMessageAny(kOnBecameVisible, nullptr);
}

void Renderer::RendererBecameInvisible()
{
    BaseRenderer::RendererBecameInvisible();
    SendMessageAny(kOnBecameInvisible, nullptr);
    GetEventManager().InvokeEvent(*this, 1);
}

uint32_t Renderer::GetLayer() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetLayer() : 0;
}

// Maps a material slot to a sub-mesh of the mesh drawn. With first 4 and count 2, slots 0 and 1
// give 4 and 5, and slot 3 is held at the last one, 5. With count 0 nothing is clamped and the
// slot is just added to the first index.
int Renderer::GetSubsetIndex(int materialIndex) const
{
    const int count = m_StaticBatchSubMeshCount;
    const int index = (count != 0 && materialIndex >= count) ? count - 1 : materialIndex;
    return int(m_StaticBatchFirstSubMesh) + index;
}

bool Renderer::ShouldBeInScene() const
{
    // The game object is tested before IsActive, so a component with no owner is never asked
    // whether it is active.
    return m_Enabled != 0 && m_RenderingEnabled != 0 && GetGameObjectPtr() != nullptr && IsActive();
}

// Safe to call repeatedly: it acts only where wanted and actual state differ. When the renderer is
// neither wanted nor present, it may still be queued from a time when the scene was locked, so
// that request is cancelled; otherwise the scene would add it later.
void Renderer::UpdateSceneMembership()
{
    const bool wanted = ShouldBeInScene();
    if (wanted && !IsInScene())
        AddToScene();
    else if (!wanted && IsInScene())
        RemoveFromScene();
    else if (!wanted)
        GetRendererScene().CancelPendingAdd(*this);
}

// Needs a valid m_SceneHandle, so callers test IsInScene first.
void Renderer::WriteNodeFlags()
{
    SceneNode& node = GetRendererScene().GetNode(m_SceneHandle);
    bool wantsWillRender = false;
    if (GameObject* gameObject = GetGameObjectPtr())
    {
        const int32_t id = kOnWillRenderObject.messageID;
        // The id becomes a shift count into a 32-bit mask, so it must be known to lie in 0-31
        // before the shift; an id outside that range, or a message that does not use the mask,
        // counts as not wanted.
        wantsWillRender = id >= 0 && id < 32 && kOnWillRenderObject.HasOption(MessageIdentifier::kUseMessageMask) &&
                          (gameObject->GetMessageMask() & (1u << id)) != 0;
    }
    // Clears only the bits rewritten here. The LOD index shares this word and belongs to
    // WriteNodeLOD.
    uint32_t flags = node.flags & ~(kSceneNodeWantsWillRenderObject | kSceneNodeCastShadowsMask);
    if (wantsWillRender)
        flags |= kSceneNodeWantsWillRenderObject;
    flags |= (GetCastShadows() << kSceneNodeCastShadowsShift) & kSceneNodeCastShadowsMask;
    node.flags = flags;
    node.dynamicOccludee = GetDynamicOccludee() ? 1 : 0;
}

void Renderer::WriteNodeLOD(SceneNode& node) const
{
    // Both stay 0 for a renderer in no LOD group, which also wipes what an earlier group had
    // written.
    uint32_t index = 0;
    uint32_t mask = 0;
    if (m_LODGroup != nullptr)
        m_LODGroup->GetLODGroupIndexAndMask(GetInstanceID(), index, mask);
    node.flags = (node.flags & ~kSceneNodeLODIndexMask) | (index & kSceneNodeLODIndexMask);
    node.lodMask = uint8_t(mask);
}

void Renderer::SetLODGroup(LODGroup* group)
{
    // Besides saving work, this keeps the renderer from being listed twice in the same group's
    // cachedRenderers.
    if (m_LODGroup == group)
        return;
    // The link runs both ways: the group lists the renderer and the renderer points at the group.
    // The old group's entry is removed before the pointer to it is overwritten.
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveFromCachedRenderers(this);
    m_LODGroup = group;
    if (group != nullptr)
        group->cachedRenderers.push_back(this);
    if (IsInScene())
        WriteNodeLOD(GetRendererScene().GetNode(m_SceneHandle));
}

// Creates the node and fills in what this class owns of it, starts transform tracking, counts the
// renderer for its game object and finally lets the subclass react. Called through
// UpdateSceneMembership, which makes sure that a game object exists and that there is no node yet.
void Renderer::AddToScene()
{
    RendererScene& scene = GetRendererScene();
    m_SceneHandle = scene.AddRenderer(*this);
    // Queued while the scene is locked: the scene adds it later, and the
    // node is written then.
    if (m_SceneHandle == -1)
        return;
    WriteNodeFlags();
    SceneNode& node = scene.GetNode(m_SceneHandle);
    WriteNodeLOD(node);
    node.lodFade = 0;
    m_TransformUpdateFrame = -1;

    RendererUpdateManager& updates = GetRendererUpdateManager();
    // Interest covers moves from now on; the dirty mark makes the next update also take up the
    // transform as it stands.
    updates.SetTransformInterested(*this, true);
    updates.MarkTransformDirty(*this);

    GameObject& gameObject = GetGameObject();
    // emplace leaves an existing entry alone and reports it, in which case the count is raised
    // instead. Two renderers on one object give counts 1 and 2, and hierarchy interest is switched
    // on just once, by the first.
    auto inserted = RendererCounts().emplace(gameObject.GetInstanceID(), 1);
    if (inserted.second)
        SetHierarchyInterest(gameObject, true);
    else
        ++inserted.first->second;

    // Called once handle, node flags, LOD and count are in place, so an override can rely on them.
    OnAddedToScene();
    StoreCullSceneMask(*this);
}

// Undoes AddToScene. The handle is used for the removal and then set to -1, so IsInScene is
// already false for everything that follows.
void Renderer::RemoveFromScene()
{
    GetRendererUpdateManager().SetTransformInterested(*this, false);
    GetRendererScene().RemoveRenderer(m_SceneHandle);
    m_SceneHandle = -1;
    // Objects told that the renderer became visible are told that it is gone. The handle is
    // cleared beforehand, so code run by these messages sees the renderer as out of the scene.
    if (IsVisibleFlagSet())
        RendererBecameInvisible();

    if (GameObject* gameObject = GetGameObjectPtr())
    {
        auto& counts = RendererCounts();
        auto found = counts.find(gameObject->GetInstanceID());
        // Interest in the hierarchy is dropped with the last renderer: from 2 to 1 the entry
        // stays, from 1 to 0 it is erased. An object without an entry is left alone.
        if (found != counts.end() && --found->second <= 0)
        {
            counts.erase(found);
            SetHierarchyInterest(*gameObject, false);
        }
    }
    OnRemovedFromScene();
}

void Renderer::RefreshSceneRegistration()
{
    UpdateSceneMembership();
    UpdateSortingKey();
    // A renderer that was already in the scene is not rewritten by UpdateSceneMembership, so its
    // flags are refreshed here.
    if (IsInScene())
        WriteNodeFlags();
}

// Negative counts are taken as 0, and an unchanged count returns early without marking anything
// dirty. Slots added at the end hold empty references.
void Renderer::SetMaterialCount(int count)
{
    if (count < 0)
        count = 0;
    if (size_t(count) == m_Materials.size())
        return;
    m_Materials.resize_initialized(size_t(count), PPtr<Material>(), true);
    // Keeps the batch count within the material list. It can drop to 0 here, and
    // GetTransformForRendering then picks the renderer's own transform, hence the dirty mark
    // below.
    m_StaticBatchSubMeshCount = uint16_t(std::min<size_t>(m_StaticBatchSubMeshCount, m_Materials.size()));
    SetTransformDirty();
}

// Replaces a reference in an existing slot. It does not grow the list: an index outside it is
// logged as an error and nothing changes.
void Renderer::SetMaterial(InstanceID material, int index)
{
    if (index < 0 || size_t(index) >= m_Materials.size())
    {
        LogString("Renderer::SetMaterial: the material index is outside the material list", __FILE__, __LINE__,
                  kLogModeError, GetInstanceID());
        return;
    }
    m_Materials[size_t(index)] = PPtr<Material>(material);
}

// An index outside the list gives an empty reference, with no error logged, unlike SetMaterial.
PPtr<Material> Renderer::GetMaterial(int index) const
{
    if (index < 0 || size_t(index) >= m_Materials.size())
        return PPtr<Material>();
    return m_Materials[size_t(index)];
}

// Gets the material in a slot as an instance belonging to this renderer and stores it back, so
// that later calls find it there. An index outside the list passes null as the current material.
Material* Renderer::GetMaterialInstance(int index, bool flag)
{
    Material* current = index >= 0 && size_t(index) < m_Materials.size() ? m_Materials[size_t(index)].Get() : nullptr;
    Material* instance = Material::GetInstantiatedMaterial(current, *this, flag);
    // Nothing to store if no instance was made or the slot already holds it. For a negative index
    // the instance is still returned, but there is no slot to keep it in.
    if (instance == nullptr || instance == current || index < 0)
        return instance;
    // Grows the list when needed and never shrinks it: with one material and index 3 the count
    // becomes 4, slots 1 and 2 staying empty.
    SetMaterialCount(std::max(GetMaterialCount(), index + 1));
    m_Materials[size_t(index)] = PPtr<Material>(instance);
    return instance;
}

// Copy on write. A reference count of 1 means this renderer is the sole holder and may change the
// sheet in place; otherwise it gets a copy, or a new empty sheet if it had none, and other holders
// keep their values. Returns null if no sheet could be made.
ShaderPropertySheet* Renderer::GetWritablePropertySheet()
{
    if (m_PropertySheet != nullptr && m_PropertySheet->GetRefCount() == 1)
        return m_PropertySheet;
    ShaderPropertySheet* sheet = m_PropertySheet != nullptr
                                     ? NewSharedObject<ShaderPropertySheet>(kMemShader, *m_PropertySheet)
                                     : NewSharedObject<ShaderPropertySheet>(kMemShader);
    if (sheet == nullptr)
        return nullptr;
    // The old sheet is released only now, because the copy was made from it; a failed allocation
    // above leaves it in place.
    ReleasePropertySheet();
    m_PropertySheet = sheet;
    return sheet;
}

void Renderer::SetStaticBatchInfo(uint16_t firstSubMesh, uint16_t subMeshCount)
{
    m_StaticBatchFirstSubMesh = firstSubMesh;
    m_StaticBatchSubMeshCount = subMeshCount;
    // Going to or from a count of 0 changes which transform GetTransformForRendering returns, so
    // the cached matrix and bounds must be computed again.
    SetTransformDirty();
}

void Renderer::ClearStaticBatchInfo()
{
    m_StaticBatchFirstSubMesh = 0;
    m_StaticBatchSubMeshCount = 0;
    SetTransformDirty();
}

// While static batch information is set, the renderer's own transform is not used: the batch
// root's is, or the shared identity transform when the root cannot be found. Without a batch the
// result is null if there is no game object or it has no transform.
Transform* Renderer::GetTransformForRendering() const
{
    if (m_StaticBatchSubMeshCount != 0)
    {
        if (Transform* root = m_StaticBatchRoot.Get())
            return root;
        return GetIdentityTransform();
    }
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
}

void Renderer::SetTransformDirty()
{
    // Outside the scene no mark is needed, as AddToScene makes one itself.
    if (IsInScene())
        GetRendererUpdateManager().MarkTransformDirty(*this);
}

void Renderer::UpdateTransformInfo()
{
    GetRendererUpdateManager().UpdateSingleRenderer(*this, GetRendererScene());
}

// Refreshes first, which is why this getter is not const. The reference is to the member, so a
// later update changes what it shows; the two bounds getters return copies.
const Matrix4x4f& Renderer::GetWorldMatrix()
{
    UpdateTransformInfo();
    return m_WorldMatrix;
}

AABB Renderer::GetWorldAABB()
{
    UpdateTransformInfo();
    return m_WorldAABB;
}

AABB Renderer::GetLocalAABB()
{
    UpdateTransformInfo();
    return m_LocalAABB;
}

void Renderer::SetCastShadows(uint32_t mode)
{
    SetFlagField(kRendererCastShadowsMask, kRendererCastShadowsShift, mode);
    // The node holds its own copy of the shadow mode, so changing the flag alone would leave the
    // scene with the old one.
    if (IsInScene())
        WriteNodeFlags();
}

void Renderer::SetDynamicOccludee(bool value)
{
    SetFlagField(kRendererDynamicOccludee, 18, value ? 1 : 0);
    if (IsInScene())
        WriteNodeFlags();
}

// The key is derived from layer value and order together, so it has to be recomputed whenever
// either changes, loading included.
void Renderer::UpdateSortingKey()
{
    m_SortingKey = ComputeRendererSortingKey(m_SortingLayer, m_SortingOrder);
    // Sorting groups re-resolve their order here once they exist.
}

// Takes the layer's unique id but stores its 16-bit layer value, which is what the key is built
// from. An id the tag manager does not know, or the lack of a tag manager, logs an error and
// leaves the layer as it was.
void Renderer::SetSortingLayerID(int32_t uniqueID)
{
    TagManager* tags = GetTagManager();
    if (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(uint32_t(uniqueID)))
    {
        LogString("Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the "
                  "list).",
                  __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    m_SortingLayer = int16_t(tags->GetSortingLayerValueFromUniqueID(uint32_t(uniqueID)));
    UpdateSortingKey();
}

// Works back from the stored layer value through the tag manager rather than reading
// m_SortingLayerID; gives 0 without a tag manager.
int32_t Renderer::GetSortingLayerID() const
{
    TagManager* tags = GetTagManager();
    return tags != nullptr ? int32_t(tags->GetSortingLayerUniqueIDFromValue(m_SortingLayer)) : 0;
}

// A null name or a missing tag manager turns into id 0, which then goes through the same check as
// an id passed in directly.
void Renderer::SetSortingLayerName(const char* name)
{
    TagManager* tags = GetTagManager();
    const uint32_t id = tags != nullptr && name != nullptr ? tags->GetSortingLayerUniqueIDFromName(name) : 0;
    SetSortingLayerID(int32_t(id));
}

void Renderer::SetSortingOrder(int32_t order)
{
    // Narrowed before the comparison, so the test is against the value that would really be
    // stored. The order has a range of -32768 to 32767.
    const int16_t value = int16_t(order);
    if (value == m_SortingOrder)
        return;
    m_SortingOrder = value;
    UpdateSortingKey();
}

// Hands the type system the three class hooks. The identity transform has a hook of its own, run
// after initialisation, because making it creates a game object with a Transform, and those
// classes must be ready by then.
void RegisterClass_Renderer()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Renderer>(25, "Renderer", "", true);
    desc.initializeClass = &Renderer::InitializeClass;
    desc.postInitializeClass = &Renderer::PostInitializeClass;
    desc.cleanupClass = &Renderer::CleanupClass;
    RegisterEngineClass(desc);
}
