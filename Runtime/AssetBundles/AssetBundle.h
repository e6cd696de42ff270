// An asset bundle: a loaded archive of assets and the table that names them.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class AssetBundle : public NamedObject
{
    DOROD_DECLARE_OBJECT(AssetBundle, NamedObject)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AssetBundle(MemLabel label, ObjectCreationMode mode);
};
