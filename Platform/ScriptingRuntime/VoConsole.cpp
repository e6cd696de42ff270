/*
 * Provides the managed text writer, the text encodings and the console. Console output goes to the
 * writer held in one static field, and is dropped while that field is null. Strings, single
 * characters and whole lines all end in one virtual call of Write, so a derived writer has just
 * that method to override. The encodings are shared objects without fields of their own: the class
 * of the object alone decides how text and bytes are converted.
 */
#include "Platform/ScriptingRuntime/VoConsole.h"
#include "Platform/ScriptingRuntime/VoCall.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoUri.h"

#include <cstring>
#include <vector>

namespace vo
{
namespace
{
constexpr const char* kConsoleCorlib = "mscorlib.dll";

// The base writer discards its text. The method exists to give derived writers a virtual slot to
// override.
void TextWriter_Write(TextWriter_o*, Vo2ZozString*)
{
}

const MethodInfo* WriteStringMethod()
{
    // Looked up once, on the first call; the initialization of a local static is thread-safe. The
    // name and the parameter count have to match the Write row of the method table below.
    static const MethodInfo* s_Write = ClassGetMethod(TextWriter_o::vo_Class(), "Write", 1);
    return s_Write;
}
} // namespace

void TextWriter__ctor(TextWriter_o*)
{
}

void TextWriterWriteString(TextWriter_o* self, Vo2ZozString* value)
{
    // Dispatches on the class of self, so an overriding Write is reached even when the caller
    // knows just the base type.
    CallVirtual<void(Vo2ZozString*)>(self, WriteStringMethod(), value);
}

// Sends one UTF-16 unit as a string of length 1, so the halves of a surrogate pair arrive in two
// separate writes.
void TextWriter_WriteChar(TextWriter_o* self, char16_t value)
{
    TextWriterWriteString(self, StringNewUTF16(&value, 1));
}

void TextWriter_WriteLine(TextWriter_o* self, Vo2ZozString* value)
{
    int32_t length = value != nullptr ? value->length : 0;
    // Text and newline go into one buffer so that the writer gets a single call per line. "ab"
    // becomes three units, and a null value becomes the newline alone.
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
    // The static holds a handle, not a pointer: the strong handle keeps the object alive, and its
    // target is fetched on each call.
    static uint32_t s_Handle = GCHandleNew(ObjectNewChecked(Encoding_o::vo_Class()), kGCHandleKindStrong);
    return static_cast<Encoding_o*>(GCHandleGetTarget(s_Handle));
}

// The other encodings derive from Encoding_o so that they can be passed wherever an Encoding_o* is
// taken. They add no fields; their class is what sets them apart.
VO_DEFINE_CLASS(ASCIIEncoding_o, NoStatics, kConsoleCorlib, "System.Text", "ASCIIEncoding", Encoding_o, kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(UnicodeEncoding_o, NoStatics, kConsoleCorlib, "System.Text", "UnicodeEncoding", Encoding_o, kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(Latin1Encoding_o, NoStatics, kConsoleCorlib, "System.Text", "Latin1Encoding", Encoding_o, kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)

namespace
{
// The static belongs to the instantiation, so each encoding class gets a handle and an object of
// its own.
template <class E> Encoding_o* EncodingSingleton()
{
    static uint32_t s_Handle = GCHandleNew(ObjectNewChecked(E::vo_Class()), kGCHandleKindStrong);
    return static_cast<Encoding_o*>(GCHandleGetTarget(s_Handle));
}

enum class EncodingKind
{
    kUTF8,
    kASCII,
    kUnicode,
    kLatin1,
};

// Compares for the exact class, and whatever matches none of the three is treated as UTF-8,
// Encoding_o itself included. A null encoding raises here, before the callers look at their other
// arguments.
EncodingKind KindOf(Encoding_o* encoding)
{
    ClassInfo* klass = NullCheck(encoding)->klass;
    if (klass == ASCIIEncoding_o::vo_Class())
        return EncodingKind::kASCII;
    if (klass == UnicodeEncoding_o::vo_Class())
        return EncodingKind::kUnicode;
    if (klass == Latin1Encoding_o::vo_Class())
        return EncodingKind::kLatin1;
    return EncodingKind::kUTF8;
}

// Compares without regard to ASCII case. Only name is folded, so the ascii argument must be given
// in lower case.
bool NameIs(Vo2ZozString* name, const char* ascii)
{
    int32_t i = 0;
    for (; ascii[i] != 0; ++i)
    {
        // Stops at a name that is too short, such as "utf" against "utf8". A name that is too
        // long, such as "utf8x", fails the length comparison at the end.
        if (i >= name->length)
            return false;
        char16_t c = name->chars[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
        if (c != static_cast<unsigned char>(ascii[i]))
            return false;
    }
    return i == name->length;
}
} // namespace

Encoding_o* EncodingGetASCII()
{
    return EncodingSingleton<ASCIIEncoding_o>();
}

Encoding_o* EncodingGetUnicode()
{
    return EncodingSingleton<UnicodeEncoding_o>();
}

Encoding_o* EncodingGetLatin1()
{
    return EncodingSingleton<Latin1Encoding_o>();
}

// Accepts several spellings for each encoding and returns the shared object. An unknown name
// raises ArgumentException instead of falling back to UTF-8.
Encoding_o* Encoding_GetEncoding(Vo2ZozString* name)
{
    if (name == nullptr)
        Raise(CreateArgumentNullException("name"));
    if (NameIs(name, "utf-8") || NameIs(name, "utf8"))
        return EncodingGetUTF8();
    if (NameIs(name, "us-ascii") || NameIs(name, "ascii"))
        return EncodingGetASCII();
    if (NameIs(name, "utf-16") || NameIs(name, "utf-16le") || NameIs(name, "unicode"))
        return EncodingGetUnicode();
    if (NameIs(name, "iso-8859-1") || NameIs(name, "latin1"))
        return EncodingGetLatin1();
    Raise(CreateException(corlib::ArgumentException(),
                          "Encoding name is not supported.\nParameter name: name"));
}

// The four names returned here are all accepted by Encoding_GetEncoding, so a name leads back to
// the same encoding.
Vo2ZozString* Encoding_get_WebName(Encoding_o* self)
{
    switch (KindOf(self))
    {
    case EncodingKind::kASCII: return StringLiteral("us-ascii");
    case EncodingKind::kUnicode: return StringLiteral("utf-16");
    case EncodingKind::kLatin1: return StringLiteral("iso-8859-1");
    default: return StringLiteral("utf-8");
    }
}

Array<uint8_t>* Encoding_GetBytes(Encoding_o* self, Vo2ZozString* s)
{
    EncodingKind kind = KindOf(self);
    if (s == nullptr)
        Raise(CreateArgumentNullException("s"));
    size_t length = static_cast<size_t>(s->length);
    if (kind == EncodingKind::kUTF8)
    {
        // One UTF-16 unit takes at most 3 bytes in UTF-8; a surrogate pair takes 4 for its two
        // units. The extra byte keeps the buffer non-empty for an empty string.
        std::vector<char> utf8(length * 3 + 1);
        size_t count = UTF16ToUTF8(s->chars, length, utf8.data());
        Array<uint8_t>* bytes = Array<uint8_t>::New(static_cast<intptr_t>(count));
        if (count != 0)
            std::memcpy(bytes->Data(), utf8.data(), count);
        return bytes;
    }
    if (kind == EncodingKind::kUnicode)
    {
        Array<uint8_t>* bytes = Array<uint8_t>::New(static_cast<intptr_t>(length * 2));
        for (size_t i = 0; i < length; ++i)
        {
            // Low byte first: U+20AC is stored as AC 20. Encoding_GetString reads the pairs in the
            // same order.
            bytes->Data()[2 * i] = static_cast<uint8_t>(s->chars[i] & 0xFF);
            bytes->Data()[2 * i + 1] = static_cast<uint8_t>(s->chars[i] >> 8);
        }
        return bytes;
    }
    // One byte a character; a surrogate pair is one character and one "?".
    char16_t limit = kind == EncodingKind::kASCII ? 0x7F : 0xFF;
    std::vector<uint8_t> out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i)
    {
        char16_t c = s->chars[i];
        // Skips the second half of a valid pair. c still holds the first half, which is above
        // either limit, so the pair gives one "?": "A" plus a pair becomes two bytes. A lone half
        // also gives "?".
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && s->chars[i + 1] >= 0xDC00 && s->chars[i + 1] <= 0xDFFF)
            ++i;
        out.push_back(c <= limit ? static_cast<uint8_t>(c) : static_cast<uint8_t>('?'));
    }
    Array<uint8_t>* bytes = Array<uint8_t>::New(static_cast<intptr_t>(out.size()));
    if (!out.empty())
        std::memcpy(bytes->Data(), out.data(), out.size());
    return bytes;
}

Vo2ZozString* Encoding_GetString(Encoding_o* self, Array<uint8_t>* bytes)
{
    EncodingKind kind = KindOf(self);
    if (bytes == nullptr)
        Raise(CreateArgumentNullException("bytes"));
    size_t count = static_cast<size_t>(bytes->maxLength);
    const uint8_t* data = bytes->Data();
    if (kind == EncodingKind::kUTF8)
        return StringNewLength(reinterpret_cast<const char*>(data), count);
    std::vector<char16_t> units;
    if (kind == EncodingKind::kUnicode)
    {
        units.reserve(count / 2 + 1);
        // Stops before an odd last byte, which has no partner: 3 bytes give one unit here and one
        // U+FFFD below.
        for (size_t i = 0; i + 1 < count; i += 2)
            units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        if (count % 2 != 0)
            units.push_back(u'\uFFFD');
    }
    else
    {
        units.reserve(count);
        // Latin-1 bytes map to the code units of the same value, so they survive a round trip.
        // ASCII turns a byte above 0x7F into "?", and the original byte is lost.
        for (size_t i = 0; i < count; ++i)
            units.push_back(kind == EncodingKind::kASCII && data[i] > 0x7F ? u'?' : static_cast<char16_t>(data[i]));
    }
    return StringNewUTF16(units.data(), static_cast<int32_t>(units.size()));
}

namespace
{
// The list is used both for the statics struct and for the class definition, so the struct and the
// metadata describe the same field.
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
    // Pairs with the release store in Console_SetOut: a thread that sees a new writer also sees
    // what was written to it before it was set.
    return __atomic_load_n(OutField(), __ATOMIC_ACQUIRE);
}

void Console_SetOut(TextWriter_o* newOut)
{
    // Null is refused, so a writer can be replaced but not removed through this method.
    if (newOut == nullptr)
        Raise(CreateArgumentNullException("newOut"));
    __atomic_store_n(OutField(), newOut, __ATOMIC_RELEASE);
}

void Console_Write(Vo2ZozString* value)
{
    // Read once into a local, so that another thread's SetOut cannot change the writer between the
    // test and the call.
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
    RegisterClass(ASCIIEncoding_o::vo_Class());
    RegisterClass(UnicodeEncoding_o::vo_Class());
    RegisterClass(Latin1Encoding_o::vo_Class());
    // The Uri classes are registered from here too, so this function covers more than the console
    // and the encodings.
    RegisterUriClasses();
    RegisterClass(Console_o::vo_Class());
}
} // namespace vo
