#include "Managed/Game/Core/TickHub.h"

#include "Managed/Game/Services/Singleton.h"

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
    // A run from inside a client's tick walks a copy of its own.
    TickClientList* copy = runDepth == 0 ? walk : TickClientList::New();
    copy->Clear();
    for (int32_t i = 0; i < list->Count(); ++i)
        copy->Add(list->At(i));
    const int32_t removalsBefore = removals;
    ++runDepth;
    for (int32_t i = copy->Count() - 1; i >= 0; --i)
    {
        vo::Vo2ZozObject* client = copy->At(i);
        if (removals != removalsBefore && !list->Contains(client))
            continue;
        vo::CallInterface<void()>(client, interfaceClass, 0);
    }
    --runDepth;
    if (runDepth == 0)
        copy->Clear();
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
