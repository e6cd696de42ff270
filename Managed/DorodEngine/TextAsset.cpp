#include "Managed/DorodEngine/TextAsset.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
vo::Vo2ZozString* TextAsset_get_text(TextAsset_o* self)
{
    typedef vo::Vo2ZozString* (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.TextAsset::get_text()")(self);
}

vo::Vo2ZozArray* TextAsset_get_bytes(TextAsset_o* self)
{
    typedef vo::Vo2ZozArray* (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.TextAsset::get_bytes()")(self);
}

#define DORODENGINE_TEXTASSET_METHODS(METHOD)                                                \
    METHOD(get_text, TextAsset_get_text, vo::kMethodPublic | vo::kMethodSpecialName)         \
    METHOD(get_bytes, TextAsset_get_bytes, vo::kMethodPublic | vo::kMethodSpecialName)       \
    METHOD(ToString, TextAsset_get_text, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(TextAsset_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "TextAsset", Object_o,
                vo::kClassPublic, VO_NO_FIELDS, DORODENGINE_TEXTASSET_METHODS, nullptr)
} // namespace DorodEngine
