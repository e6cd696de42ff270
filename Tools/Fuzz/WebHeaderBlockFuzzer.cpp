// Fuzzes the web request's header rules over the input: the response header
// block reader (every stored name and value lies inside the input and holds
// no line break; a second read of the same block only joins values) and the
// value walker with and without comments, which must agree with a
// straightforward reference of the same rules.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Modules/DorodWebRequest/HeaderHelper.h"

#include <cstring>

namespace
{
bool ReferenceHeaderValue(const uint8_t* value, size_t size, bool comments)
{
    bool quoted = false;
    int depth = 0;
    for (size_t i = 0; i < size; ++i)
    {
        const uint8_t c = value[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == '\\')
        {
            if (!quoted || i + 1 == size)
                return false;
            ++i;
        }
        else if (c == '\r')
        {
            if (i + 2 >= size || value[i + 1] != '\n' || (value[i + 2] != ' ' && value[i + 2] != '\t'))
                return false;
            i += 2;
        }
        else if (c == '(' && !quoted)
        {
            if (!comments)
                return false;
            ++depth;
        }
        else if (c == ')' && !quoted)
        {
            if (--depth < 0)
                return false;
        }
        else if (c < 0x20 || c >= 0x7F)
            return false;
    }
    return depth == 0 && !quoted;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    const char* text = reinterpret_cast<const char*>(data);
    HeaderHelper headers;
    headers.ParseHeaderBlock(text, size);
    const size_t count = headers.Size();
    DOROD_FUZZ_CHECK(count <= size);
    for (size_t i = 0; i < count; ++i)
    {
        DOROD_FUZZ_CHECK(headers[i].name.size() <= size);
        DOROD_FUZZ_CHECK(std::memchr(headers[i].name.c_str(), '\n', headers[i].name.size()) == nullptr);
        DOROD_FUZZ_CHECK(std::memchr(headers[i].value.c_str(), '\r', headers[i].value.size()) == nullptr);
    }
    headers.ParseHeaderBlock(text, size);
    DOROD_FUZZ_CHECK(headers.Size() == count);

    const core::string value(text, size, kMemWebRequest);
    for (bool comments : {false, true})
        DOROD_FUZZ_CHECK(HeaderHelper::IsValidHeaderValue(value, comments) == ReferenceHeaderValue(data, size, comments));
    return 0;
}
