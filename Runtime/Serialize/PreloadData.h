// PreloadData (ClassID 150): what must be loaded before the objects of a
// scene or of an asset bundle. A build writes one as object 1 of a scene's
// shared-assets file; the scene load reads its assets first.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

class PreloadData : public NamedObject
{
    DOROD_DECLARE_OBJECT(PreloadData, NamedObject)
    DOROD_DECLARE_SERIALIZE(PreloadData)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    PreloadData(MemLabel label, ObjectCreationMode mode);

    // The assets to load first, in load order, under the object's label.
    dynamic_array<PPtr<Object>>& GetAssets() { return m_Assets; }
    const dynamic_array<PPtr<Object>>& GetAssets() const { return m_Assets; }
    // The names of the asset bundles those assets may come from.
    dynamic_array<core::string>& GetDependencies() { return m_Dependencies; }
    const dynamic_array<core::string>& GetDependencies() const { return m_Dependencies; }

private:
    dynamic_array<PPtr<Object>> m_Assets;
    dynamic_array<core::string> m_Dependencies;
};
