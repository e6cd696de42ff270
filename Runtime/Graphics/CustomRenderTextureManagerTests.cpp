/*
 * Drives the custom render texture manager against a recording device laid over a null one, so
 * draws and copies can be checked by counting log lines instead of reading pixels. The fixture
 * makes render textures with their records and hands them to one manager, and its destructor takes
 * them back in the reverse direction. Two tests call RebuildZones on a record alone and check the
 * batches and wrapped copies. The others go through the manager: the dependency sets and sort
 * order, the once-per-frame rule with its forced exception, and the life of the second texture of
 * a double-buffered record.
 */
#include "Runtime/Graphics/CustomRenderTextureManager.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
class CustomRenderTextureManagerTest : public testing::Test
{
protected:
    CustomRenderTextureManagerTest() : recording(null)
    {
        // The engine classes have to be started before NewTexture can produce objects, and the
        // caps are copied before the overrides below so that the destructor can put the real
        // values back for later tests.
        StartEngineClassesForTests();
        savedCaps = GetGraphicsCaps();
        std::fill(std::begin(GetGraphicsCaps().supportsRenderTextureFormat),
                  std::end(GetGraphicsCaps().supportsRenderTextureFormat), true);
        GetGraphicsCaps().npotRenderTextureSupport = 2;
        SetGfxDevice(&recording);
    }
    ~CustomRenderTextureManagerTest() override
    {
        // The manager holds plain pointers to the records and their textures, so they leave its
        // lists while both still exist. The objects go next, with the recording device still
        // installed.
        for (CustomRenderTexture* texture : records)
            manager.RemoveTexture(texture);
        for (Object* object : objects)
            DestroyObjectHighLevel(object);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = savedCaps;
    }

    // Produces a render texture of the given size and a record registered with the manager. The
    // record is allocated on its own, so the returned reference stays valid when a later call
    // makes the storage vector grow.
    CustomRenderTexture& NewTexture(const char* name, int width = 64, int height = 64)
    {
        RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(
            TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        texture->SetName(name);
        texture->SetWidth(width);
        texture->SetHeight(height);
        objects.push_back(texture);
        storage.emplace_back(new CustomRenderTexture());
        CustomRenderTexture& record = *storage.back();
        record.texture = texture;
        records.push_back(&record);
        manager.AddTexture(&record);
        return record;
    }

    int CountLog(const std::string& prefix) const
    {
        // Matches the start of a line, so "DrawProceduralInstanced" counts the draws of both
        // batches while a prefix with arguments picks out one kind.
        int count = 0;
        for (const std::string& line : recording.GetLog())
            if (line.compare(0, prefix.size(), prefix) == 0)
                ++count;
        return count;
    }

    // Declared before the recording device because that one is constructed over it.
    GfxDeviceNull null;
    GfxDeviceRecording recording;
    GraphicsCaps savedCaps;
    CustomRenderTextureManager manager;
    std::vector<Object*> objects;
    std::vector<std::unique_ptr<CustomRenderTexture>> storage;
    std::vector<CustomRenderTexture*> records;
};

TEST_F(CustomRenderTextureManagerTest, ZonesFormBatchesOfAtMostSixteenAndSwapsStartNewOnes)
{
    struct Case
    {
        const char* name;
        int zones;
        int swapAt; // -1: none
        std::vector<int> counts;
    } cases[] = {
        {"17 zones of one pass", 17, -1, {16, 1}},
        {"16 zones", 16, -1, {16}},
        {"a swap at zone 3 of 5", 5, 3, {3, 2}},
        {"no zones: one default zone", 0, -1, {1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CustomRenderTexture record;
        record.defaultPass = 2;
        for (int i = 0; i < c.zones; ++i)
        {
            CustomRenderTextureZone zone;
            // -1 and the default pass count as the same pass.
            zone.pass = i % 2 == 0 ? -1 : 2;
            zone.needSwap = i == c.swapAt;
            record.zones.push_back(zone);
        }
        record.RebuildZones();
        // With 5 zones and the swap at index 3, zones 0 to 2 form the first batch and zones 3 and
        // 4 the second. With 17 zones the sixteenth fills a batch and the last one starts another.
        std::vector<int> counts;
        for (const CustomRenderTextureBatch& batch : record.batches)
            counts.push_back(batch.zoneCount);
        EXPECT_EQ(counts, c.counts);
        EXPECT_FALSE(record.zonesDirty);
        EXPECT_EQ(record.centers.size(), size_t(c.zones == 0 ? 1 : c.zones));
        if (c.swapAt >= 0)
        {
            EXPECT_TRUE(record.batches[1].needSwap);
        }
    }
}

TEST_F(CustomRenderTextureManagerTest, AWrappedZoneGetsItsCopyOnTheOtherSide)
{
    // The zone spans 0.9 - 0.2 = 0.7 to 1.1 in x and so passes the right edge by 0.1. Its copy
    // lies one texture width to the left, at -0.1, and keeps the rotation and the primitive ID of
    // the zone it came from.
    CustomRenderTexture record;
    record.wrapUpdateZones = true;
    CustomRenderTextureZone zone;
    zone.center = Vector3f(0.9f, 0.5f, 0.0f);
    zone.size = Vector3f(0.4f, 0.4f, 1.0f);
    zone.rotation = 0.25f;
    record.zones.push_back(zone);
    record.RebuildZones();
    ASSERT_EQ(record.centers.size(), 2u);
    EXPECT_FLOAT_EQ(record.centers[1].x, -0.1f);
    EXPECT_FLOAT_EQ(record.centers[1].y, 0.5f);
    EXPECT_FLOAT_EQ(record.sizesAndRotations[1].w, 0.25f);
    EXPECT_EQ(record.primitiveIDs[1], 0.0f);

    // A zone over a corner gets the x, the y and the diagonal copy.
    record.zones[0].center = Vector3f(0.05f, 0.05f, 0.0f);
    // In both axes the zone now spans -0.15 to 0.25, so its copies sit at 1.05. Four entries
    // rather than six also show that a rebuild starts from empty arrays.
    record.RebuildZones();
    ASSERT_EQ(record.centers.size(), 4u);
    EXPECT_FLOAT_EQ(record.centers[1].x, 1.05f);
    EXPECT_FLOAT_EQ(record.centers[2].y, 1.05f);
    EXPECT_FLOAT_EQ(record.centers[3].x, 1.05f);
    EXPECT_FLOAT_EQ(record.centers[3].y, 1.05f);
}

TEST_F(CustomRenderTextureManagerTest, AChainOfThreeIsUpdatedInDependencyOrder)
{
    CustomRenderTexture& a = NewTexture("a");
    CustomRenderTexture& b = NewTexture("b");
    CustomRenderTexture& c = NewTexture("c");
    // a reads b, b reads c.
    a.initializationTexture = b.texture->GetInstanceID();
    b.initializationTexture = c.texture->GetInstanceID();
    for (CustomRenderTexture* record : {&a, &b, &c})
        manager.Refresh(*record);
    EXPECT_EQ(a.dependencies.count(b.texture->GetInstanceID()), 1u);
    EXPECT_EQ(c.dependents.count(b.texture->GetInstanceID()), 1u);

    // The list starts in exactly the wrong order, so each element has to move behind what it
    // reads, a through b behind c as well.
    dynamic_array<CustomRenderTexture*> list;
    list.push_back(&a);
    list.push_back(&b);
    list.push_back(&c);
    manager.SortByDependencies(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], &c);
    EXPECT_EQ(list[1], &b);
    EXPECT_EQ(list[2], &a);

    // Dropping the initialization texture and refreshing breaks the link
    // both ways.
    a.initializationTexture = kInstanceIDNone;
    // Refreshing a alone must also take it out of b's dependents, since Refresh edits the
    // neighbour's set too.
    manager.Refresh(a);
    EXPECT_TRUE(a.dependencies.empty());
    EXPECT_EQ(b.dependents.count(a.texture->GetInstanceID()), 0u);
}

TEST_F(CustomRenderTextureManagerTest, TheStepWorksOncePerFrameAndDrawsEachBatch)
{
    CustomRenderTexture& texture = NewTexture("zones");
    Material* material = Material::CreateMaterial(nullptr, 61);
    ASSERT_NE(material, nullptr);
    objects.push_back(material);
    texture.updateMaterial = material->GetInstanceID();
    texture.zones.resize(17);
    texture.updateMode = 1;
    manager.SetUpdatedEveryFrame(&texture, true);

    manager.UpdateAt(5, 0.016f, false);
    EXPECT_TRUE(manager.IsBlitMaterialCreated());
    EXPECT_EQ(manager.GetProcessedFrameCount(), 1);
    // 6 vertices a zone: the batches of 16 and 1.
    EXPECT_EQ(CountLog("DrawProceduralInstanced(0, 96, 1)"), 1);
    EXPECT_EQ(CountLog("DrawProceduralInstanced(0, 6, 1)"), 1);
    EXPECT_TRUE(texture.texture->IsCreated());

    // Frame 5 has been handled, so an unforced call neither counts nor draws; a forced one below
    // runs again in the same frame.
    manager.UpdateAt(5, 0.016f, false);
    EXPECT_EQ(manager.GetProcessedFrameCount(), 1);
    EXPECT_EQ(CountLog("DrawProceduralInstanced"), 2);

    manager.UpdateAt(5, 0.016f, true);
    EXPECT_EQ(manager.GetProcessedFrameCount(), 2);
    manager.UpdateAt(6, 0.016f, false);
    EXPECT_EQ(manager.GetProcessedFrameCount(), 3);
    EXPECT_EQ(manager.GetLastProcessedFrame(), 6);
}

TEST_F(CustomRenderTextureManagerTest, DoubleBufferingKeepsAMatchingSecondTextureAndCopiesBeforeUpdating)
{
    CustomRenderTexture& texture = NewTexture("buffered", 32, 16);
    Material* material = Material::CreateMaterial(nullptr, 61);
    objects.push_back(material);
    texture.updateMaterial = material->GetInstanceID();
    texture.doubleBuffered = true;
    manager.RequestUpdate(&texture);
    manager.UpdateAt(1, 0.0f, false);
    ASSERT_NE(texture.secondTexture, nullptr);
    RenderTexture* second = texture.secondTexture;
    EXPECT_STREQ(second->GetName(), "buffered_2");
    EXPECT_EQ(second->GetWidth(), 32);
    EXPECT_EQ(second->GetHeight(), 16);
    EXPECT_GE(CountLog("CopyTexture"), 1);

    // The next frame must keep the same object instead of making another. The manager destroys it
    // once the flag is off, which is why the test does not add it to its own objects.
    manager.UpdateAt(2, 0.0f, false);
    EXPECT_EQ(texture.secondTexture, second);
    texture.doubleBuffered = false;
    manager.UpdateAt(3, 0.0f, false);
    EXPECT_EQ(texture.secondTexture, nullptr);
}
} // namespace
