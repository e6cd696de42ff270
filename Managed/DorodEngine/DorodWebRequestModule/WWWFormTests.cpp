// Forms and escaping as scripts use them, against texts worked out by hand
// from RFC 3986 (unreserved characters), RFC 2047 (Q-encoded words, as
// Python's email.quoprimime.header_encode writes them) and RFC 7578.
#include "Managed/DorodEngine/DorodWebRequestModule/WWWForm.h"

#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequestModule.h"
#include "Managed/DorodEngine/DorodWebRequestModule/WWWTranscoder.h"
#include "Managed/DorodEngine/Random.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{
using namespace DorodEngine;

// The scripting runtime is started once for the whole suite, with the module's classes registered,
// because the tests create managed strings, arrays and forms.
class WWWFormTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite() { StartEngineScripting(kDorodWebRequestModuleAssembly, &RegisterDorodWebRequestModuleClasses); }
    // A fatal failure in SetUp keeps the test body from running, so a runtime that did not start
    // is reported instead of being used.
    void SetUp() override { ASSERT_NE(s_Manager, nullptr); }
};

// Turns a managed string into UTF-8 so that it can be compared with plain literals; the explicit
// length keeps zero bytes inside the text.
std::string FormText(vo::Vo2ZozString* s)
{
    vo::Array<uint8_t>* bytes = vo::Encoding_GetBytes(vo::EncodingGetUTF8(), s);
    return std::string(reinterpret_cast<const char*>(bytes->Data()), bytes->maxLength);
}

std::string FormBytes(vo::Array<uint8_t>* a)
{
    return std::string(reinterpret_cast<const char*>(a->Data()), a->maxLength);
}

// Takes a std::string so that zero bytes can be passed with an explicit length; a bare literal
// ends at its first zero.
vo::Array<uint8_t>* FormArray(const std::string& s)
{
    vo::Array<uint8_t>* a = vo::Array<uint8_t>::New(static_cast<intptr_t>(s.size()));
    if (!s.empty())
        std::memcpy(a->Data(), s.data(), s.size());
    return a;
}

vo::Vo2ZozString* FS(const char* utf8)
{
    return vo::StringNew(utf8);
}

TEST_F(WWWFormTest, EncodersEscapeWithTheirOwnDigitsSpacesAndSets)
{
    struct Case
    {
        const char* text;
        // The URL form: lower-case hex digits, "+" for a space, and "~", "-", "." and "_" left
        // alone.
        const char* url;
        // The quoted form: upper-case hex digits and "_" for a space, so a real underscore has to
        // become =5F. "/", "!" and "*" stay here although the URL form escapes them.
        const char* quoted;
    } cases[] = {
        // Unreserved characters stay; every other printable one is escaped.
        {"a b&c=d/é~-._!*", "a+b%26c%3dd%2f%c3%a9~-._%21%2a", "a_b=26c=3Dd/=C3=A9=7E-=2E=5F!*"},
        {"Grüße 'x'=?y_ ~.", "Gr%c3%bc%c3%9fe+%27x%27%3d%3fy_+~.", "Gr=C3=BC=C3=9Fe_=27x=27=3D=3Fy=5F_=7E=2E"},
        {"\t\x7f", "%09%7f", "=09=7F"},
        {"", "", ""},
    };
    vo::Encoding_o* utf8 = vo::EncodingGetUTF8();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormText(WWWTranscoder_o::URLEncode(FS(c.text), utf8)), c.url);
        EXPECT_EQ(FormText(WWWTranscoder_o::QPEncode(FS(c.text), utf8)), c.quoted);
        // The literal is already UTF-8, so encoding its raw bytes has to give the same text as
        // URLEncode in UTF-8.
        EXPECT_EQ(FormBytes(WWWTranscoder_o::DataEncode(FormArray(c.text))), c.url);
    }
    // Under US-ASCII a character it lacks is "?", escaped in turn.
    EXPECT_EQ(FormText(WWWTranscoder_o::URLEncode(FS("é"), vo::EncodingGetASCII())), "%3f");
}

TEST_F(WWWFormTest, URLDecodeUndoesEscapesAndKeepsWhatItCannotRead)
{
    struct Case
    {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"a+b%20c%41", "a b cA"},
        {"%c3%A9t%C3%a9", "été"},
        // Two bytes that are no hex pair give "?"; a cut-short escape stays.
        {"x%zzy", "x?y"},
        {"%4", "%4"},
        {"%", "%"},
        {"50%", "50%"},
        {"%2", "%2"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormText(WWWTranscoder_o::URLDecode(FS(c.text), vo::EncodingGetUTF8())), c.decoded);
    }
    // "G" is no hex digit, so the pair gives "?" even though "0" alone would be valid.
    EXPECT_EQ(WWWTranscoder_o::Hex2Byte('G', '0'), '?');
    // Digits of either case may be mixed in one pair: 15 * 16 + 15 = 255.
    EXPECT_EQ(WWWTranscoder_o::Hex2Byte('f', 'F'), 0xFF);
    // Round trip of every byte value.
    std::string all;
    // Starts at 1 because FS reads up to a zero byte, and stops at 127 because a lone byte from
    // 128 up is not valid UTF-8.
    for (int b = 1; b < 128; ++b)
        all.push_back(static_cast<char>(b));
    vo::Vo2ZozString* text = FS(all.c_str());
    // The text holds "%", "+" and the space, the characters that decoding treats specially, so
    // each must have been escaped or replaced in a way that can be undone.
    EXPECT_EQ(FormText(WWWTranscoder_o::URLDecode(WWWTranscoder_o::URLEncode(text, vo::EncodingGetUTF8()),
                                              vo::EncodingGetUTF8())),
              all);
}

TEST_F(WWWFormTest, SevenBitCleanIsPrintableAsciiInTheEncoding)
{
    // "~" is 126, the last printable ASCII character, and the space is accepted too.
    EXPECT_TRUE(WWWTranscoder_o::SevenBitClean(FS("plain ~ text"), vo::EncodingGetUTF8()));
    EXPECT_TRUE(WWWTranscoder_o::SevenBitClean(FS(""), vo::EncodingGetUTF8()));
    // A tab is 9, below the printable range, so being plain ASCII is not enough.
    EXPECT_FALSE(WWWTranscoder_o::SevenBitClean(FS("tab\there"), vo::EncodingGetUTF8()));
    EXPECT_FALSE(WWWTranscoder_o::SevenBitClean(FS("é"), vo::EncodingGetUTF8()));
    // "é" is "?" under US-ASCII, which is clean.
    EXPECT_TRUE(WWWTranscoder_o::SevenBitClean(FS("é"), vo::EncodingGetASCII()));
}

TEST_F(WWWFormTest, BoundariesAreFortyLettersOrDigitsAndDiffer)
{
    // Equal boundaries would merge in the set, so 50 entries at the end mean that 50 forms drew 50
    // different ones.
    std::set<std::string> seen;
    // With an even draw, a given character is missing from all 2000 with a chance of (61/62)^2000,
    // about 8 in 10^15, so the check on the range's ends does not fail by bad luck in practice.
    std::set<char> characters;
    for (int i = 0; i < 50; ++i)
    {
        WWWForm_o* form = vo::New<WWWForm_o>();
        std::string boundary = FormBytes(form->boundary);
        ASSERT_EQ(boundary.size(), 40u);
        for (char c : boundary)
        {
            // Stops at the first bad character and prints the whole boundary, since a random one
            // could not be reproduced from the failure alone.
            ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << boundary;
            characters.insert(c);
        }
        seen.insert(boundary);
    }
    EXPECT_EQ(seen.size(), 50u);
    // 2000 draws of 62 characters: the ends of the range are reached.
    EXPECT_TRUE(characters.count('0') && characters.count('9') && characters.count('A') && characters.count('Z') &&
                characters.count('a') && characters.count('z'));
}

TEST_F(WWWFormTest, FieldsMakeAUrlEncodedBody)
{
    WWWForm_o* form = vo::New<WWWForm_o>();
    // A form without entries still gives an array, of length zero, and the header of the
    // URL-encoded format.
    EXPECT_EQ(FormBytes(form->get_data()), "");
    EXPECT_EQ(FormText(form->get_headers()->Get(FS("Content-Type"))), "application/x-www-form-urlencoded");

    form->AddField(FS("name"), FS("Zoë & co"));
    // The "=" inside the name must come out as %3d, or it would read as the separator between name
    // and value.
    form->AddField(FS("a=b"), FS("x y"), vo::EncodingGetASCII());
    // In Latin-1 "é" is the single byte E9, so the body holds %e9 and not the UTF-8 pair %c3%a9.
    form->AddField(FS("w"), FS("é"), vo::EncodingGetLatin1());
    EXPECT_EQ(FormBytes(form->get_data()), "name=Zo%c3%ab+%26+co&a%3db=x+y&w=%e9");
    // The types are recorded for plain fields as well, although the URL-encoded body does not show
    // them; they are needed once a file is added.
    EXPECT_EQ(FormText(form->types->At(0)), "text/plain; charset=\"utf-8\"");
    EXPECT_EQ(FormText(form->types->At(1)), "text/plain; charset=\"us-ascii\"");
    EXPECT_EQ(form->fileNames->At(0), nullptr);
    EXPECT_FALSE(form->containsFiles);
    // Compares pointers: the accessor has to return the shared encoding object, not an equal one.
    EXPECT_EQ(WWWForm_o::get_DefaultEncoding(), vo::EncodingGetASCII());
}

TEST_F(WWWFormTest, FilesMakeAMultipartBodyWithEncodedNames)
{
    WWWForm_o* form = vo::New<WWWForm_o>();
    // Read from the form itself because it is random; the expected header and body are built
    // around it.
    std::string boundary = FormBytes(form->boundary);
    // Added before any file, to show that an earlier plain field also becomes a part of the
    // multipart body.
    form->AddField(FS("title"), FS("a b"));
    // Nine bytes opening with the PNG signature are an image; exactly the
    // eight signature bytes are not.
    std::string png("\x89PNG\r\n\x1a\n!", 9);
    vo::Array<uint8_t>* pngBytes = FormArray(png);
    form->AddBinaryData(FS("shot"), pngBytes, nullptr);
    form->AddBinaryData(FS("sig"), FormArray(png.substr(0, 8)), nullptr);
    // Both names need an encoded word, for different reasons: the field name is ASCII but holds
    // "=?", the file name has characters outside ASCII. The given type replaces the default.
    form->AddBinaryData(FS("=?plain"), FormArray("raw"), FS("Grüße.txt"), FS("text/x-own"));

    EXPECT_TRUE(form->containsFiles);
    // Compares pointers, so a form that copied the contents would fail here.
    EXPECT_EQ(form->formData->At(1), pngBytes);
    EXPECT_EQ(FormText(form->get_headers()->Get(FS("Content-Type"))), "multipart/form-data; boundary=\"" + boundary + "\"");

    // Every part opens with this text, the first one included, so the body begins with a line
    // break.
    std::string sep = "\r\n--" + boundary + "\r\n";
    std::string expected = sep + "Content-Type: text/plain; charset=\"utf-8\"\r\n"
                                 "Content-Disposition: form-data; name=\"title\"\r\n\r\na b" +
                           sep + "Content-Type: image/png\r\n"
                                 "Content-Disposition: form-data; name=\"shot\"; filename=\"shot.png\"\r\n\r\n" + png +
                           sep + "Content-Type: application/octet-stream\r\n"
                                 "Content-Disposition: form-data; name=\"sig\"; filename=\"sig.dat\"\r\n\r\n" +
                           png.substr(0, 8) + sep +
                           "Content-Type: text/x-own\r\n"
                           "Content-Disposition: form-data; name=\"=?utf-8?Q?=3D=3Fplain?=\"; "
                           "filename=\"=?utf-8?Q?Gr=C3=BC=C3=9Fe=2Etxt?=\"\r\n\r\nraw"
                           "\r\n--" + boundary + "--\r\n";
    // Comparing the whole body also checks the order of the parts and that "title" has no filename
    // parameter.
    EXPECT_EQ(FormBytes(form->get_data()), expected);
}

TEST_F(WWWFormTest, EncodingsByName)
{
    struct Case
    {
        const char* name;
        vo::Encoding_o* encoding;
        const char* webName;
    } cases[] = {
        {"utf-8", vo::EncodingGetUTF8(), "utf-8"},
        {"UTF-8", vo::EncodingGetUTF8(), "utf-8"},
        {"us-ascii", vo::EncodingGetASCII(), "us-ascii"},
        {"utf-16", vo::EncodingGetUnicode(), "utf-16"},
        {"ISO-8859-1", vo::EncodingGetLatin1(), "iso-8859-1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Compares pointers: a lookup by name, in either case, has to give the same shared object
        // as the accessor.
        EXPECT_EQ(vo::Encoding_GetEncoding(FS(c.name)), c.encoding);
        // The name reported is the lower-case one, whatever case was used to look the encoding up.
        EXPECT_EQ(FormText(vo::Encoding_get_WebName(c.encoding)), c.webName);
    }
    // An unknown name raises a managed exception instead of falling back to some default encoding,
    // and so does null.
    EXPECT_THROW(vo::Encoding_GetEncoding(FS("klingon")), vo::ManagedException);
    EXPECT_THROW(vo::Encoding_GetEncoding(nullptr), vo::ManagedException);

    // UTF-16 puts the low byte first: "a" is 61 00 and "é" is E9 00. The length 4 is given because
    // the literal holds zero bytes.
    EXPECT_EQ(FormBytes(vo::Encoding_GetBytes(vo::EncodingGetUnicode(), FS("aé"))), std::string("a\0\xe9\0", 4));
    EXPECT_EQ(FormText(vo::Encoding_GetString(vo::EncodingGetUnicode(), FormArray(std::string("a\0\xe9\0", 4)))), "aé");
    EXPECT_EQ(FormText(vo::Encoding_GetString(vo::EncodingGetLatin1(), FormArray("\xe9"))), "é");
    // A byte above 127 has no meaning in US-ASCII and decodes to "?".
    EXPECT_EQ(FormText(vo::Encoding_GetString(vo::EncodingGetASCII(), FormArray("a\xe9"))), "a?");
    // One byte is half a UTF-16 unit, so it decodes to the replacement character U+FFFD, which is
    // EF BF BD in UTF-8.
    EXPECT_EQ(FormText(vo::Encoding_GetString(vo::EncodingGetUnicode(), FormArray("a"))), "\xEF\xBF\xBD");
}
} // namespace
