#include "Managed/Game/Core/TickHub.h"

#include "Managed/Game/Services/Singleton.h"

#include <cstring>

namespace SpaceShooter
{
void TickHub_o::Register(TickClientList* list, vo::Vo2ZozObject* client)
{
    if (client != nullptr && !list->Contains(client))
        list->Add(client);
}

void TickHub_o::Unregister(TickClientList* list, vo::Vo2ZozObject* client)
{
    if (client != nullptr && list->Remove(client))
        ++removals;
}

void TickHub_o::Run(TickClientList* list, vo::ClassInfo* interfaceClass)
{
    const int32_t n = list->Count();
    if (n == 0)
        return;
    // The copy the run walks: kept from run to run, grown when the list
    // outgrows it; a run from inside a client's tick takes one of its own.
    vo::Array<vo::Vo2ZozObject*>* copy = runDepth == 0 ? walk : nullptr;
    if (copy == nullptr || static_cast<uintptr_t>(n) > copy->maxLength)
    {
        copy = vo::Array<vo::Vo2ZozObject*>::New(n < 16 ? 16 : 2 * static_cast<intptr_t>(n));
        if (runDepth == 0)
            walk = copy;
    }
    vo::Vo2ZozObject** clients = copy->Data();
    std::memcpy(clients, &list->At(0), sizeof(vo::Vo2ZozObject*) * static_cast<size_t>(n));
    const int32_t removalsBefore = removals;
    const vo::MethodInfo* tick = &interfaceClass->methods[0];
    // Clients of one class run one after another: their implementation is
    // looked up once for the run of them.
    vo::ClassInfo* lastClass = nullptr;
    vo::VirtualCallTarget target{};
    ++runDepth;
    for (int32_t i = n - 1; i >= 0; --i)
    {
        vo::Vo2ZozObject* client = clients[i];
        if (removals != removalsBefore && !list->Contains(client))
            continue;
        if (client->klass != lastClass)
        {
            target = vo::ResolveVirtualCall(client, tick);
            // A boxed value type's own method takes its data: never reused.
            lastClass = client->klass->valueType ? nullptr : client->klass;
        }
        else
            target.receiver = client;
        reinterpret_cast<void (*)(void*)>(target.function)(target.receiver);
    }
    --runDepth;
    // The copy keeps nobody alive between runs.
    std::memset(static_cast<void*>(clients), 0, sizeof(vo::Vo2ZozObject*) * static_cast<size_t>(n));
}

void TickHub_o::RegisterA(ITickA_o* client)
{
    Register(listA, client);
}

void TickHub_o::UnregisterA(ITickA_o* client)
{
    Unregister(listA, client);
}

void TickHub_o::RunA()
{
    Run(listA, ITickA_o::vo_Class());
}

void TickHub_o::RegisterB(ITickB_o* client)
{
    Register(listB, client);
}

void TickHub_o::UnregisterB(ITickB_o* client)
{
    Unregister(listB, client);
}

void TickHub_o::RunB()
{
    Run(listB, ITickB_o::vo_Class());
}

void TickHub_o::RegisterC(ITickC_o* client)
{
    Register(listC, client);
}

void TickHub_o::UnregisterC(ITickC_o* client)
{
    Unregister(listC, client);
}

void TickHub_o::RunC()
{
    Run(listC, ITickC_o::vo_Class());
}

void TickHub_o::Update()
{
    RunA();
}

void TickHub_o::LateUpdate()
{
    RunB();
}

void TickHub_o::FixedUpdate()
{
    RunC();
}

void TickHub_o::OnApplicationQuit()
{
    Singleton<TickHub_o>::OnEndOfLife(this);
}
} // namespace SpaceShooter
