// Fuzzes URL unescaping and the web form encoders over the input: as UTF-16
// units (bytes in pairs) it is a text to decode and to encode, and as bytes a
// form value and file. Escaping and unescaping must give back what went in
// (text without unpaired surrogates, and any bytes through ISO-8859-1); a
// URL-encoded body is printable ASCII; a multipart body ends with its
// boundary's closing line.
#include "Tools/Fuzz/FuzzSupport.h"
#include "Tools/Fuzz/ScriptingFuzzSupport.h"

#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequestModule.h"
#include "Managed/DorodEngine/DorodWebRequestModule/WWWForm.h"
#include "Managed/DorodEngine/DorodWebRequestModule/WWWTranscoder.h"
#include "Platform/ScriptingRuntime/VoConsole.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Mono/MonoManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
[[noreturn]] void WebFormFuzzFail(const char* what)
{
    std::fprintf(stderr, "WebFormTextFuzzer: %s\n", what);
    std::abort();
}

bool WebFormFuzzSameText(vo::Vo2ZozString* a, vo::Vo2ZozString* b)
{
    return a->length == b->length && std::memcmp(a->chars, b->chars, sizeof(char16_t) * size_t(a->length)) == 0;
}

bool WebFormFuzzHasLoneSurrogate(const std::u16string& units)
{
    for (size_t i = 0; i < units.size(); ++i)
    {
        const char16_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF)
        {
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return true;
            ++i;
        }
        else if (c >= 0xDC00 && c <= 0xDFFF)
            return true;
    }
    return false;
}

vo::Array<uint8_t>* WebFormFuzzBytes(const uint8_t* data, size_t size)
{
    vo::Array<uint8_t>* array = vo::Array<uint8_t>::New(static_cast<intptr_t>(size));
    if (size != 0)
        std::memcpy(array->Data(), data, size);
    return array;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    static const bool s_Started = [] {
        SetScriptingInternalCallRegistration(&RegisterAllInternalCalls);
        StartScriptingForFuzzing(DorodEngine::kDorodWebRequestModuleAssembly, &DorodEngine::RegisterDorodWebRequestModuleClasses);
        return true;
    }();
    (void)s_Started;
    using DorodEngine::WWWTranscoder_o;
    vo::Encoding_o* utf8 = vo::EncodingGetUTF8();
    vo::Encoding_o* latin1 = vo::EncodingGetLatin1();

    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    vo::Vo2ZozString* text = vo::StringNewUTF16(units.data(), static_cast<int32_t>(units.size()));

    // Whatever the text, unescaping reads it.
    WWWTranscoder_o::URLDecode(text, utf8);
    WWWTranscoder_o::QPEncode(text, utf8);
    if (!WebFormFuzzHasLoneSurrogate(units) &&
        !WebFormFuzzSameText(WWWTranscoder_o::URLDecode(WWWTranscoder_o::URLEncode(text, utf8), utf8), text))
        WebFormFuzzFail("URL escaping of a text did not come back");

    vo::Array<uint8_t>* bytes = WebFormFuzzBytes(data, size);
    vo::Array<uint8_t>* escaped = WWWTranscoder_o::DataEncode(bytes);
    for (uintptr_t i = 0; i < escaped->maxLength; ++i)
        if (escaped->Data()[i] < 33 || escaped->Data()[i] > 126)
            WebFormFuzzFail("a form body holds a byte that is not printable ASCII");
    vo::Vo2ZozString* escapedText =
        vo::StringNewLength(reinterpret_cast<const char*>(escaped->Data()), escaped->maxLength);
    vo::Array<uint8_t>* back = vo::Encoding_GetBytes(latin1, WWWTranscoder_o::URLDecode(escapedText, latin1));
    if (back->maxLength != bytes->maxLength || (size != 0 && std::memcmp(back->Data(), bytes->Data(), size) != 0))
        WebFormFuzzFail("form escaping of bytes did not come back");

    // A form of the text as field name and the bytes as its value, then the
    // bytes as a file named by the text.
    DorodEngine::WWWForm_o* form = vo::New<DorodEngine::WWWForm_o>();
    form->AddField(text, text);
    form->get_data();
    form->AddBinaryData(text, bytes, text);
    form->AddBinaryData(vo::StringNew("f"), bytes, nullptr, nullptr);
    vo::Array<uint8_t>* body = form->get_data();
    const std::string closing = "\r\n--" +
                                std::string(reinterpret_cast<const char*>(form->boundary->Data()), form->boundary->maxLength) +
                                "--\r\n";
    if (body->maxLength < closing.size() ||
        std::memcmp(body->Data() + body->maxLength - closing.size(), closing.data(), closing.size()) != 0)
        WebFormFuzzFail("a multipart body does not end with its closing boundary");
    return 0;
}
