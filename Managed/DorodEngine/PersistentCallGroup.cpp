#include "Managed/DorodEngine/PersistentCallGroup.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/DorodEventBase.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine
{
namespace
{
void PersistentCallGroup__ctor(PersistentCallGroup_o* self)
{
    self->m_Calls = vo::List<PersistentCall_o*>::New();
}

void PersistentCallGroup_Hook(vo::ClassInfo* klass)
{
    static vo::ClassInfo* s_Serialized[1];
    s_Serialized[0] = SerializeField_o::vo_Class();
    vo::SetFieldAttributes(klass, "m_Calls", s_Serialized, 1);
}
} // namespace

PersistentCallGroup_o* PersistentCallGroup_New()
{
    auto* group = static_cast<PersistentCallGroup_o*>(vo::ObjectNewChecked(PersistentCallGroup_o::vo_Class()));
    PersistentCallGroup__ctor(group);
    return group;
}

void PersistentCallGroup_Initialize(PersistentCallGroup_o* self, InvokableCallList_o* invokableList,
                                    DorodEventBase_o* dorodEventBase)
{
    vo::List<PersistentCall_o*>* calls = vo::NullCheck(self)->m_Calls;
    if (calls == nullptr)
        return;
    for (int32_t i = 0; i < calls->Count(); ++i)
    {
        PersistentCall_o* call = calls->At(i);
        if (call == nullptr || !PersistentCall_IsValid(call))
            continue;
        BaseInvokableCall_o* runtimeCall = PersistentCall_GetRuntimeCall(call, dorodEventBase);
        if (runtimeCall != nullptr)
            InvokableCallList_AddPersistentInvokableCall(invokableList, runtimeCall);
    }
}

#define PERSISTENTCALLGROUP_METHODS(METHOD)                                                   \
    METHOD(Initialize, PersistentCallGroup_Initialize, vo::kMethodPublic)                    \
    METHOD(.ctor, PersistentCallGroup__ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(PersistentCallGroup_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events",
                "PersistentCallGroup", vo::ObjectParent, vo::kClassSerializable,
                DORODENGINE_PERSISTENTCALLGROUP_FIELDS, PERSISTENTCALLGROUP_METHODS, &PersistentCallGroup_Hook)
} // namespace DorodEngine
