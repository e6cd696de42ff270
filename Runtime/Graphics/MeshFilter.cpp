#include "Runtime/Graphics/MeshFilter.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(MeshFilter)

MeshFilter::MeshFilter(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void MeshFilter::InitializeClass()
{
}

void MeshFilter::CleanupClass()
{
}

void RegisterClass_MeshFilter()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<MeshFilter>(33, "MeshFilter", "");
    desc.initializeClass = &MeshFilter::InitializeClass;
    desc.cleanupClass = &MeshFilter::CleanupClass;
    RegisterEngineClass(desc);
}
