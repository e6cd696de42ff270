#include "Managed/DorodEngine/ClassLibraryInitializer.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/DorodLogWriter.h"

namespace DorodEngine
{
void ClassLibraryInitializer_Init()
{
    DorodLogWriter_Init();
}

#define CLASSLIBRARYINITIALIZER_METHODS(METHOD) \
    METHOD(Init, ClassLibraryInitializer_Init, vo::kMethodPrivate | vo::kMethodStatic)
VO_DEFINE_CLASS(ClassLibraryInitializer_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "ClassLibraryInitializer",
                vo::ObjectParent, vo::kClassSealed | vo::kClassAbstract, VO_NO_FIELDS, CLASSLIBRARYINITIALIZER_METHODS,
                nullptr)
} // namespace DorodEngine
