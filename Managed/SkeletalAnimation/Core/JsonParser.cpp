/*
 * Turns the units of a text reader into a tree of managed values by recursive descent. NextToken
 * classifies what comes next and ParseByToken picks the method that builds it; objects and arrays
 * call back into ParseByToken with a depth one greater. They all share one reader, so what each
 * method leaves unread is part of its contract. Malformed input mostly gives null, while running
 * out of text or a bad hex digit raises. Parse starts the descent at depth 1 and disposes the
 * reader on the way out.
 */
#include "Managed/SkeletalAnimation/Core/JsonParser.h"

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoParse.h"

#include <string>

namespace SkeletalAnimation
{
namespace
{
// NextToken consumes closing brackets, commas and whole words, but only peeks at an opening
// bracket, quote, colon or number. The code that handles one of those must consume it itself.
enum Token : int32_t
{
    kNone = 0,
    kCurlyOpen = 1,
    kCurlyClose = 2,
    kSquaredOpen = 3,
    kSquaredClose = 4,
    kColon = 5,
    kComma = 6,
    kString = 7,
    kNumber = 8,
    kTrue = 9,
    kFalse = 10,
    kNull = 11,
};

bool IsWhite(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool IsWordBreak(char16_t c)
{
    return IsWhite(c) || c == u'{' || c == u'}' || c == u'[' || c == u']' || c == u',' || c == u':' || c == u'"';
}

// The state of one parse. Its methods move the same reader forward and none can go back, so the
// order of calls decides what each one sees.
struct Reading
{
    vo::TextReader_o* reader;
    // Buffers reused by every string, word and number of the text.
    std::u16string textBuffer, wordBuffer;

    // (char)-1 is refused as the runtime's checked conversion refuses it.
    static char16_t ToChar(int32_t value) { return value >= 0 ? static_cast<char16_t>(value) : vo::ConvertToChar(value); }
    bool AtEnd() { return reader->PeekUnit() == -1; }
    char16_t PeekChar() { return ToChar(reader->PeekUnit()); }
    char16_t NextChar() { return ToChar(reader->ReadUnit()); }

    // Peeking at the end of the text raises, so the end is tested after each unit consumed. "[1 "
    // thus leaves this loop quietly and fails as null, while "[1," has nothing after the comma and
    // raises at the first peek.
    void SkipWhite()
    {
        while (IsWhite(PeekChar()))
        {
            reader->ReadUnit();
            if (AtEnd())
                break;
        }
    }

    // The result refers to wordBuffer and holds only until the next call. At the end of the text
    // the first peek raises; on a break character the word is empty.
    const std::u16string& Word()
    {
        std::u16string& word = wordBuffer;
        word.clear();
        if (IsWordBreak(PeekChar()))
            return word;
        // Up to the next break or the end of the text, buffer by buffer.
        for (;;)
        {
            int32_t left = 0;
            const char16_t* units = reader->UnitsLeft(&left);
            int32_t n = 0;
            while (n < left && !IsWordBreak(units[n]))
                ++n;
            // Zero units means that the text has ended or that a fresh buffer starts with a break.
            // Either way the word is complete.
            if (n == 0)
                break;
            word.append(units, static_cast<size_t>(n));
            reader->Skip(n);
            // A break was found inside this buffer. When n equals left the buffer ran out first,
            // and the word may go on in the next one.
            if (n < left)
                break;
        }
        return word;
    }

    // The whole word has to match: "tru" fails inside the loop and "trues" fails on the final
    // length test.
    static bool Is(const std::u16string& word, const char* literal)
    {
        size_t i = 0;
        for (; literal[i] != '\0'; ++i)
            if (i >= word.size() || word[i] != static_cast<char16_t>(literal[i]))
                return false;
        return i == word.size();
    }

    int32_t NextToken()
    {
        SkipWhite();
        // This is reached at the end only when white space came last; without it, SkipWhite has
        // already raised.
        if (AtEnd())
            return kNone;
        switch (PeekChar())
        {
        case u'{':
            return kCurlyOpen;
        case u'}':
            reader->ReadUnit();
            return kCurlyClose;
        case u'[':
            return kSquaredOpen;
        case u']':
            reader->ReadUnit();
            return kSquaredClose;
        case u',':
            reader->ReadUnit();
            return kComma;
        case u'"':
            return kString;
        case u':':
            return kColon;
        case u'-':
        case u'0':
        case u'1':
        case u'2':
        case u'3':
        case u'4':
        case u'5':
        case u'6':
        case u'7':
        case u'8':
        case u'9':
            return kNumber;
        default:
            break;
        }
        // The word is consumed whether or not it is known. true, false and null therefore can't be
        // read again from the reader, and callers must pass the token on.
        const std::u16string& word = Word();
        if (Is(word, "false"))
            return kFalse;
        if (Is(word, "true"))
            return kTrue;
        if (Is(word, "null"))
            return kNull;
        return kNone;
    }

    // Expects the reader at the opening quote and drops that unit. An unclosed string is not an
    // error: the text read so far is the result, so "cut off without its closing quote gives cut
    // off.
    vo::Vo2ZozString* ParseString()
    {
        std::u16string& s = textBuffer;
        s.clear();
        reader->ReadUnit();
        for (;;)
        {
            if (AtEnd())
                break;
            // A run of plain characters at once.
            int32_t left = 0;
            const char16_t* units = reader->UnitsLeft(&left);
            int32_t n = 0;
            while (n < left && units[n] != u'"' && units[n] != u'\\')
                ++n;
            if (n > 0)
            {
                s.append(units, static_cast<size_t>(n));
                reader->Skip(n);
                // Goes back for the next buffer, since a string may cross its edge. The code below
                // runs only when the next unit is a quote or a backslash.
                continue;
            }
            const char16_t c = NextChar();
            if (c == u'"')
                break;
            if (AtEnd())
                break;
            const char16_t e = NextChar();
            switch (e)
            {
            case u'"':
            case u'\\':
            case u'/':
                s += e;
                break;
            case u'b':
                s += u'\b';
                break;
            case u'f':
                s += u'\f';
                break;
            case u'n':
                s += u'\n';
                break;
            case u'r':
                s += u'\r';
                break;
            case u't':
                s += u'\t';
                break;
            case u'u':
            {
                // Four digits build one UTF-16 unit: 0041 goes 0, 0, 4, 4 * 16 + 1 = 65, the
                // letter A. A surrogate pair arrives as two escapes whose units end up side by
                // side. Text that ends among the digits raises from NextChar.
                uint32_t unit = 0;
                for (int32_t i = 0; i < 4; ++i)
                {
                    const char16_t h = NextChar();
                    uint32_t digit;
                    if (h >= u'0' && h <= u'9')
                        digit = h - u'0';
                    else if (h >= u'a' && h <= u'f')
                        digit = h - u'a' + 10;
                    else if (h >= u'A' && h <= u'F')
                        digit = h - u'A' + 10;
                    else
                        RaiseMessage(vo::corlib::FormatException(), {"Could not find any recognizable digits."});
                    unit = unit * 16 + digit;
                }
                s += static_cast<char16_t>(unit);
                break;
            }
            // An unknown escape vanishes with its backslash, so \q adds nothing.
            default:
                break;
            }
        }
        return vo::StringNewUTF16(s.data(), static_cast<int32_t>(s.size()));
    }

    // The whole word is taken even if it is no number, so parsing resumes at the next break.
    // "-1.5e2" gives -150, while "1.2.3" has only allowed characters but doesn't parse, and gives
    // 0.
    vo::Vo2ZozObject* ParseNumber()
    {
        const std::u16string& word = Word();
        // A decimal mantissa with an optional point and exponent, read by
        // Single.TryParse in the invariant culture; anything else (white
        // space of other kinds included) reads as 0.
        float value = 0.0f;
        bool plain = true;
        for (char16_t c : word)
            plain = plain && ((c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'.' || c == u'e' || c == u'E');
        if (plain)
            vo::SingleTryParse(word.data(), static_cast<int32_t>(word.size()), &value);
        return vo::Box(vo::corlib::Single(), &value);
    }

    // Consumes a value too deep to build, as far as its brackets balance.
    void SkipNested()
    {
        // Starts at an opening bracket, so depth is 1 after the first unit and the value ends when
        // it returns to 0. A counter replaces recursion, which keeps the stack flat for any
        // nesting. Both bracket kinds share the counter.
        int32_t depth = 0;
        bool inString = false;
        while (!AtEnd())
        {
            const char16_t c = NextChar();
            if (inString)
            {
                // The escaped unit is dropped unseen, so \" doesn't end the string. Brackets
                // inside strings are not counted, as they would upset the balance.
                if (c == u'\\')
                {
                    if (AtEnd())
                        return;
                    reader->ReadUnit();
                }
                else if (c == u'"')
                    inString = false;
                continue;
            }
            if (c == u'"')
                inString = true;
            else if (c == u'{' || c == u'[')
                ++depth;
            else if ((c == u'}' || c == u']') && --depth == 0)
                return;
        }
    }

    // Expects the reader at the opening brace. A missing colon or an unknown word in place of a
    // name discards the members gathered so far and gives null.
    vo::Vo2ZozObject* ParseObject(int32_t depth)
    {
        JsonObject* table = JsonObject::New();
        reader->ReadUnit();
        for (;;)
        {
            switch (NextToken())
            {
            case kNone:
                return nullptr;
            case kComma:
                continue;
            case kCurlyClose:
                return table;
            default:
                break;
            }
            vo::Vo2ZozString* name = ParseString();
            if (NextToken() != kColon)
                return nullptr;
            // NextToken only peeked at the colon, so it is consumed here before the value's token
            // is read.
            reader->ReadUnit();
            // An unknown word as the value only makes this member null; the object is kept.
            table->Set(name, ParseByToken(NextToken(), depth + 1));
        }
    }

    vo::Vo2ZozObject* ParseArray(int32_t depth)
    {
        JsonArray* array = JsonArray::New();
        reader->ReadUnit();
        for (;;)
        {
            const int32_t token = NextToken();
            switch (token)
            {
            case kNone:
                return nullptr;
            // Commas are skipped wherever they stand, so [1,,, 2] and [1 2] both have two
            // elements.
            case kComma:
                continue;
            case kSquaredClose:
                return array;
            case kColon:
                // Nothing would consume it: the array fails instead.
                return nullptr;
            default:
                array->Add(ParseByToken(token, depth + 1));
            }
        }
    }

    vo::Vo2ZozObject* ParseByToken(int32_t token, int32_t depth)
    {
        switch (token)
        {
        case kString:
            return ParseString();
        case kNumber:
            return ParseNumber();
        case kCurlyOpen:
        case kSquaredOpen:
            // The outermost value has depth 1, so 512 levels are built and the 513th becomes null.
            // This bounds the recursion. The value must still be consumed, or the enclosing
            // container would read its inside as its own.
            if (depth > kJsonMaxDepth)
            {
                SkipNested();
                return nullptr;
            }
            return token == kCurlyOpen ? ParseObject(depth) : ParseArray(depth);
        case kTrue:
        case kFalse:
        {
            const uint8_t b = token == kTrue ? 1 : 0;
            return vo::Box(vo::corlib::Boolean(), &b);
        }
        // The word null, an unknown word and a stray closing bracket or comma all end here.
        default:
            return nullptr;
        }
    }
};
} // namespace

void JsonParser_o::Constructor(vo::TextReader_o* reader)
{
    json = reader;
}

vo::Vo2ZozObject* JsonParser_o::Parse(vo::TextReader_o* reader)
{
    JsonParser_o* parser = vo::New<JsonParser_o>(vo::NullCheck(reader));
    // A destructor does the disposing, so the reader is released both when a value is returned and
    // when an error is raised midway.
    struct Disposer
    {
        JsonParser_o* parser;
        ~Disposer() { parser->Dispose(); }
    } disposer{parser};
    Reading reading{reader};
    // Only the first value is read; whatever follows it is ignored, so "[1] [2]" gives [1].
    return reading.ParseByToken(reading.NextToken(), 1);
}

void JsonParser_o::Dispose()
{
    // Clearing the field makes a second call do nothing.
    if (json != nullptr)
        json->Dispose();
    json = nullptr;
}
} // namespace SkeletalAnimation
