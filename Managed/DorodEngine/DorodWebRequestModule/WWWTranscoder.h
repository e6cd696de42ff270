// DorodEngine.WWWTranscoder: escaping of text and bytes for URLs, form
// bodies and mail-style header words.
//
// Every encoder writes a blank as its space text, and a byte below 32, above
// 126 or in its forbidden set as its escape byte and two hex digits:
//
//   URLEncode   "%xx" (lower case), blank "+", kept: letters, digits, "-._~"
//   DataEncode  the same over bytes (a form body's application/x-www-form-urlencoded)
//   QPEncode    "=XX" (upper case), blank "_", kept: letters, digits, "!*+-/"
//
// The URL set keeps only the unreserved characters of RFC 3986; the
// quoted-printable set keeps what RFC 2047 allows inside an encoded word
// that stands for a phrase.
#pragma once

#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequestModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoConsole.h"

#include <cstdint>
#include <vector>

namespace DorodEngine
{
VO_MANAGED_CLASS(WWWTranscoder, vo::Object_o, kDorodWebRequestModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    // The text's bytes in e escaped for a URL, as US-ASCII text.
    STATIC_METHOD(Public, vo::Vo2ZozString*, URLEncode, (vo::Vo2ZozString * toEncode, vo::Encoding_o* e)),
    // Undoes URL escaping: "+" is a blank, "%" and two hex digits a byte
    // (a pair that is not hex gives "?"), an escape cut short at the end is
    // kept as it stands; the bytes are read as text in e.
    STATIC_METHOD(Public, vo::Vo2ZozString*, URLDecode, (vo::Vo2ZozString * toEncode, vo::Encoding_o* e)),
    // The text's bytes in e in the Q encoding of header words, as US-ASCII text.
    STATIC_METHOD(Public, vo::Vo2ZozString*, QPEncode, (vo::Vo2ZozString * toEncode, vo::Encoding_o* e)),
    // The bytes escaped for a URL-encoded form body.
    STATIC_METHOD(Public, vo::Array<uint8_t>*, DataEncode, (vo::Array<uint8_t> * toEncode)),
    // True when every byte of the text in e lies in 32..126.
    STATIC_METHOD(Public, bool, SevenBitClean, (vo::Vo2ZozString * s, vo::Encoding_o* e)),
    CPP(enum class Escaping { kUrl, kData, kQuotedPrintable };
        // The escaping of one encoder over count bytes, appended to out.
        static void Encode(const uint8_t* bytes, size_t count, Escaping kind, std::vector<uint8_t>& out);
        // The byte of a hex pair: 63 ("?") when either is no hex digit.
        static uint8_t Hex2Byte(uint8_t high, uint8_t low);
        // True when every byte lies in 32..126.
        static bool SevenBitClean(const uint8_t* bytes, size_t count);));
} // namespace DorodEngine
