/*
 * Collects form entries in four lists that run in parallel, so index i in each of them describes
 * the same entry, and turns them into a request body on demand. Whether any file was added decides
 * the format, and get_headers and get_data both read that flag. They belong together: a file added
 * between the two calls would leave a header that does not fit the body. The multipart boundary is
 * drawn once in the constructor, so the header and the body name the same one.
 */
#include "Managed/DorodEngine/DorodWebRequestModule/WWWForm.h"

#include "Managed/DorodEngine/DorodWebRequestModule/WWWTranscoder.h"
#include "Managed/DorodEngine/Random.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace DorodEngine
{
namespace
{
constexpr uint8_t kFormPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr size_t kFormBoundaryLength = 40;

void FormAppend(std::vector<uint8_t>& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// The array is read at once without a null test, so callers check entries that may be null first.
void FormAppend(std::vector<uint8_t>& out, vo::Array<uint8_t>* bytes)
{
    out.insert(out.end(), bytes->Data(), bytes->Data() + bytes->maxLength);
}

// A name as it goes into a content-disposition parameter: as it stands when
// printable ASCII, else (or when it already looks like one) an encoded word.
void FormAppendName(std::vector<uint8_t>& out, vo::Vo2ZozString* name)
{
    vo::Array<uint8_t>* utf8 = vo::Encoding_GetBytes(vo::EncodingGetUTF8(), name);
    std::string_view text(reinterpret_cast<const char*>(utf8->Data()), utf8->maxLength);
    // A clean name holding "=?" is encoded too, or a reader could take it for an encoded word:
    // "=?plain" becomes "=?utf-8?Q?=3D=3Fplain?=".
    if (WWWTranscoder_o::SevenBitClean(utf8->Data(), utf8->maxLength) && text.find("=?") == std::string_view::npos)
    {
        FormAppend(out, utf8);
        return;
    }
    FormAppend(out, "=?utf-8?Q?");
    WWWTranscoder_o::Encode(utf8->Data(), utf8->maxLength, WWWTranscoder_o::Escaping::kQuotedPrintable, out);
    FormAppend(out, "?=");
}

// The length is passed along because the vector has no terminating zero.
vo::Vo2ZozString* FormText(const std::vector<uint8_t>& utf8)
{
    return vo::StringNewLength(reinterpret_cast<const char*>(utf8.data()), utf8.size());
}

vo::Vo2ZozString* FormConcat(vo::Vo2ZozString* a, const char* b)
{
    std::vector<uint8_t> text;
    FormAppend(text, vo::Encoding_GetBytes(vo::EncodingGetUTF8(), a));
    FormAppend(text, b);
    return FormText(text);
}

vo::Array<uint8_t>* FormArray(const std::vector<uint8_t>& bytes)
{
    vo::Array<uint8_t>* array = vo::Array<uint8_t>::New(static_cast<intptr_t>(bytes.size()));
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!bytes.empty())
        std::memcpy(array->Data(), bytes.data(), bytes.size());
    return array;
}
} // namespace

void WWWForm_o::Constructor()
{
    formData = vo::List<vo::Array<uint8_t>*>::New();
    fieldNames = vo::List<vo::Vo2ZozString*>::New();
    fileNames = vo::List<vo::Vo2ZozString*>::New();
    types = vo::List<vo::Vo2ZozString*>::New();
    containsFiles = false;
    // Each of 0-9, A-Z and a-z alike: 48..109, past "9" into "A", past "Z" into "a".
    boundary = vo::Array<uint8_t>::New(static_cast<intptr_t>(kFormBoundaryLength));
    for (size_t i = 0; i < kFormBoundaryLength; ++i)
    {
        // The upper bound is exclusive, leaving 62 values. 58 becomes 65 "A", 83 becomes 90 "Z",
        // 84 becomes 91 and then 97 "a", and 109 becomes 116 and then 122 "z".
        int32_t r = Random_o::Range(48, 110);
        if (r > 57)
            r += 7;
        // Tests the value already moved by 7, so this step has to come second.
        if (r > 90)
            r += 6;
        boundary->Data()[i] = static_cast<uint8_t>(r);
    }
}

vo::Encoding_o* WWWForm_o::get_DefaultEncoding()
{
    return vo::EncodingGetASCII();
}

void WWWForm_o::AddField(vo::Vo2ZozString* fieldName, vo::Vo2ZozString* value)
{
    AddField(fieldName, value, vo::EncodingGetUTF8());
}

void WWWForm_o::AddField(vo::Vo2ZozString* fieldName, vo::Vo2ZozString* value, vo::Encoding_o* e)
{
    // Encoded before any list is touched, so an exception raised here leaves the four lists
    // equally long.
    vo::Array<uint8_t>* bytes = vo::Encoding_GetBytes(e, value);
    std::vector<uint8_t> type;
    FormAppend(type, "text/plain; charset=\"");
    FormAppend(type, vo::Encoding_GetBytes(vo::EncodingGetUTF8(), vo::Encoding_get_WebName(e)));
    FormAppend(type, "\"");
    fieldNames->Add(fieldName);
    // The null marks a plain field: get_data then writes no filename parameter.
    fileNames->Add(nullptr);
    formData->Add(bytes);
    types->Add(FormText(type));
}

void WWWForm_o::AddBinaryData(vo::Vo2ZozString* fieldName, vo::Array<uint8_t>* contents, vo::Vo2ZozString* fileName)
{
    AddBinaryData(fieldName, contents, fileName, nullptr);
}

void WWWForm_o::AddBinaryData(vo::Vo2ZozString* fieldName, vo::Array<uint8_t>* contents, vo::Vo2ZozString* fileName,
                              vo::Vo2ZozString* mimeType)
{
    // Nothing clears this again, so from the first file on the plain fields go out as multipart
    // too, including those added earlier.
    containsFiles = true;
    vo::NullCheck(contents);
    // The length is tested first, so memcmp never reads past a short array.
    bool png = contents->maxLength > sizeof(kFormPngSignature) &&
               std::memcmp(contents->Data(), kFormPngSignature, sizeof(kFormPngSignature)) == 0;
    // Name and type are defaulted separately: a PNG given the name "a.bin" and no type keeps that
    // name and is still sent as image/png.
    if (fileName == nullptr)
        fileName = FormConcat(fieldName, png ? ".png" : ".dat");
    if (mimeType == nullptr)
        mimeType = vo::StringLiteral(png ? "image/png" : "application/octet-stream");
    fieldNames->Add(fieldName);
    fileNames->Add(fileName);
    // Since the array itself is kept, a change the caller makes to it later shows up in the body.
    formData->Add(contents);
    types->Add(mimeType);
}

WWWFormHeaders* WWWForm_o::get_headers()
{
    WWWFormHeaders* headers = WWWFormHeaders::New();
    if (containsFiles)
    {
        std::vector<uint8_t> type;
        FormAppend(type, "multipart/form-data; boundary=\"");
        FormAppend(type, boundary);
        FormAppend(type, "\"");
        headers->Set(vo::StringLiteral("Content-Type"), FormText(type));
    }
    else
        headers->Set(vo::StringLiteral("Content-Type"), vo::StringLiteral("application/x-www-form-urlencoded"));
    return headers;
}

vo::Array<uint8_t>* WWWForm_o::get_data()
{
    vo::Encoding_o* utf8 = vo::EncodingGetUTF8();
    std::vector<uint8_t> out;
    int32_t count = fieldNames->Count();
    if (!containsFiles)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // The separator goes between entries only, so a form without entries gives an empty
            // body.
            if (i != 0)
                out.push_back('&');
            // Names are always sent in UTF-8, while a value's bytes were fixed by its own encoding
            // in AddField: "é" as a Latin-1 value is %e9, as a name %c3%a9.
            vo::Array<uint8_t>* name = vo::Encoding_GetBytes(utf8, fieldNames->At(i));
            WWWTranscoder_o::Encode(name->Data(), name->maxLength, WWWTranscoder_o::Escaping::kData, out);
            out.push_back('=');
            vo::Array<uint8_t>* value = vo::NullCheck(formData->At(i));
            WWWTranscoder_o::Encode(value->Data(), value->maxLength, WWWTranscoder_o::Escaping::kData, out);
        }
        return FormArray(out);
    }
    // Only a first capacity; the vector grows past it as needed.
    out.reserve(1024);
    for (int32_t i = 0; i < count; ++i)
    {
        // The leading line break belongs to the delimiter, not to the value before it, so values
        // keep their exact bytes.
        FormAppend(out, "\r\n--");
        FormAppend(out, boundary);
        FormAppend(out, "\r\nContent-Type: ");
        FormAppend(out, vo::Encoding_GetBytes(utf8, types->At(i)));
        FormAppend(out, "\r\nContent-Disposition: form-data; name=\"");
        FormAppendName(out, fieldNames->At(i));
        FormAppend(out, "\"");
        if (vo::Vo2ZozString* fileName = fileNames->At(i))
        {
            FormAppend(out, "; filename=\"");
            FormAppendName(out, fileName);
            FormAppend(out, "\"");
        }
        // The empty line ends the part's headers; the value follows as it is, with no escaping.
        FormAppend(out, "\r\n\r\n");
        FormAppend(out, vo::NullCheck(formData->At(i)));
    }
    // The two dashes after the boundary mark the end of the body, and a form with files needs them
    // once, after the last part.
    FormAppend(out, "\r\n--");
    FormAppend(out, boundary);
    FormAppend(out, "--\r\n");
    return FormArray(out);
}
} // namespace DorodEngine
