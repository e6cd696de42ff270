#include "Managed/DorodEngine/DorodLogWriter.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void DorodLogWriter_WriteStringToDorodLog(vo::Vo2ZozString* s)
{
    typedef void (*Native)(vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.DorodLogWriter::WriteStringToDorodLog(System.String)")(s);
}

void DorodLogWriter_Init()
{
    auto* statics = VO_STATICS_OF(DorodLogWriter_o, DorodLogWriter_Statics);
    if (statics->s_Writer == nullptr)
        statics->s_Writer = vo::ObjectNewChecked(DorodLogWriter_o::vo_Class());
}

DorodLogWriter_o* DorodLogWriter_get_Instance()
{
    return static_cast<DorodLogWriter_o*>(VO_STATICS_OF(DorodLogWriter_o, DorodLogWriter_Statics)->s_Writer);
}

void DorodLogWriter_Write(DorodLogWriter_o*, vo::Vo2ZozString* value)
{
    DorodLogWriter_WriteStringToDorodLog(value);
}

#define DORODLOGWRITER_METHODS(METHOD) \
    METHOD(WriteStringToDorodLog, DorodLogWriter_WriteStringToDorodLog, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(Init, DorodLogWriter_Init, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(Write, DorodLogWriter_Write, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(DorodLogWriter_o, DorodLogWriter_Statics, kCoreModuleAssembly, "DorodEngine", "DorodLogWriter", vo::ObjectParent,
                vo::kClassSealed, DORODENGINE_DORODLOGWRITER_FIELDS, DORODLOGWRITER_METHODS, nullptr)
} // namespace DorodEngine
