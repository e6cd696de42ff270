// The light component: copy on write of its record against other holders,
// the setters' rules, the stored form of older versions read tolerantly,
// halos and flares, and the scene light list.
#include "Runtime/GI/Light.h"
#include "Runtime/GI/SceneLightList.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Animation/IAnimationBinding.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GenericPropertyBinding.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/LensFlareList.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/BitField.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

namespace
{
// A query to hand to SetActiveColorSpaceQuery for cases that need linear colour space; passing
// null there takes it away again.
int LinearColorSpaceForLightTests()
{
    return kLinearColorSpace;
}

// The fixture owns the game objects made by MakeLight and destroys them after the test. A test
// that destroys one itself must also take it out of m_GameObjects, or TearDown would destroy it a
// second time.
class LightTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(gameObject);
        m_GameObjects.clear();
        // The query is global state, so it is cleared here even when a test stopped early on a
        // failed assertion.
        SetActiveColorSpaceQuery(nullptr);
    }

    // The null ends the list of component names. The returned light belongs to its game object and
    // is valid until that object is destroyed.
    Light* MakeLight()
    {
        GameObject& gameObject = CreateGameObject("light", "Transform", "Light", nullptr);
        m_GameObjects.push_back(&gameObject);
        return gameObject.QueryComponent<Light>();
    }

    std::vector<GameObject*> m_GameObjects;
};

// A light shares its record by reference count. A setter that finds another holder must give the
// light a copy of its own and write there, so that the other holder keeps seeing the old values.
TEST_F(LightTest, WriteUnderAnotherHolderGivesTheLightACopyAndLeavesTheHeldRecord)
{
    MakeLight();
    Light* light = MakeLight();
    MakeLight();
    ASSERT_NE(light, nullptr);
    SharedLightData* held = light->GetLightData();
    // This second reference makes the record shared; without it the setter below would write in
    // place.
    held->AddRef();
    ASSERT_TRUE(light->IsListed());

    light->SetColor(ColorRGBAf(1, 0, 0, 1));
    SharedLightData* mine = light->GetLightData();
    ASSERT_NE(mine, held);
    // Both counts are 1 afterwards: the light dropped its reference to the old record, which
    // leaves the test's, and is the sole holder of the new one.
    EXPECT_EQ(mine->GetRefCount(), 1);
    EXPECT_EQ(held->GetRefCount(), 1);
    // The light started white, so green stays 1 in the held record and becomes 0 in the copy.
    EXPECT_EQ(held->m_Color.g, 1.0f);
    EXPECT_EQ(mine->m_Color.g, 0.0f);
    // Everything else came along.
    EXPECT_EQ(mine->m_Range, held->m_Range);
    // The id and the place in the scene list must survive the swap, as code that reaches the light
    // through them would otherwise lose it.
    EXPECT_EQ(mine->lightInstanceID, light->GetInstanceID());
    EXPECT_TRUE(light->IsListed());

    // A sole holder writes in place.
    light->SetIntensity(2.0f);
    EXPECT_EQ(light->GetLightData(), mine);
    // This gives back the test's own reference, the last one to the old record.
    held->Release();
}

TEST_F(LightTest, HeldRecordOutlivesTheLight)
{
    Light* light = MakeLight();
    SharedLightData* held = light->GetLightData();
    held->AddRef();
    // The light's object is the last one made. The list is cleared right after, so TearDown does
    // not touch the destroyed object.
    DestroyGameObjectHierarchy(m_GameObjects.back());
    m_GameObjects.clear();
    // The count falls from 2 to 1 when the light goes, and the default range of 10 is still
    // readable through the remaining reference.
    EXPECT_EQ(held->GetRefCount(), 1);
    EXPECT_EQ(held->m_Range, 10.0f);
    held->Release();
}

// A comparison with a NaN is false, so a clamp that merely tests for less than zero would let it
// through. The setters have to turn it into 0 as well.
TEST_F(LightTest, SettersClampNegativeAndNotANumberToZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float value;
        float expected;
    };
    const Case cases[] = {{-3.0f, 0.0f}, {-1.0f, 0.0f}, {nan, 0.0f}, {4.5f, 4.5f}};
    Light* light = MakeLight();
    for (const Case& c : cases)
    {
        light->SetRange(c.value);
        EXPECT_EQ(light->GetData().m_Range, c.expected) << c.value;
        light->SetIntensity(c.value);
        EXPECT_EQ(light->GetData().m_Intensity, c.expected) << c.value;
        // The final colour is derived from the intensity, so a NaN that slipped past the setter
        // would show up here too.
        EXPECT_FALSE(std::isnan(light->GetData().finalColor.r)) << c.value;
    }
}

// An area light answers with a derived range, while its stored range is left alone: switching back
// to a point light brings the 10 back. Reset comes first because the expected number belongs to
// the default values.
TEST_F(LightTest, AreaLightAnswersItsAreaRange)
{
    Light* light = MakeLight();
    light->Reset();
    light->SetType(kLightArea);
    EXPECT_NEAR(light->GetAnimatedRange(), 7.0533681f, 1e-5f);
    light->SetType(kLightPoint);
    EXPECT_EQ(light->GetAnimatedRange(), 10.0f);
}

// Keeps the arguments of the latest registration so the test can compare them. The initial -1 and
// null pointers tell a call that was not made from one that passed real values.
struct RecordingAnimation : IAnimation
{
    void RegisterBinding(const TypeRecord& type, int32_t index, IAnimationBinding* binding) override
    {
        registeredType = &type;
        registeredIndex = index;
        registered = binding;
    }
    const TypeRecord* registeredType = nullptr;
    int32_t registeredIndex = -1;
    IAnimationBinding* registered = nullptr;
};

TEST_F(LightTest, AnimatedPropertiesFollowTheSetterRules)
{
    ASSERT_EQ(Light::GetAnimationBinding(), nullptr) << "no animation module at start-up, no binding";
    RecordingAnimation animation;
    // The animation interface must be in place before the binding is initialised, since the
    // registration goes to it.
    SetIAnimation(&animation);
    Light::InitializeAnimationBinding();
    GenericPropertyBinding* binding = Light::GetAnimationBinding();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(animation.registered, binding);
    EXPECT_EQ(animation.registeredType, TypeOf<Light>());
    EXPECT_EQ(animation.registeredIndex, 25);
    // Fourteen properties give the indices 0 to 13; the last is the colour temperature used
    // further down.
    EXPECT_EQ(binding->GetPropertyCount(), 14u);

    Light* light = MakeLight();
    // Builds the curve the binding expects, with the light as target and the property picked by
    // its index. The light is captured by reference, so the lambda must not outlive this test.
    auto bound = [&](int index) {
        BoundCurve curve;
        curve.targetObject = light;
        curve.propertyIndex = index;
        return curve;
    };
    // m_Color.g keeps the other channels.
    binding->SetFloatValue(bound(1), 0.25f);
    EXPECT_EQ(light->GetData().m_Color, ColorRGBAf(1, 0.25f, 1, 1));
    // m_Range and m_Intensity.
    binding->SetFloatValue(bound(7), -3.0f);
    EXPECT_EQ(light->GetData().m_Range, 0.0f);
    binding->SetFloatValue(bound(6), -1.0f);
    EXPECT_EQ(light->GetData().m_Intensity, 0.0f);
    binding->SetFloatValue(bound(6), 1.0f);
    light->SetType(kLightArea);
    // The stored range is 0 from the step above, yet the area light still answers with the same
    // number as in the test before, so that answer does not depend on the stored range.
    EXPECT_NEAR(binding->GetFloatValue(bound(7)), 7.0533681f, 1e-5f);
    // m_DrawHalo: only beyond 0.001 counts as on.
    binding->SetFloatValue(bound(5), 1.0f);
    EXPECT_EQ(binding->GetFloatValue(bound(5)), 1.0f);
    binding->SetFloatValue(bound(5), 0.0005f);
    EXPECT_EQ(binding->GetFloatValue(bound(5)), 0.0f);
    // m_ColorTemperature answers whether one is set; a sample changes no
    // kelvin.
    EXPECT_EQ(binding->GetFloatValue(bound(13)), 1.0f);
    // Sampling 0 leaves the temperature at its default of 6570, because this property works as a
    // switch and not as a number of kelvin.
    binding->SetFloatValue(bound(13), 0.0f);
    EXPECT_EQ(light->GetData().m_ColorTemperature, 6570.0f);

    // The clean-up has to drop the binding, and the interface is then reset because the animation
    // object is a local of this test.
    Light::CleanupClass();
    EXPECT_EQ(Light::GetAnimationBinding(), nullptr);
    SetIAnimation(nullptr);
    // The class clean-up also took the records' cookie query away.
    SetLightCookieQuery(&LightCookieTextureQuery);
}

TEST_F(LightTest, HaloFollowsTheFlagAndTheEnabledState)
{
    // The manager is global and may already exist. Remembering that lets the test remove at its
    // end just what it created itself.
    const bool hadHalos = GetHaloManager() != nullptr;
    if (!hadHalos)
        CreateHaloManager();
    Light* light = MakeLight();
    light->SetDrawHalo(true);
    ASSERT_NE(light->GetHaloHandle(), 0);
    const dynamic_array<Halo>& halos = GetHaloManager()->GetHalos();
    // Other lights may have halos as well, so the entry is looked up by its handle and not by its
    // place in the array.
    auto found = std::find_if(halos.begin(), halos.end(),
                              [&](const Halo& h) { return h.handle == light->GetHaloHandle(); });
    ASSERT_NE(found, halos.end());
    // Range 10 under the default halo strength 0.5; white at intensity 1.
    EXPECT_FLOAT_EQ(found->size, 5.0f);
    // Half strength is converted from linear to gamma and scaled to a byte; adding 0.5 before the
    // cast rounds to the nearest value instead of cutting off.
    const int expected = int(ShaderLinearToGamma(0.5f) * 255.0f + 0.5f);
    EXPECT_EQ(found->color.r, expected);
    EXPECT_EQ(found->color.a, expected);

    // Disabling takes the light out of the list and frees its entries. Mind the two different
    // marks for none: 0 for a halo handle and -1 for a flare handle, where 0 is a valid entry.
    light->SetEnabled(false);
    EXPECT_EQ(light->GetHaloHandle(), 0);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    EXPECT_FALSE(light->IsListed());
    // Enabling restores the halo without another call to SetDrawHalo, so the flag itself outlasts
    // the disabled state.
    light->SetEnabled(true);
    EXPECT_TRUE(light->IsListed());
    EXPECT_NE(light->GetHaloHandle(), 0);
    // "m_DrawHalo" animated to 0.0005 counts as off.
    light->SetDrawHalo(false);
    EXPECT_EQ(light->GetHaloHandle(), 0);
    if (!hadHalos)
        DestroyHaloManager();
}

// Flare asset ids the tests' query answers for (no flare class is loaded).
constexpr InstanceID kTestFlareA = 4242;
constexpr InstanceID kTestFlareB = 4244;

// Tells the lights which flare ids resolve to an asset. An id outside the two, such as the 7 used
// below, counts as missing.
bool TestFlareQuery(InstanceID flare)
{
    return flare == kTestFlareA || flare == kTestFlareB;
}

TEST_F(LightTest, FlareEntryFollowsTheAssetTheLightAndTheEnabledState)
{
    SetLensFlareAssetQuery(&TestFlareQuery);
    // The handles checked below are slot numbers counted from 0, so the test needs an empty list.
    // The reference is fetched after this call so that it refers to the list in use.
    DestroyLensFlareList();
    const LensFlareList& flares = GetLensFlareList();

    // Without a flare, and with one that does not resolve, no entry.
    Light* plain = MakeLight();
    EXPECT_EQ(plain->GetFlareHandle(), -1);
    plain->SetFlare(7);
    EXPECT_EQ(plain->GetFlareHandle(), -1);
    // A colour change refreshes the light's derived data, and that must not create an entry either
    // while the flare does not resolve.
    plain->SetColor(ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(plain->GetFlareHandle(), -1);
    EXPECT_EQ(flares.GetUsedCount(), 0);

    Light* light = MakeLight();
    light->SetFlare(kTestFlareA);
    // The handle is the index into the list's array, which is why the entry is read from slot 0
    // next.
    ASSERT_EQ(light->GetFlareHandle(), 0);
    const LensFlare* entry = &flares.GetFlares()[0];
    EXPECT_TRUE(entry->used);
    EXPECT_EQ(entry->flare, kTestFlareA);
    EXPECT_EQ(entry->transform, light->GetGameObject().QueryTransform());
    EXPECT_FALSE(entry->directional);
    // White at intensity 1, layer 0; the render settings' default strength
    // 1 and fade speed 3; layers 1 and 2 ignored.
    EXPECT_EQ(entry->color, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(entry->layerMask, 1u);
    // The mask 6 has bits 1 and 2 set, while the light's own layer 0 gives 1 << 0 = 1 above.
    EXPECT_EQ(entry->ignoreLayers, 6u);
    EXPECT_FLOAT_EQ(entry->brightness, 1.0f);
    EXPECT_FLOAT_EQ(entry->fadeSpeed, 3.0f);

    // Updates change the entry in place.
    light->SetType(kLightDirectional);
    light->SetColor(ColorRGBAf(1, 0, 0, 1));
    // The layer belongs to the game object and not to the light, so RefreshDerivedData is called
    // to carry it into the entry, where layer 5 becomes 1 << 5 = 32.
    light->GetGameObject().SetLayer(5);
    light->RefreshDerivedData();
    ASSERT_EQ(light->GetFlareHandle(), 0);
    // The entry is fetched again by its handle instead of relying on the earlier pointer into the
    // array.
    entry = &flares.GetFlares()[0];
    EXPECT_TRUE(entry->directional);
    EXPECT_EQ(entry->color, ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(entry->layerMask, 32u);

    // A second light takes the next entry; a disabled light frees its entry
    // for the next one, and takes a new one when enabled again.
    Light* other = MakeLight();
    other->SetFlare(kTestFlareB);
    EXPECT_EQ(other->GetFlareHandle(), 1);
    light->SetEnabled(false);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    // A freed slot stays in the array, marked unused and with its transform cleared, so it cannot
    // lead to an object that is later destroyed.
    EXPECT_FALSE(flares.GetFlares()[0].used);
    EXPECT_EQ(flares.GetFlares()[0].transform, nullptr);
    Light* third = MakeLight();
    third->SetFlare(kTestFlareA);
    EXPECT_EQ(third->GetFlareHandle(), 0);
    light->SetEnabled(true);
    // Slot 0 went to the third light in the meantime and slot 1 is still taken, so the light comes
    // back in slot 2.
    EXPECT_EQ(light->GetFlareHandle(), 2);
    EXPECT_EQ(flares.GetUsedCount(), 3);

    // Clearing the asset and destroying the light free their entries.
    light->SetFlare(kInstanceIDNone);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    EXPECT_FALSE(flares.GetFlares()[2].used);
    GameObject* otherObject = &other->GetGameObject();
    // The object leaves the fixture's list before it is destroyed, while the pointer is still
    // valid for the search.
    m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), otherObject));
    DestroyGameObjectHierarchy(otherObject);
    EXPECT_FALSE(flares.GetFlares()[1].used);
    // The third light's entry in slot 0 is the one left.
    EXPECT_EQ(flares.GetUsedCount(), 1);
    EXPECT_EQ(plain->GetFlareHandle(), -1);

    SetLensFlareAssetQuery(nullptr);
    DestroyLensFlareList();
}

TEST_F(LightTest, ListFollowsTransformsBeforeCulling)
{
    SceneLightList* list = GetSceneLightList();
    ASSERT_NE(list, nullptr);
    Light* a = MakeLight();
    Light* b = MakeLight();
    std::vector<Light*> order;
    list->ForEach([&](Light& l) { order.push_back(&l); });
    // The scene list is global and may hold lights from elsewhere, so the test looks at its last
    // two places, where new lights are appended in the order they were made.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[order.size() - 2], a);
    EXPECT_EQ(order.back(), b);

    Transform& transform = *b->GetGameObject().QueryTransform();
    transform.SetPosition(Vector3f(1, 2, 3));
    // Moving the transform does not update the record at once; the light is merely out of date
    // until UpdateBeforeCulling copies the new position. Culling before that call would work with
    // the old one.
    EXPECT_FALSE(b->IsTransformCurrent());
    list->UpdateBeforeCulling();
    EXPECT_TRUE(b->IsTransformCurrent());
    EXPECT_EQ(b->GetData().GetPosition(), Vector3f(1, 2, 3));
}

// Jobs hold the records they were handed while the main thread recolours,
// moves and destroys the lights: what they read never changes, and they
// drop the last reference of records whose light is gone.
struct HeldLightRecords
{
    static constexpr int kCount = 8;
    // The main thread takes one reference per record before the jobs start, and the job that reads
    // a record gives it back.
    SharedLightData* records[kCount];
    // Colour and position are noted before scheduling, and the jobs compare the records against
    // these copies.
    ColorRGBAf colors[kCount];
    Vector3f positions[kCount];
    // Several jobs may add to this at once, so it has to be atomic. Relaxed order is enough
    // because the total is read after the jobs have been waited for.
    std::atomic<int> mismatches{0};

    static void Read(void* userData, uint32_t index)
    {
        HeldLightRecords& held = *static_cast<HeldLightRecords*>(userData);
        SharedLightData* record = held.records[index];
        // Reading many times over makes it likely that the main thread's changes fall in the
        // middle of the loop.
        for (int pass = 0; pass < 2000; ++pass)
        {
            if (!(record->m_Color == held.colors[index]) || !(record->GetPosition() == held.positions[index]))
                held.mismatches.fetch_add(1, std::memory_order_relaxed);
        }
        // When the light has moved on to a copy or is gone, this is the last reference and the
        // record is freed on the job's thread, so counting and freeing must work from there.
        record->Release();
    }
};

TEST_F(LightTest, HeldRecordsStayUnchangedWhileTheMainThreadChangesLights)
{
    // A scheduler that is already running is used as it is and left running; one started here is
    // shut down at the end.
    const bool startedJobs = GetJobScheduler() == nullptr;
    if (startedJobs)
        InitializeJobSystem(3);
    std::vector<Light*> lights;
    for (int i = 0; i < HeldLightRecords::kCount; ++i)
        lights.push_back(MakeLight());
    for (int round = 0; round < 4; ++round)
    {
        // The jobs get the address of this local, so the round may not end before WaitForJobGroup
        // returns.
        HeldLightRecords held;
        for (int i = 0; i < HeldLightRecords::kCount; ++i)
        {
            held.records[i] = lights[i]->GetLightData();
            // The references must be taken before the jobs are scheduled. Otherwise the setters
            // below could see a sole holder and write into a record that a job is reading.
            held.records[i]->AddRef();
            held.colors[i] = held.records[i]->m_Color;
            held.positions[i] = held.records[i]->GetPosition();
        }
        JobGroupHandle jobs;
        ScheduleParallelJob(jobs, &HeldLightRecords::Read, &held, HeldLightRecords::kCount, nullptr);
        for (int i = 0; i < HeldLightRecords::kCount; ++i)
        {
            lights[i]->SetColor(ColorRGBAf(0.1f * float(round), 0.5f, float(i) / 8.0f, 1.0f));
            lights[i]->GetGameObject().QueryTransform()->SetPosition(Vector3f(float(round), float(i), 0));
            // This brings the new position into the light's record while the jobs may still be
            // reading the old one, so it must respect other holders just as SetColor does.
            lights[i]->SyncTransform();
        }
        // Destroying waits for the last round because the lights vector keeps its pointers, and
        // later rounds would use the dead ones. With a step of 2, lights 0, 2, 4 and 6 go.
        if (round == 3)
        {
            // The last round destroys half the lights under the jobs.
            for (int i = 0; i < HeldLightRecords::kCount; i += 2)
            {
                // The place in the list is found through the light, so it has to be looked up
                // before the object is destroyed; the iterator stays valid until the erase.
                auto it = std::find(m_GameObjects.begin(), m_GameObjects.end(), &lights[i]->GetGameObject());
                DestroyGameObjectHierarchy(*it);
                m_GameObjects.erase(it);
            }
        }
        WaitForJobGroup(jobs);
        EXPECT_EQ(held.mismatches.load(), 0) << round;
        // After the last round half of the pointers are dead, so the lights are inspected in
        // rounds 0 to 2.
        if (round < 3)
            for (Light* light : lights)
            {
                // A count of 1 shows that the jobs gave back their references and the light alone
                // holds its record.
                EXPECT_EQ(light->GetLightData()->GetRefCount(), 1);
                EXPECT_EQ(light->GetData().GetPosition(), Vector3f(float(round), light->GetData().GetPosition().y, 0));
            }
    }
    if (startedJobs)
        DestroyJobSystem();
}

// A light's stored form at an older version, laid out field by field.
struct OldLightHolder
{
    // A nested type is needed so that the field lands inside a sub-object, as in the stored form.
    // It refers to the holder's own value and must not outlive it.
    struct Baking
    {
        int32_t& probeIndex;
        static const char* GetTypeString() { return "LightBakingOutput"; }
        template<class T>
        void Transfer(T& transfer)
        {
            transfer.Transfer(probeIndex, "probeOcclusionLightIndex");
        }
    };
    // The holder gives the light's type as its own, so the generated tree is headed as a light's.
    const TypeRecord* GetType() const { return TypeOf<Light>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        // The version goes in ahead of the fields, so the generated tree carries it and the light
        // can tell which upgrades to apply.
        transfer.SetVersion(version);
        InstanceID gameObject = kInstanceIDNone;
        TransferInstanceIDAsPPtr(gameObject, transfer);
        transfer.Transfer(enabled, "m_Enabled");
        // Enabled takes a single byte, so padding is needed before the next field; the halo flag
        // below is followed by the same step.
        transfer.Align();
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(color, "m_Color");
        transfer.Transfer(intensity, "m_Intensity");
        transfer.Transfer(range, "m_Range");
        transfer.Transfer(spotAngle, "m_SpotAngle");
        if (version > 2)
            transfer.Transfer(cookieSize, "m_CookieSize");
        transfer.Transfer(drawHalo, "m_DrawHalo");
        transfer.Align();
        Baking baking{probeIndex};
        transfer.Transfer(baking, "m_BakingOutput");
        // The version decides which fields exist: the cookie size from 3 on, this flag up to 6 and
        // the temperature from 8 on.
        if (version <= 6)
            transfer.Transfer(actuallyLightmapped, "m_ActuallyLightmapped");
        transfer.Transfer(renderMode, "m_RenderMode");
        transfer.Transfer(indirect, "m_IndirectIntensity");
        if (version > 7)
            transfer.Transfer(temperature, "m_ColorTemperature");
    }
    int version = 2;
    uint8_t enabled = 1;
    int32_t type = 0;
    ColorRGBAf color = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    // The range of 20 differs from a new light's 10, so a field that was not read would be
    // noticed; the temperature of 5000 against 6570 serves the same end.
    float intensity = 1.0f, range = 20.0f, spotAngle = 30.0f, cookieSize = 3.0f, indirect = 0.75f;
    float temperature = 5000.0f;
    bool drawHalo = false, actuallyLightmapped = false;
    int32_t probeIndex = 4, renderMode = 1;
};

// Passes the holder through two transfers, one for the type tree and one for the bytes. Both run
// the same Transfer method at the same version, so tree and bytes agree, and the tolerant reader
// then matches them to the light's current fields by name.
void ReadOldLight(OldLightHolder& holder, Light& light)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(holder);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWriter writer(0);
    writer.GetCachedWriter().InitWrite(sink);
    holder.Transfer(writer);
    // Writing is cached, so it has to be completed before the bytes and their size are used.
    writer.GetCachedWriter().CompleteWriting();
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    reader.TransferRoot(light);
    reader.End();
}

TEST_F(LightTest, OlderVersionsAreUpgraded)
{
    struct Case
    {
        int version;
        bool linear;
        bool lightmapped;
        float cookieSize, intensity;
        int32_t lightmappingMask;
        float temperature;
    };
    // The stored intensity is 1 throughout. Versions 2 and 5 give 2, or 1.3703510 in linear colour
    // space, which equals 2 to the power 1 / 2.2; from version 6 on it stays 1. The mask is set
    // where the old lightmapped flag was, and the temperature of 5000 arrives at version 8 alone,
    // as the others do not store it.
    const Case cases[] = {
        // Cookie size from the spot angle; intensity doubled.
        {2, false, true, 60.0f, 2.0f, 0x20002, 6570.0f},
        {5, false, false, 3.0f, 2.0f, 0, 6570.0f},
        {5, true, false, 3.0f, 1.3703510f, 0, 6570.0f},
        {6, false, true, 3.0f, 1.0f, 0x20002, 6570.0f},
        {7, false, false, 3.0f, 1.0f, 0, 6570.0f},
        {8, false, false, 3.0f, 1.0f, 0, 5000.0f},
    };
    for (const Case& c : cases)
    {
        SetActiveColorSpaceQuery(c.linear ? &LinearColorSpaceForLightTests : nullptr);
        // A new light per case keeps values upgraded in one case from showing up in the next.
        Light* light = MakeLight();
        OldLightHolder holder;
        holder.version = c.version;
        holder.actuallyLightmapped = c.lightmapped;
        ReadOldLight(holder, *light);
        const SharedLightData& d = light->GetData();
        EXPECT_EQ(d.m_Range, 20.0f) << c.version;
        EXPECT_EQ(d.m_Color.g, 0.25f) << c.version;
        EXPECT_FLOAT_EQ(d.m_CookieSize, c.cookieSize) << c.version;
        EXPECT_NEAR(d.m_Intensity, c.intensity, 1e-6f) << c.version << c.linear;
        EXPECT_EQ(d.m_BakingOutput.lightmappingMask, c.lightmappingMask) << c.version;
        // The stream holds probe index 4 in every case, but up to version 6 it is discarded in
        // favour of -1; from version 7 on it is kept.
        if (c.version <= 6)
        {
            EXPECT_EQ(d.m_BakingOutput.probeOcclusionLightIndex, -1) << c.version;
            EXPECT_EQ(d.m_BakingOutput.occlusionMaskChannel, -1) << c.version;
        }
        else
        {
            EXPECT_EQ(d.m_BakingOutput.probeOcclusionLightIndex, 4) << c.version;
        }
        EXPECT_EQ(d.m_RenderMode, 1) << c.version;
        // The former name of the bounce intensity.
        EXPECT_EQ(d.m_BounceIntensity, 0.75f) << c.version;
        EXPECT_EQ(d.m_ColorTemperature, c.temperature) << c.version;
        // The old form has no such field, so the switch must end up off even at version 8, where a
        // temperature is stored.
        EXPECT_FALSE(d.m_UseColorTemperature) << c.version;
    }
}

// The names and their order are part of the stored form, so moving or renaming a field in the
// light's transfer fails here. Such a change calls for a new version and an upgrade, not merely a
// new list.
TEST_F(LightTest, StoredFieldsInOrderWithTheirFlags)
{
    Light* light = MakeLight();
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    light->VirtualRedirectTransfer(generator);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 8);
    std::vector<std::string> names;
    // This walks the direct children of the root; fields inside sub-objects are reached through
    // FirstChild.
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        names.push_back(child.Name());
        if (names.back() == "m_CullingMask")
        {
            EXPECT_EQ(child.GetNode().m_Version, 2);
            EXPECT_EQ(child.FirstChild().GetNode().m_MetaFlag, 0x400001u);
        }
        if (names.back() == "m_AreaSize")
        {
            // Testing the one bit by mask leaves the other flags of this field free to change.
            EXPECT_NE(child.GetNode().m_MetaFlag & 0x200000u, 0u);
        }
    }
    const std::vector<std::string> expected = {
        "m_GameObject",      "m_Enabled",       "m_Type",           "m_Color",        "m_Intensity",
        "m_Range",           "m_SpotAngle",     "m_CookieSize",     "m_Shadows",      "m_Cookie",
        "m_DrawHalo",        "m_BakingOutput",  "m_Flare",          "m_RenderMode",   "m_CullingMask",
        "m_Lightmapping",    "m_AreaSize",      "m_BounceIntensity", "m_ColorTemperature",
        "m_UseColorTemperature"};
    EXPECT_EQ(names, expected);

    // The written values read back through the streamed reader.
    light->SetColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    light->SetCullingMask(0x0F0F00F0u);
    // Written and read without the owner reference, which would name the
    // first light's game object: the copy keeps its own.
    const std::vector<uint8_t> bytes = WriteStreamed(*light, kIgnoreOwnerReferences);
    Light* copy = MakeLight();
    ReadStreamed(*copy, bytes, kIgnoreOwnerReferences);
    // The copy was made last, so its own game object is at the back of the list.
    EXPECT_EQ(copy->GetGameObjectPtr(), m_GameObjects.back());
    EXPECT_EQ(copy->GetData().m_Color.b, 0.3f);
    EXPECT_EQ(copy->GetData().m_CullingMask, 0x0F0F00F0u);
}
} // namespace

namespace
{
TEST(SelectMainLightTest, BrightestWinsShadowedCountsSixteenfold)
{
    // The fields stand in the order of the short initialisers below: {1, 2, 0} is intensity 1,
    // shadow type 2 and render mode 0.
    struct Entry
    {
        float intensity;
        int shadowType;
        int renderMode;
    };
    struct Case
    {
        const char* what;
        std::vector<Entry> lights;
        int expected;
    };
    // A shadowed light of intensity 1 counts as 16. It beats 15, loses to 17, and against 16 the
    // tie goes to the earlier light. Shadow types 1 and 2 are both used, so either kind must
    // count. The answer is an index into the list, or -1 when no light qualifies.
    const Case cases[] = {
        {"none", {}, -1},
        {"equal values keep the earlier", {{1, 0, 0}, {1, 0, 0}}, 0},
        {"brighter later", {{1, 0, 0}, {1.5f, 0, 0}}, 1},
        {"per vertex is never main", {{1, 0, 0}, {9, 0, kLightRenderModeNotImportant}}, 0},
        {"only per vertex", {{9, 0, kLightRenderModeNotImportant}}, -1},
        {"shadowed beats 15x brighter", {{15, 0, 0}, {1, 1, 0}}, 1},
        {"shadowed ties 16x brighter", {{16, 0, 0}, {1, 2, 0}}, 0},
        {"shadowed loses to 17x brighter", {{1, 1, 0}, {17, 0, 0}}, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<SharedLightData*> records;
        for (const Entry& e : c.lights)
        {
            // The records are made directly, without light components, since the choice depends on
            // the records alone. Each starts with one reference, which the loop after the check
            // gives back.
            SharedLightData* d = NewSharedObject<SharedLightData>(kMemDefault);
            d->m_Intensity = e.intensity;
            d->m_Shadows.m_Type = e.shadowType;
            d->m_RenderMode = e.renderMode;
            records.push_back(d);
        }
        EXPECT_EQ(SelectMainLight(records.data(), int(records.size())), c.expected) << c.what;
        for (SharedLightData* d : records)
            d->Release();
    }
}
} // namespace
