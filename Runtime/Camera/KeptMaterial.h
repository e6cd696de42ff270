// A material a render module makes once from a built-in shader and keeps
// for later frames, held by its instance ID: unloading unused objects or the
// end of play may destroy it before the module's clean-up does, and then it
// is made again (or, at clean-up, left alone). Main thread.
#pragma once

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Shaders/Material.h"

class KeptMaterial
{
public:
    // The kept material while it lives, else null.
    Material* Get() const
    {
        return m_ID != kInstanceIDNone ? PPtr<Material>(m_ID).Get() : nullptr;
    }
    // The kept material, made from shader (with hide flags 61) when there is
    // none; null without shader.
    Material* GetOrMake(Shader* shader)
    {
        Material* material = Get();
        if (material == nullptr && shader != nullptr && (material = Material::CreateMaterial(shader, 61)) != nullptr)
            m_ID = material->GetInstanceID();
        return material;
    }
    // Destroys the material if it still lives.
    void Release()
    {
        if (Material* material = Get())
            DestroyObjectHighLevel(material, true);
        m_ID = kInstanceIDNone;
    }

private:
    InstanceID m_ID = kInstanceIDNone;
};
