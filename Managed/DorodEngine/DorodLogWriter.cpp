#include "Managed/DorodEngine/DorodLogWriter.h"

namespace DorodEngine
{
void DorodLogWriter_o::Init()
{
    auto* statics = vo_GetStatics();
    if (statics->s_Writer == nullptr)
    {
        auto* writer = static_cast<DorodLogWriter_o*>(vo::ObjectNewChecked(DorodLogWriter_o::vo_Class()));
        vo::TextWriter__ctor(writer);
        statics->s_Writer = writer;
    }
    vo::Console_SetOut(static_cast<DorodLogWriter_o*>(statics->s_Writer));
}

DorodLogWriter_o* DorodLogWriter_get_Instance()
{
    return static_cast<DorodLogWriter_o*>(DorodLogWriter_o::vo_GetStatics()->s_Writer);
}

void DorodLogWriter_o::Write(vo::Vo2ZozString* value)
{
    WriteStringToDorodLog(value);
}

void DorodLogWriter_o::Write(char16_t value)
{
    WriteStringToDorodLog(vo::StringNewUTF16(&value, 1));
}

vo::Encoding_o* DorodLogWriter_o::get_Encoding()
{
    return vo::EncodingGetUTF8();
}
} // namespace DorodEngine
