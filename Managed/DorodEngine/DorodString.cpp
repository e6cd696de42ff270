#include "Managed/DorodEngine/DorodString.h"

#include "Platform/ScriptingRuntime/VoNumberFormat.h"

namespace DorodEngine
{
vo::Vo2ZozString* DorodString_o::Format(vo::Vo2ZozString* fmt, vo::Array<vo::Vo2ZozObject*>* args)
{
    return vo::StringFormat(fmt, args);
}
} // namespace DorodEngine
