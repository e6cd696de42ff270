#include "Managed/DorodEngine/SpriteAtlasManager.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/InvokableCall.h"

namespace DorodEngine
{
namespace
{
SpriteAtlasManager_Statics* AtlasManagerStatics()
{
    return VO_STATICS_OF(SpriteAtlasManager_o, SpriteAtlasManager_Statics);
}

// The cached callback: a DorodAction`1 over the static Register.
DorodAction1_o* RegisterDelegate()
{
    SpriteAtlasManager_Statics* statics = AtlasManagerStatics();
    if (statics->s_RegisterDelegate == nullptr)
    {
        statics->s_RegisterDelegate = static_cast<DorodAction1_o*>(vo::DelegateCreate(
            DorodAction1_o::vo_Class(), nullptr, vo::ClassGetMethod(SpriteAtlasManager_o::vo_Class(), "Register", 1)));
    }
    return statics->s_RegisterDelegate;
}
} // namespace

void SpriteAtlasManager_add_atlasRequested(DorodAction2_o* value)
{
    AtomicCombineDelegate(&AtlasManagerStatics()->atlasRequested, value);
}

void SpriteAtlasManager_remove_atlasRequested(DorodAction2_o* value)
{
    AtomicRemoveDelegate(&AtlasManagerStatics()->atlasRequested, value);
}

bool SpriteAtlasManager_RequestAtlas(vo::Vo2ZozString* tag)
{
    DorodAction2_o* handler = AtlasManagerStatics()->atlasRequested;
    if (handler == nullptr)
        return false;
    void* arguments[2] = {tag, RegisterDelegate()};
    DorodActionN_InvokeWithSlots(handler, arguments);
    return true;
}

void SpriteAtlasManager_Register(SpriteAtlas_o* spriteAtlas)
{
    typedef void (*Native)(SpriteAtlas_o*);
    VO_INTERNAL_CALL(Native, "DorodEngine.U2D.SpriteAtlasManager::Register(DorodEngine.U2D.SpriteAtlas)")(spriteAtlas);
}

VO_DEFINE_CLASS(SpriteAtlas_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.U2D", "SpriteAtlas", Object_o,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

#define DORODENGINE_SPRITEATLASMANAGER_METHODS(METHOD)                                                              \
    METHOD(add_atlasRequested, SpriteAtlasManager_add_atlasRequested,                                                \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                           \
    METHOD(remove_atlasRequested, SpriteAtlasManager_remove_atlasRequested,                                          \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                           \
    METHOD(RequestAtlas, SpriteAtlasManager_RequestAtlas, vo::kMethodPrivate | vo::kMethodStatic)                    \
    METHOD(Register, SpriteAtlasManager_Register, vo::kMethodPrivate | vo::kMethodStatic)
VO_DEFINE_CLASS(SpriteAtlasManager_o, SpriteAtlasManager_Statics, kCoreModuleAssembly, "DorodEngine.U2D",
                "SpriteAtlasManager", vo::ObjectParent, vo::kClassPublic | vo::kClassSealed | vo::kClassAbstract,
                DORODENGINE_SPRITEATLASMANAGER_FIELDS, DORODENGINE_SPRITEATLASMANAGER_METHODS, nullptr)
} // namespace DorodEngine
