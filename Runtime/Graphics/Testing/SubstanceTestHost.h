// The test host of the procedural-material glue: it registers the classes
// the player leaves out, installs a system over the fake engine and linker
// on a null device, and makes materials whose outputs have textures.
#pragma once

#include "Platform/ProceduralMaterial/FakeSubstancePlatform.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/SubstanceLinking.h"
#include "Runtime/Graphics/SubstanceSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

inline const bool kSubstanceTestHostClasses = (AddTestClassRegistration(&RegisterProceduralMaterialClasses), true);

// The host's system: the glue's own system with the linking pass reachable
// from the tests.
class FakeHostSystem : public SubstanceSystem
{
public:
    using SubstanceSystem::SubstanceSystem;
    void Pack(dynamic_array<ProceduralMaterialData*>& list) { PackSubstances(list); }
    bool Compute(ProceduralMaterialData& copy) { return ComputeMaterial(copy); }
};

class SubstanceSystemTest : public testing::Test
{
protected:
    SubstanceSystemTest()
    {
        StartEngineClassesForTests();
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
        SubstancePlatform::EngineContext context = 0;
        system = new FakeHostSystem(engine, linker, 1);
        engine.CreateContext(&SubstanceSystem::OnMalloc, &SubstanceSystem::OnEngineOutputDone, system, &context);
        SetSubstanceSystem(system);
    }
    ~SubstanceSystemTest() override
    {
        system->StopWorker();
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            if (Object* object = FindObjectInRegistry(*it))
                DestroyObjectHighLevel(object);
        for (SubstancePackageData* package : packages)
            package->ReleaseThreadSafe();
        SetSubstanceSystem(nullptr);
        delete system;
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
    }

    template<class T>
    T* Make()
    {
        Object* object =
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        created.push_back(object->GetInstanceID());
        return static_cast<T*>(object);
    }

    // A material with one texture per output UID (package half = linked half).
    ProceduralMaterial* MakeMaterial(const std::vector<uint32_t>& outputUIDs)
    {
        ProceduralMaterial* material = Make<ProceduralMaterial>();
        material->SetName("mat");
        material->GetData().owner = material->GetInstanceID();
        for (uint32_t uid : outputUIDs)
        {
            ProceduralTexture* texture = Make<ProceduralTexture>();
            SubstanceOutput output;
            output.texture = texture->GetInstanceID();
            output.m_SubstanceTextureUID = (uint64_t(uid) << 32) | uid;
            texture->GetOutput() = output;
            material->GetTexturesForWriting().push_back(PPtr<ProceduralTexture>(texture));
            material->GetData().outputs.push_back(output);
        }
        return material;
    }

    // Adds an input of the given engine identifier, type and graph index that
    // changes the outputs of the altered UIDs.
    static void AddInput(ProceduralMaterial& material, const char* name, uint32_t identifier, int internalType,
                         std::set<uint32_t> altered = {}, uint32_t index = 0)
    {
        SubstanceInput input;
        input.name = name;
        input.internalIdentifier = identifier;
        input.internalType = internalType;
        input.internalIndex = index;
        input.alteredTexturesUID = altered;
        material.GetData().m_Inputs.push_back(input);
    }

    // Package data holding blob as its assembly, given to material.
    SubstancePackageData* GivePackage(ProceduralMaterial& material, const std::vector<uint8_t>& blob)
    {
        SubstancePackageData* package = NewSharedObject<SubstancePackageData>(kMemSubstance);
        package->assembly.assign(blob.data(), blob.data() + blob.size());
        packages.push_back(package);
        package->AddRefThreadSafe();
        material.GetData().SetPackageData(package);
        return package;
    }

    void RunUntilIdle()
    {
        for (int i = 0; i < 100000 && system->IsBusy(); ++i)
        {
            system->Update(false);
            std::this_thread::yield();
        }
        EXPECT_FALSE(system->IsBusy());
    }

    GfxDeviceNull device;
    SubstancePlatform::FakeSubstanceEngine engine;
    SubstancePlatform::FakeSubstanceLinker linker;
    FakeHostSystem* system = nullptr;
    std::vector<InstanceID> created;
    std::vector<SubstancePackageData*> packages;
};
