#include "Platform/ScriptingRuntime/VoConsole.h"
#include "Platform/ScriptingRuntime/VoCall.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <vector>

namespace vo
{
namespace
{
constexpr const char* kConsoleCorlib = "mscorlib.dll";

void TextWriter_Write(TextWriter_o*, Vo2ZozString*)
{
}

const MethodInfo* WriteStringMethod()
{
    static const MethodInfo* s_Write = ClassGetMethod(TextWriter_o::vo_Class(), "Write", 1);
    return s_Write;
}
} // namespace

void TextWriter__ctor(TextWriter_o*)
{
}

void TextWriterWriteString(TextWriter_o* self, Vo2ZozString* value)
{
    CallVirtual<void(Vo2ZozString*)>(self, WriteStringMethod(), value);
}

void TextWriter_WriteChar(TextWriter_o* self, char16_t value)
{
    TextWriterWriteString(self, StringNewUTF16(&value, 1));
}

void TextWriter_WriteLine(TextWriter_o* self, Vo2ZozString* value)
{
    int32_t length = value != nullptr ? value->length : 0;
    std::vector<char16_t> units(static_cast<size_t>(length) + 1);
    for (int32_t i = 0; i < length; ++i)
        units[static_cast<size_t>(i)] = value->chars[i];
    units[static_cast<size_t>(length)] = u'\n';
    TextWriterWriteString(self, StringNewUTF16(units.data(), length + 1));
}

#define TEXTWRITER_METHODS(METHOD)                                                   \
    METHOD(.ctor, TextWriter__ctor, kMethodFamily | kMethodSpecialName)             \
    METHOD(Write, TextWriter_Write, kMethodPublic | kMethodVirtual | kMethodNewSlot) \
    METHOD(WriteLine, TextWriter_WriteLine, kMethodPublic)
VO_DEFINE_CLASS(TextWriter_o, NoStatics, kConsoleCorlib, "System.IO", "TextWriter", ObjectParent,
                kClassPublic | kClassAbstract, VO_NO_FIELDS, TEXTWRITER_METHODS, nullptr)

VO_DEFINE_CLASS(Encoding_o, NoStatics, kConsoleCorlib, "System.Text", "UTF8Encoding", ObjectParent, kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)

Encoding_o* EncodingGetUTF8()
{
    static uint32_t s_Handle = GCHandleNew(ObjectNewChecked(Encoding_o::vo_Class()), kGCHandleKindStrong);
    return static_cast<Encoding_o*>(GCHandleGetTarget(s_Handle));
}

namespace
{
#define CONSOLE_FIELDS(FIELD, STATIC) STATIC(TextWriter_o*, stdout_, kFieldPrivate)
struct Console_o : Vo2ZozObject
{
    VO_CLASS();
};
struct Console_Statics
{
    VO_STATIC_FIELDS(CONSOLE_FIELDS)
};
TextWriter_o** OutField()
{
    return &VO_STATICS_OF(Console_o, Console_Statics)->stdout_;
}
} // namespace

TextWriter_o* Console_get_Out()
{
    return __atomic_load_n(OutField(), __ATOMIC_ACQUIRE);
}

void Console_SetOut(TextWriter_o* newOut)
{
    if (newOut == nullptr)
        Raise(CreateArgumentNullException("newOut"));
    __atomic_store_n(OutField(), newOut, __ATOMIC_RELEASE);
}

void Console_Write(Vo2ZozString* value)
{
    TextWriter_o* out = Console_get_Out();
    if (out != nullptr)
        TextWriterWriteString(out, value);
}

void Console_WriteLine(Vo2ZozString* value)
{
    TextWriter_o* out = Console_get_Out();
    if (out != nullptr)
        TextWriter_WriteLine(out, value);
}

#define CONSOLE_METHODS(METHOD)                                                           \
    METHOD(get_Out, Console_get_Out, kMethodPublic | kMethodStatic | kMethodSpecialName) \
    METHOD(SetOut, Console_SetOut, kMethodPublic | kMethodStatic)                        \
    METHOD(Write, Console_Write, kMethodPublic | kMethodStatic)                          \
    METHOD(WriteLine, Console_WriteLine, kMethodPublic | kMethodStatic)
VO_DEFINE_CLASS(Console_o, Console_Statics, kConsoleCorlib, "System", "Console", ObjectParent, kClassPublic | kClassSealed,
                CONSOLE_FIELDS, CONSOLE_METHODS, nullptr)

void RegisterConsoleClasses()
{
    RegisterClass(TextWriter_o::vo_Class());
    RegisterClass(Encoding_o::vo_Class());
    RegisterClass(Console_o::vo_Class());
}
} // namespace vo
