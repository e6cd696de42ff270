#include "Managed/DorodEngine/DorodException.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace DorodEngine
{
namespace
{
struct SystemExceptionParent
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::SystemException(); }
};
} // namespace

void DorodException__ctor(DorodException_o* self)
{
    vo::NullCheck(self)->message = vo::StringNew(kDorodExceptionDefaultMessage);
    self->hresult = kDorodExceptionResult;
}

DorodException_o* DorodException_New()
{
    auto* e = static_cast<DorodException_o*>(vo::ObjectNewChecked(DorodException_o::vo_Class()));
    DorodException__ctor(e);
    return e;
}

#define DORODEXCEPTION_METHODS(METHOD) \
    METHOD(.ctor, DorodException__ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(DorodException_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "DorodException",
                SystemExceptionParent, vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, VO_NO_FIELDS,
                DORODEXCEPTION_METHODS, nullptr)
} // namespace DorodEngine
