// TextAsset (ClassID 49): a block of text or bytes loaded from the game's
// data. Its content is any bytes, delimited by its length, not by a zero.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/CoreString.h"

class TextAsset : public NamedObject
{
    DOROD_DECLARE_OBJECT(TextAsset, NamedObject)
    DOROD_DECLARE_SERIALIZE(TextAsset)
public:
    // Constructed by the class factory (or a subclass) under label, with no
    // content; not registered. Main thread, or the loading thread for mode 1.
    TextAsset(MemLabel label, ObjectCreationMode mode);

    // Nothing to do after loading.
    void AwakeAfterLoad(int awakeMode) override;

    const core::string& GetScript() const { return m_Script; }
    void SetScript(const core::string& script) { m_Script = script; }

protected:
    core::string m_Script;
};
