#include "Tools/DataBuilder/ScriptFieldSetter.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoTypes.h"
#include "Runtime/Mono/ScriptingApi.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace databuilder
{
namespace
{
bool IsNamed(const vo::ClassInfo* klass, const char* namespaze, const char* name)
{
    return klass != nullptr && std::strcmp(klass->name, name) == 0 && klass->namespaze != nullptr &&
           std::strcmp(klass->namespaze, namespaze) == 0;
}

bool HasAttributeNamed(vo::ClassInfo* const* attributes, uint8_t count, const char* name)
{
    for (uint8_t i = 0; i < count; ++i)
        if (attributes[i] != nullptr && std::strcmp(attributes[i]->name, name) == 0)
            return true;
    return false;
}

bool IsEngineObjectClass(const vo::ClassInfo* klass)
{
    for (; klass != nullptr; klass = klass->parent)
        if (IsNamed(klass, "DorodEngine", "Object"))
            return true;
    return false;
}

// The engine's script bases end the search for inherited fields.
bool IsScriptBase(const vo::ClassInfo* klass)
{
    return IsNamed(klass, "DorodEngine", "MonoBehaviour") || IsNamed(klass, "DorodEngine", "ScriptableObject") ||
           IsNamed(klass, "DorodEngine", "Object") || IsNamed(klass, "DorodEngine", "Behaviour") ||
           IsNamed(klass, "DorodEngine", "Component");
}

vo::FieldInfo* FindInstanceField(vo::ClassInfo* klass, const std::string& name)
{
    for (; klass != nullptr && !IsScriptBase(klass); klass = klass->parent)
        for (uint16_t i = 0; i < klass->fieldCount; ++i)
            if (name == klass->fields[i].name)
                return &klass->fields[i];
    return nullptr;
}

class Setter
{
public:
    explicit Setter(std::string& error) : m_Error(error) {}

    bool SetMembers(vo::ClassInfo* klass, char* owner, bool ownerIsObject,
                    const std::vector<ScriptFieldMember>& members, const std::string& path)
    {
        for (const ScriptFieldMember& member : members)
        {
            const std::string& name = member.name;
            const ScriptFieldValue& value = member.value;
            const std::string fieldPath = path.empty() ? name : path + "." + name;
            vo::FieldInfo* field = FindInstanceField(klass, name);
            if (field == nullptr)
                return Fail(fieldPath, std::string("the class '") + klass->name + "' has no field of that name");
            const uint16_t flags = field->flags;
            if ((flags & (vo::kFieldStatic | vo::kFieldLiteral | vo::kFieldInitOnly | vo::kFieldNotSerialized)) != 0)
                return Fail(fieldPath, "the field is static, constant, read-only or not serialized");
            const bool isPublic = (flags & 0x7) == vo::kFieldPublic;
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
    bool Fail(const std::string& path, const std::string& what)
    {
        m_Error = path + ": " + what;
        return false;
    }

    template<class T>
    bool SetInteger(void* address, const ScriptFieldValue& value, const std::string& path)
    {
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
            if ((value.integer < 0 && value.number >= 0.0) ||
                value.integer < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (value.integer > 0 &&
                 static_cast<uint64_t>(value.integer) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                return Fail(path, "the value " + std::to_string(value.integer) + " does not fit the field's type");
            result = static_cast<T>(value.integer);
        }
        std::memcpy(address, &result, sizeof(T));
        return true;
    }

    bool SetPrimitive(uint8_t kind, void* address, const ScriptFieldValue& value, const std::string& path)
    {
        switch (kind)
        {
            case vo::kTypeBoolean:
            {
                if (value.kind != ScriptFieldValue::kBool)
                    return Fail(path, "expected true or false");
                const uint8_t byte = value.boolValue ? 1 : 0;
                std::memcpy(address, &byte, 1);
                return true;
            }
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
        for (uint16_t i = 0; i < klass->fieldCount; ++i)
        {
            const vo::FieldInfo& field = klass->fields[i];
            if ((field.flags & (vo::kFieldStatic | vo::kFieldLiteral)) != 0)
                continue;
            if (index >= value.elements.size())
                return Fail(path, "expected " + std::to_string(index + 1) + " or more numbers for the struct '" +
                                      klass->name + "'");
            if (!SetValue(field.type, data + field.offset - static_cast<int32_t>(vo::kObjectHeaderSize),
                          value.elements[index], path + "[" + std::to_string(index) + "]"))
                return false;
            ++index;
        }
        if (index != value.elements.size())
            return Fail(path, "the struct '" + std::string(klass->name) + "' has " + std::to_string(index) +
                                  " fields, not " + std::to_string(value.elements.size()));
        return true;
    }

    // Elements of an array of elementClass (elementType describes one).
    bool SetElements(vo::ClassInfo* elementClass, const vo::TypeInfo* elementType, vo::Vo2ZozArray* array,
                     const ScriptFieldValue& value, const std::string& path)
    {
        const int32_t elementSize = vo::ClassArrayElementSize(elementClass);
        for (size_t i = 0; i < value.elements.size(); ++i)
        {
            char* address = vo::ArrayData(array) + i * static_cast<size_t>(elementSize);
            if (!SetValue(elementType, address, value.elements[i], path + "[" + std::to_string(i) + "]"))
                return false;
        }
        return true;
    }

    vo::Vo2ZozArray* NewArray(vo::ClassInfo* elementClass, const ScriptFieldValue& value, const std::string& path)
    {
        vo::Vo2ZozArray* array = vo::ArrayNew(elementClass, static_cast<intptr_t>(value.elements.size()));
        if (array == nullptr)
            Fail(path, "the array cannot be created");
        return array;
    }

    bool SetValue(const vo::TypeInfo* type, char* address, const ScriptFieldValue& value, const std::string& path)
    {
        vo::ClassInfo* klass = type->klass;
        uint8_t kind = type->kind;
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
                if (value.kind != ScriptFieldValue::kString)
                    return Fail(path, "expected a text or null");
                StoreReference(address, vo::StringNewLength(value.text.data(), value.text.size()));
                return true;
            }
            case vo::kTypeValueType:
            {
                if (value.kind == ScriptFieldValue::kArray)
                    return SetStructFromArray(klass, address, value, path);
                if (value.kind != ScriptFieldValue::kObject)
                    return Fail(path, "expected an object of field values or an array of numbers");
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
                StoreReference(address, array);
                return SetElements(elementClass, &elementClass->byvalType, array, value, path);
            }
            case vo::kTypeGenericInst:
            case vo::kTypeClass:
            {
                if (klass == nullptr)
                    return Fail(path, "the field's type is unknown");
                if (IsEngineObjectClass(klass))
                    return Fail(path, "a reference to an engine object cannot be given in a description");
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
                vo::Vo2ZozObject* object = LoadReference(address);
                if (object == nullptr)
                {
                    object = ScriptingObjectNewAndConstruct(klass);
                    if (object == nullptr)
                        return Fail(path, "an instance of '" + std::string(klass->name) + "' cannot be created");
                    StoreReference(address, object);
                }
                return SetMembers(klass, reinterpret_cast<char*>(object), true, value.members, path);
            }
            default:
                return SetPrimitive(kind, address, value, path);
        }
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
        vo::FieldInfo* items = ScriptingListGetItemsField(listClass);
        vo::ClassInfo* elementClass =
            items != nullptr && items->type->klass != nullptr ? items->type->klass->elementClass : nullptr;
        if (elementClass == nullptr)
            return Fail(path, "the list's element type is unknown");
        vo::Vo2ZozObject* list = ScriptingObjectNewAndConstruct(listClass);
        vo::Vo2ZozArray* array = list != nullptr ? NewArray(elementClass, value, path) : nullptr;
        if (array == nullptr)
            return Fail(path, "the list cannot be created");
        char* listData = reinterpret_cast<char*>(list);
        StoreReference(listData + items->offset, array);
        // The list's size word follows its items array.
        const int32_t size = static_cast<int32_t>(value.elements.size());
        std::memcpy(listData + 24, &size, sizeof(size));
        StoreReference(address, list);
        return SetElements(elementClass, &elementClass->byvalType, array, value, path);
    }

    std::string& m_Error;
};
} // namespace

bool SetScriptFields(vo::Vo2ZozObject* instance, const std::vector<ScriptFieldMember>& fields, std::string& error)
{
    if (instance == nullptr)
    {
        error = "the script has no managed instance";
        return false;
    }
    Setter setter(error);
    return setter.SetMembers(instance->klass, reinterpret_cast<char*>(instance), true, fields, "");
}
} // namespace databuilder
