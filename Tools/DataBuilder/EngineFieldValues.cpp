/*
 * Turns a JSON description of an object's fields into text checked against a type tree.
 * PrepareEngineFieldValues parses the text and hands the document to a checker, which walks the
 * JSON members and the tree nodes side by side and recurses through structures and lists. The walk
 * edits the document in place: names of flags or kinds become numbers and object names become file
 * and path ID pairs. The first failure stops the walk and leaves one message with the field's path
 * in the shared error string. The edited document is written out only after the whole walk has
 * passed.
 */
#include "Tools/DataBuilder/EngineFieldValues.h"

#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/TypeTree.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <iterator>
#include <cstdint>
#include <cstring>
#include <limits>

namespace databuilder
{
namespace
{
typedef rapidjson::Document::AllocatorType FieldAllocator;

// An integer type of the type tree with its inclusive bounds, held as doubles so that one
// comparison serves signed and unsigned types.
struct IntegerRange
{
    const char* type;
    double minimum;
    double maximum;
};

// The names must match the tree's type strings exactly. An integer type that is absent here falls
// through CheckValue and, having no child nodes, is refused there.
const IntegerRange kFieldIntegerRanges[] = {
    {"SInt8", -128.0, 127.0},
    {"UInt8", 0.0, 255.0},
    {"SInt16", -32768.0, 32767.0},
    {"UInt16", 0.0, 65535.0},
    {"int", -2147483648.0, 2147483647.0},
    {"unsigned int", 0.0, 4294967295.0},
    {"SInt64", -9223372036854775808.0, 9223372036854775807.0},
    {"UInt64", 0.0, 18446744073709551615.0},
};

// Null means that the type is not one of the table's integers, which CheckValue takes as the sign
// to go on to lists and structures.
const IntegerRange* FindIntegerRange(const char* type)
{
    for (const IntegerRange& range : kFieldIntegerRanges)
        if (std::strcmp(range.type, type) == 0)
            return &range;
    return nullptr;
}

// "PPtr<Material>" gives the class "Material".
const TypeRecord* ReferencedClass(const char* type)
{
    const size_t length = std::strlen(type);
    // The shortest accepted form, "PPtr<>", has 6 characters, so the length test also keeps length
    // - 6 below from wrapping around. "PPtr<Material>" has 14 characters and leaves 14 - 6 = 8 for
    // the name.
    if (length < 6 || std::strncmp(type, "PPtr<", 5) != 0 || type[length - 1] != '>')
        return nullptr;
    std::string name(type + 5, length - 6);
    // A leading '$' belongs to the type string and not to the class name, so it goes before the
    // lookup.
    if (!name.empty() && name[0] == '$')
        name.erase(0, 1);
    return FindTypeByName(name.c_str());
}

// The class a reference field names: its stored type's, except where that
// type is too wide to pick the asset a name means. The texture-sheet
// module's sprite entries are stored as "PPtr<Object>" and name a sprite (a
// texture of the same name is not meant).
const TypeRecord* ReferencedClassOfField(const char* owner, const char* field, const char* type)
{
    // All three strings have to match; a "sprite" field stored with a narrower reference type
    // still goes by that type.
    if (std::strcmp(owner, "SpriteData") == 0 && std::strcmp(field, "sprite") == 0 &&
        std::strcmp(type, "PPtr<Object>") == 0)
        return FindTypeByName("Sprite");
    return ReferencedClass(type);
}

// Fields whose whole numbers a description may give by name instead: a
// sub-emitter entry's kind ("Birth", "Collision", "Death") and what it
// inherits, a name or a list of names whose bits are combined.
struct NamedFieldValue
{
    const char* name;
    int32_t value;
};

// Ties a field, found by its structure's type and its own name, to the names it accepts. With
// flags set, a list of names is accepted too.
struct NamedField
{
    const char* owner;
    const char* field;
    bool flags;
    const NamedFieldValue* values;
    size_t count;
};

// These are plain numbers and not bits, so the field that uses them has flags off and takes a
// single name.
const NamedFieldValue kSubEmitterTypeNames[] = {{"Birth", 0}, {"Collision", 1}, {"Death", 2}};
// Each value is a bit of its own, so names combine by OR: "InheritColor" with "InheritRotation"
// gives 1 | 4 = 5.
const NamedFieldValue kSubEmitterPropertyNames[] = {
    {"InheritColor", 1}, {"InheritSize", 2}, {"InheritRotation", 4}, {"InheritLifetime", 8}};

const NamedField kNamedFields[] = {
    {"SubEmitterData", "type", false, kSubEmitterTypeNames, std::size(kSubEmitterTypeNames)},
    {"SubEmitterData", "properties", true, kSubEmitterPropertyNames, std::size(kSubEmitterPropertyNames)},
};

// Null for a field without names, whose value then has to pass the ordinary type checks.
const NamedField* FindNamedField(const char* owner, const char* field)
{
    for (const NamedField& named : kNamedFields)
        if (std::strcmp(named.owner, owner) == 0 && std::strcmp(named.field, field) == 0)
            return &named;
    return nullptr;
}

// "Birth, Collision or Death" for the error of an unknown name.
std::string ListNamedValues(const NamedField& named)
{
    std::string list;
    for (size_t i = 0; i < named.count; ++i)
    {
        // The last name is joined by " or " and those between by a comma: with three names, i = 1
        // adds ", " and i = 2 adds " or ".
        if (i > 0)
            list += i + 1 == named.count ? " or " : ", ";
        list += named.values[i].name;
    }
    return list;
}

// Tests the prefix alone. A reference type whose class can't be found still counts as a reference,
// and CheckReference then refuses it.
bool IsReferenceType(const char* type)
{
    return std::strncmp(type, "PPtr<", 5) == 0;
}

// The element node of a list field: the "data" child of its "Array".
TypeTreeIterator ListElement(TypeTreeIterator field)
{
    // A null iterator means that the field is not a list. The "Array" node may have other children
    // before "data", so the loop below goes by name and not by position.
    TypeTreeIterator array = field.FirstChild();
    if (array.IsNull() || std::strcmp(array.Type(), "Array") != 0)
        return TypeTreeIterator();
    TypeTreeIterator element = array.FirstChild();
    while (!element.IsNull() && std::strcmp(element.Name(), "data") != 0)
        element = element.NextSibling();
    return element;
}

// Walks a JSON value and its type tree node together, rewriting the value where a name was given.
// It holds references to the document's allocator and the caller's error string, so both must
// outlive it.
class FieldValueChecker
{
public:
    FieldValueChecker(FieldAllocator& allocator, FieldReferenceResolver* resolver, std::string& error)
        : m_Allocator(allocator), m_Resolver(resolver), m_Error(error)
    {
    }

    // Each JSON member must find a node among parent's children, but fields that the JSON leaves
    // out are not reported. CheckValue calls back here for nested structures, so path grows with
    // the depth.
    bool CheckMembers(rapidjson::Value& object, TypeTreeIterator parent, const std::string& path)
    {
        // Checking a member may replace its value but neither adds nor removes members of this
        // object, so the index and the count stay valid.
        for (rapidjson::SizeType index = 0; index < object.MemberCount(); ++index)
        {
            const auto member = object.MemberBegin() + index;
            const std::string key(member->name.GetString(), member->name.GetStringLength());
            const std::string memberPath = path.empty() ? key : path + "." + key;
            // The JSON reading takes a struct's stored version from this key.
            if (key == "serializedVersion")
            {
                if (!member->value.IsNumber() && !member->value.IsString())
                    return Fail(memberPath, "expected the version as a number");
                // Passed over before the field lookup, so the key is accepted in a structure whose
                // tree has no node of that name.
                continue;
            }
            // A colour of four bytes is stored as one "rgba" word and read
            // from JSON as its four channels.
            if (IsPackedColour(parent) && (key == "r" || key == "g" || key == "b" || key == "a"))
            {
                // IsInt64 refuses fractions and also 255.0, which JSON parsing keeps as a double.
                if (!member->value.IsInt64() || member->value.GetInt64() < 0 || member->value.GetInt64() > 255)
                    return Fail(memberPath, "expected a channel from 0 to 255");
                continue;
            }
            TypeTreeIterator field = parent.FirstChild();
            while (!field.IsNull() && key != field.Name())
                field = field.NextSibling();
            if (field.IsNull())
                return Fail(memberPath, std::string("no serialized field of that name in ") + parent.Type());
            // The parent's type goes along as the owner, which is what the special cases for
            // "SpriteData" and "SubEmitterData" are matched by.
            if (!CheckValue(member->value, field, memberPath, parent.Type()))
                return false;
        }
        return true;
    }

private:
    static bool IsPackedColour(TypeTreeIterator node)
    {
        // The type name alone is not enough: only a colour whose single child is "rgba" is packed.
        // One with separate channel nodes is checked as an ordinary structure.
        if (std::strcmp(node.Type(), "ColorRGBA") != 0)
            return false;
        const TypeTreeIterator word = node.FirstChild();
        return !word.IsNull() && std::strcmp(word.Name(), "rgba") == 0 && word.NextSibling().IsNull();
    }

    // Returns false in every case, so that callers can record the error and leave in one
    // statement.
    bool Fail(const std::string& path, const std::string& message)
    {
        m_Error = path + ": " + message;
        return false;
    }

    // A value of the wrong kind: an object of fields for a structure, an
    // array for a list, a JSON value of the basic type's kind.
    bool Mismatch(const std::string& path, const char* type)
    {
        return Fail(path, std::string("expected a value of type ") + type);
    }

    // owner: the type of the structure holding the field ("" for a list's
    // elements).
    bool CheckValue(rapidjson::Value& value, TypeTreeIterator field, const std::string& path, const char* owner)
    {
        // The order of the tests matters: references, basic types and strings are settled first,
        // then named fields, integers and lists, and what is left with child nodes is a structure.
        const char* type = field.Type();
        if (IsReferenceType(type))
            return CheckReference(value, ReferencedClassOfField(owner, field.Name(), type), path);
        // Mismatch returns false, so the right side runs only for a wrong kind and supplies both
        // the message and the result.
        if (std::strcmp(type, "bool") == 0)
            return value.IsBool() || Mismatch(path, type);
        if (std::strcmp(type, "float") == 0 || std::strcmp(type, "double") == 0)
            return value.IsNumber() || Mismatch(path, type);
        // Settled before the list test below, so a string is not treated as a list of characters.
        if (std::strcmp(type, "string") == 0)
            return value.IsString() || Mismatch(path, type);
        // Only a string, or an array for flags, goes this way. A plain number for the same field
        // continues to the range check.
        if (const NamedField* named = FindNamedField(owner, field.Name()))
            if (value.IsString() || (named->flags && value.IsArray()))
                return CheckNamedValue(value, *named, path);
        if (const IntegerRange* range = FindIntegerRange(type))
        {
            // A number written as 3.0 is a double to the parser and is refused here, though its
            // value is whole.
            if (!value.IsInt64() && !value.IsUint64())
                return Mismatch(path, type);
            const double number = value.IsInt64() ? double(value.GetInt64()) : double(value.GetUint64());
            // For example, 300 in a "UInt8" field is above 255 and fails, while 255 itself passes.
            if (number < range->minimum || number > range->maximum)
                return Fail(path, std::string("the number does not fit a field of type ") + type);
            return true;
        }
        const TypeTreeIterator element = ListElement(field);
        if (!element.IsNull())
        {
            if (!value.IsArray())
                return Mismatch(path, type);
            // An empty array passes. Elements get an empty owner, so no special field rule applies
            // to them directly; structures inside the list pass their own type on through
            // CheckMembers.
            for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
                if (!CheckValue(value[i], element, path + "[" + std::to_string(i) + "]", ""))
                    return false;
            return true;
        }
        // A node without children that no test above knew is a basic type with no JSON form here.
        if (field.FirstChild().IsNull())
            return Fail(path, std::string("a field of type ") + type + " cannot be given in a description");
        if (!value.IsObject())
            return Mismatch(path, type);
        return CheckMembers(value, field, path);
    }

    // A name, or for flags a list of names, becomes its number.
    bool CheckNamedValue(rapidjson::Value& value, const NamedField& named, const std::string& path)
    {
        // Starts at 0, so an empty list of flags becomes 0. A single name is handled as a list of
        // one.
        int32_t number = 0;
        const rapidjson::SizeType count = value.IsArray() ? value.Size() : 1;
        for (rapidjson::SizeType i = 0; i < count; ++i)
        {
            const rapidjson::Value& item = value.IsArray() ? value[i] : value;
            const std::string itemPath = value.IsArray() ? path + "[" + std::to_string(i) + "]" : path;
            if (!item.IsString())
                return Fail(itemPath, "expected one of " + ListNamedValues(named));
            const std::string name(item.GetString(), item.GetStringLength());
            const NamedFieldValue* found = nullptr;
            for (size_t k = 0; k < named.count && found == nullptr; ++k)
                if (name == named.values[k].name)
                    found = &named.values[k];
            if (found == nullptr)
                return Fail(itemPath, "'" + name + "' is none of " + ListNamedValues(named));
            number |= found->value;
        }
        // The number replaces the string or array only after the loop, since item refers into
        // value until then.
        value.SetInt(number);
        return true;
    }

    // A name (or null) becomes {"m_FileID": instance ID, "m_PathID": 0}.
    bool CheckReference(rapidjson::Value& value, const TypeRecord* referenced, const std::string& path)
    {
        // Refused even for null when there is no resolver or the class is unknown.
        if (m_Resolver == nullptr || referenced == nullptr)
            return Fail(path, "references are not set from the description here");
        // A JSON null keeps this ID and so stores an empty reference without asking the resolver.
        InstanceID id = kInstanceIDNone;
        if (!value.IsNull())
        {
            if (!value.IsString())
                return Fail(path, std::string("expected the name of a ") + referenced->className + " or null");
            std::string reason;
            if (!m_Resolver->Resolve(std::string(value.GetString(), value.GetStringLength()), *referenced, id, reason))
                return Fail(path, reason);
        }
        // Discards the name, which the resolver has already received as a string of its own. The
        // new members must come from the document's allocator, because the document owns this
        // value.
        value.SetObject();
        value.AddMember("m_FileID", rapidjson::Value(int32_t(id)), m_Allocator);
        value.AddMember("m_PathID", rapidjson::Value(int64_t(0)), m_Allocator);
        return true;
    }

    FieldAllocator& m_Allocator;
    FieldReferenceResolver* m_Resolver;
    std::string& m_Error;
};
} // namespace

bool PrepareEngineFieldValues(const std::string& text, const TypeTree& tree, FieldReferenceResolver* resolver,
                              std::string& readable, std::string& error)
{
    error.clear();
    rapidjson::Document document;
    // Accepts NaN and Inf, which plain JSON has no form for; the writer below carries the matching
    // flag.
    document.Parse<rapidjson::kParseNanAndInfFlag>(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject())
    {
        error = "expected an object of serialized field names and values";
        return false;
    }
    FieldValueChecker checker(document.GetAllocator(), resolver, error);
    // The root node stands for the object itself, so the path starts empty and the first message
    // part is a field name.
    if (!checker.CheckMembers(document, tree.Root(), ""))
        return false;
    rapidjson::StringBuffer buffer;
    // Without kWriteNanAndInfFlag the writer stops at a NaN or infinite number and the text would
    // be cut short.
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                      rapidjson::kWriteNanAndInfFlag>
        writer(buffer);
    document.Accept(writer);
    // Reached only on success, so readable keeps its former content when a check fails.
    readable.assign(buffer.GetString(), buffer.GetSize());
    return true;
}
} // namespace databuilder
