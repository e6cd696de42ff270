/*
 * Writes described values (numbers, texts, objects, arrays, null) straight into the memory of a
 * managed script instance. SetScriptFields builds a short-lived Setter, whose SetMembers finds
 * each named field and passes its type and address to SetValue. SetValue picks a writer by type
 * and recurses through structs, arrays, lists and serializable classes, while engine objects and
 * the targets of event calls come from the resolver. The first failure stops the walk, puts a
 * message with the field's path into the shared error string and returns false. Nothing is rolled
 * back, so values written before the failure stay in the instance.
 */
#include "Tools/DataBuilder/ScriptFieldSetter.h"

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/ArgumentCache.h"
#include "Managed/DorodEngine/DorodEvent.h"
#include "Managed/DorodEngine/DorodEvent1.h"
#include "Managed/DorodEngine/DorodEventBase.h"
#include "Managed/DorodEngine/DorodEventN.h"
#include "Managed/DorodEngine/PersistentCall.h"
#include "Managed/DorodEngine/PersistentCallGroup.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"
#include "Platform/ScriptingRuntime/VoReflection.h"
#include "Platform/ScriptingRuntime/VoTypes.h"
#include "Runtime/Mono/ScriptingApi.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace databuilder
{
namespace
{
// An exact match on both name and namespace; base classes are not looked at. A null class or a
// null namespace gives false, so callers can pass a class they have not checked.
bool IsNamed(const vo::ClassInfo* klass, const char* namespaze, const char* name)
{
    return klass != nullptr && std::strcmp(klass->name, name) == 0 && klass->namespaze != nullptr &&
           std::strcmp(klass->namespaze, namespaze) == 0;
}

// Only the attribute class's short name is compared, so its namespace plays no part in the match.
// Null entries are skipped.
bool HasAttributeNamed(vo::ClassInfo* const* attributes, uint8_t count, const char* name)
{
    for (uint8_t i = 0; i < count; ++i)
        if (attributes[i] != nullptr && std::strcmp(attributes[i]->name, name) == 0)
            return true;
    return false;
}

// The walk starts at the class itself, so the engine's Object class counts as well as what derives
// from it. A null class gives false.
bool IsEngineObjectClass(const vo::ClassInfo* klass)
{
    for (; klass != nullptr; klass = klass->parent)
        if (IsNamed(klass, "DorodEngine", "Object"))
            return true;
    return false;
}

bool IsEngineEventClass(vo::ClassInfo* klass)
{
    return klass != nullptr && vo::ClassIsSubclassOf(klass, DorodEngine::DorodEventBase_o::vo_Class(), false);
}

// The persistent listener modes by their names in a description.
struct ListenerModeName
{
    const char* name;
    DorodEngine::PersistentListenerMode mode;
};
// MakePersistentCall looks the description's "mode" text up here, with exact case. A mode added to
// this table also needs a case in that method's switch, which picks the parameter classes, and one
// in SetArgument if it stores an argument.
constexpr ListenerModeName kListenerModeNames[] = {
    {"EventDefined", DorodEngine::PersistentListenerMode::EventDefined},
    {"Void", DorodEngine::PersistentListenerMode::Void},
    {"Object", DorodEngine::PersistentListenerMode::Object},
    {"Int", DorodEngine::PersistentListenerMode::Int},
    {"Float", DorodEngine::PersistentListenerMode::Float},
    {"String", DorodEngine::PersistentListenerMode::String},
    {"Bool", DorodEngine::PersistentListenerMode::Bool},
};

// The argument classes an event passes to a listener of the EventDefined
// mode, as its class's method lookup takes them; false for an event class
// of none of the engine's forms.
bool EventArgumentClasses(vo::Vo2ZozObject* event, std::vector<vo::ClassInfo*>& classes)
{
    // Cleared first, so a caller's old entries never mix with the result, and a false return
    // leaves the list empty.
    classes.clear();
    vo::ClassInfo* klass = event->klass;
    // The event form without type arguments: true with an empty list, meaning that the listener
    // method takes no parameters.
    if (vo::ClassIsSubclassOf(klass, DorodEngine::DorodEvent_o::vo_Class(), false) ||
        klass == DorodEngine::DorodEvent_o::vo_Class())
        return true;
    // A script's event is often a named class derived from a closed generic one, so the type
    // arguments are read from that closed base and not from klass. An event class derived from the
    // one-argument form closed over float yields the single class for float.
    if (vo::ClassInfo* closed = vo::ClassFindGenericInstanceOf(klass, DorodEngine::DorodEvent1_o::vo_Class()))
    {
        classes.push_back(closed->genericArguments[0]);
        return true;
    }
    // The forms with two to four arguments. The order of the type arguments is kept, because it
    // becomes the order of the parameters in the method lookup: a form closed over int and string
    // looks for a method taking (int, string).
    for (int count = 2; count <= 4; ++count)
        if (vo::ClassInfo* closed = vo::ClassFindGenericInstanceOf(klass, DorodEngine::DorodEventDefinition(count)))
        {
            classes.assign(closed->genericArguments, closed->genericArguments + count);
            return true;
        }
    return false;
}

// The first instance method of the class or its bases named name that takes
// one engine object: the parameter's class, or null.
vo::ClassInfo* ObjectParameterClass(vo::ClassInfo* klass, const std::string& name)
{
    // The walk goes from the most derived class upwards, so a method declared in the script wins
    // over one of the same name in a base. It ends before the root object class, whose methods are
    // not considered.
    for (; klass != nullptr && klass != vo::corlib::Object(); klass = klass->parent)
        for (uint16_t i = 0; i < klass->methodCount; ++i)
        {
            const vo::MethodInfo& method = klass->methods[i];
            // Overloads with another number of parameters and static methods are passed over
            // without ending the search, so a later overload can still match.
            if (method.parameterCount != 1 || method.parameters == nullptr || name != method.name ||
                (method.flags & vo::kMethodStatic) != 0)
                continue;
            vo::ClassInfo* parameter = method.parameters[0]->klass;
            // A single parameter of some other type, such as a number, does not end the search
            // either; the loop goes on to the next overload and then to the base class.
            if (parameter != nullptr && IsEngineObjectClass(parameter))
                return parameter;
        }
    return nullptr;
}

// The engine's script bases end the search for inherited fields.
bool IsScriptBase(const vo::ClassInfo* klass)
{
    // These are exact names, so a script's own intermediate base class is not a stop and its
    // fields are still found.
    return IsNamed(klass, "DorodEngine", "MonoBehaviour") || IsNamed(klass, "DorodEngine", "ScriptableObject") ||
           IsNamed(klass, "DorodEngine", "Object") || IsNamed(klass, "DorodEngine", "Behaviour") ||
           IsNamed(klass, "DorodEngine", "Component");
}

// Looks in the class itself first and then in its bases, so a field redeclared in a derived class
// hides the base's field of the same name. Static fields are not filtered out here; SetMembers
// turns them away by their flags. The result points into the class's own field table.
vo::FieldInfo* FindInstanceField(vo::ClassInfo* klass, const std::string& name)
{
    for (; klass != nullptr && !IsScriptBase(klass); klass = klass->parent)
        for (uint16_t i = 0; i < klass->fieldCount; ++i)
            if (name == klass->fields[i].name)
                return &klass->fields[i];
    return nullptr;
}

// Carries the resolver and the error string through the recursion. Methods that return bool give
// false only after a message has been recorded, so a caller passes false on without adding to it.
class Setter
{
public:
    Setter(ScriptReferenceResolver* resolver, std::string& error) : m_Resolver(resolver), m_Error(error) {}

    // Sets the named members in the order given, so a name that appears twice ends with its later
    // value. Used for the script itself, for nested class instances and for embedded structs;
    // ownerIsObject tells whether owner points at an object header or at bare struct data. Members
    // that are not named keep what they hold.
    bool SetMembers(vo::ClassInfo* klass, char* owner, bool ownerIsObject,
                    const std::vector<ScriptFieldMember>& members, const std::string& path)
    {
        for (const ScriptFieldMember& member : members)
        {
            const std::string& name = member.name;
            const ScriptFieldValue& value = member.value;
            // The path grows with the nesting and serves only for messages: "speed" at the top,
            // "stats.speed" inside a member, and "stats.items[2]" for an array element.
            const std::string fieldPath = path.empty() ? name : path + "." + name;
            vo::FieldInfo* field = FindInstanceField(klass, name);
            if (field == nullptr)
                return Fail(fieldPath, std::string("the class '") + klass->name + "' has no field of that name");
            const uint16_t flags = field->flags;
            // Tested before the access level, so a public field marked as not serialized is
            // refused as well.
            if ((flags & (vo::kFieldStatic | vo::kFieldLiteral | vo::kFieldInitOnly | vo::kFieldNotSerialized)) != 0)
                return Fail(fieldPath, "the field is static, constant, read-only or not serialized");
            // The low three bits hold the access level as one number and not as separate flags, so
            // they are compared as a whole.
            const bool isPublic = (flags & 0x7) == vo::kFieldPublic;
            // A field that is not public needs the attribute on itself or on the class that
            // declares it. field->parent is that declaring class, so a mark on a derived script
            // does not open up the private fields of its base.
            if (!isPublic && !HasAttributeNamed(field->attributes, field->attributeCount, "SerializeField") &&
                !HasAttributeNamed(field->parent->attributes, field->parent->attributeCount,
                                   "SerializePrivateVariables"))
                return Fail(fieldPath, "the field is not serialized (neither public nor marked SerializeField)");
            // Offsets count the object header, which an embedded struct lacks.
            char* address = owner + field->offset - (ownerIsObject ? 0 : static_cast<int32_t>(vo::kObjectHeaderSize));
            if (!SetValue(field->type, address, value, fieldPath))
                return false;
        }
        return true;
    }

private:
    // Always returns false, so that a caller can record the message and leave in one statement. A
    // later call replaces the earlier message.
    bool Fail(const std::string& path, const std::string& what)
    {
        m_Error = path + ": " + what;
        return false;
    }

    // Stores a whole number as type T after a range check, so a value that does not fit is an
    // error and is never cut down to the field's width. The field is left alone on failure.
    template<class T>
    bool SetInteger(void* address, const ScriptFieldValue& value, const std::string& path)
    {
        // A number that the description did not mark as an integer is refused here; it is not
        // rounded.
        if (value.kind != ScriptFieldValue::kNumber || !value.isInteger)
            return Fail(path, "expected a whole number");
        T result;
        if constexpr (std::is_same_v<T, uint64_t>)
        {
            // A value beyond the signed range was kept in its unsigned form.
            if (value.integer < 0 && value.number >= 0.0)
                result = static_cast<uint64_t>(value.integer);
            else if (value.integer < 0)
                return Fail(path, "the value " + std::to_string(value.integer) + " does not fit the field's type");
            else
                result = static_cast<uint64_t>(value.integer);
        }
        else
        {
            // The first test catches values above the signed 64-bit range, whose integer has
            // wrapped to a negative. The upper bound is compared as unsigned, and only for
            // positive values, so that neither side changes sign. For uint8_t, 255 passes, 300
            // fails the upper bound and -1 fails the lower one.
            if ((value.integer < 0 && value.number >= 0.0) ||
                value.integer < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (value.integer > 0 &&
                 static_cast<uint64_t>(value.integer) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                return Fail(path, "the value " + std::to_string(value.integer) + " does not fit the field's type");
            result = static_cast<T>(value.integer);
        }
        // Copied as bytes because address is an untyped place inside an object, a struct or an
        // array; exactly sizeof(T) bytes change, so neighbouring fields are untouched.
        std::memcpy(address, &result, sizeof(T));
        return true;
    }

    // Writes a value that is stored inline in the field. SetValue comes here with the underlying
    // kind of an enum, and SetArgument with a fixed kind for the float and bool arguments.
    bool SetPrimitive(uint8_t kind, void* address, const ScriptFieldValue& value, const std::string& path)
    {
        switch (kind)
        {
            case vo::kTypeBoolean:
            {
                // Numbers do not stand for booleans: 1 is refused where true is meant.
                if (value.kind != ScriptFieldValue::kBool)
                    return Fail(path, "expected true or false");
                const uint8_t byte = value.boolValue ? 1 : 0;
                std::memcpy(address, &byte, 1);
                return true;
            }
            // A character is given as its 16-bit code and not as a text: 65 stores 'A', while "A"
            // is refused as not being a whole number.
            case vo::kTypeChar:
            case vo::kTypeU2:
                return SetInteger<uint16_t>(address, value, path);
            case vo::kTypeI1:
                return SetInteger<int8_t>(address, value, path);
            case vo::kTypeU1:
                return SetInteger<uint8_t>(address, value, path);
            case vo::kTypeI2:
                return SetInteger<int16_t>(address, value, path);
            case vo::kTypeI4:
                return SetInteger<int32_t>(address, value, path);
            case vo::kTypeU4:
                return SetInteger<uint32_t>(address, value, path);
            case vo::kTypeI8:
                return SetInteger<int64_t>(address, value, path);
            case vo::kTypeU8:
                return SetInteger<uint64_t>(address, value, path);
            case vo::kTypeR4:
            {
                // The bound is the largest finite float written as a double. Without it, a larger
                // double could not be represented by the cast below; infinity is refused by the
                // same test.
                if (value.kind != ScriptFieldValue::kNumber || std::fabs(value.number) > 3.4028234663852886e38)
                    return Fail(path, "expected a number inside the float range");
                const float f = static_cast<float>(value.number);
                std::memcpy(address, &f, sizeof(f));
                return true;
            }
            case vo::kTypeR8:
            {
                if (value.kind != ScriptFieldValue::kNumber)
                    return Fail(path, "expected a number");
                std::memcpy(address, &value.number, sizeof(double));
                return true;
            }
            default:
                return Fail(path, "the field's type takes no value from a description");
        }
    }

    // Address is the slot that holds the reference, so the pointer itself is copied and not the
    // object behind it. A null object clears the slot.
    static void StoreReference(void* address, vo::Vo2ZozObject* object)
    {
        std::memcpy(address, &object, sizeof(object));
    }
    static vo::Vo2ZozObject* LoadReference(const void* address)
    {
        vo::Vo2ZozObject* object = nullptr;
        std::memcpy(&object, address, sizeof(object));
        return object;
    }

    // A struct's fields from an array of numbers, in declaration order.
    bool SetStructFromArray(vo::ClassInfo* klass, char* data, const ScriptFieldValue& value, const std::string& path)
    {
        size_t index = 0;
        // Static and constant fields have no place in the struct's data and use up no element.
        // Other fields take one each, private ones included, since the access checks of SetMembers
        // do not apply here.
        for (uint16_t i = 0; i < klass->fieldCount; ++i)
        {
            const vo::FieldInfo& field = klass->fields[i];
            if ((field.flags & (vo::kFieldStatic | vo::kFieldLiteral)) != 0)
                continue;
            // Tested before the element is read. With two elements for a struct of three fields,
            // index is 2 at the third field and the message asks for 3 or more.
            if (index >= value.elements.size())
                return Fail(path, "expected " + std::to_string(index + 1) + " or more numbers for the struct '" +
                                      klass->name + "'");
            // Elements go through SetValue, so a nested struct can be given as a nested array. The
            // header size is taken off because field offsets count an object header that the data
            // lacks: with a header of 16 bytes, a field at offset 20 lies 4 bytes into the data.
            if (!SetValue(field.type, data + field.offset - static_cast<int32_t>(vo::kObjectHeaderSize),
                          value.elements[index], path + "[" + std::to_string(index) + "]"))
                return false;
            ++index;
        }
        // Surplus elements are an error too: four numbers for three fields leave index at 3 and
        // fail, although the three fields have been written by then.
        if (index != value.elements.size())
            return Fail(path, "the struct '" + std::string(klass->name) + "' has " + std::to_string(index) +
                                  " fields, not " + std::to_string(value.elements.size()));
        return true;
    }

    // The first instance field of a struct when it is an engine object
    // reference (such a struct may be given as that reference alone), else
    // null.
    static const vo::FieldInfo* LeadingReference(vo::ClassInfo* klass)
    {
        for (uint16_t i = 0; i < klass->fieldCount; ++i)
        {
            const vo::FieldInfo& field = klass->fields[i];
            if ((field.flags & (vo::kFieldStatic | vo::kFieldLiteral)) != 0)
                continue;
            vo::ClassInfo* fieldClass = field.type != nullptr ? field.type->klass : nullptr;
            // Returns on the first instance field whatever its type, so an engine reference
            // further down in the struct does not count.
            return fieldClass != nullptr && IsEngineObjectClass(fieldClass) ? &field : nullptr;
        }
        return nullptr;
    }

    // A struct given as a name (or null): its leading reference set, the
    // other fields keeping their zero values.
    bool SetStructFromReference(vo::ClassInfo* klass, char* data, const ScriptFieldValue& value,
                                const std::string& path)
    {
        // The lookup is repeated because SetValue sends a text here without testing the struct
        // first; for null it has already made the test.
        const vo::FieldInfo* field = LeadingReference(klass);
        if (field == nullptr)
            return Fail(path, "a text stands only for a struct whose first field is an engine object reference, not '" +
                                  std::string(klass->name) + "'");
        // The name is resolved against the class of the leading field and not against the struct.
        // Null takes the same way and clears the reference.
        return SetReference(field->type->klass, data + field->offset - static_cast<int32_t>(vo::kObjectHeaderSize),
                            value, path + "." + field->name);
    }

    // Elements of an array of elementClass (elementType describes one).
    bool SetElements(vo::ClassInfo* elementClass, const vo::TypeInfo* elementType, vo::Vo2ZozArray* array,
                     const ScriptFieldValue& value, const std::string& path)
    {
        // The step is the size of one element as stored in the array: the full data for a struct,
        // a pointer for a class. With a size of 12, element 2 starts 24 bytes after the array's
        // data. Struct elements have no header, which is what SetValue expects of an address. The
        // array must have room for the described elements, as one from NewArray has.
        const int32_t elementSize = vo::ClassArrayElementSize(elementClass);
        for (size_t i = 0; i < value.elements.size(); ++i)
        {
            char* address = vo::ArrayData(array) + i * static_cast<size_t>(elementSize);
            if (!SetValue(elementType, address, value.elements[i], path + "[" + std::to_string(i) + "]"))
                return false;
        }
        return true;
    }

    // The length is the number of described elements, so an empty description gives an empty array
    // and not null. Returns null after recording a message when the array cannot be made.
    vo::Vo2ZozArray* NewArray(vo::ClassInfo* elementClass, const ScriptFieldValue& value, const std::string& path)
    {
        vo::Vo2ZozArray* array = vo::ArrayNew(elementClass, static_cast<intptr_t>(value.elements.size()));
        if (array == nullptr)
            Fail(path, "the array cannot be created");
        return array;
    }

    // The centre of the recursion: address is the place of the value itself, which for a class,
    // string, array or list is the slot of its reference. The struct, array, list and class
    // writers come back here or to SetMembers for what they contain.
    bool SetValue(const vo::TypeInfo* type, char* address, const ScriptFieldValue& value, const std::string& path)
    {
        vo::ClassInfo* klass = type->klass;
        uint8_t kind = type->kind;
        // An enum is written as the integer type beneath it, so the description gives its number
        // and not the name of a constant, and the range check is that of the underlying type.
        if (klass != nullptr && klass->enumType && klass->elementClass != nullptr)
            kind = klass->elementClass->byvalType.kind;
        // Element types are the classes' own descriptions, which name a
        // string a class.
        if (klass != nullptr && klass == vo::corlib::String())
            kind = vo::kTypeString;
        switch (kind)
        {
            case vo::kTypeString:
            {
                if (value.kind == ScriptFieldValue::kNull)
                {
                    StoreReference(address, nullptr);
                    return true;
                }
                // A number is not turned into a text; it has to be quoted in the description.
                if (value.kind != ScriptFieldValue::kString)
                    return Fail(path, "expected a text or null");
                StoreReference(address, vo::StringNewLength(value.text.data(), value.text.size()));
                return true;
            }
            case vo::kTypeValueType:
            {
                if (value.kind == ScriptFieldValue::kArray)
                    return SetStructFromArray(klass, address, value, path);
                // Null is accepted only for a struct that starts with an engine reference. For
                // another struct it falls through to the message below, since a plain struct
                // cannot be null.
                if (value.kind == ScriptFieldValue::kString ||
                    (value.kind == ScriptFieldValue::kNull && LeadingReference(klass) != nullptr))
                    return SetStructFromReference(klass, address, value, path);
                if (value.kind != ScriptFieldValue::kObject)
                    return Fail(path, "expected an object of field values or an array of numbers");
                // The struct lies inside its owner, so its fields are set in place and those not
                // named keep their values.
                return SetMembers(klass, address, false, value.members, path);
            }
            case vo::kTypeSZArray:
            {
                if (value.kind == ScriptFieldValue::kNull)
                {
                    StoreReference(address, nullptr);
                    return true;
                }
                if (value.kind != ScriptFieldValue::kArray)
                    return Fail(path, "expected an array or null");
                vo::ClassInfo* elementClass = klass != nullptr ? klass->elementClass : nullptr;
                if (elementClass == nullptr)
                    return Fail(path, "the array's element type is unknown");
                vo::Vo2ZozArray* array = NewArray(elementClass, value, path);
                if (array == nullptr)
                    return false;
                // The new array replaces whatever the field held and is stored before it is
                // filled, so a failure in an element leaves the field with a partly filled array.
                StoreReference(address, array);
                return SetElements(elementClass, &elementClass->byvalType, array, value, path);
            }
            case vo::kTypeGenericInst:
            case vo::kTypeClass:
            {
                if (klass == nullptr)
                    return Fail(path, "the field's type is unknown");
                // The order of these tests matters. Engine objects must be caught first: they are
                // looked up by name and must never reach the construction of a new instance
                // further down. Curves, events and lists likewise need their own form before the
                // general rule for classes.
                if (IsEngineObjectClass(klass))
                    return SetReference(klass, address, value, path);
                if (IsNamed(klass, "DorodEngine", "AnimationCurve"))
                    return SetCurve(address, value, path);
                // Only the array form describes listeners. An event given as an object or null
                // goes on to the general handling below.
                if (IsEngineEventClass(klass) && value.kind == ScriptFieldValue::kArray)
                    return SetPersistentCalls(klass, address, value, path);
                // The player's field transfer stores no interface-typed field.
                if (vo::ClassIsInterface(klass) && value.kind != ScriptFieldValue::kNull)
                    return Fail(path, "a field of an interface type is not serialized");
                // Comes before the test for null because SetList handles null itself.
                if (ScriptingClassIsCorlibList(klass))
                    return SetList(klass, address, value, path);
                if (value.kind == ScriptFieldValue::kNull)
                {
                    StoreReference(address, nullptr);
                    return true;
                }
                if (value.kind != ScriptFieldValue::kObject)
                    return Fail(path, "expected an object of field values or null");
                if ((klass->flags & vo::kClassSerializable) == 0 || (klass->flags & vo::kClassAbstract) != 0 ||
                    vo::ClassIsInterface(klass))
                    return Fail(path, "the class '" + std::string(klass->name) + "' is not a serializable class");
                // An instance already in the field is kept and only its named members change; a
                // new one is constructed only for an empty field. Arrays and lists differ in this,
                // as they are replaced whole.
                vo::Vo2ZozObject* object = LoadReference(address);
                if (object == nullptr)
                {
                    object = ScriptingObjectNewAndConstruct(klass);
                    if (object == nullptr)
                        return Fail(path, "an instance of '" + std::string(klass->name) + "' cannot be created");
                    StoreReference(address, object);
                }
                // This address is a full object with its header, hence true, where the struct case
                // above passes false.
                return SetMembers(klass, reinterpret_cast<char*>(object), true, value.members, path);
            }
            default:
                return SetPrimitive(kind, address, value, path);
        }
    }

    // An animation curve in the form a line renderer's width curve takes:
    // {"m_Curve": [{"time", "value", "inSlope", "outSlope"}, ...]}, the keys
    // in any order (the curve sorts them), or null.
    bool SetCurve(char* address, const ScriptFieldValue& value, const std::string& path)
    {
        if (value.kind == ScriptFieldValue::kNull)
        {
            StoreReference(address, nullptr);
            return true;
        }
        if (value.kind != ScriptFieldValue::kObject)
            return Fail(path, "expected a curve ({\"m_Curve\": [keys]}) or null");
        // Stays null for an empty object, which is then reported as missing its keys.
        const ScriptFieldValue* keys = nullptr;
        for (const ScriptFieldMember& member : value.members)
        {
            if (member.name != "m_Curve")
                return Fail(path + "." + member.name, "a curve has only its keys, m_Curve");
            keys = &member.value;
        }
        if (keys == nullptr || keys->kind != ScriptFieldValue::kArray)
            return Fail(path + ".m_Curve", "expected an array of keys");
        auto* array = vo::Array<DorodEngine::Keyframe_v>::New(static_cast<intptr_t>(keys->elements.size()));
        for (size_t i = 0; i < keys->elements.size(); ++i)
        {
            const ScriptFieldValue& key = keys->elements[i];
            const std::string keyPath = path + ".m_Curve[" + std::to_string(i) + "]";
            if (key.kind != ScriptFieldValue::kObject)
                return Fail(keyPath, "expected a key {\"time\", \"value\", \"inSlope\", \"outSlope\"}");
            // Slopes that are left out stay zero. The key {"time": 0.5, "value": 2} gives the
            // parts 0.5, 2, 0, 0 and is accepted, since only the first two entries of seen are
            // required.
            float parts[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            bool seen[4] = {false, false, false, false};
            static const char* const kKeyParts[4] = {"time", "value", "inSlope", "outSlope"};
            for (const ScriptFieldMember& part : key.members)
            {
                // The position in kKeyParts is also the index into parts and seen, so the three
                // must keep the same order. An unknown name leaves -1 and is refused, so that a
                // misspelt slope does not quietly become zero.
                int which = -1;
                for (int k = 0; k < 4; ++k)
                    if (part.name == kKeyParts[k])
                        which = k;
                if (which < 0)
                    return Fail(keyPath + "." + part.name, "a key has time, value, inSlope and outSlope");
                if (part.value.kind != ScriptFieldValue::kNumber || !std::isfinite(part.value.number))
                    return Fail(keyPath + "." + part.name, "expected a finite number");
                parts[which] = static_cast<float>(part.value.number);
                seen[which] = true;
            }
            if (!seen[0] || !seen[1])
                return Fail(keyPath, "a key needs its time and value");
            // Value-initialised, so members of the key that are not set below are zero.
            DorodEngine::Keyframe_v frame{};
            frame.m_Time = parts[0];
            frame.m_Value = parts[1];
            frame.m_InTangent = parts[2];
            frame.m_OutTangent = parts[3];
            array->At(i) = frame;
        }
        // The field changes only here, after the keys have been checked, so a faulty key leaves
        // the old curve in place.
        StoreReference(address, vo::New<DorodEngine::AnimationCurve_o>(array));
        return true;
    }

    // A List<T>: a new list whose items array holds the values and whose
    // size is their count.
    bool SetList(vo::ClassInfo* listClass, char* address, const ScriptFieldValue& value, const std::string& path)
    {
        if (value.kind == ScriptFieldValue::kNull)
        {
            StoreReference(address, nullptr);
            return true;
        }
        if (value.kind != ScriptFieldValue::kArray)
            return Fail(path, "expected an array or null");
        // The element class is read from the list's own items field, whose type is an array of the
        // list's element type.
        vo::FieldInfo* items = ScriptingListGetItemsField(listClass);
        vo::ClassInfo* elementClass =
            items != nullptr && items->type->klass != nullptr ? items->type->klass->elementClass : nullptr;
        if (elementClass == nullptr)
            return Fail(path, "the list's element type is unknown");
        vo::Vo2ZozObject* list = ScriptingObjectNewAndConstruct(listClass);
        // The array is made only if the list was. When NewArray fails, its message is replaced by
        // the one below.
        vo::Vo2ZozArray* array = list != nullptr ? NewArray(elementClass, value, path) : nullptr;
        if (array == nullptr)
            return Fail(path, "the list cannot be created");
        char* listData = reinterpret_cast<char*>(list);
        StoreReference(listData + items->offset, array);
        // The list's size word follows its items array.
        const int32_t size = static_cast<int32_t>(value.elements.size());
        std::memcpy(listData + 24, &size, sizeof(size));
        // The list goes into the field before its elements are set, so a failing element leaves
        // the new, partly filled list there and not the old one.
        StoreReference(address, list);
        return SetElements(elementClass, &elementClass->byvalType, array, value, path);
    }

    // An engine object by name, or null.
    bool SetReference(vo::ClassInfo* klass, char* address, const ScriptFieldValue& value, const std::string& path)
    {
        // Null needs no lookup, so it is accepted even when there is no resolver.
        if (value.kind == ScriptFieldValue::kNull)
        {
            StoreReference(address, nullptr);
            return true;
        }
        if (m_Resolver == nullptr)
            return Fail(path, "a reference to an engine object cannot be given here");
        if (value.kind != ScriptFieldValue::kString)
            return Fail(path, "expected the name of an object or null");
        std::string reason;
        // The field's class goes along with the name so that the resolver knows which kind of
        // object is wanted. A null result is a failure, explained by reason, and leaves the field
        // as it was.
        vo::Vo2ZozObject* object = m_Resolver->ResolveReference(value.text, klass, reason);
        if (object == nullptr)
            return Fail(path, reason);
        StoreReference(address, object);
        return true;
    }

    // The event's stored listeners, replaced by the described calls (the
    // event itself is made when the field holds none).
    bool SetPersistentCalls(vo::ClassInfo* klass, char* address, const ScriptFieldValue& value,
                            const std::string& path)
    {
        // MakePersistentCall uses the resolver without testing it and relies on this check.
        if (m_Resolver == nullptr)
            return Fail(path, "persistent calls cannot be given here");
        if ((klass->flags & vo::kClassAbstract) != 0)
            return Fail(path, "the event class '" + std::string(klass->name) + "' is abstract");
        auto* event = static_cast<DorodEngine::DorodEventBase_o*>(LoadReference(address));
        if (event == nullptr)
        {
            event = static_cast<DorodEngine::DorodEventBase_o*>(ScriptingObjectNewAndConstruct(klass));
            if (event == nullptr)
                return Fail(path, "an instance of '" + std::string(klass->name) + "' cannot be created");
            StoreReference(address, event);
        }
        if (event->m_PersistentCalls == nullptr)
            event->m_PersistentCalls = DorodEngine::PersistentCallGroup_New();
        // A fresh list is put in place before the calls are built, so the former listeners are
        // gone even if a later call fails; the calls added before the failure remain. An empty
        // array simply clears the listeners.
        auto* calls = DorodEngine::PersistentCallList::New();
        event->m_PersistentCalls->m_Calls = calls;
        for (size_t i = 0; i < value.elements.size(); ++i)
        {
            DorodEngine::PersistentCall_o* call = nullptr;
            if (!MakePersistentCall(event, value.elements[i], path + "[" + std::to_string(i) + "]", call))
                return false;
            calls->Add(call);
        }
        return true;
    }

    // Finds the first member with the key, or null when there is none. The pointer leads into
    // value and is good only as long as value lives.
    static const ScriptFieldValue* Member(const ScriptFieldValue& value, const char* name)
    {
        for (const ScriptFieldMember& member : value.members)
            if (member.name == name)
                return &member.value;
        return nullptr;
    }

    // Reads a text member of a call. A missing optional key succeeds and leaves out untouched,
    // whereas a key that is present must hold a text that is not empty. An empty componentName in
    // MakePersistentCall therefore means that no component was named.
    bool Text(const ScriptFieldValue& call, const char* key, bool required, std::string& out, const std::string& path)
    {
        const ScriptFieldValue* value = Member(call, key);
        if (value == nullptr)
            return required ? Fail(path, std::string("the call needs \"") + key + "\"") : true;
        if (value->kind != ScriptFieldValue::kString || value->text.empty())
            return Fail(path + "." + key, "expected a name");
        out = value->text;
        return true;
    }

    // Builds one stored listener in steps that depend on each other: the mode and the target give
    // the parameter classes, these confirm that the method exists, and only then is the call made
    // and its argument stored. Out is set only on success, so no half-built call reaches the
    // event's list.
    bool MakePersistentCall(DorodEngine::DorodEventBase_o* event, const ScriptFieldValue& value,
                            const std::string& path, DorodEngine::PersistentCall_o*& out)
    {
        using DorodEngine::PersistentListenerMode;
        if (value.kind != ScriptFieldValue::kObject)
            return Fail(path, "expected a call: an object with \"target\", \"method\" and \"mode\"");
        // Unknown keys are refused before anything is resolved, so a misspelt optional key is
        // reported and not ignored.
        for (const ScriptFieldMember& member : value.members)
            if (member.name != "target" && member.name != "component" && member.name != "method" &&
                member.name != "mode" && member.name != "argument")
                return Fail(path + "." + member.name, "a call has no such key (target, component, method, mode, "
                                                      "argument)");
        std::string targetName, componentName, methodName, modeName;
        if (!Text(value, "target", true, targetName, path) || !Text(value, "component", false, componentName, path) ||
            !Text(value, "method", true, methodName, path) || !Text(value, "mode", true, modeName, path))
            return false;
        const ListenerModeName* mode = nullptr;
        for (const ListenerModeName& entry : kListenerModeNames)
            if (modeName == entry.name)
                mode = &entry;
        if (mode == nullptr)
            return Fail(path + ".mode", "the mode '" + modeName +
                                            "' is none of Void, Object, Int, Float, String, Bool, EventDefined");
        std::string reason;
        vo::Vo2ZozObject* target = m_Resolver->ResolveCallTarget(targetName, componentName, reason);
        if (target == nullptr)
            return Fail(path, reason);

        // The argument's class, as the player looks the method up.
        std::vector<vo::ClassInfo*> parameters;
        switch (mode->mode)
        {
            case PersistentListenerMode::EventDefined:
                if (!EventArgumentClasses(event, parameters))
                    return Fail(path, "the event class '" + std::string(event->klass->name) +
                                          "' passes no arguments that the EventDefined mode can name");
                break;
            case PersistentListenerMode::Void:
                break;
            case PersistentListenerMode::Object:
            {
                vo::ClassInfo* parameter = ObjectParameterClass(target->klass, methodName);
                // With no fitting method found, the engine's base Object class stands in, and the
                // lookup below decides whether the method exists. The class chosen here is used
                // again by SetArgument, for resolving the object and for the stored type name.
                parameters.push_back(parameter != nullptr ? parameter : DorodEngine::Object_o::vo_Class());
                break;
            }
            case PersistentListenerMode::Int:
                parameters.push_back(vo::corlib::Int32());
                break;
            case PersistentListenerMode::Float:
                parameters.push_back(vo::corlib::Single());
                break;
            case PersistentListenerMode::String:
                parameters.push_back(vo::corlib::String());
                break;
            case PersistentListenerMode::Bool:
                parameters.push_back(vo::corlib::Boolean());
                break;
        }
        // The lookup takes reflection types and not runtime classes, so the list is converted in
        // the same order. Void yields an empty array, which asks for a method without parameters.
        auto* types = DorodEngine::ReflectionTypes::New(parameters.size());
        for (size_t i = 0; i < parameters.size(); ++i)
            types->Data()[i] = vo::ClassGetSystemType(parameters[i]);
        // Checked now so that a wrong name or parameter type fails with a message and not as a
        // listener that finds no method. The message spells out the wanted form, such as
        // "SetPair(Int32, String)".
        if (DorodEngine::DorodEventBase_o::GetValidMethodInfo(target, vo::StringNew(methodName.c_str()), types) ==
            nullptr)
        {
            std::string signature = methodName + "(";
            for (size_t i = 0; i < parameters.size(); ++i)
                signature += std::string(i == 0 ? "" : ", ") + parameters[i]->name;
            return Fail(path, std::string(vo::ClassGetFullName(target->klass)) + " has no method " + signature + ")");
        }

        auto* call = DorodEngine::PersistentCall_New();
        call->m_Target = static_cast<DorodEngine::Object_o*>(target);
        call->m_MethodName = vo::StringNewLength(methodName.data(), methodName.size());
        call->m_Mode = mode->mode;
        if (call->m_Arguments == nullptr)
            call->m_Arguments = DorodEngine::ArgumentCache_New();
        // The suffix is added here, so messages about the argument point at its key, as in
        // "onClick[0].argument".
        if (!SetArgument(mode->mode, parameters, value, call->m_Arguments, path + ".argument"))
            return false;
        out = call;
        return true;
    }

    // Stores the constant that the call passes to its method. Each mode fills its own member of
    // the argument cache, and the others keep their initial values.
    bool SetArgument(DorodEngine::PersistentListenerMode mode, const std::vector<vo::ClassInfo*>& parameters,
                     const ScriptFieldValue& call, DorodEngine::ArgumentCache_o* arguments, const std::string& path)
    {
        using DorodEngine::PersistentListenerMode;
        const ScriptFieldValue* argument = Member(call, "argument");
        // Void passes nothing and EventDefined passes what the event supplies, so an argument
        // given with either is an error and is not dropped silently.
        if (mode == PersistentListenerMode::Void || mode == PersistentListenerMode::EventDefined)
            return argument == nullptr ? true : Fail(path, "the mode passes no stored argument");
        if (argument == nullptr)
            return Fail(path, "the mode needs an argument");
        switch (mode)
        {
            case PersistentListenerMode::Object:
            {
                // Object mode has put exactly one class into the list, so the first entry exists.
                vo::ClassInfo* parameter = parameters[0];
                if (!SetReference(parameter, reinterpret_cast<char*>(&arguments->m_ObjectArgument), *argument, path))
                    return false;
                // The full type name is stored next to the object, and for a null object too. It
                // names the method's parameter class and not the class of the object that was
                // resolved.
                const std::string typeName = vo::ClassGetAssemblyQualifiedName(parameter);
                arguments->m_ObjectArgumentAssemblyTypeName = vo::StringNewLength(typeName.data(), typeName.size());
                return true;
            }
            case PersistentListenerMode::Int:
                return SetInteger<int32_t>(&arguments->m_IntArgument, *argument, path);
            case PersistentListenerMode::Float:
                return SetPrimitive(vo::kTypeR4, &arguments->m_FloatArgument, *argument, path);
            case PersistentListenerMode::String:
                // (A stored null reads back as the empty text.)
                if (argument->kind != ScriptFieldValue::kString)
                    return Fail(path, "expected a text");
                return SetValue(&vo::corlib::String()->byvalType, reinterpret_cast<char*>(&arguments->m_StringArgument),
                                *argument, path);
            case PersistentListenerMode::Bool:
                return SetPrimitive(vo::kTypeBoolean, &arguments->m_BoolArgument, *argument, path);
            default:
                return Fail(path, "the mode passes no stored argument");
        }
    }

    // May be null. References can then be set only to null, and event calls are refused.
    ScriptReferenceResolver* m_Resolver;
    // Refers to the string given to SetScriptFields, which must outlive the Setter. It is written
    // only on failure, so after a success it still holds what the caller put there.
    std::string& m_Error;
};
} // namespace

// The entry point: sets the described fields on an existing instance and returns whether all of
// them could be set. An empty list succeeds and changes nothing. The resolver may be null when the
// description names no engine objects and no event calls.
bool SetScriptFields(vo::Vo2ZozObject* instance, const std::vector<ScriptFieldMember>& fields,
                     ScriptReferenceResolver* resolver, std::string& error)
{
    if (instance == nullptr)
    {
        error = "the script has no managed instance";
        return false;
    }
    Setter setter(resolver, error);
    // The class is taken from the instance itself, so fields of its most derived class are found.
    // The empty path makes messages begin with the field's name.
    return setter.SetMembers(instance->klass, reinterpret_cast<char*>(instance), true, fields, "");
}
} // namespace databuilder
