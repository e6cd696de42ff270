#include "Managed/DorodEngine/DorodActionN.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
namespace
{
void DorodActionN__ctor(vo::Vo2ZozDelegate* self, vo::Vo2ZozObject* target, void* method)
{
    const auto* m = static_cast<const vo::MethodInfo*>(method);
    vo::NullCheck(self)->target = target;
    self->method = m;
    self->methodPtr = m != nullptr ? m->methodPointer : nullptr;
}

void DorodAction2_Invoke(DorodAction2_o* self, vo::Vo2ZozObject* a0, vo::Vo2ZozObject* a1)
{
    void* args[2] = {a0, a1};
    DorodActionN_InvokeWithSlots(self, args);
}
void DorodAction3_Invoke(DorodAction3_o* self, vo::Vo2ZozObject* a0, vo::Vo2ZozObject* a1, vo::Vo2ZozObject* a2)
{
    void* args[3] = {a0, a1, a2};
    DorodActionN_InvokeWithSlots(self, args);
}
void DorodAction4_Invoke(DorodAction4_o* self, vo::Vo2ZozObject* a0, vo::Vo2ZozObject* a1, vo::Vo2ZozObject* a2,
                         vo::Vo2ZozObject* a3)
{
    void* args[4] = {a0, a1, a2, a3};
    DorodActionN_InvokeWithSlots(self, args);
}

void DorodActionN_Hook(vo::ClassInfo* klass)
{
    klass->isGenericDefinition = true;
}
} // namespace

vo::ClassInfo* DorodActionDefinition(int count)
{
    switch (count)
    {
        case 2: return DorodAction2_o::vo_Class();
        case 3: return DorodAction3_o::vo_Class();
        case 4: return DorodAction4_o::vo_Class();
        default: return nullptr;
    }
}

void DorodActionN_InvokeWithSlots(vo::Vo2ZozDelegate* self, void** arguments)
{
    vo::DelegateInvoke(vo::NullCheck(self), arguments);
}

#define DORODACTIONN_METHODS(METHOD, N)                                                                   \
    METHOD(.ctor, DorodActionN__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                \
    METHOD(Invoke, DorodAction##N##_Invoke, vo::kMethodPublic | vo::kMethodVirtual)
#define DORODACTION2_METHODS(METHOD) DORODACTIONN_METHODS(METHOD, 2)
#define DORODACTION3_METHODS(METHOD) DORODACTIONN_METHODS(METHOD, 3)
#define DORODACTION4_METHODS(METHOD) DORODACTIONN_METHODS(METHOD, 4)
VO_DEFINE_CLASS(DorodAction2_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "DorodAction`2",
                vo::corlib::MulticastDelegateBase, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DORODACTION2_METHODS,
                &DorodActionN_Hook)
VO_DEFINE_CLASS(DorodAction3_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "DorodAction`3",
                vo::corlib::MulticastDelegateBase, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DORODACTION3_METHODS,
                &DorodActionN_Hook)
VO_DEFINE_CLASS(DorodAction4_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "DorodAction`4",
                vo::corlib::MulticastDelegateBase, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DORODACTION4_METHODS,
                &DorodActionN_Hook)
} // namespace DorodEngine
