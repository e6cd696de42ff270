#include "Managed/Game/Json/JsonText.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace SpaceShooter
{
namespace
{
// The end token also stands for a bare word that is not false, true or null, so unknown input
// stops the enclosing object or array just as the end of the text does.
enum JsonTextToken : int32_t
{
    kJsonTextEnd = 0,
    kJsonTextObjectOpen = 1,
    kJsonTextObjectClose = 2,
    kJsonTextArrayOpen = 3,
    kJsonTextArrayClose = 4,
    kJsonTextColon = 5,
    kJsonTextComma = 6,
    kJsonTextString = 7,
    kJsonTextNumber = 8,
    kJsonTextTrue = 9,
    kJsonTextFalse = 10,
    kJsonTextNull = 11,
};

// Char.IsWhiteSpace: the separators (Zs, Zl, Zp), the controls 9 to 13,
// U+0085 and U+00A0.
bool JsonTextIsWhite(char16_t c)
{
    if (c <= 0x20)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    // Nothing from 0x21 to 0x84 is white space, so ordinary text leaves here before the long test.
    if (c < 0x85)
        return false;
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// Signs, points and letters are not breaks, so -1.5e3 stays one word, and so does true1, which
// then matches no literal.
bool JsonTextIsWordBreak(char16_t c)
{
    switch (c)
    {
    case u'{':
    case u'}':
    case u'[':
    case u']':
    case u':':
    case u',':
    case u'"':
        return true;
    default:
        return JsonTextIsWhite(c);
    }
}

// Both lengths must agree: "nul" fails in the loop when the word runs out, and "nulls" fails at
// the end because 4 is not 5.
bool JsonTextWordIs(const std::u16string& word, const char* literal)
{
    size_t i = 0;
    for (; literal[i] != '\0'; ++i)
        if (i >= word.size() || word[i] != static_cast<char16_t>(literal[i]))
            return false;
    return i == word.size();
}

// Int64.TryParse in the invariant culture (one leading sign, decimal
// digits): false beyond the range or for anything else.
bool JsonTextParseLong(const std::u16string& word, int64_t* value)
{
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == u'-' || word[i] == u'+'))
        negative = word[i++] == u'-';
    // Refuses an empty word and a lone sign.
    if (i == word.size())
        return false;
    uint64_t magnitude = 0;
    // The negative side reaches one further, to 2^63. The magnitude is kept unsigned and negated
    // as unsigned, so the lowest value needs no positive int64_t counterpart.
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    for (; i < word.size(); ++i)
    {
        const char16_t c = word[i];
        if (c < u'0' || c > u'9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(c - u'0');
        // Tested before multiplying, so the magnitude cannot wrap. For the positive limit
        // 9223372036854775807 and magnitude 922337203685477580, a digit 7 gives a bound of
        // 922337203685477580 and passes; a digit 8 gives 922337203685477579 and is refused.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    *value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

// Double.TryParse with the permissive style in the invariant culture: a
// leading or trailing sign or parentheses, the currency sign, digits with a
// point and an exponent ("," and white space never reach here: they end the
// word). False for anything else or beyond the double range.
bool JsonTextParseDouble(const std::u16string& word, double* value)
{
    // The part still to be read is the half-open range from begin to end, narrowed from both sides
    // as signs and marks are taken off.
    size_t begin = 0, end = word.size();
    // Run again after each sign or parenthesis, so the currency sign may stand on either side of
    // it. At most one is taken from each end per run.
    auto trimCurrency = [&] {
        if (begin < end && word[begin] == u'\u00A4')
            ++begin;
        if (begin < end && word[end - 1] == u'\u00A4')
            --end;
    };
    trimCurrency();
    bool negative = false, signed_ = false;
    // Parentheses mean a negative number: (5) is -5. They count as the sign, so (-5) is refused
    // below.
    if (end - begin >= 2 && word[begin] == u'(' && word[end - 1] == u')')
    {
        negative = signed_ = true;
        ++begin;
        --end;
        trimCurrency();
    }
    if (begin < end && (word[begin] == u'-' || word[begin] == u'+'))
    {
        if (signed_)
            return false;
        negative = word[begin++] == u'-';
        signed_ = true;
        trimCurrency();
    }
    // A trailing sign works like a leading one, 5- being -5, but only one of the two may be there:
    // -5- is refused.
    if (begin < end && (word[end - 1] == u'-' || word[end - 1] == u'+'))
    {
        if (signed_)
            return false;
        negative = word[--end] == u'-';
        trimCurrency();
    }
    // The number is rebuilt from checked characters only, so strtod gets none of the other forms
    // it accepts, such as hex, inf or nan.
    std::string ascii;
    ascii.reserve(end - begin + 1);
    size_t i = begin;
    int32_t digits = 0;
    while (i < end && word[i] >= u'0' && word[i] <= u'9')
        ascii += static_cast<char>(word[i++]), ++digits;
    if (i < end && word[i] == u'.')
    {
        ascii += '.';
        ++i;
        while (i < end && word[i] >= u'0' && word[i] <= u'9')
            ascii += static_cast<char>(word[i++]), ++digits;
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, a lone "." does not.
    if (digits == 0)
        return false;
    if (i < end && (word[i] == u'e' || word[i] == u'E'))
    {
        ascii += 'e';
        ++i;
        if (i < end && (word[i] == u'-' || word[i] == u'+'))
            ascii += static_cast<char>(word[i++]);
        int32_t exponentDigits = 0;
        while (i < end && word[i] >= u'0' && word[i] <= u'9')
            ascii += static_cast<char>(word[i++]), ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    // Anything left over, such as the second point in 1.2.3, refuses the whole word.
    if (i != end)
        return false;
    // strtod sets errno on a range error but does not clear it on success, so an old value has to
    // go first.
    errno = 0;
    const double parsed = std::strtod(ascii.c_str(), nullptr);
    // ERANGE is also reported for results too small for a double. Only an overflow to infinity is
    // refused; a tiny number keeps what strtod gave.
    if (errno == ERANGE && std::isinf(parsed))
        return false;
    *value = negative ? -parsed : parsed;
    return true;
}

// The state of one read. The stream belongs to the reader object; text and word are scratch
// buffers reused from string to string and word to word to save allocations.
struct JsonTextReading
{
    vo::TextReader_o* stream;
    std::u16string text, word;

    bool AtEnd() { return stream->PeekUnit() == -1; }
    // The cast turns the end marker -1 into the ordinary unit 0xFFFF, so AtEnd has to be asked
    // first.
    char16_t PeekChar() { return static_cast<char16_t>(stream->PeekUnit()); }

    void SkipWhiteSpace()
    {
        while (!AtEnd() && JsonTextIsWhite(PeekChar()))
            stream->ReadUnit();
    }

    // Consumes the word and returns a reference to the shared buffer, which holds only until the
    // next call. The break character itself stays in the stream.
    const std::u16string& NextWord()
    {
        word.clear();
        // Up to the next break or the end, a buffer's run at a time.
        for (;;)
        {
            int32_t left = 0;
            const char16_t* units = stream->UnitsLeft(&left);
            int32_t n = 0;
            while (n < left && !JsonTextIsWordBreak(units[n]))
                ++n;
            // Nothing taken means that a break stands next or the stream is at its end.
            if (n == 0)
                break;
            word.append(units, static_cast<size_t>(n));
            stream->Skip(n);
            // Stopping short of the run's end means a break was found; otherwise the word may go
            // on in the next run.
            if (n < left)
                break;
        }
        return word;
    }

    // Skips white space and names what comes next. Closing brackets, commas and bare words are
    // consumed; opening brackets, quotes, colons and numbers stay in the stream for whoever
    // handles the token. A caller must therefore use the returned token and not ask twice for the
    // same one.
    int32_t NextToken()
    {
        SkipWhiteSpace();
        if (AtEnd())
            return kJsonTextEnd;
        switch (PeekChar())
        {
        // Left in place because ReadObject drops it itself and SkipNested has to count it.
        case u'{':
            return kJsonTextObjectOpen;
        case u'}':
            stream->ReadUnit();
            return kJsonTextObjectClose;
        case u'[':
            return kJsonTextArrayOpen;
        case u']':
            stream->ReadUnit();
            return kJsonTextArrayClose;
        case u',':
            stream->ReadUnit();
            return kJsonTextComma;
        case u'"':
            return kJsonTextString;
        case u':':
            return kJsonTextColon;
        // Only a minus or a digit starts a number; a word such as +5 falls through to the bare
        // words and ends the value.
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
            return kJsonTextNumber;
        default:
            break;
        }
        // Each break character was handled above or skipped as white space, so this word has at
        // least one unit and the stream moves on.
        const std::u16string& bare = NextWord();
        if (JsonTextWordIs(bare, "false"))
            return kJsonTextFalse;
        if (JsonTextWordIs(bare, "true"))
            return kJsonTextTrue;
        if (JsonTextWordIs(bare, "null"))
            return kJsonTextNull;
        return kJsonTextEnd;
    }

    // Being noreturn, it also tells the compiler that digit is set on each path that continues in
    // ReadString.
    [[noreturn]] static void BadEscape()
    {
        vo::Raise(vo::CreateException(vo::corlib::FormatException(), "Could not find any recognizable digits."));
    }

    // Expects the stream at the opening quote. A string cut off by the end of the text is returned
    // as far as it was read, with no error.
    vo::Vo2ZozString* ReadString()
    {
        text.clear();
        // The opening quote, whatever character stands there.
        stream->ReadUnit();
        while (!AtEnd())
        {
            int32_t left = 0;
            const char16_t* units = stream->UnitsLeft(&left);
            int32_t n = 0;
            while (n < left && units[n] != u'"' && units[n] != u'\\')
                ++n;
            // Plain characters are copied a run at a time; the single-unit path below is for the
            // closing quote and escapes.
            if (n > 0)
            {
                text.append(units, static_cast<size_t>(n));
                stream->Skip(n);
                continue;
            }
            if (stream->ReadUnit() == u'"')
                break;
            // A backslash as the very last character ends the string and adds nothing.
            if (AtEnd())
                break;
            const char16_t escape = static_cast<char16_t>(stream->ReadUnit());
            switch (escape)
            {
            case u'"':
            case u'\\':
            case u'/':
                text += escape;
                break;
            case u'b':
                text += u'\b';
                break;
            case u'f':
                text += u'\f';
                break;
            case u'n':
                text += u'\n';
                break;
            case u'r':
                text += u'\r';
                break;
            case u't':
                text += u'\t';
                break;
            case u'u':
            {
                // Four hex digits make one UTF-16 unit: for 0041 the value goes 0, 0, 4, then 4 *
                // 16 + 1 = 65, the letter A. A character outside the basic plane takes two such
                // escapes, one for each surrogate.
                uint32_t unit = 0;
                for (int32_t i = 0; i < 4; ++i)
                {
                    // Kept as int32_t so that -1 at the end of the text stays apart from real
                    // units; it is no hex digit, so a cut-off escape raises as well.
                    const int32_t h = stream->ReadUnit();
                    uint32_t digit;
                    if (h >= u'0' && h <= u'9')
                        digit = static_cast<uint32_t>(h - u'0');
                    else if (h >= u'a' && h <= u'f')
                        digit = static_cast<uint32_t>(h - u'a' + 10);
                    else if (h >= u'A' && h <= u'F')
                        digit = static_cast<uint32_t>(h - u'A' + 10);
                    else
                        BadEscape();
                    unit = unit * 16 + digit;
                }
                text += static_cast<char16_t>(unit);
                break;
            }
            default:
                // An unknown escape is dropped with its backslash.
                break;
            }
        }
        return vo::StringNewUTF16(text.data(), static_cast<int32_t>(text.size()));
    }

    // The point alone decides the type: 12 becomes an Int64 and 12.0 a Double. A word the parser
    // refuses, such as 1-2, becomes 0 of that type and not an error.
    vo::Vo2ZozObject* ReadNumber()
    {
        const std::u16string& number = NextWord();
        if (number.find(u'.') == std::u16string::npos)
        {
            int64_t value = 0;
            if (!JsonTextParseLong(number, &value))
                value = 0;
            return vo::Box(vo::corlib::Int64(), &value);
        }
        double value = 0.0;
        if (!JsonTextParseDouble(number, &value))
            value = 0.0;
        return vo::Box(vo::corlib::Double(), &value);
    }

    // Consumes an object or array too deep to build, as far as its brackets
    // balance outside strings (or to the end).
    void SkipNested()
    {
        // Starts at 0 because the opening bracket is still in the stream and brings it to 1.
        // Braces and square brackets share the one counter, so their kinds need not match.
        int32_t depth = 0;
        bool inString = false;
        while (!AtEnd())
        {
            const int32_t c = stream->ReadUnit();
            if (inString)
            {
                // The unit after a backslash is dropped unseen, so an escaped quote does not end
                // the string and expose the brackets in it.
                if (c == u'\\')
                    stream->ReadUnit();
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

    // Returns the filled dictionary only at its closing brace. If the text ends early or a colon
    // is missing, the members read so far are given up and the result is null.
    vo::Vo2ZozObject* ReadObject(int32_t depth)
    {
        JsonTextObject* members = JsonTextObject::New();
        stream->ReadUnit();
        for (;;)
        {
            switch (NextToken())
            {
            case kJsonTextEnd:
                return nullptr;
            // Commas are skipped wherever a key could start, so repeated or trailing ones do no
            // harm.
            case kJsonTextComma:
                continue;
            case kJsonTextObjectClose:
                return members;
            default:
                break;
            }
            vo::Vo2ZozString* key = ReadString();
            if (NextToken() != kJsonTextColon)
                return nullptr;
            // NextToken leaves the colon in the stream, so it is taken off here before the value
            // is read.
            stream->ReadUnit();
            members->Set(key, ReadByToken(NextToken(), depth + 1));
        }
    }

    // Works like ReadObject: the end of the text or a stray colon gives null for the whole array,
    // and extra commas add no elements.
    vo::Vo2ZozObject* ReadArray(int32_t depth)
    {
        JsonTextArray* elements = JsonTextArray::New();
        stream->ReadUnit();
        for (;;)
        {
            const int32_t token = NextToken();
            switch (token)
            {
            case kJsonTextEnd:
            case kJsonTextColon:
                return nullptr;
            case kJsonTextComma:
                continue;
            case kJsonTextArrayClose:
                return elements;
            default:
                // The token is passed on because NextToken may already have consumed it, as with
                // true. A null result is added too, so later elements keep their positions.
                elements->Add(ReadByToken(token, depth + 1));
            }
        }
    }

    // Builds the value that a token announces. The outermost value has depth 1, and each object or
    // array reads its contents one deeper.
    vo::Vo2ZozObject* ReadByToken(int32_t token, int32_t depth)
    {
        switch (token)
        {
        case kJsonTextString:
            return ReadString();
        case kJsonTextNumber:
            return ReadNumber();
        case kJsonTextObjectOpen:
        case kJsonTextArrayOpen:
            // The limit bounds the recursion. A nest beyond it is consumed and replaced by null,
            // so its siblings are still read from the right place.
            if (depth > kJsonTextMaxDepth)
            {
                SkipNested();
                return nullptr;
            }
            return token == kJsonTextObjectOpen ? ReadObject(depth) : ReadArray(depth);
        case kJsonTextTrue:
        case kJsonTextFalse:
        {
            const uint8_t b = token == kJsonTextTrue ? 1 : 0;
            return vo::Box(vo::corlib::Boolean(), &b);
        }
        // Covers the null literal as well as the end token and punctuation where a value was due.
        default:
            return nullptr;
        }
    }
};

// Builds the text of one value. Value and Elements call each other for nested contents and all
// append to the same buffer, so the order of calls is the order of the output.
struct JsonTextWriting
{
    std::u16string out;

    void Ascii(const char* chars)
    {
        while (*chars != '\0')
            out += static_cast<char16_t>(*chars++);
    }
    // Widens each char to one UTF-16 unit, which is right for ASCII text only.
    void Ascii(const std::string& chars) { out.append(chars.begin(), chars.end()); }

    // Appends a quoted string that holds printable ASCII alone. Takes a pointer and a length so
    // that a single Char can use it as well as a whole string.
    void String(const char16_t* chars, int32_t length)
    {
        static const char kHex[] = "0123456789ABCDEF";
        out += u'"';
        for (int32_t i = 0; i < length; ++i)
        {
            const char16_t c = chars[i];
            switch (c)
            {
            case u'"':
                Ascii("\\\"");
                break;
            case u'\\':
                Ascii("\\\\");
                break;
            case u'\b':
                Ascii("\\b");
                break;
            case u'\t':
                Ascii("\\t");
                break;
            case u'\n':
                Ascii("\\n");
                break;
            case u'\f':
                Ascii("\\f");
                break;
            case u'\r':
                Ascii("\\r");
                break;
            default:
                if (c >= 32 && c <= 126)
                    out += c;
                else
                {
                    Ascii("\\u");
                    // Four hex digits, highest first: for U+00E9 the shifts 12, 8, 4 and 0 give 0,
                    // 0, E and 9. Surrogates are written as two separate escapes.
                    for (int32_t shift = 12; shift >= 0; shift -= 4)
                        out += static_cast<char16_t>(kHex[(c >> shift) & 0xF]);
                }
            }
        }
        out += u'"';
    }
    void String(vo::Vo2ZozString* s) { String(s->chars, s->length); }

    static bool IsInteger(vo::ClassInfo* k)
    {
        namespace c = vo::corlib;
        return k == c::SByte() || k == c::Byte() || k == c::Int16() || k == c::UInt16() || k == c::Int32() ||
               k == c::UInt32() || k == c::Int64() || k == c::UInt64();
    }

    // Only lists of Object and of String count. Both hold references, so Value can read either
    // through the same array type; a list of another element type ends up as quoted text. The
    // classes are looked up once and kept.
    static bool IsList(vo::ClassInfo* k)
    {
        static vo::ClassInfo* const objects = vo::ListClassGet(vo::corlib::Object());
        static vo::ClassInfo* const strings = vo::ListClassGet(vo::corlib::String());
        return k == objects || k == strings;
    }

    // With a count of 0 the pointer is not read, so it may be null, and the result is [].
    void Elements(vo::Vo2ZozObject* const* items, int32_t count)
    {
        out += u'[';
        for (int32_t i = 0; i < count; ++i)
        {
            if (i > 0)
                out += u',';
            Value(items[i]);
        }
        out += u']';
    }

    // Picks the form by the value's exact class, so a derived class does not match its base.
    // Single and Double use the round-trip format "R" and are not quoted. A class that no branch
    // knows is written as its text in quotes.
    void Value(vo::Vo2ZozObject* value)
    {
        if (value == nullptr)
        {
            Ascii("null");
            return;
        }
        vo::ClassInfo* k = value->klass;
        if (k == vo::corlib::String())
            String(reinterpret_cast<vo::Vo2ZozString*>(value));
        else if (k == vo::corlib::Boolean())
            Ascii(*static_cast<uint8_t*>(vo::Unbox(value)) != 0 ? "true" : "false");
        else if (IsList(k))
        {
            auto* list = reinterpret_cast<JsonTextArray*>(value);
            // The length comes from the list's Count and not from its backing array, which may
            // have spare room.
            Elements(list->_items != nullptr ? list->_items->Data() : nullptr, list->Count());
        }
        else if (k->rank == 1 && k->elementClass != nullptr && !k->elementClass->valueType)
        {
            // Only one-dimensional arrays of references come here, because the elements are read
            // as object pointers; an array of value types falls through to the quoted text.
            auto* array = reinterpret_cast<vo::Array<vo::Vo2ZozObject*>*>(value);
            Elements(array->Data(), static_cast<int32_t>(array->maxLength));
        }
        else if (k == vo::corlib::Dictionary())
        {
            auto it = reinterpret_cast<JsonTextObject*>(value)->Begin();
            out += u'{';
            bool first = true;
            while (it.MoveNext())
            {
                if (!first)
                    out += u',';
                first = false;
                // A key is turned into text whatever its type, since a JSON member name has to be
                // a string.
                String(vo::Concat(it.Key()));
                out += u':';
                Value(it.Value());
            }
            out += u'}';
        }
        else if (k == vo::corlib::Char())
            String(static_cast<char16_t*>(vo::Unbox(value)), 1);
        else if (k == vo::corlib::Single())
            Ascii(vo::FormatSingle(*static_cast<float*>(vo::Unbox(value)), "R"));
        else if (k == vo::corlib::Double())
            Ascii(vo::FormatDouble(*static_cast<double*>(vo::Unbox(value)), "R"));
        else if (IsInteger(k))
        {
            // The text of an integer goes in without quotes, unlike the last branch, so that it
            // reads back as a number.
            vo::Vo2ZozString* digits = vo::Concat(value);
            out.append(digits->chars, static_cast<size_t>(digits->length));
        }
        else
            String(vo::Concat(value));
    }
};
} // namespace

// Reads the first value in the text; whatever follows is not looked at, so "12 34" gives 12. A
// null text gives null.
vo::Vo2ZozObject* JsonText_o::Read(vo::Vo2ZozString* json)
{
    if (json == nullptr)
        return nullptr;
    JsonTextReader_o* reader = vo::New<JsonTextReader_o>(json);
    // Its destructor closes the reader on the normal return and also when an exception, such as
    // the one for a bad escape, unwinds through here.
    struct Disposer
    {
        JsonTextReader_o* reader;
        ~Disposer() { reader->Dispose(); }
    } disposer{reader};
    return reader->ReadValue();
}

vo::Vo2ZozString* JsonText_o::Write(vo::Vo2ZozObject* value)
{
    JsonTextWriter_o* writer = vo::New<JsonTextWriter_o>();
    writer->WriteValue(value);
    return writer->ToText();
}

void JsonTextReader_o::Constructor(vo::Vo2ZozString* json)
{
    stream = vo::New<vo::StringReader_o>(json);
}

// The scratch buffers are new on each call but the stream keeps its position, so a second call
// goes on after the first value.
vo::Vo2ZozObject* JsonTextReader_o::ReadValue()
{
    JsonTextReading reading{vo::NullCheck(stream), {}, {}};
    return reading.ReadByToken(reading.NextToken(), 1);
}

void JsonTextReader_o::Dispose()
{
    if (stream != nullptr)
        stream->Dispose();
    // Clearing the field makes a second Dispose do nothing.
    stream = nullptr;
}

void JsonTextWriter_o::Constructor()
{
    builder = vo::StringBuilderNew();
}

// The value is put together in its own buffer and appended in one step. Several calls on one
// writer follow each other with no separator between them.
void JsonTextWriter_o::WriteValue(vo::Vo2ZozObject* value)
{
    JsonTextWriting writing;
    writing.Value(value);
    vo::StringBuilder_AppendString(builder, vo::StringNewUTF16(writing.out.data(), static_cast<int32_t>(writing.out.size())));
}

vo::Vo2ZozString* JsonTextWriter_o::ToText()
{
    return vo::StringBuilder_ToString(builder);
}
} // namespace SpaceShooter
