#include "Managed/DorodEngine/ManagedSupport.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <string>

namespace DorodEngine
{
namespace support
{
vo::Vo2ZozString* ObjectToString(vo::Vo2ZozObject* o)
{
    vo::NullCheck(o);
    if (o->klass == vo::corlib::String())
        return static_cast<vo::Vo2ZozString*>(o);
    static const vo::MethodInfo* s_ToString = vo::ClassGetMethod(vo::corlib::Object(), "ToString", 0);
    const vo::MethodInfo* method = vo::GetVirtualMethod(o, s_ToString);
    // A value type's own override takes the value's data.
    void* target = method->klass->valueType ? vo::Unbox(o) : static_cast<void*>(o);
    return static_cast<vo::Vo2ZozString*>(vo::RuntimeInvoke(method, target, nullptr, nullptr));
}
namespace
{
[[noreturn]] void RaiseFormat(const char* message)
{
    vo::Raise(vo::CreateException(vo::corlib::FormatException(), message));
}
} // namespace

vo::Vo2ZozString* FormatComposite(vo::Vo2ZozString* format, vo::Array<vo::Vo2ZozObject*>* args)
{
    if (format == nullptr)
        vo::Raise(vo::CreateArgumentNullException("format"));
    if (args == nullptr)
        vo::Raise(vo::CreateArgumentNullException("args"));
    static const char* const kBadFormat = "Input string was not in a correct format.";
    std::u16string out;
    const char16_t* c = format->chars;
    const int32_t n = format->length;
    int32_t i = 0;
    while (i < n)
    {
        char16_t ch = c[i];
        if (ch == u'}')
        {
            if (i + 1 < n && c[i + 1] == u'}')
            {
                out += u'}';
                i += 2;
                continue;
            }
            RaiseFormat(kBadFormat);
        }
        if (ch != u'{')
        {
            out += ch;
            ++i;
            continue;
        }
        if (i + 1 < n && c[i + 1] == u'{')
        {
            out += u'{';
            i += 2;
            continue;
        }
        ++i;
        int64_t index = 0;
        bool digits = false;
        while (i < n && c[i] >= u'0' && c[i] <= u'9')
        {
            index = index * 10 + (c[i] - u'0');
            digits = true;
            ++i;
            if (index > 1000000)
                RaiseFormat(kBadFormat);
        }
        if (!digits)
            RaiseFormat(kBadFormat);
        while (i < n && c[i] == u' ')
            ++i;
        int64_t alignment = 0;
        bool leftAlign = false;
        if (i < n && c[i] == u',')
        {
            ++i;
            while (i < n && c[i] == u' ')
                ++i;
            if (i < n && c[i] == u'-')
            {
                leftAlign = true;
                ++i;
            }
            bool alignDigits = false;
            while (i < n && c[i] >= u'0' && c[i] <= u'9')
            {
                alignment = alignment * 10 + (c[i] - u'0');
                alignDigits = true;
                ++i;
                if (alignment > 1000000)
                    RaiseFormat(kBadFormat);
            }
            if (!alignDigits)
                RaiseFormat(kBadFormat);
            while (i < n && c[i] == u' ')
                ++i;
        }
        if (i < n && c[i] == u':')
        {
            while (i < n && c[i] != u'}')
                ++i;
        }
        if (i >= n || c[i] != u'}')
            RaiseFormat(kBadFormat);
        ++i;
        if (index >= static_cast<int64_t>(args->maxLength))
            RaiseFormat("Index (zero based) must be greater than or equal to zero and less than the size of the "
                        "argument list.");
        vo::Vo2ZozObject* value = args->Data()[index];
        std::u16string text;
        if (value != nullptr)
        {
            vo::Vo2ZozString* s = ObjectToString(value);
            if (s != nullptr)
                text.assign(s->chars, static_cast<size_t>(s->length));
        }
        size_t width = static_cast<size_t>(alignment);
        if (text.size() < width)
        {
            std::u16string pad(width - text.size(), u' ');
            text = leftAlign ? text + pad : pad + text;
        }
        out += text;
    }
    return vo::StringNewUTF16(out.data(), static_cast<int32_t>(out.size()));
}
} // namespace support
} // namespace DorodEngine
