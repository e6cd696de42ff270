/*
 * Keeps one state object per control id and makes a fresh one when the class asked for differs
 * from the one cached. GetStateObject looks the id up in the static cache and falls back on
 * CreateInstance, which searches the class's own methods for a constructor, allocates, then runs
 * it.
 */
#include "Managed/DorodEngine/GUIStateObjects.h"

#include <cstring>

namespace DorodEngine
{
namespace
{
// The runtime's object activation with the parameterless constructor.
vo::Vo2ZozObject* CreateInstance(vo::ClassInfo* klass)
{
    if (klass->valueType)
        return vo::ObjectNewChecked(klass);
    const vo::MethodInfo* ctor = nullptr;
    for (uint16_t i = 0; i < klass->methodCount && ctor == nullptr; ++i)
        if (std::strcmp(klass->methods[i].name, ".ctor") == 0 && klass->methods[i].parameterCount == 0 &&
            (klass->methods[i].flags & vo::kMethodStatic) == 0)
            ctor = &klass->methods[i];
    // A class that declares no constructor has the default one, which runs
    // only its base's; abstract classes and interfaces have none to run.
    bool declaresConstructor = false;
    for (uint16_t i = 0; i < klass->methodCount; ++i)
        declaresConstructor = declaresConstructor || std::strcmp(klass->methods[i].name, ".ctor") == 0;
    // A class that declares just .ctor(int) gets here with ctor null and declaresConstructor true,
    // and raises.
    if ((klass->flags & (vo::kClassAbstract | vo::kClassInterface)) != 0 || (ctor == nullptr && declaresConstructor))
        vo::RaiseMissingMethodException("No parameterless constructor defined for this object.");
    vo::Vo2ZozObject* instance = vo::ObjectNewChecked(klass);
    if (ctor != nullptr)
        vo::RuntimeInvoke(ctor, instance, nullptr, nullptr);
    return instance;
}
} // namespace

vo::Vo2ZozObject* GUIStateObjects_o::GetStateObject(vo::Vo2ZozReflectionType* t, int32_t controlID)
{
    if (t == nullptr)
        vo::Raise(vo::CreateArgumentNullException("type"));
    vo::ClassInfo* klass = t->type->klass;
    GUIStateCache* cache = vo_GetStatics()->s_StateCache;
    vo::Vo2ZozObject* cached = nullptr;
    // Class pointers are compared, so a cached subclass of klass does not count.
    if (cache->TryGetValue(controlID, &cached) && cached != nullptr && cached->klass == klass)
        return cached;
    // Made before the cache is touched: if this raises, the old entry stays.
    vo::Vo2ZozObject* made = CreateInstance(klass);
    cache->Set(controlID, made);
    return made;
}

} // namespace DorodEngine
