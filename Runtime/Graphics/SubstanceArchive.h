// SubstanceArchive (ClassID 184): a procedural-material package, the asset
// whose graphs generate the textures of its materials. It keeps the package
// bytes as the linker takes them; like the materials it is registered only
// by a host that runs the procedural-material glue.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class SubstancePackageData;

class SubstanceArchive : public NamedObject
{
    DOROD_DECLARE_OBJECT(SubstanceArchive, NamedObject)
    DOROD_DECLARE_SERIALIZE(SubstanceArchive)
public:
    SubstanceArchive(MemLabel label, ObjectCreationMode mode);

    ~SubstanceArchive() override;

    const dynamic_array<uint8_t>& GetPackageData() const { return m_PackageData; }
    void SetPackageData(const uint8_t* bytes, size_t size);
    // The data the package shares with its materials (its assembly), made on
    // first use; the package keeps one reference. Null when memory runs out.
    SubstancePackageData* GetSharedPackageData();

private:
    dynamic_array<uint8_t> m_PackageData;
    SubstancePackageData* m_Shared = nullptr;
};
