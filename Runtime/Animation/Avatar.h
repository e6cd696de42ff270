// Avatar (ClassID 90): the asset that describes the skeleton an Animator
// animates. It keeps the avatar constant (skeleton, poses, the optional human
// description, the root-motion node) in its own chained allocator, the name
// table of its hashed paths, and the list of its users (animators), which it
// tells "OnDidModifyAvatar" after loading and before destruction.
//
// Every index of a constant read from a file is checked after reading: a
// constant that fails is dropped with an error naming the avatar and the
// field. Main thread; reading may run on the loading thread.
#pragma once

#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Director/ObjectUserList.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>
#include <map>

namespace animus
{
struct AvatarConstant;
}

class Avatar : public NamedObject
{
    DOROD_DECLARE_OBJECT(Avatar, NamedObject)
    DOROD_DECLARE_SERIALIZE(Avatar)
public:
    typedef std::map<uint32_t, core::string> TOSMap;

    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Avatar(MemLabel label, ObjectCreationMode mode);
    // Users, names and the allocator's blocks (the constant with them) go.
    ~Avatar() override;

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    // Both tell every user "OnDidModifyAvatar".
    void AwakeAfterLoad(int awakeMode) override;
    void CleanupBeforeDestroy() override;
    // Rebuilds the human skeleton index array when its count is not the
    // human skeleton's node count.
    void CheckConsistency() override;

    const animus::AvatarConstant* GetAsset() const { return m_Avatar; }
    // Gives the avatar a constant made through GetAllocator (its records
    // too), which goes with the allocator's blocks; the users are not told.
    void SetAsset(animus::AvatarConstant* constant) { m_Avatar = constant; }
    // The same with the bytes the constant takes when read back, which the
    // stored form keeps.
    void SetAsset(animus::AvatarConstant* constant, uint32_t size)
    {
        m_Avatar = constant;
        m_AvatarSize = size;
    }
    // A constant with a human whose skeleton has nodes.
    bool IsHuman() const;

    TOSMap& GetTOS() { return m_TOS; }
    uint32_t GetAvatarSize() const { return m_AvatarSize; }
    ObjectUserList& GetUserList() { return m_UserList; }
    animus::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }

private:
    // Drops a constant whose indices do not hold, with an error.
    void CheckConstantAfterRead();

    animus::memory::ChainedAllocator m_Allocator;
    animus::AvatarConstant* m_Avatar = nullptr;
    TOSMap m_TOS;
    uint32_t m_AvatarSize = 0;
    ObjectUserList m_UserList;
};
