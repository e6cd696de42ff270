/*
 * Maps between metadata and its reflected forms: method records to managed method objects, and
 * classes to assembly-qualified names and back. Method objects come from one process-wide table
 * behind a mutex, so asking twice for a method gives the same object.
 * ClassGetAssemblyQualifiedName writes nested classes with '+' where the metadata uses '/', and
 * ClassFromTypeName undoes this before it searches an image. Lookups answer a miss with null, and
 * the text functions answer a null class with an empty string.
 */
#include "Platform/ScriptingRuntime/VoReflection.h"

#include "Platform/ScriptingRuntime/Internal/VoInternal.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"

#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace vo
{
namespace
{
// Supplies the class record for method objects; MethodGetObject allocates the plain base struct
// and points it at this class.
struct ReflectionMethod_o : Vo2ZozReflectionMethod
{
    VO_CLASS();
};
VO_DEFINE_CLASS(ReflectionMethod_o, NoStatics, "mscorlib.dll", "System.Reflection", "MethodInfo", ObjectParent,
                kClassPublic | kClassAbstract, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

std::mutex& ReflectionMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}

std::string Trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return std::string();
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}
} // namespace

// The function-local static makes registration happen once, even when several threads ask first at
// the same time.
ClassInfo* ReflectionMethodClass()
{
    static ClassInfo* s_Class = []() {
        ClassInfo* k = ReflectionMethod_o::vo_Class();
        RegisterClass(k);
        return k;
    }();
    return s_Class;
}

Vo2ZozReflectionMethod* MethodGetObject(const MethodInfo* method)
{
    if (method == nullptr)
        return nullptr;
    // Fetched before the lock is taken, so class registration does not run while the mutex is
    // held.
    ClassInfo* klass = ReflectionMethodClass();
    static std::unordered_map<const MethodInfo*, Vo2ZozReflectionMethod*> s_Objects;
    // Held over both the search and the insertion; otherwise two threads could each make an object
    // for one method and comparison by reference would fail.
    std::lock_guard<std::mutex> lock(ReflectionMutex());
    auto it = s_Objects.find(method);
    if (it != s_Objects.end())
        return it->second;
    internal::EnsureCollector();
    // Method objects are compared by reference and kept by native tables, so
    // they live as long as the metadata they describe.
    auto* made = static_cast<Vo2ZozReflectionMethod*>(internal::AllocateUncollectable(sizeof(Vo2ZozReflectionMethod)));
    // The allocation is typed by hand: without the class pointer the memory would not be a usable
    // managed object.
    made->klass = klass;
    made->method = method;
    s_Objects.emplace(method, made);
    return made;
}

// With F(object) declared before F(string), a request for string passes over the first as merely
// accepting and returns the second. A count of zero matches the first instance method of that name
// without parameters, and types is then not read.
const MethodInfo* ClassGetDeclaredInstanceMethod(ClassInfo* klass, const char* name, ClassInfo* const* types,
                                                 int count)
{
    if (klass == nullptr || name == nullptr || count < 0)
        return nullptr;
    // Exact parameter classes win; otherwise the first method whose
    // parameters each accept the given class (a base class, an interface,
    // System.Object for a value) is taken, as the default binder does.
    const MethodInfo* accepting = nullptr;
    for (uint16_t i = 0; i < klass->methodCount; ++i)
    {
        const MethodInfo& m = klass->methods[i];
        if ((m.flags & kMethodStatic) != 0 || m.parameterCount != count || std::strcmp(m.name, name) != 0)
            continue;
        bool exact = true;
        bool accepts = true;
        for (int p = 0; p < count && accepts; ++p)
        {
            const TypeInfo* parameter = m.parameters != nullptr ? m.parameters[p] : nullptr;
            // By-reference parameters and null entries in types rule the method out, even for a
            // call that would otherwise fit.
            if (parameter == nullptr || parameter->byRef || types[p] == nullptr)
            {
                accepts = false;
                break;
            }
            if (parameter->klass != types[p])
            {
                exact = false;
                // A value-type parameter takes its own class only. The assignability test is left
                // to reference parameters.
                accepts = !parameter->klass->valueType && ClassIsAssignableFrom(parameter->klass, types[p]);
            }
        }
        if (accepts && exact)
            return &m;
        // Keeps the earliest accepting method in declaration order while the search goes on for an
        // exact one.
        if (accepts && accepting == nullptr)
            accepting = &m;
    }
    return accepting;
}

// Enums are turned away before the switch, whatever kind their type record carries.
bool ClassIsPrimitive(const ClassInfo* klass)
{
    if (klass == nullptr || !klass->valueType || klass->enumType)
        return false;
    switch (klass->byvalType.kind)
    {
    case kTypeBoolean:
    case kTypeChar:
    case kTypeI1:
    case kTypeU1:
    case kTypeI2:
    case kTypeU2:
    case kTypeI4:
    case kTypeU4:
    case kTypeI8:
    case kTypeU8:
    case kTypeR4:
    case kTypeR8:
    case kTypeI:
    case kTypeU:
        return true;
    default:
        return false;
    }
}

std::string ClassGetAssemblyName(const ClassInfo* klass)
{
    if (klass == nullptr || klass->image == nullptr || klass->image->name == nullptr)
        return std::string();
    std::string name = klass->image->name;
    // The size test demands at least one character before the suffix, so an image named just
    // ".dll" keeps its name. The comparison is case-sensitive.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0)
        name.resize(name.size() - 4);
    return name;
}

std::string ClassGetAssemblyQualifiedName(const ClassInfo* klass)
{
    if (klass == nullptr)
        return std::string();
    std::string name = ClassGetFullName(const_cast<ClassInfo*>(klass));
    for (char& c : name)
        if (c == '/')
            c = '+';
    // The version, culture and token are fixed text, not read from the image; ClassFromTypeName
    // ignores whatever follows the second comma.
    return name + ", " + ClassGetAssemblyName(klass) + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

// For "Game.Outer+Inner, Game, Version=1" the assembly is "Game", the namespace "Game" and the
// class name "Outer/Inner". Splitting comes first, then the choice of image, then the search.
ClassInfo* ClassFromTypeName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    std::string text = name;
    std::string typeName = text;
    std::string assembly;
    size_t comma = text.find(',');
    if (comma != std::string::npos)
    {
        typeName = text.substr(0, comma);
        std::string rest = text.substr(comma + 1);
        size_t next = rest.find(',');
        assembly = Trim(next == std::string::npos ? rest : rest.substr(0, next));
        // A comma with nothing after it is malformed and does not fall back to the class library.
        if (assembly.empty())
            return nullptr;
    }
    typeName = Trim(typeName);
    if (typeName.empty())
        return nullptr;
    ImageInfo* image = GetCorlibImage();
    if (!assembly.empty())
    {
        // The name with ".dll" is tried first, then the name as given, which also serves callers
        // that wrote the extension themselves.
        image = ImageGet((assembly + ".dll").c_str());
        if (image == nullptr)
            image = ImageGet(assembly.c_str());
    }
    std::string namespaze;
    std::string className = typeName;
    size_t nested = typeName.find('+');
    // The search for the last dot starts at the '+' and runs backwards, so a dot inside the nested
    // part is not taken as the end of the namespace.
    size_t dot = typeName.rfind('.', nested == std::string::npos ? std::string::npos : nested);
    if (dot != std::string::npos)
    {
        namespaze = typeName.substr(0, dot);
        className = typeName.substr(dot + 1);
    }
    for (char& c : className)
        if (c == '+')
            c = '/';
    // A missing image is not the end yet: a named assembly still gets the core module try below.
    ClassInfo* found = image != nullptr ? ClassFromName(image, namespaze.c_str(), className.c_str()) : nullptr;
    if (found == nullptr && !assembly.empty())
    {
        // An assembly without classes of its own ("DorodEngine") forwards to
        // its core module ("DorodEngine.CoreModule").
        ImageInfo* module = ImageGet((assembly + ".CoreModule.dll").c_str());
        if (module != nullptr)
            found = ClassFromName(module, namespaze.c_str(), className.c_str());
    }
    return found;
}

// The address of the parameter serves as an array of one and is valid only during this call.
ClassInfo* GenericClassGet(ClassInfo* definition, ClassInfo* argument)
{
    return GenericClassGetWithArguments(definition, &argument, 1);
}
} // namespace vo
