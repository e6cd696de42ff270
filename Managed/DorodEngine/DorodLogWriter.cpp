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
    {
        auto* writer = static_cast<DorodLogWriter_o*>(vo::ObjectNewChecked(DorodLogWriter_o::vo_Class()));
        vo::TextWriter__ctor(writer);
        statics->s_Writer = writer;
    }
    vo::Console_SetOut(static_cast<DorodLogWriter_o*>(statics->s_Writer));
}

DorodLogWriter_o* DorodLogWriter_get_Instance()
{
    return static_cast<DorodLogWriter_o*>(VO_STATICS_OF(DorodLogWriter_o, DorodLogWriter_Statics)->s_Writer);
}

void DorodLogWriter_Write(DorodLogWriter_o*, vo::Vo2ZozString* value)
{
    DorodLogWriter_WriteStringToDorodLog(value);
}

void DorodLogWriter_WriteChar(DorodLogWriter_o*, char16_t value)
{
    DorodLogWriter_WriteStringToDorodLog(vo::StringNewUTF16(&value, 1));
}

vo::Encoding_o* DorodLogWriter_get_Encoding(DorodLogWriter_o*)
{
    return vo::EncodingGetUTF8();
}

namespace
{
struct TextWriterParent
{
    static vo::ClassInfo* vo_Class() { return vo::TextWriter_o::vo_Class(); }
};
} // namespace

#define DORODLOGWRITER_METHODS(METHOD) \
    METHOD(WriteStringToDorodLog, DorodLogWriter_WriteStringToDorodLog, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(Init, DorodLogWriter_Init, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(Write, DorodLogWriter_Write, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(Write, DorodLogWriter_WriteChar, vo::kMethodPublic) \
    METHOD(get_Encoding, DorodLogWriter_get_Encoding, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodSpecialName)
VO_DEFINE_CLASS(DorodLogWriter_o, DorodLogWriter_Statics, kCoreModuleAssembly, "DorodEngine", "DorodLogWriter", TextWriterParent,
                vo::kClassSealed, DORODENGINE_DORODLOGWRITER_FIELDS, DORODLOGWRITER_METHODS, nullptr)
} // namespace DorodEngine
