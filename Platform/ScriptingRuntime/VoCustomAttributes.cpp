#include "Platform/ScriptingRuntime/VoCustomAttributes.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <mutex>
#include <vector>

namespace vo
{
namespace
{
struct GeneratorEntry
{
    ClassInfo* klass;
    ClassAttributeGenerator generator;
};

std::mutex s_GeneratorMutex;
std::vector<GeneratorEntry>& Generators()
{
    static std::vector<GeneratorEntry> s_Generators;
    return s_Generators;
}

ClassAttributeGenerator FindGenerator(ClassInfo* klass)
{
    std::lock_guard<std::mutex> lock(s_GeneratorMutex);
    for (const GeneratorEntry& entry : Generators())
        if (entry.klass == klass)
            return entry.generator;
    return nullptr;
}

Vo2ZozObject*& Element(Vo2ZozArray* array, uintptr_t index)
{
    return reinterpret_cast<Vo2ZozObject**>(ArrayData(array))[index];
}

// Appends the attributes klass declares itself to matches (a managed array
// kept on the stack, so the collector sees every object it holds), growing it
// as needed; count is the number used.
void CollectOwn(ClassInfo* klass, ClassInfo* attributeClass, Vo2ZozArray*& matches, uintptr_t& count)
{
    auto append = [&](Vo2ZozObject* attribute) {
        if (attribute == nullptr || !ClassIsAssignableFrom(attributeClass, attribute->klass))
            return;
        if (matches == nullptr || count == ArrayLength(matches))
        {
            Vo2ZozArray* grown = ArrayNew(attributeClass, static_cast<intptr_t>(count * 2 + 4));
            for (uintptr_t i = 0; i < count; ++i)
                Element(grown, i) = Element(matches, i);
            matches = grown;
        }
        Element(matches, count++) = attribute;
    };
    if (ClassAttributeGenerator generator = FindGenerator(klass))
        if (Vo2ZozArray* generated = generator())
            for (uintptr_t i = 0; i < ArrayLength(generated); ++i)
                append(Element(generated, i));
    for (uint8_t i = 0; i < klass->attributeCount; ++i)
    {
        ClassInfo* plain = klass->attributes[i];
        if (plain != nullptr && ClassIsAssignableFrom(attributeClass, plain))
            append(ObjectNewChecked(plain));
    }
}
} // namespace

void SetClassAttributeGenerator(ClassInfo* klass, ClassAttributeGenerator generator)
{
    std::lock_guard<std::mutex> lock(s_GeneratorMutex);
    std::vector<GeneratorEntry>& generators = Generators();
    for (size_t i = 0; i < generators.size(); ++i)
        if (generators[i].klass == klass)
        {
            if (generator != nullptr)
                generators[i].generator = generator;
            else
                generators.erase(generators.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    if (generator != nullptr)
        generators.push_back(GeneratorEntry{klass, generator});
}

Vo2ZozArray* ClassGetCustomAttributes(ClassInfo* klass, ClassInfo* attributeClass, bool inherit)
{
    NullCheck(klass);
    NullCheck(attributeClass);
    Vo2ZozArray* matches = nullptr;
    uintptr_t count = 0;
    for (ClassInfo* k = klass; k != nullptr; k = k->parent)
    {
        CollectOwn(k, attributeClass, matches, count);
        if (!inherit)
            break;
    }
    Vo2ZozArray* result = ArrayNew(attributeClass, static_cast<intptr_t>(count));
    for (uintptr_t i = 0; i < count; ++i)
        Element(result, i) = Element(matches, i);
    return result;
}

bool ClassIsDefined(ClassInfo* klass, ClassInfo* attributeClass, bool inherit)
{
    return ArrayLength(ClassGetCustomAttributes(klass, attributeClass, inherit)) != 0;
}
} // namespace vo
