/*
 * Carries an engine request for a sprite atlas to script listeners and their answer back.
 * RequestAtlas invokes the atlasRequested delegate with the tag and a callback, and a listener
 * that calls the callback reaches Register, which hands the atlas to the native side. The event
 * and the cached callback both live in the class statics.
 */
#include "Managed/DorodEngine/SpriteAtlasManager.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/InvokableCall.h"

namespace DorodEngine
{
namespace
{
SpriteAtlasManager_o::vo_Statics* AtlasManagerStatics()
{
    return SpriteAtlasManager_o::vo_GetStatics();
}

// The cached callback: a DorodAction`1 over the static Register.
DorodAction1_o* RegisterDelegate()
{
    SpriteAtlasManager_o::vo_Statics* statics = AtlasManagerStatics();
    // Built on first use and then reused by later requests; the target is null because Register is
    // static.
    if (statics->s_RegisterDelegate == nullptr)
    {
        statics->s_RegisterDelegate = static_cast<DorodAction1_o*>(vo::DelegateCreate(
            DorodAction1_o::vo_Class(), nullptr, vo::ClassGetMethod(SpriteAtlasManager_o::vo_Class(), "Register", 1)));
    }
    return statics->s_RegisterDelegate;
}
} // namespace

void SpriteAtlasManager_o::add_atlasRequested(DorodAction2_o* value)
{
    AtomicCombineDelegate(&AtlasManagerStatics()->atlasRequested, value);
}

void SpriteAtlasManager_o::remove_atlasRequested(DorodAction2_o* value)
{
    AtomicRemoveDelegate(&AtlasManagerStatics()->atlasRequested, value);
}

bool SpriteAtlasManager_o::RequestAtlas(vo::Vo2ZozString* tag)
{
    // Testing and invoking the same local keeps this request on one delegate, even if a listener
    // changes the event meanwhile.
    DorodAction2_o* handler = AtlasManagerStatics()->atlasRequested;
    if (handler == nullptr)
        return false;
    void* arguments[2] = {tag, RegisterDelegate()};
    handler->InvokeWithSlots(arguments);
    return true;
}

void SpriteAtlasManager_o::Register(SpriteAtlas_o* spriteAtlas)
{
    typedef void (*Native)(SpriteAtlas_o*);
    VO_INTERNAL_CALL(Native, "DorodEngine.U2D.SpriteAtlasManager::Register(DorodEngine.U2D.SpriteAtlas)")(spriteAtlas);
}
} // namespace DorodEngine
