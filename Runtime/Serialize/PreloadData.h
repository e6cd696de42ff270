// PreloadData (ClassID 150): its registration and its place in the class tree;
// its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/DynamicArray.h"

class PreloadData : public NamedObject
{
    DOROD_DECLARE_OBJECT(PreloadData, NamedObject)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    PreloadData(MemLabel label, ObjectCreationMode mode);

    // The objects to load before the rest of the file (the global managers'
    // assets), under the object's label. Main thread.
    dynamic_array<PPtr<Object>>& GetAssets() { return m_Assets; }
    const dynamic_array<PPtr<Object>>& GetAssets() const { return m_Assets; }

private:
    dynamic_array<PPtr<Object>> m_Assets;
};
