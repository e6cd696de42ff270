// The base of the assets that carry a name of their own (meshes, textures,
// materials, shaders, sprites, fonts, clips, bundles and the others): it adds
// the serialized field m_Name.
#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/InternedString.h"

class NamedObject : public EditorExtension
{
    DOROD_DECLARE_OBJECT(NamedObject, EditorExtension)
    DOROD_DECLARE_SERIALIZE(NamedObject)
public:
    // Constructed by a subclass under label, with an empty name; not
    // registered. Main thread, or the loading thread for mode 1.
    NamedObject(MemLabel label, ObjectCreationMode mode);

    // The name's text; never null.
    const char* GetName() const override { return m_Name.c_str(); }
    // Takes a copy of name under this object's label when it differs from
    // the current name (null counts as empty); an equal name changes
    // nothing. Main thread.
    void SetName(const char* name) override;

protected:
    InternedString m_Name;
};
