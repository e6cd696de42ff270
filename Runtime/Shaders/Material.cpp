#include "Runtime/Shaders/Material.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/CoreString.h"

DOROD_IMPLEMENT_OBJECT(Material)

namespace
{
PPtr<Material> s_DefaultMaterial;
} // namespace

Material::Material(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Owner(0)
    , m_SharedData(nullptr)
    , m_CustomRenderQueue(-1)
{
}

Material::~Material()
{
    if (m_SharedData != nullptr)
        m_SharedData->Release();
}

SharedMaterialData* Material::AcquireSharedMaterialData()
{
    if (m_SharedData == nullptr)
    {
        m_SharedData = NewSharedObject<SharedMaterialData>(kMemShader);
        if (m_SharedData == nullptr)
            return nullptr;
    }
    // Rebuilt from the material's current state: nothing more to take yet.
    m_SharedData->flags &= ~SharedMaterialData::kDirty;
    m_SharedData->AddRef();
    return m_SharedData;
}

SharedMaterialData* Material::GetSharedMaterialDataIfReady() const
{
    if (m_SharedData == nullptr || (m_SharedData->flags & SharedMaterialData::kDirty) != 0)
        return nullptr;
    m_SharedData->AddRef();
    return m_SharedData;
}

Material* GetDefaultMaterial()
{
    if (Material* material = s_DefaultMaterial.Get())
        return material;
    Material* material = static_cast<Material*>(
        Object::Produce(TypeOf<Material>(), TypeOf<Material>(), 0, kMemShader, kCreateObjectDefault));
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(61);
    material->SetName("Default-Material");
    s_DefaultMaterial = material;
    return material;
}

Material* Material::CreateMaterial(Shader* shader, int hideFlags)
{
    Material* material = static_cast<Material*>(
        Object::Produce(TypeOf<Material>(), TypeOf<Material>(), 0, kMemShader, kCreateObjectDefault));
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetShader(shader);
    if (shader != nullptr)
        material->SetName(shader->GetName());
    return material;
}

Material* Material::GetInstantiatedMaterial(Material* material, const Object& owner, bool flag)
{
    (void)flag;
    if (material == nullptr)
        material = GetDefaultMaterial();
    if (material == nullptr)
        return nullptr;
    if (material->m_Owner == owner.GetInstanceID())
        return material;
    Material* copy = static_cast<Material*>(
        Object::Produce(TypeOf<Material>(), TypeOf<Material>(), 0, kMemShader, kCreateObjectDefault));
    if (copy == nullptr)
        return nullptr;
    copy->m_Shader = material->m_Shader;
    copy->m_CustomRenderQueue = material->m_CustomRenderQueue;
    copy->m_Owner = owner.GetInstanceID();
    core::string name(material->GetName());
    name += " (Instance)";
    copy->SetName(name.c_str());
    return copy;
}

void Material::SetShader(Shader* shader)
{
    m_Shader = shader;
    if (m_SharedData != nullptr)
        m_SharedData->flags |= SharedMaterialData::kDirty;
}

void Material::ReplaceDestroyedShader(Shader* shader)
{
    // Materials keep no pointer to their shader's runtime form yet: marking
    // the shared data is all there is to do, whichever shader it was.
    (void)shader;
    dynamic_array<Object*> materials(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<Material>(), materials, false);
    for (Object* object : materials)
    {
        Material* material = static_cast<Material*>(object);
        if (material->m_SharedData != nullptr)
            material->m_SharedData->flags |= SharedMaterialData::kDirty;
    }
}

Material* FindDefaultMaterial()
{
    Object* object = FindObjectInRegistry(s_DefaultMaterial.GetInstanceID());
    return object != nullptr && object->Is<Material>() ? static_cast<Material*>(object) : nullptr;
}

void Material::InitializeClass()
{
}

void Material::CleanupClass()
{
    s_DefaultMaterial = PPtr<Material>();
}

void RegisterClass_Material()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Material>(21, "Material", "");
    desc.initializeClass = &Material::InitializeClass;
    desc.cleanupClass = &Material::CleanupClass;
    RegisterEngineClass(desc);
}
