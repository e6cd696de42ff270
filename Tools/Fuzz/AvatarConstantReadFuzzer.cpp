// Fuzzes the reading of an avatar's constant: the first input byte picks
// the reader (0 streamed, 1 tolerant against the current type tree, 2
// tolerant against a tree whose constant and human are stored at version
// 1, so that every older-version upgrade runs), the rest is the avatar's
// stored data. Whatever the bytes, nothing is read outside the input, no
// array of the constant holds more elements than the input has bytes, a
// constant the avatar kept passes the index check, and its poses convert
// and its blob copies.
//
// The seeds are the avatar records of the engine-object fuzzer (a valid
// avatar, one with a bad parent, one with a huge stored size) in each mode.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Animus/BlobCopy.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <algorithm>
#include <cstring>

namespace
{
struct FuzzedAvatar
{
    Avatar avatar{kMemBaseObject, kCreateObjectDefault};
    const TypeRecord* GetType() const { return avatar.GetType(); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        avatar.Transfer(transfer);
    }
};

// The avatar's type tree; older, with its constant and human at version 1.
const TypeTree& AvatarTree(bool older)
{
    static TypeTree* trees[2] = {};
    if (trees[older] == nullptr)
    {
        TypeTree* tree = new TypeTree();
        FuzzedAvatar* shape = new FuzzedAvatar();
        TypeTreeGenerator generator(0, *tree);
        generator.TransferRoot(*shape);
        delete shape;
        if (older)
            for (size_t i = 0; i < tree->Nodes().size(); ++i)
            {
                const TypeTreeIterator at(tree, i);
                if (std::strcmp(at.Type(), "AvatarConstant") == 0 || std::strcmp(at.Type(), "Human") == 0)
                    tree->GetNode(at).m_Version = 1;
            }
        trees[older] = tree;
    }
    return *trees[older];
}

void CheckSkeleton(const animus::Skeleton* skeleton, const animus::SkeletonPose* pose, size_t size)
{
    if (skeleton == nullptr)
        return;
    DOROD_FUZZ_CHECK(skeleton->m_NodeCount <= size && skeleton->m_AxesArray.count <= size);
    if (pose == nullptr || pose->m_X.count != skeleton->m_NodeCount || skeleton->m_NodeCount == 0)
        return;
    // A checked skeleton converts without leaving its poses.
    animus::memory::AnimusAllocator allocator(kMemAnimation);
    animus::SkeletonPose* global = animus::CreateSkeletonPose(*skeleton, allocator);
    if (global == nullptr)
        return;
    animus::SkeletonPoseLocalToGlobal(*skeleton, *pose, *global);
    animus::SkeletonPoseGlobalToLocalPartial(*skeleton, *global, *global, int32_t(skeleton->m_NodeCount - 1), 0);
    animus::DestroySkeletonPose(global, allocator);
}

void CheckAvatar(FuzzedAvatar& holder, size_t size)
{
    const animus::AvatarConstant* constant = holder.avatar.GetAsset();
    if (constant == nullptr)
        return;
    core::string field;
    DOROD_FUZZ_CHECK(animus::ValidateAvatarConstant(*constant, field));
    DOROD_FUZZ_CHECK(constant->m_SkeletonNameIDArray.count <= size &&
                     constant->m_HumanSkeletonIndexArray.count <= size &&
                     constant->m_HumanSkeletonReverseIndexArray.count <= size &&
                     constant->m_RootMotionSkeletonIndexArray.count <= size);
    CheckSkeleton(constant->m_AvatarSkeleton.Get(), constant->m_AvatarSkeletonPose.Get(), size);
    CheckSkeleton(constant->m_RootMotionSkeleton.Get(), constant->m_RootMotionSkeletonPose.Get(), size);
    if (const animus::Human* human = constant->m_Human.Get())
        CheckSkeleton(human->m_Skeleton.Get(), human->m_SkeletonPose.Get(), size);
    holder.avatar.CheckConsistency();
    animus::memory::AnimusAllocator allocator(kMemAnimation);
    size_t copied = 0;
    animus::AvatarConstant* copy = animus::CopyBlob(*const_cast<animus::AvatarConstant*>(constant), allocator, copied);
    if (copy != nullptr)
    {
        DOROD_FUZZ_CHECK(animus::ValidateAvatarConstant(*copy, field));
        allocator.Deallocate(copy);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    StartEngineClassesForTests();
    if (size == 0)
        return 0;
    const int mode = data[0] % 3;
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data + 1, data + size);
    MemoryCacheReader source(bytes);
    FuzzedAvatar* holder = new FuzzedAvatar();
    if (mode == 0)
    {
        StreamedBinaryReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, bytes.size());
        holder->Transfer(reader);
        reader.GetCachedReader().End();
    }
    else
    {
        SafeBinaryReader reader(0, kMemDefault);
        reader.Init(AvatarTree(mode == 2), source, 0, bytes.size());
        reader.TransferRoot(*holder);
        reader.End();
    }
    CheckAvatar(*holder, bytes.size());
    delete holder;
    return 0;
}
