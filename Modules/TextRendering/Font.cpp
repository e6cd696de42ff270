#include "Modules/TextRendering/Font.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

namespace TextRendering
{

DOROD_IMPLEMENT_OBJECT(Font)

Font::Font(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Font::InitializeClass()
{
}

void Font::CleanupClass()
{
}

} // namespace TextRendering

void RegisterClass_Font()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<TextRendering::Font>(128, "Font", "TextRendering");
    desc.initializeClass = &TextRendering::Font::InitializeClass;
    desc.cleanupClass = &TextRendering::Font::CleanupClass;
    RegisterEngineClass(desc);
}
