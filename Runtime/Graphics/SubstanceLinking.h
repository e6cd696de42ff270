// Linking procedural-material packages: the data a package shares with its
// materials, blocks of linked data, and the declaration of every output in
// the pixel format and channel layout its texture needs. The linking pass
// itself is SubstanceSystem::PackSubstances, on the worker.
#pragma once

#include "Platform/ProceduralMaterial/SubstancePlatform.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <map>
#include <set>
#include <string>
#include <vector>

struct ProceduralMaterialData;
struct SubstanceInput;
class SubstanceEngineInstance;

// One block of linked data (32-byte aligned) with its size, so that a block
// kept for reuse is handed to the engine whole.
class SubstanceLinkedData : public SharedObject<SubstanceLinkedData, true>
{
public:
    explicit SubstanceLinkedData(MemLabel label) : SharedObject(label) {}
    ~SubstanceLinkedData() override;
    // Allocates and copies size bytes; false (nothing kept) when that fails.
    bool Assign(const void* bytes, size_t size);
    const void* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }

private:
    void* m_Data = nullptr;
    size_t m_Size = 0;
};

// What a package shares with all its materials: its assembly and the linked
// data kept for reuse per prototype name.
class SubstancePackageData : public SharedObject<SubstancePackageData, true>
{
public:
    explicit SubstancePackageData(MemLabel label);
    ~SubstancePackageData() override;

    // Keeps a copy of the linked data under the prototype name; false with a
    // warning when the name has one already or memory runs out.
    bool StoreLinkedData(const char* prototypeName, const void* data, size_t size);
    SubstanceLinkedData* FindLinkedData(const char* prototypeName) const;

    dynamic_array<uint8_t> assembly;
    // Valid during one linking pass only.
    bool pushed = false;
    std::set<std::string> pushedPrototypes;

private:
    std::map<std::string, SubstanceLinkedData*> m_LinkedData;
};

// The engine pixel format an output of that device format is declared with.
int SubstanceEngineFormatFor(int deviceFormat);

// The channel mapping of an output (records R, G, B, A, or A, R, G, B for
// 32-bit ARGB) by its usage mode and alpha source.
SubstancePlatform::ChannelMapping MakeSubstanceChannelMapping(const SubstanceOutput& output);

// Declares every output of a material; answers the linker's first non-zero
// result (0 when all were declared).
uint32_t ShuffleOutputs(SubstancePlatform::ISubstanceLinker& linker, SubstancePlatform::LinkerHandle handle,
                        dynamic_array<SubstanceOutput>& outputs, std::vector<SubstanceInput>& inputs);

// The linker's identifier callback for the material being linked.
void* OnLinkerUIDCollision(void* user, uint32_t kind, uint32_t previousUID, uint32_t newUID);
