/*
 * Answers attribute queries by gathering matching objects from two sources: a registered generator
 * function, then the plain attribute classes listed on the class or method. Generators sit in one
 * mutex-guarded list searched by owner address. A query covers one method, or a class and
 * optionally its parents, collects into a managed array that grows, and finally copies that into
 * one of exact length. Results are not kept between queries, so each one calls the generators
 * again.
 */
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <mutex>
#include <vector>

namespace vo
{
namespace
{
// Keyed by the class, or by the method for a method's attributes.
struct GeneratorEntry
{
    // Compared by address and never dereferenced, which lets classes and methods share one list.
    const void* owner;
    ClassAttributeGenerator generator;
};

std::mutex s_GeneratorMutex;
// Constructed on first use, so a registration made during another file's static initialisation
// finds a live vector. Callers hold s_GeneratorMutex for as long as they use the reference.
std::vector<GeneratorEntry>& Generators()
{
    static std::vector<GeneratorEntry> s_Generators;
    return s_Generators;
}

// Returns the pointer by value, so the lock is released before the generator runs; a generator
// that itself queries or registers attributes would otherwise block on this non-recursive mutex.
ClassAttributeGenerator FindGenerator(const void* owner)
{
    std::lock_guard<std::mutex> lock(s_GeneratorMutex);
    for (const GeneratorEntry& entry : Generators())
        if (entry.owner == owner)
            return entry.generator;
    return nullptr;
}

// No bounds check: callers keep index below the array's length.
Vo2ZozObject*& Element(Vo2ZozArray* array, uintptr_t index)
{
    return reinterpret_cast<Vo2ZozObject**>(ArrayData(array))[index];
}

// Appends the attributes klass declares itself to matches (a managed array
// kept on the stack, so the collector sees every object it holds), growing it
// as needed; count is the number used.
void CollectOwn(const void* owner, ClassInfo* const* plainAttributes, uint8_t plainCount, ClassInfo* attributeClass,
                Vo2ZozArray*& matches, uintptr_t& count)
{
    auto append = [&](Vo2ZozObject* attribute) {
        if (attribute == nullptr || !ClassIsAssignableFrom(attributeClass, attribute->klass))
            return;
        if (matches == nullptr || count == ArrayLength(matches))
        {
            // Capacity runs 4, 12, 28 and so on; the + 4 makes the first allocation work from a
            // count of zero.
            Vo2ZozArray* grown = ArrayNew(attributeClass, static_cast<intptr_t>(count * 2 + 4));
            for (uintptr_t i = 0; i < count; ++i)
                Element(grown, i) = Element(matches, i);
            matches = grown;
        }
        Element(matches, count++) = attribute;
    };
    if (ClassAttributeGenerator generator = FindGenerator(owner))
        if (Vo2ZozArray* generated = generator())
            for (uintptr_t i = 0; i < ArrayLength(generated); ++i)
                append(Element(generated, i));
    for (uint8_t i = 0; i < plainCount; ++i)
    {
        // Tested before allocation, so a class the query would reject costs no object.
        ClassInfo* plain = plainAttributes[i];
        if (plain != nullptr && ClassIsAssignableFrom(attributeClass, plain))
            append(ObjectNewChecked(plain));
    }
}
// Keeps at most one entry per owner: a second generator replaces the first, and null for an
// unregistered owner changes nothing.
void SetGenerator(const void* owner, ClassAttributeGenerator generator)
{
    std::lock_guard<std::mutex> lock(s_GeneratorMutex);
    std::vector<GeneratorEntry>& generators = Generators();
    for (size_t i = 0; i < generators.size(); ++i)
        if (generators[i].owner == owner)
        {
            if (generator != nullptr)
                generators[i].generator = generator;
            else
                generators.erase(generators.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    if (generator != nullptr)
        generators.push_back(GeneratorEntry{owner, generator});
}

// With no matches, matches is still null but is not read, and the caller gets an empty array.
Vo2ZozArray* ExactArray(ClassInfo* attributeClass, Vo2ZozArray* matches, uintptr_t count)
{
    Vo2ZozArray* result = ArrayNew(attributeClass, static_cast<intptr_t>(count));
    for (uintptr_t i = 0; i < count; ++i)
        Element(result, i) = Element(matches, i);
    return result;
}
} // namespace

void SetClassAttributeGenerator(ClassInfo* klass, ClassAttributeGenerator generator)
{
    SetGenerator(klass, generator);
}

void SetMethodAttributeGenerator(const MethodInfo* method, ClassAttributeGenerator generator)
{
    SetGenerator(method, generator);
}

Vo2ZozArray* MethodGetCustomAttributes(const MethodInfo* method, ClassInfo* attributeClass)
{
    NullCheck(method);
    NullCheck(attributeClass);
    Vo2ZozArray* matches = nullptr;
    uintptr_t count = 0;
    CollectOwn(method, method->attributes, method->attributeCount, attributeClass, matches, count);
    return ExactArray(attributeClass, matches, count);
}

Vo2ZozArray* ClassGetCustomAttributes(ClassInfo* klass, ClassInfo* attributeClass, bool inherit)
{
    NullCheck(klass);
    NullCheck(attributeClass);
    Vo2ZozArray* matches = nullptr;
    uintptr_t count = 0;
    for (ClassInfo* k = klass; k != nullptr; k = k->parent)
    {
        CollectOwn(k, k->attributes, k->attributeCount, attributeClass, matches, count);
        if (!inherit)
            break;
    }
    return ExactArray(attributeClass, matches, count);
}

// Runs the whole query, generators and allocations included, just to test its length.
bool ClassIsDefined(ClassInfo* klass, ClassInfo* attributeClass, bool inherit)
{
    return ArrayLength(ClassGetCustomAttributes(klass, attributeClass, inherit)) != 0;
}
} // namespace vo
