// ShaderVariantCollection (ClassID 200): a list of shader variants to warm
// up ahead of their first use. Its registration and its place in the class
// tree; its data and warm-up live with the shaders subsystem.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class ShaderVariantCollection : public NamedObject
{
    DOROD_DECLARE_OBJECT(ShaderVariantCollection, NamedObject)
public:
    ShaderVariantCollection(MemLabel label, ObjectCreationMode mode);

    // Compiles the listed variants once per collection; nothing is listed
    // yet. Needs a usable device. Main thread.
    void WarmUp();
    bool IsWarmedUp() const { return m_WarmedUp; }

private:
    bool m_WarmedUp;
};
