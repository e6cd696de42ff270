/*
 * Collects declared messages in one process-wide list, created on first use and held in permanent
 * memory until clean-up frees it. Each constructor given a list appends the identifier's own
 * address, so the list owns no identifiers. An identifier starts with ID -1, and the masked count
 * is only stored and returned here.
 */
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <new>

namespace
{
// Zero before any static constructor runs, so declarations in other sources
// may come first.
MessageIdentifier::RegisteredMessages* s_RegisteredMessages = nullptr;
int s_MaskedMessageCount = 0;

MessageIdentifier::RegisteredMessages& GetOrCreateList()
{
    if (s_RegisteredMessages == nullptr)
    {
        void* memory = MemoryAllocate(sizeof(MessageIdentifier::RegisteredMessages), 16, kMemPermanent, 0, __FILE__,
                                      __LINE__);
        // Built in memory obtained separately, so the list cannot simply be deleted; clean-up has
        // to undo both steps.
        s_RegisteredMessages = new (memory) MessageIdentifier::RegisteredMessages(kMemDynamicArray);
    }
    return *s_RegisteredMessages;
}

void CleanupMessageList(void*)
{
    MessageIdentifier::CleanupRegisteredMessages();
}

RegisterRuntimeInitializeAndCleanup s_MessageListCleanup(nullptr, &CleanupMessageList, 0);
}

MessageIdentifier::MessageIdentifier(const char* name, int options_, const TypeRecord* parameterType_,
                                     const char* scriptParameterName)
    : MessageIdentifier(name, options_, parameterType_, scriptParameterName, &GetOrCreateList())
{
}

MessageIdentifier::MessageIdentifier(const char* name, int options_, const TypeRecord* parameterType_,
                                     const char* scriptParameterName, RegisteredMessages* list)
    : messageName(name)
    , scriptParamName(scriptParameterName)
    , messageID(-1)
    , parameterType(parameterType_)
    , options(options_)
{
    if (list != nullptr)
        list->push_back(this);
}

MessageIdentifier::RegisteredMessages& MessageIdentifier::GetRegisteredMessages()
{
    return GetOrCreateList();
}

int MessageIdentifier::GetMaskedMessageCount()
{
    return s_MaskedMessageCount;
}

void MessageIdentifier::SetMaskedMessageCount(int count)
{
    s_MaskedMessageCount = count;
}

void MessageIdentifier::CleanupRegisteredMessages()
{
    if (s_RegisteredMessages == nullptr)
        return;
    // The destructor runs first, while the header that describes the array's storage is still
    // valid.
    s_RegisteredMessages->~RegisteredMessages();
    MemoryFree(s_RegisteredMessages, kMemPermanent);
    // Without the reset, a later declaration would append to freed memory; with it, a new empty
    // list is created.
    s_RegisteredMessages = nullptr;
}
