#include "Managed/DorodEngine/DorodException.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
namespace
{
struct SystemExceptionParent
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::SystemException(); }
};
} // namespace

VO_DEFINE_CLASS(DorodException_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "DorodException",
                SystemExceptionParent, vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, VO_NO_FIELDS,
                VO_NO_METHODS, nullptr)
} // namespace DorodEngine
