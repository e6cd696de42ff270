// DorodEngine.WWWForm: form fields and files turned into a request body and
// its "Content-Type" header.
//
// Without files the body is URL-encoded ("name=value&..." through
// WWWTranscoder.DataEncode); once a file is added it is multipart/form-data
// (RFC 7578) between a 40-character random boundary of letters and digits:
//
//     \r\n--<boundary>\r\n
//     Content-Type: <type>\r\n
//     Content-Disposition: form-data; name="<name>"; filename="<file>"\r\n
//     \r\n
//     <value bytes>
//     ...
//     \r\n--<boundary>--\r\n
//
// A name whose UTF-8 bytes are not all printable ASCII, or that holds "=?",
// goes as an RFC 2047 encoded word ("=?utf-8?Q?...?="). Entries are kept in
// the order they were added and never removed.
#pragma once

#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequestModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoConsole.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

#include <cstdint>

namespace DorodEngine
{
using WWWFormHeaders = vo::Dictionary<vo::Vo2ZozString*, vo::Vo2ZozString*>;

VO_MANAGED_CLASS(WWWForm, vo::Object_o, kDorodWebRequestModuleAssembly, "DorodEngine", vo::kClassPublic,
    FIELD(Private, vo::List<vo::Array<uint8_t>*>*, formData),
    FIELD(Private, vo::List<vo::Vo2ZozString*>*, fieldNames),
    // Null for a plain field.
    FIELD(Private, vo::List<vo::Vo2ZozString*>*, fileNames),
    FIELD(Private, vo::List<vo::Vo2ZozString*>*, types),
    FIELD(Private, vo::Array<uint8_t>*, boundary),
    FIELD(Private, bool, containsFiles),
    // No entries and a new random boundary.
    CTOR(Public, ()),
    // The value as UTF-8 text.
    METHOD(Public, void, AddField, (vo::Vo2ZozString * fieldName, vo::Vo2ZozString* value)),
    // The value's bytes in e, typed text/plain with e's name as its charset.
    METHOD(Public, void, AddField, (vo::Vo2ZozString * fieldName, vo::Vo2ZozString* value, vo::Encoding_o* e)),
    METHOD(Public, void, AddBinaryData, (vo::Vo2ZozString * fieldName, vo::Array<uint8_t>* contents, vo::Vo2ZozString* fileName)),
    // A file entry: contents longer than 8 bytes that open with the PNG
    // signature default to "<field>.png" and image/png, other contents to
    // "<field>.dat" and application/octet-stream. The array is kept, not
    // copied.
    METHOD(Public, void, AddBinaryData, (vo::Vo2ZozString * fieldName, vo::Array<uint8_t>* contents, vo::Vo2ZozString* fileName,
                                         vo::Vo2ZozString* mimeType)),
    // A new table holding "Content-Type" alone.
    METHOD(Public | SpecialName, WWWFormHeaders*, get_headers, ()),
    // The encoded body, a new array.
    METHOD(Public | SpecialName, vo::Array<uint8_t>*, get_data, ()),
    // US-ASCII: what a form sends its text in unless told otherwise.
    STATIC_METHOD(Private | SpecialName, vo::Encoding_o*, get_DefaultEncoding, ()));
} // namespace DorodEngine
