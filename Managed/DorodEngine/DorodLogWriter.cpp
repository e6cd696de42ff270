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

#define DORODLOGWRITER_METHODS(METHOD) \
    METHOD(WriteStringToDorodLog, DorodLogWriter_WriteStringToDorodLog, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(DorodLogWriter_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "DorodLogWriter", vo::ObjectParent,
                vo::kClassSealed, VO_NO_FIELDS, DORODLOGWRITER_METHODS, nullptr)
} // namespace DorodEngine
