/*
 * Keeps clones of one prefab for reuse, so that a spawn can reactivate a parked object in place of
 * instantiating one. Each registered clone stays in allObjects whether spawned or parked, while
 * idleObjects holds the parked ones as a stack, so the clone given back last is handed out first.
 * Preload and Despawn both put clones on that stack through Park, and Spawn takes them off. Park
 * needs root, which the constructor leaves unset.
 */
#include "Managed/Game/Services/PrefabPool.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <string_view>

namespace SpaceShooter
{
using namespace DorodEngine;

namespace
{
constexpr std::u16string_view kCloneSuffix = u"(Clone)";
constexpr const char* kSpawnMessage = "OnSpawned";

bool CloneIsAlive(DorodEngine::Object_o* o)
{
    return DorodEngine::Object_o::op_Implicit(o);
}
} // namespace

// "Ship" gives "Ship(Clone)", and "Ship(Clone)" comes back unchanged. The suffix is looked for
// anywhere in the name, so "Ship(Clone) 2" is also its own key. A null name gives the bare suffix.
vo::Vo2ZozString* PoolKeyOf(vo::Vo2ZozString* name)
{
    if (name == nullptr)
        return vo::StringNew("(Clone)");
    const std::u16string_view text(name->chars, static_cast<size_t>(name->length));
    if (text.find(kCloneSuffix) != std::u16string_view::npos)
        return name;
    return vo::StringConcat(name, vo::StringNew("(Clone)"));
}

void PrefabPool_o::Constructor(GameObject_o* original, int32_t size)
{
    prefab = original;
    key = PoolKeyOf(vo::NullCheck(original)->get_name());
    rootName = vo::Format("{0} Pool", original->get_name());
    allObjects = PooledList::New();
    idleObjects = PooledStack::New();
    // size only reserves storage: no clone is made and both counts stay 0. For a size of 0 or less
    // the list keeps its default storage and the stack gets 16 slots.
    if (size > 0)
        allObjects->_items = vo::Array<GameObject_o*>::New(size);
    idleObjects->_array = vo::Array<GameObject_o*>::New(size > 0 ? size : 16);
}

GameObject_o* PrefabPool_o::MakeClone()
{
    return Object_InstantiateOfAt<GameObject_o>(prefab, Vector3_v{0.0f, 0.0f, 0.0f},
                                                Quaternion_v{0.0f, 0.0f, 0.0f, 1.0f});
}

void PrefabPool_o::Park(GameObject_o* instance)
{
    idleObjects->Push(instance);
    instance->get_transform()->SetParent(root, true);
    instance->SetActive(false);
}

void PrefabPool_o::Preload(int32_t count)
{
    // Only parked clones count towards the target: with 3 parked and 4 spawned, Preload(5) makes 2
    // more. With enough parked, missing is 0 or negative and the loop doesn't run.
    const int32_t missing = count - idleObjects->Count();
    for (int32_t i = 0; i < missing; ++i)
    {
        GameObject_o* clone = MakeClone();
        if (!CloneIsAlive(clone))
            continue;
        allObjects->Add(clone);
        Park(clone);
    }
}

GameObject_o* PrefabPool_o::Spawn(TaskCallback_o* callback)
{
    GameObject_o* instance = nullptr;
    if (idleObjects->Count() == 0)
    {
        instance = MakeClone();
        if (CloneIsAlive(instance))
            allObjects->Add(instance);
    }
    else
    {
        // Pop has already taken a dead entry off the stack, so only allObjects still needs its
        // replacement below.
        GameObject_o* parked = idleObjects->Pop();
        if (CloneIsAlive(parked))
            instance = parked;
        else
        {
            GameLog_o::Log(vo::Concat("ObjectPool: a parked clone of ", key, " was destroyed; a new one takes its place"));
            instance = MakeClone();
            // The new clone takes the dead entry's place, so that it is parked
            // when given back and the dead entry counts no more.
            if (CloneIsAlive(instance))
            {
                bool replaced = false;
                // A plain pointer comparison, so the entry is still found although op_Implicit
                // reports its object as destroyed.
                for (int32_t i = 0; i < allObjects->Count(); ++i)
                    if (allObjects->At(i) == parked)
                    {
                        allObjects->At(i) = instance;
                        replaced = true;
                        break;
                    }
                if (!replaced)
                    allObjects->Add(instance);
            }
        }
    }
    if (CloneIsAlive(instance))
    {
        instance->SetActive(true);
        if (callback != nullptr)
            callback->Invoke(instance);
        instance->BroadcastMessage(vo::StringNew(kSpawnMessage), SendMessageOptions_DontRequireReceiver);
    }
    return instance;
}

bool PrefabPool_o::Despawn(GameObject_o* instance)
{
    if (!CloneIsAlive(instance))
        return false;
    bool registered = false;
    for (int32_t i = 0; i < allObjects->Count(); ++i)
        if (allObjects->At(i) == instance)
        {
            registered = true;
            break;
        }
    if (!registered)
        return false;
    // Parked already: a second give-back would put it on the stack twice and
    // hand it to two users; refusing it would destroy it.
    if (!instance->get_activeSelf() && idleObjects->Contains(instance))
    {
        GameLog_o::Log(vo::Concat("ObjectPool: ", key, " was given back while parked; ignored"));
        return true;
    }
    Park(instance);
    return true;
}

void PrefabPool_o::DestroyAll()
{
    for (int32_t i = 0; i < allObjects->Count(); ++i)
    {
        GameObject_o* instance = allObjects->At(i);
        if (CloneIsAlive(instance))
            DorodEngine::Object_o::Destroy(instance);
    }
    allObjects->Clear();
    idleObjects->Clear();
}

void PrefabPool_o::DestroyIdle()
{
    // Counted once up front because each Pop shrinks the stack. Tested against the live count, 4
    // parked clones would end the loop after 2.
    const int32_t parked = idleObjects->Count();
    for (int32_t i = 0; i < parked; ++i)
    {
        GameObject_o* instance = idleObjects->Pop();
        // Remove runs before the live check, so a parked clone that was destroyed elsewhere leaves
        // allObjects too.
        if (allObjects->Remove(instance) && CloneIsAlive(instance))
            DorodEngine::Object_o::Destroy(instance);
    }
}

int32_t PrefabPool_o::get_ActiveCount()
{
    // Parked clones are in both collections, so the difference is the spawned ones: 5 registered
    // and 2 parked give 3.
    return allObjects->Count() - idleObjects->Count();
}

int32_t PrefabPool_o::get_TotalCount()
{
    return allObjects->Count();
}

int32_t PrefabPool_o::get_IdleCount()
{
    return idleObjects->Count();
}

void PrefabPool_o::AddHolder()
{
    __atomic_add_fetch(&holders, 1, __ATOMIC_SEQ_CST);
}

void PrefabPool_o::RemoveHolder()
{
    __atomic_sub_fetch(&holders, 1, __ATOMIC_SEQ_CST);
}

int32_t PrefabPool_o::HolderCount()
{
    return __atomic_load_n(&holders, __ATOMIC_SEQ_CST);
}
} // namespace SpaceShooter
