/*
 * Turns managed objects into UTF-8 XML text and back, guided by class metadata rather than
 * generated code. Both entry points first run XmlCheckClass, which raises on member types outside
 * the supported kinds, so the writing and reading code can assume it meets only those kinds.
 * Writing walks the fields chosen by XmlFieldsOf and appends to one growing string. Reading goes
 * in two passes: XmlParser turns the bytes into a flat vector of nodes linked by index, then
 * XmlReader creates objects and fills their fields from those nodes. XmlKindOf is the shared
 * classifier that keeps the two directions in step, and failures surface as managed exceptions.
 */
#include "Platform/ScriptingRuntime/VoXmlSerializer.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace vo
{
namespace
{
// Bounds the recursion of both the writer and the parser, so neither a cyclic object graph nor
// deeply nested input can exhaust the stack.
const int kXmlMaxDepth = 64;

// ---------------------------------------------------------------------------
// Member kinds.

enum class XmlKind
{
    kUnsupported,
    kBool,
    // Integers of all widths fold into two kinds; the width is asked separately from XmlValueSize
    // where bits are read or stored.
    kSigned,
    kUnsigned,
    kSingle,
    kDouble,
    kString,
    kEnum,
    kObject,
    kArray,
    kList,
};

bool XmlIsList(ClassInfo* klass)
{
    // Matches closed instances of the corlib list only. The argument count of one is what lets
    // XmlElementClass read genericArguments[0].
    return klass != nullptr && klass->genericDefinition != nullptr &&
           klass->genericDefinition == ListGenericDefinition() && klass->genericArgumentCount == 1;
}

// Classifies a type for both directions, so a kind added here also needs a case in ScalarText or
// Element, in ItemName and in Store.
XmlKind XmlKindOf(ClassInfo* klass)
{
    if (klass == nullptr)
        return XmlKind::kUnsupported;
    // Enums are taken out before the switch, so they are written by name and never reach the
    // integer cases.
    if (klass->enumType)
        return XmlKind::kEnum;
    if (XmlIsList(klass))
        return XmlKind::kList;
    if (klass == corlib::String())
        return XmlKind::kString;
    switch (klass->byvalType.kind)
    {
    case kTypeBoolean:
        return XmlKind::kBool;
    case kTypeI1:
    case kTypeI2:
    case kTypeI4:
    case kTypeI8:
        return XmlKind::kSigned;
    case kTypeU1:
    case kTypeU2:
    case kTypeU4:
    case kTypeU8:
        return XmlKind::kUnsigned;
    case kTypeR4:
        return XmlKind::kSingle;
    case kTypeR8:
        return XmlKind::kDouble;
    case kTypeString:
        return XmlKind::kString;
    case kTypeSZArray:
        return XmlKind::kArray;
    case kTypeClass:
        if (XmlIsList(klass))
            return XmlKind::kList;
        // The reader has to create an instance of the declared class, which an interface or an
        // abstract class does not allow. Structs, delegates, plain Object and generic classes
        // other than the list are refused as well.
        if (klass->valueType || ClassIsInterface(klass) || (klass->flags & kClassAbstract) != 0 ||
            klass->genericDefinition != nullptr || klass == corlib::Object() ||
            ClassIsSubclassOf(klass, corlib::Delegate(), false))
            return XmlKind::kUnsupported;
        return XmlKind::kObject;
    // Types without a case above land here, char among them, and make XmlCheckMember raise.
    default:
        return XmlKind::kUnsupported;
    }
}

// Precondition: kind is kArray or kList and was computed from this same class. For other classes
// genericArguments[0] need not exist.
ClassInfo* XmlElementClass(ClassInfo* collection, XmlKind kind)
{
    return kind == XmlKind::kArray ? collection->elementClass : collection->genericArguments[0];
}

[[noreturn]] void XmlNotSupported(ClassInfo* klass, const char* member)
{
    std::string message = std::string("The XML serializer does not take the member '") + member + "' of type '" +
                          (klass != nullptr ? ClassGetFullName(klass) : "?") + "'.";
    Raise(CreateException(corlib::NotSupportedException(), message.c_str()));
}

// Whether the members of klass (and of the classes it holds) are all of the
// supported kinds; raises otherwise. visiting guards against a class that
// holds itself through its members.
void XmlCheckClass(ClassInfo* klass, std::vector<ClassInfo*>& visiting);

// Checks one member's type and descends into the classes it leads to. Failures are reported under
// the member's name, with the collection's type rather than the element's when an element is at
// fault.
void XmlCheckMember(ClassInfo* type, const char* name, std::vector<ClassInfo*>& visiting)
{
    const XmlKind kind = XmlKindOf(type);
    if (kind == XmlKind::kUnsupported)
        XmlNotSupported(type, name);
    if (kind == XmlKind::kArray || kind == XmlKind::kList)
    {
        ClassInfo* element = XmlElementClass(type, kind);
        const XmlKind elementKind = XmlKindOf(element);
        // Collections may hold scalars, strings, enums and objects but not other collections: an
        // int[] passes, while int[][] or a list of arrays raises.
        if (elementKind == XmlKind::kUnsupported || elementKind == XmlKind::kArray || elementKind == XmlKind::kList)
            XmlNotSupported(type, name);
        if (elementKind == XmlKind::kObject)
            XmlCheckClass(element, visiting);
    }
    else if (kind == XmlKind::kObject)
        XmlCheckClass(type, visiting);
}

bool XmlSerializedField(const FieldInfo& field)
{
    // Takes instance fields whose access bits, the low three of the flags, equal kFieldPublic.
    // Properties and non-public fields play no part in the XML.
    return (field.flags & (kFieldStatic | kFieldLiteral)) == 0 && (field.flags & 0x7) == kFieldPublic;
}

void XmlCheckClass(ClassInfo* klass, std::vector<ClassInfo*>& visiting)
{
    // A class already on the path is accepted without another look, since the outer call is still
    // checking it. For a class Node with a field of type Node, the inner call finds Node here and
    // returns, which ends the recursion.
    for (ClassInfo* seen : visiting)
        if (seen == klass)
            return;
    visiting.push_back(klass);
    std::vector<ClassInfo*> chain;
    for (ClassInfo* k = klass; k != nullptr && k != corlib::Object(); k = k->parent)
        chain.push_back(k);
    for (ClassInfo* k : chain)
        for (uint16_t i = 0; i < k->fieldCount; ++i)
            if (XmlSerializedField(k->fields[i]))
                XmlCheckMember(k->fields[i].type->klass, k->fields[i].name, visiting);
    // Popped so that visiting holds only the path from the root class down to the current one, not
    // everything seen so far.
    visiting.pop_back();
}

// The fields written for klass: the base class's first, each in declaration
// order.
std::vector<const FieldInfo*> XmlFieldsOf(ClassInfo* klass)
{
    std::vector<ClassInfo*> chain;
    for (ClassInfo* k = klass; k != nullptr && k != corlib::Object(); k = k->parent)
        chain.insert(chain.begin(), k);
    // The pointers lead into the classes' own field tables, so the result owns nothing and is
    // valid as long as those classes are. XmlSerializedField filters here just as in
    // XmlCheckClass, so what is written or read has been checked.
    std::vector<const FieldInfo*> fields;
    for (ClassInfo* k : chain)
        for (uint16_t i = 0; i < k->fieldCount; ++i)
            if (XmlSerializedField(k->fields[i]))
                fields.push_back(&k->fields[i]);
    return fields;
}

// ---------------------------------------------------------------------------
// Values as text.

uint64_t XmlReadBits(const void* data, int32_t size)
{
    // Starting from zero matters: a value narrower than eight bytes fills only the first bytes and
    // the rest must read as zero. This relies on little-endian order, where the first bytes are
    // the lowest, and on size being at most 8.
    uint64_t bits = 0;
    std::memcpy(&bits, data, static_cast<size_t>(size));
    return bits;
}

int64_t XmlSignExtend(uint64_t bits, int32_t size)
{
    // Moves the value's sign bit up to bit 63 and shifts back arithmetically. For size 1 and bits
    // 0xFF the shift is 56, giving 0xFF00000000000000 and then -1; 0x7F comes back as 127.
    const int shift = 64 - size * 8;
    return shift == 0 ? static_cast<int64_t>(bits) : static_cast<int64_t>(bits << shift) >> shift;
}

int32_t XmlValueSize(ClassInfo* klass)
{
    // An enum carries its underlying integer type in elementClass, so a byte-based enum is read
    // and stored as one byte.
    ClassInfo* underlying = klass->enumType ? klass->elementClass : klass;
    switch (underlying->byvalType.kind)
    {
    case kTypeBoolean:
    case kTypeI1:
    case kTypeU1:
        return 1;
    case kTypeI2:
    case kTypeU2:
    case kTypeChar:
        return 2;
    case kTypeI4:
    case kTypeU4:
    case kTypeR4:
        return 4;
    // Meant for the eight-byte kinds; other kinds would also get 8 here, so call this only for
    // scalars and enums.
    default:
        return 8;
    }
}

template <class F> std::string XmlFloatText(F value)
{
    // NaN and the infinities are spelled as XML Schema spells them, which differs from what
    // to_chars would print. XmlParseFloat knows the same three words.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that parses back to the same value,
    // regardless of locale: the float 0.1f becomes "0.1", not a longer decimal. That form fits
    // easily in 64 characters.
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string XmlStringUtf8(const Vo2ZozString* text)
{
    // Three bytes per UTF-16 unit is the worst case: a lone unit needs at most three, and a
    // surrogate pair needs four for its two units. The string is then cut to the length really
    // written.
    std::string out(static_cast<size_t>(text->length) * 3, '\0');
    out.resize(UTF16ToUTF8(text->chars, static_cast<size_t>(text->length), out.data()));
    return out;
}

// Escapes for element text only. Quotes stay as they are, which would not do inside an attribute
// value.
void XmlEscape(std::string& out, std::string_view text)
{
    for (unsigned char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // A raw carriage return would come back as a line feed, because XML parsers normalise line
        // ends. As a character reference it survives the round trip.
        case '\r':
            out += "&#xD;";
            break;
        default:
            // Tab, line feed and, through the case above, carriage return are the only control
            // characters below 0x20 that XML 1.0 permits. Since c is unsigned, the bytes of
            // multi-byte UTF-8 characters are 0x80 or more and pass through.
            if (c < 0x20 && c != '\t' && c != '\n')
                Raise(CreateException(corlib::InvalidOperationException(),
                                      "There was an error generating the XML document: a character that XML cannot "
                                      "hold."));
            out += static_cast<char>(c);
        }
    }
}

// ---------------------------------------------------------------------------
// Writing.

struct XmlWriter
{
    // The whole document accumulates here; Object also cuts it back when an element turns out to
    // be empty.
    std::string out;

    void Indent(int depth) { out.append(static_cast<size_t>(depth) * 2, ' '); }

    // A scalar value as element text ("" for an empty text); false for a
    // null reference (the element is left out).
    bool ScalarText(ClassInfo* klass, XmlKind kind, const void* data, std::string& text)
    {
        switch (kind)
        {
        case XmlKind::kBool:
            text = *static_cast<const uint8_t*>(data) != 0 ? "true" : "false";
            return true;
        case XmlKind::kSigned:
            text = std::to_string(XmlSignExtend(XmlReadBits(data, XmlValueSize(klass)), XmlValueSize(klass)));
            return true;
        case XmlKind::kUnsigned:
            text = std::to_string(XmlReadBits(data, XmlValueSize(klass)));
            return true;
        case XmlKind::kSingle:
            text = XmlFloatText(*static_cast<const float*>(data));
            return true;
        case XmlKind::kDouble:
            text = XmlFloatText(*static_cast<const double*>(data));
            return true;
        case XmlKind::kEnum:
            text = XmlStringUtf8(EnumToString(klass, XmlReadBits(data, XmlValueSize(klass))));
            return true;
        case XmlKind::kString:
        {
            // The slot holds a reference, so it is dereferenced once to reach the string. Null and
            // empty stay distinct: null returns false and gives no element, empty returns true and
            // gives a self-closed one.
            const Vo2ZozString* s = *static_cast<Vo2ZozString* const*>(data);
            if (s == nullptr)
                return false;
            text = XmlStringUtf8(s);
            return true;
        }
        default:
            return false;
        }
    }

    // Writes one field or collection item, where data points at the slot and not at the object. A
    // null reference writes nothing, which is why Collection has to deal with null items before
    // calling here.
    void Element(const char* name, ClassInfo* klass, const void* data, int depth)
    {
        const XmlKind kind = XmlKindOf(klass);
        // Checked before the kinds are told apart. Objects that refer back to themselves recurse
        // through Object and Element until this raises, as there is no other cycle detection.
        if (depth > kXmlMaxDepth)
            Raise(CreateException(corlib::InvalidOperationException(),
                                  "There was an error generating the XML document: it nests too deep."));
        if (kind == XmlKind::kObject)
        {
            Vo2ZozObject* object = *static_cast<Vo2ZozObject* const*>(data);
            // Written as the member's declared class, as the reader makes it.
            if (object != nullptr)
                Object(name, klass, object, depth, false);
            return;
        }
        if (kind == XmlKind::kArray || kind == XmlKind::kList)
        {
            Vo2ZozObject* collection = *static_cast<Vo2ZozObject* const*>(data);
            if (collection == nullptr)
                return;
            Collection(name, collection, kind, depth);
            return;
        }
        std::string text;
        if (!ScalarText(klass, kind, data, text))
            return;
        Indent(depth);
        out += '<';
        out += name;
        // Only an empty string gets here with empty text, since the other scalars print at least
        // one character. The reader turns the self-closed element back into an empty string.
        if (text.empty())
        {
            out += " />\n";
            return;
        }
        out += '>';
        XmlEscape(out, text);
        out += "</";
        out += name;
        out += ">\n";
    }

    // Names a collection's items by their type, because they have no field name: an int gives
    // "int", a list of Foo gives "Foo". The reader goes by position and does not look at these
    // names.
    static const char* ItemName(ClassInfo* element)
    {
        switch (XmlKindOf(element))
        {
        case XmlKind::kBool:
            return "boolean";
        case XmlKind::kString:
            return "string";
        case XmlKind::kSingle:
            return "float";
        case XmlKind::kDouble:
            return "double";
        case XmlKind::kSigned:
        case XmlKind::kUnsigned:
            switch (element->byvalType.kind)
            {
            case kTypeI1:
                return "byte";
            case kTypeU1:
                return "unsignedByte";
            case kTypeI2:
                return "short";
            case kTypeU2:
                return "unsignedShort";
            case kTypeI4:
                return "int";
            case kTypeU4:
                return "unsignedInt";
            case kTypeI8:
                return "long";
            default:
                return "unsignedLong";
            }
        default:
            // Enums and objects use the class's own name.
            return element->name;
        }
    }

    void Collection(const char* name, Vo2ZozObject* collection, XmlKind kind, int depth)
    {
        ClassInfo* element = XmlElementClass(collection->klass, kind);
        Vo2ZozArray* items = nullptr;
        uintptr_t count = 0;
        if (kind == XmlKind::kArray)
        {
            items = static_cast<Vo2ZozArray*>(collection);
            count = items->maxLength;
        }
        else
        {
            // The element type in this cast is only nominal. It assumes that _items and _size sit
            // at the same offsets for each element type; the items themselves are addressed by
            // stride below.
            auto* list = reinterpret_cast<List<Vo2ZozObject*>*>(collection);
            items = reinterpret_cast<Vo2ZozArray*>(list->_items);
            // A missing backing array or a size that is not positive counts as empty, and the size
            // is capped at the array's length, so the loop cannot run past the allocation.
            count = list->_size > 0 && items != nullptr ? static_cast<uintptr_t>(list->_size) : 0;
            if (items != nullptr && count > items->maxLength)
                count = items->maxLength;
        }
        Indent(depth);
        out += '<';
        out += name;
        if (count == 0)
        {
            out += " />\n";
            return;
        }
        out += ">\n";
        // Reference elements occupy one pointer each, value elements their own size: for int items
        // the third one starts at byte 8 of the array data.
        const int32_t stride = ClassArrayElementSize(element);
        const char* itemName = ItemName(element);
        for (uintptr_t i = 0; i < count; ++i)
        {
            const void* item = ArrayData(items) + static_cast<size_t>(stride) * i;
            // A null item of a collection stays in place as an empty-typed
            // element, so that the count survives.
            if (XmlKindOf(element) != XmlKind::kObject && XmlKindOf(element) != XmlKind::kString)
                Element(itemName, element, item, depth + 1);
            else if (*static_cast<Vo2ZozObject* const*>(item) == nullptr)
            {
                Indent(depth + 1);
                out += '<';
                out += itemName;
                out += " xsi:nil=\"true\" />\n";
            }
            else
                Element(itemName, element, item, depth + 1);
        }
        Indent(depth);
        out += "</";
        out += name;
        out += ">\n";
    }

    // Writes an object as an element with its fields nested one level deeper. klass, not the
    // object's runtime class, selects the fields. Pass root as true only for the outermost
    // element, which has to declare the prefixes used further down.
    void Object(const char* name, ClassInfo* klass, Vo2ZozObject* object, int depth, bool root)
    {
        Indent(depth);
        out += '<';
        out += name;
        if (root)
            out += " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                   "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";
        const std::vector<const FieldInfo*> fields = XmlFieldsOf(klass);
        // Whether there is content is known only after the fields have run, as null ones write
        // nothing. So the open form is written first, and if nothing follows, the text is cut back
        // to mark: "<Foo>" and its line break become "<Foo />".
        const size_t mark = out.size();
        out += ">\n";
        const size_t start = out.size();
        for (const FieldInfo* field : fields)
            Element(field->name, field->type->klass, reinterpret_cast<const char*>(object) + field->offset,
                    depth + 1);
        if (out.size() == start)
        {
            out.resize(mark);
            out += " />\n";
            return;
        }
        Indent(depth);
        out += "</";
        out += name;
        out += ">\n";
    }
};

// ---------------------------------------------------------------------------
// Reading: a small well-formedness parser into a tree, then the tree into
// objects.

struct XmlNode
{
    // A view into the parsed bytes, not a copy, so the input buffer must outlive the nodes. The
    // text below is owned because decoding references changes it.
    std::string_view name;
    std::string text;
    bool nil = false;
    // Indices into the parser's node vector. Pointers would dangle, since the vector may move its
    // nodes whenever one is added.
    std::vector<size_t> children;
};

[[noreturn]] void XmlMalformed(const char* why)
{
    std::string message = std::string("There is an error in XML document (") + why + ").";
    Raise(CreateException(corlib::InvalidOperationException(), message.c_str()));
}

class XmlParser
{
public:
    XmlParser(const char* bytes, size_t length) : m_Text(bytes, length) {}

    // The root element's index; nodes() holds the tree.
    size_t Parse()
    {
        // Skips the UTF-8 byte order mark, which XmlSerialize also writes; otherwise it would be
        // taken for text before the root.
        if (m_Text.substr(0, 3) == "\xEF\xBB\xBF")
            m_At = 3;
        Misc(true);
        if (AtEnd() || Peek() != '<')
            XmlMalformed("no root element");
        const size_t root = ElementAt(1);
        Misc(false);
        if (!AtEnd())
            XmlMalformed("text after the root element");
        return root;
    }
    std::vector<XmlNode>& Nodes() { return m_Nodes; }

private:
    bool AtEnd() const { return m_At >= m_Text.size(); }
    // Precondition: not AtEnd, as the index is not checked.
    char Peek() const { return m_Text[m_At]; }
    // compare clips at the end of the text, so a remainder shorter than what is unequal rather
    // than read past. The position may equal the text's size but must not exceed it.
    bool Starts(std::string_view what) const { return m_Text.compare(m_At, what.size(), what) == 0; }
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool IsNameChar(char c)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are accepted, which lets UTF-8 names through whole. The colon counts
        // as an ordinary name character, so "xsi:nil" is one name and prefixes are not resolved.
        return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == ':' || c == '-' || c == '.';
    }
    void SkipSpace()
    {
        while (!AtEnd() && IsSpace(Peek()))
            ++m_At;
    }
    void SkipPast(std::string_view end, const char* what)
    {
        const size_t found = m_Text.find(end, m_At);
        if (found == std::string_view::npos)
            XmlMalformed(what);
        m_At = found + end.size();
    }

    // White space, comments and processing instructions outside the root;
    // the declaration only first.
    void Misc(bool prolog)
    {
        // Repeats because comments, instructions and white space may alternate. A document type
        // raises, so a document cannot define entities and Reference needs to know only the five
        // built-in ones.
        for (;;)
        {
            SkipSpace();
            if (Starts("<?"))
                SkipPast("?>", "an unclosed processing instruction");
            else if (Starts("<!--"))
                SkipPast("-->", "an unclosed comment");
            else if (Starts("<!DOCTYPE"))
                XmlMalformed("a document type declaration is not taken");
            else
                return;
            (void)prolog;
        }
    }

    std::string_view Name()
    {
        const size_t start = m_At;
        while (!AtEnd() && IsNameChar(Peek()))
            ++m_At;
        if (m_At == start)
            XmlMalformed("a name expected");
        return m_Text.substr(start, m_At - start);
    }

    // Encodes one code point in one to four bytes. 0x20AC takes the three-byte branch and gives E2
    // 82 AC. The caller must have ruled out surrogates and values above 0x10FFFF, as Reference
    // does.
    static void AppendUtf8(std::string& out, uint32_t code)
    {
        if (code < 0x80)
            out += static_cast<char>(code);
        else if (code < 0x800)
        {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // An entity or character reference after '&', appended decoded.
    void Reference(std::string& out)
    {
        const size_t end = m_Text.find(';', m_At);
        // The length limit keeps a stray '&' from pairing with a semicolon far along in the text.
        if (end == std::string_view::npos || end - m_At > 12)
            XmlMalformed("an unclosed reference");
        const std::string_view name = m_Text.substr(m_At, end - m_At);
        m_At = end + 1;
        if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "amp")
            out += '&';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name.size() > 1 && name[0] == '#')
        {
            // For "#x41" the digits are "41" in base 16, giving 'A'; "#65" gives the same in base
            // 10.
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            uint32_t code = 0;
            const std::from_chars_result result =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            // The end pointer must reach the last digit, because from_chars stops quietly at the
            // first character it cannot use; overflow is reported through ec. Zero, surrogates and
            // values above 0x10FFFF are no XML characters.
            if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size() ||
                code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                XmlMalformed("a bad character reference");
            AppendUtf8(out, code);
        }
        else
            XmlMalformed("an unknown entity");
    }

    // Attributes up to '>' or "/>"; answers whether the element closed
    // itself; notes xsi:nil="true".
    bool Attributes(XmlNode& node)
    {
        for (;;)
        {
            SkipSpace();
            if (AtEnd())
                XmlMalformed("an unclosed start tag");
            if (Starts("/>"))
            {
                m_At += 2;
                return true;
            }
            if (Peek() == '>')
            {
                ++m_At;
                return false;
            }
            const std::string_view name = Name();
            SkipSpace();
            if (AtEnd() || Peek() != '=')
                XmlMalformed("an attribute without a value");
            ++m_At;
            SkipSpace();
            if (AtEnd() || (Peek() != '"' && Peek() != '\''))
                XmlMalformed("an unquoted attribute value");
            const char quote = Peek();
            ++m_At;
            std::string value;
            while (!AtEnd() && Peek() != quote)
            {
                // A '<' is not allowed in attribute values; stopping here also reports a forgotten
                // closing quote near its place.
                if (Peek() == '<')
                    XmlMalformed("'<' in an attribute value");
                if (Peek() == '&')
                {
                    ++m_At;
                    Reference(value);
                }
                else
                    value += m_Text[m_At++];
            }
            if (AtEnd())
                XmlMalformed("an unclosed attribute value");
            ++m_At;
            // Other attributes, namespace declarations included, are checked for form and then
            // dropped.
            if ((name == "xsi:nil" || name == "nil") && value == "true")
                node.nil = true;
        }
    }

    // Parses one element with its subtree, starting at its '<', and returns its index. The node is
    // added before its children, so a parent precedes them and the root is index 0.
    size_t ElementAt(int depth)
    {
        // The root has depth 1, so 64 nested levels pass and the 65th raises.
        if (depth > kXmlMaxDepth)
            XmlMalformed("nesting deeper than 64 levels");
        ++m_At;  // '<'
        const size_t index = m_Nodes.size();
        m_Nodes.emplace_back();
        // The node is reached by index each time, since parsing a child can grow m_Nodes and
        // invalidate references to it. For the same reason the text is gathered in a local and
        // moved in at the end tag.
        m_Nodes[index].name = Name();
        XmlNode scratch;
        const bool closed = Attributes(scratch);
        m_Nodes[index].nil = scratch.nil;
        if (closed)
            return index;
        std::string text;
        for (;;)
        {
            if (AtEnd())
                XmlMalformed("an unclosed element");
            if (Starts("</"))
            {
                m_At += 2;
                const std::string_view name = Name();
                SkipSpace();
                // White space may stand before the '>' but not before the name, and the name must
                // match the start tag byte for byte.
                if (AtEnd() || Peek() != '>' || name != m_Nodes[index].name)
                    XmlMalformed("a mismatched end tag");
                ++m_At;
                m_Nodes[index].text = std::move(text);
                return index;
            }
            // The longer openings are tried before the bare '<' further down, which would take
            // them for a child's start tag and raise on its name.
            if (Starts("<!--"))
                SkipPast("-->", "an unclosed comment");
            else if (Starts("<![CDATA["))
            {
                // Steps over the nine characters of the opening. The content is copied as it
                // stands, so an '&' in it is not decoded.
                m_At += 9;
                const size_t end = m_Text.find("]]>", m_At);
                if (end == std::string_view::npos)
                    XmlMalformed("an unclosed CDATA section");
                text.append(m_Text.substr(m_At, end - m_At));
                m_At = end + 3;
            }
            else if (Starts("<?"))
                SkipPast("?>", "an unclosed processing instruction");
            else if (Peek() == '<')
            {
                const size_t child = ElementAt(depth + 1);
                m_Nodes[index].children.push_back(child);
            }
            else if (Peek() == '&')
            {
                ++m_At;
                Reference(text);
            }
            else if (Peek() == '\r')
            {
                // Line ends read as one line feed.
                ++m_At;
                // For a CR LF pair only the CR is dropped here and the next round appends the LF;
                // a lone CR becomes an LF. A CR written as a reference goes through Reference and
                // is kept.
                if (AtEnd() || Peek() != '\n')
                    text += '\n';
            }
            else
                text += m_Text[m_At++];
        }
    }

    std::string_view m_Text;
    size_t m_At = 0;
    std::vector<XmlNode> m_Nodes;
};

// Applied to numbers, booleans and enum names, where white space around the value carries no
// meaning. Strings are stored untrimmed.
std::string_view XmlTrim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

[[noreturn]] void XmlBadValue(std::string_view member, std::string_view text)
{
    // Clips the quoted value to 64 bytes so that a huge text cannot swell the message.
    std::string why = "the value '" + std::string(text.substr(0, 64)) + "' of '" + std::string(member) + "'";
    XmlMalformed(why.c_str());
}

template <class F> F XmlParseFloat(std::string_view member, std::string_view text)
{
    text = XmlTrim(text);
    if (text == "NaN")
        return std::numeric_limits<F>::quiet_NaN();
    if (text == "INF")
        return std::numeric_limits<F>::infinity();
    if (text == "-INF")
        return -std::numeric_limits<F>::infinity();
    F value{};
    const char* begin = text.data();
    // from_chars does not accept a leading plus sign, so it is skipped by hand.
    if (!text.empty() && *begin == '+')
        ++begin;
    const std::from_chars_result result = std::from_chars(begin, text.data() + text.size(), value);
    // The whole trimmed text must be used up: "1.5x" stops at the 'x' and raises. A number outside
    // F's range raises too, through ec.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        XmlBadValue(member, text);
    return value;
}

class XmlReader
{
public:
    // Holds the nodes by reference, so the parser that owns them must outlive the reader.
    explicit XmlReader(std::vector<XmlNode>& nodes) : m_Nodes(nodes) {}

    Vo2ZozObject* NewObject(ClassInfo* klass)
    {
        Vo2ZozObject* object = ObjectNewChecked(klass);
        // Runs the parameterless constructor when the class has one, so fields without an element
        // in the document keep the values it sets. An exception thrown by it is passed on to the
        // caller.
        if (const MethodInfo* ctor = ClassGetMethod(klass, ".ctor", 0))
        {
            Vo2ZozObject* exception = nullptr;
            RuntimeInvoke(ctor, object, nullptr, &exception);
            if (exception != nullptr)
                RaiseObject(exception);
        }
        return object;
    }

    void FillObject(Vo2ZozObject* object, ClassInfo* klass, const XmlNode& node)
    {
        const std::vector<const FieldInfo*> fields = XmlFieldsOf(klass);
        // Goes by the document's elements, so their order is free. Elements that match no field
        // are ignored, and when a name occurs twice the later one overwrites the earlier.
        for (size_t child : node.children)
        {
            const XmlNode& element = m_Nodes[child];
            for (const FieldInfo* field : fields)
                if (element.name == field->name)
                {
                    Store(field->name, field->type->klass, reinterpret_cast<char*>(object) + field->offset, element);
                    break;
                }
        }
    }

    // Reads node as a value of klass into data (a field or an array slot).
    void Store(std::string_view member, ClassInfo* klass, void* data, const XmlNode& node)
    {
        const XmlKind kind = XmlKindOf(klass);
        switch (kind)
        {
        case XmlKind::kBool:
        {
            // Accepts both spellings XML Schema has for each value, while the writer uses only the
            // words.
            const std::string_view text = XmlTrim(node.text);
            if (text == "true" || text == "1")
                *static_cast<uint8_t*>(data) = 1;
            else if (text == "false" || text == "0")
                *static_cast<uint8_t*>(data) = 0;
            else
                XmlBadValue(member, text);
            return;
        }
        case XmlKind::kSigned:
        case XmlKind::kUnsigned:
            StoreInteger(member, klass, data, XmlTrim(node.text), kind == XmlKind::kSigned);
            return;
        case XmlKind::kSingle:
            *static_cast<float*>(data) = XmlParseFloat<float>(member, node.text);
            return;
        case XmlKind::kDouble:
            *static_cast<double*>(data) = XmlParseFloat<double>(member, node.text);
            return;
        // An element without content gives an empty string; null comes only from xsi:nil. This
        // mirrors the writer's distinction between the two.
        case XmlKind::kString:
            *static_cast<Vo2ZozString**>(data) =
                node.nil ? nullptr : StringNewLength(node.text.data(), node.text.size());
            return;
        case XmlKind::kEnum:
            StoreEnum(member, klass, data, XmlTrim(node.text));
            return;
        case XmlKind::kObject:
        {
            if (node.nil)
            {
                *static_cast<Vo2ZozObject**>(data) = nullptr;
                return;
            }
            // The object is filled before its reference is stored, so if something inside raises,
            // the slot keeps its earlier value.
            Vo2ZozObject* object = NewObject(klass);
            FillObject(object, klass, node);
            *static_cast<Vo2ZozObject**>(data) = object;
            return;
        }
        case XmlKind::kArray:
        case XmlKind::kList:
            *static_cast<Vo2ZozObject**>(data) = ReadCollection(member, klass, kind, node);
            return;
        default:
            XmlNotSupported(klass, std::string(member).c_str());
        }
    }

private:
    void StoreInteger(std::string_view member, ClassInfo* klass, void* data, std::string_view text, bool isSigned)
    {
        const int32_t size = XmlValueSize(klass);
        const char* begin = text.data();
        const char* end = text.data() + text.size();
        if (begin != end && *begin == '+')
            ++begin;
        uint64_t bits = 0;
        if (isSigned)
        {
            int64_t value = 0;
            const std::from_chars_result result = std::from_chars(begin, end, value);
            // The range follows from the size: one byte gives high 127 and a low of -127 - 1 =
            // -128. Eight bytes are set apart because the shift would overflow, and from_chars has
            // then already checked the range.
            const int64_t high = size == 8 ? INT64_MAX : (int64_t{1} << (size * 8 - 1)) - 1;
            if (begin == end || result.ec != std::errc() || result.ptr != end || value > high || value < -high - 1)
                XmlBadValue(member, text);
            bits = static_cast<uint64_t>(value);
        }
        else
        {
            uint64_t value = 0;
            const std::from_chars_result result = std::from_chars(begin, end, value);
            // Two bytes give 65535. For eight bytes the shift would be by 64, which is undefined,
            // hence the constant.
            const uint64_t high = size == 8 ? UINT64_MAX : (uint64_t{1} << (size * 8)) - 1;
            if (begin == end || *begin == '-' || result.ec != std::errc() || result.ptr != end || value > high)
                XmlBadValue(member, text);
            bits = value;
        }
        // Copies only the low size bytes, the counterpart of XmlReadBits, and like it depends on
        // little-endian order. Negative values keep their two's complement form when cut: -1 in
        // two bytes is FF FF.
        std::memcpy(data, &bits, static_cast<size_t>(size));
    }

    void StoreEnum(std::string_view member, ClassInfo* klass, void* data, std::string_view text)
    {
        // The values are read from the class's static storage below, so its class constructor is
        // run first.
        RunClassConstructor(klass);
        const int32_t size = XmlValueSize(klass);
        for (uint16_t i = 0; i < klass->fieldCount; ++i)
        {
            const FieldInfo& field = klass->fields[i];
            // Enum members are static fields; the instance field that holds an enum's value is
            // passed over. Names are compared exactly, case included, and text without a match
            // ends in XmlBadValue.
            if ((field.flags & kFieldStatic) == 0 || text != field.name || klass->staticFields == nullptr)
                continue;
            std::memcpy(data, static_cast<const char*>(klass->staticFields) + field.offset, static_cast<size_t>(size));
            return;
        }
        XmlBadValue(member, text);
    }

    // Builds a new collection with one item per child, whatever the child's name. It replaces what
    // the constructor may have put in the field instead of adding to it.
    Vo2ZozObject* ReadCollection(std::string_view member, ClassInfo* klass, XmlKind kind, const XmlNode& node)
    {
        if (node.nil)
            return nullptr;
        ClassInfo* element = XmlElementClass(klass, kind);
        Vo2ZozArray* items = ArrayNew(element, static_cast<intptr_t>(node.children.size()));
        const int32_t stride = ClassArrayElementSize(element);
        // An item with xsi:nil is stored as null for objects and strings, so positions and count
        // are kept. The collection's member name is passed on for error messages about its items.
        for (size_t i = 0; i < node.children.size(); ++i)
            Store(member, element, ArrayData(items) + static_cast<size_t>(stride) * i, m_Nodes[node.children[i]]);
        if (kind == XmlKind::kArray)
            return items;
        // The list's constructor runs first, then its backing array is swapped for the filled one.
        // Size and capacity are equal afterwards, and both fields must be set together, since
        // _size says how much of _items is in use.
        Vo2ZozObject* list = NewObject(klass);
        auto* typed = reinterpret_cast<List<Vo2ZozObject*>*>(list);
        typed->_items = reinterpret_cast<Array<Vo2ZozObject*>*>(items);
        typed->_size = static_cast<int32_t>(node.children.size());
        return list;
    }

    std::vector<XmlNode>& m_Nodes;
};
} // namespace

std::string XmlSerialize(Vo2ZozObject* object, ClassInfo* klass)
{
    NullCheck(klass);
    std::vector<ClassInfo*> visiting;
    // Done before any output and even for a null object, so an unsupported member raises
    // regardless of the data at hand.
    XmlCheckClass(klass, visiting);
    XmlWriter writer;
    writer.out = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    if (object == nullptr)
    {
        // A null object still yields a document: an empty root marked xsi:nil, which
        // XmlDeserialize turns back into null.
        writer.out += "<";
        writer.out += klass->name;
        writer.out += " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\" />";
        return writer.out;
    }
    // Instances of derived classes are accepted, but only the fields known to klass are written.
    if (!ClassIsSubclassOf(object->klass, klass, false) && object->klass != klass)
        Raise(CreateException(corlib::InvalidOperationException(),
                              "There was an error generating the XML document: the object is not of the class."));
    writer.Object(klass->name, klass, object, 0, true);
    // The standard writer ends the document without a line break.
    if (!writer.out.empty() && writer.out.back() == '\n')
        writer.out.pop_back();
    return writer.out;
}

Vo2ZozObject* XmlDeserialize(const char* bytes, size_t length, ClassInfo* klass)
{
    NullCheck(klass);
    std::vector<ClassInfo*> visiting;
    XmlCheckClass(klass, visiting);
    // The nodes live in the parser and their names point into bytes, so both must stay alive until
    // FillObject is done.
    XmlParser parser(bytes, length);
    const size_t root = parser.Parse();
    std::vector<XmlNode>& nodes = parser.Nodes();
    // The root must carry exactly the class's name, as XmlSerialize writes it. The name is clipped
    // to 64 bytes for the message.
    if (nodes[root].name != klass->name)
    {
        std::string why = "<" + std::string(nodes[root].name.substr(0, 64)) + "> was not expected";
        XmlMalformed(why.c_str());
    }
    if (nodes[root].nil)
        return nullptr;
    XmlReader reader(nodes);
    // The root has no slot to store into, so creating and filling are called directly here, in the
    // same order as Store does for a nested object.
    Vo2ZozObject* object = reader.NewObject(klass);
    reader.FillObject(object, klass, nodes[root]);
    return object;
}
} // namespace vo
