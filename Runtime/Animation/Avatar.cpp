/*
 * Loads, stores and checks an avatar's constant, and tells the avatar's users when it changes.
 * Transfer handles the stored size, the constant and the name table in that order, and a read ends
 * with a check that may drop the constant. The constant and its arrays live in m_Allocator, so
 * m_Avatar is only a pointer into it: dropping the constant means setting null, and the memory
 * stays until the allocator is reset. A null m_Avatar is therefore a normal state that the methods
 * test for.
 */
#include "Runtime/Animation/Avatar.h"

#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/Animus/AvatarConstantTransfer.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
// The "m_Avatar" field: the constant made when the avatar has none, after
// reserving the stored size (never more than the bytes left), so that the
// whole blob lands in one block; an existing constant is read into. A type
// tree describes a temporary constant.
struct AvatarConstantField
{
    // A reference to the avatar's own pointer, so a constant created during the transfer becomes
    // m_Avatar directly.
    animus::AvatarConstant*& constant;
    uint32_t size;
    animus::memory::ChainedAllocator& allocator;

    static const char* GetTypeString() { return "AvatarConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsTypeTreeGenerator())
        {
            animus::AvatarConstant temporary;
            SerializeTraits<animus::AvatarConstant>::Transfer(temporary, transfer);
        }
        else
        {
            if (constant == nullptr)
            {
                // Only a read reserves the stored size (capped by the bytes it can
                // still read): a write after a constant was refused keeps the
                // file's size, which may be anything.
                uint64_t reserve = 0;
                // With a stored size of 1000000 but 2000 bytes left, this reserves 2000 plus the
                // size of the record, so a wrong size in the file cannot force a huge allocation.
                if constexpr (TransferFunction::IsReading())
                    reserve = std::min<uint64_t>(size, transfer.GetCachedReader().GetRemainingBytes() +
                                                           sizeof(animus::AvatarConstant));
                if (reserve != 0)
                    allocator.Reserve(size_t(reserve));
                // A write from an avatar without a constant also gets here, and leaves the avatar
                // holding the newly created one.
                constant = animus::detail::CreateRecord<animus::AvatarConstant>(&allocator);
            }
            if (constant == nullptr)
                return;
            // Arrays read inside the constant must come from the avatar's allocator to live as
            // long as the constant does. The previous allocator is put back so that later fields
            // do not use this one.
            animus::memory::Allocator* previous = transfer.GetAllocator();
            transfer.SetAllocator(&allocator);
            SerializeTraits<animus::AvatarConstant>::Transfer(*constant, transfer);
            transfer.SetAllocator(previous);
        }
    }
};
} // namespace

DOROD_IMPLEMENT_OBJECT(Avatar)

Avatar::Avatar(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Allocator(4096, label), m_UserList(this)
{
}

Avatar::~Avatar()
{
    m_UserList.Clear();
    m_TOS.clear();
    m_Avatar = nullptr;
    m_Allocator.Reset();
}

void Avatar::InitializeClass()
{
}

void Avatar::CleanupClass()
{
}

void Avatar::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Sent after the base class has finished, whereas CleanupBeforeDestroy sends it before the
    // base cleanup, while the avatar is still intact.
    m_UserList.SendMessage(kOnDidModifyAvatar, nullptr);
}

void Avatar::CleanupBeforeDestroy()
{
    m_UserList.SendMessage(kOnDidModifyAvatar, nullptr);
    Super::CleanupBeforeDestroy();
}

bool Avatar::IsHuman() const
{
    if (m_Avatar == nullptr)
        return false;
    const animus::Human* human = m_Avatar->m_Human.Get();
    const animus::Skeleton* skeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    return skeleton != nullptr && skeleton->m_NodeCount > 0;
}

// Repairs the table that links the human skeleton to the avatar skeleton. With 25 human nodes and
// a stored count of 0, a new array of 25 indices is built; equal counts are left alone, whatever
// the entries hold.
void Avatar::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Avatar == nullptr || m_Avatar->m_Human.IsNull())
        return;
    const animus::Skeleton* human = m_Avatar->m_Human.Get()->m_Skeleton.Get();
    const uint32_t count = human != nullptr ? human->m_NodeCount : 0;
    if (count == 0 || count == m_Avatar->m_HumanSkeletonIndexArray.count)
        return;
    // The old array is not freed singly and stays in the allocator. If this allocation fails, the
    // old array and count remain in use.
    int32_t* indices = animus::detail::AllocateElements<int32_t>(&m_Allocator, count);
    if (indices == nullptr)
        return;
    const animus::Skeleton* avatar = m_Avatar->m_AvatarSkeleton.Get();
    const animus::Skeleton empty;
    animus::SkeletonBuildIndexArray(indices, *human, avatar != nullptr ? *avatar : empty);
    m_Avatar->m_HumanSkeletonIndexArray.count = count;
    m_Avatar->m_HumanSkeletonIndexArray.data = indices;
}

template <class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.Transfer(m_AvatarSize, "m_AvatarSize");
        // The field copies m_AvatarSize, so the size has to be transferred before this line.
        AvatarConstantField field{m_Avatar, m_AvatarSize, m_Allocator};
        transfer.Transfer(field, "m_Avatar");
        transfer.Transfer(m_TOS, "m_TOS");
        if constexpr (TransferFunction::IsReading())
            CheckConstantAfterRead();
    }
}

void Avatar::CheckConstantAfterRead()
{
    if (m_Avatar == nullptr)
        return;
    core::string field;
    // On failure, field receives the name that the error message reports. Only the constant is
    // lost: the avatar and its name table stay loaded, and IsHuman then answers false.
    if (animus::ValidateAvatarConstant(*m_Avatar, field))
        return;
    const core::string message =
        Format("Avatar %s: its avatar constant is corrupt and was dropped (%s)", GetName(), field.c_str());
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, GetInstanceID());
    // The records stay in the allocator until it is reset.
    m_Avatar = nullptr;
}

DOROD_IMPLEMENT_SERIALIZE(Avatar)

void RegisterClass_Avatar()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Avatar>(90, "Avatar", "");
    desc.initializeClass = &Avatar::InitializeClass;
    desc.cleanupClass = &Avatar::CleanupClass;
    RegisterEngineClass(desc);
}
