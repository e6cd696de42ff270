#include "Runtime/Mono/TextAsset.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"

DOROD_IMPLEMENT_OBJECT(TextAsset)

namespace
{
// How the content is stored: a byte string, converted by the tolerant reader
// when the stored type differs.
const uint32_t kTextAssetScriptMetaFlags = 0x4000001u;
} // namespace

TextAsset::TextAsset(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Script(label)
{
}

void TextAsset::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
}

template<class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        // A string aligns itself after its bytes.
        transfer.Transfer(m_Script, "m_Script", kTextAssetScriptMetaFlags);
    }
}
DOROD_IMPLEMENT_SERIALIZE(TextAsset)

void RegisterClass_TextAsset()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<TextAsset>(49, "TextAsset", "");
    RegisterEngineClass(desc);
}
