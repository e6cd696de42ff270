#include "Managed/DorodEngine/DorodException.h"

#include "Platform/ScriptingRuntime/VoException.h"

namespace DorodEngine
{
void DorodException_o::Constructor()
{
    message = vo::StringNew(kDorodExceptionDefaultMessage);
    hresult = kDorodExceptionResult;
}

DorodException_o* DorodException_New()
{
    auto* e = static_cast<DorodException_o*>(vo::ObjectNewChecked(DorodException_o::vo_Class()));
    vo::ConstructorThunk<&DorodException_o::Constructor>::Call(e);
    return e;
}
} // namespace DorodEngine
