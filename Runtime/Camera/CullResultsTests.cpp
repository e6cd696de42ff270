/*
 * Checks the buffer, job and sharing rules of CullResults, together with two neighbours: the
 * interned camera property names and the culling-plane setup used by the probe test. The fixture
 * makes sure that job workers exist, because the destruction test schedules real jobs and relies
 * on the destructor to wait for them. The other tests run on the calling thread with small
 * hand-made inputs.
 */
#include "Runtime/Camera/CullResults.h"

#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Threads/JobSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
class CullResultsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A job system that is already running is used as it is. The flag records that this suite
        // started one, so the teardown destroys nothing that belongs to others.
        if (GetJobWorkerThreadCount() == 0)
        {
            InitializeJobSystem(3);
            s_StartedJobSystem = true;
        }
    }
    static void TearDownTestSuite()
    {
        // Destroyed, not only shut down, so that a later suite can start a
        // working one.
        if (s_StartedJobSystem)
            DestroyJobSystem();
        s_StartedJobSystem = false;
    }
    static bool s_StartedJobSystem;
};
bool CullResultsTest::s_StartedJobSystem = false;

// A slow culling job that fills its buffer and then says it finished.
struct SlowCullJob
{
    CullingIndexBuffer* buffer;
    std::atomic<int>* finished;

    static void Run(void* userData)
    {
        SlowCullJob& job = *static_cast<SlowCullJob*>(userData);
        // The delay makes it very likely that the destructor starts while jobs are still running;
        // without it they could finish first and the test would prove little.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (uint32_t i = 0; i < job.buffer->capacity; ++i)
            job.buffer->data[job.buffer->size++] = int32_t(i);
        // Counted last, so a job adds to the total only after its whole buffer is written.
        job.finished->fetch_add(1);
    }
};
} // namespace

TEST_F(CullResultsTest, IndexBuffers)
{
    CullingIndexBuffer buffer;
    ASSERT_TRUE(AllocateCullingIndexBuffer(buffer, 10));
    ASSERT_NE(buffer.data, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data) % 16, 0u);
    EXPECT_EQ(buffer.size, 0u);
    EXPECT_EQ(buffer.capacity, 10u);
    const IndexList list = buffer.AsList();
    EXPECT_EQ(list.capacity, 10);
    FreeCullingIndexBuffer(buffer);
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.capacity, 0u);
    // Asking for nothing is a success that leaves the pointer null.
    EXPECT_TRUE(AllocateCullingIndexBuffer(buffer, 0));
    EXPECT_EQ(buffer.data, nullptr);

    ShadowCullingRecord record;
    const uint32_t counts[4] = {1, 2, 3, 4};
    record.interfaceProvidedGeneralList = true;
    ASSERT_TRUE(AllocateShadowIndexBuffers(record, counts, 9));
    EXPECT_EQ(record.buffers[3].capacity, 4u);
    EXPECT_EQ(record.buffers[4].data, nullptr); // the interface's own
    for (CullingIndexBuffer& b : record.buffers)
        FreeCullingIndexBuffer(b);
    // The same record is reused, which is allowed because the loop above emptied all five buffers.
    // Now the fifth list is allocated too, with 9 entries.
    record.interfaceProvidedGeneralList = false;
    ASSERT_TRUE(AllocateShadowIndexBuffers(record, counts, 9));
    EXPECT_EQ(record.buffers[4].capacity, 9u);
    for (CullingIndexBuffer& b : record.buffers)
        FreeCullingIndexBuffer(b);
}

TEST_F(CullResultsTest, DestructionWaitsForRunningJobsBeforeFreeing)
{
    // The counter and the job array are declared outside the inner scope, so they outlive the
    // results whose destructor waits for the jobs.
    std::atomic<int> finished{0};
    SlowCullJob jobs[8];
    {
        CullResults results;
        const uint32_t counts[kCullingSourceCount] = {64, 64, 64, 64, 64};
        ASSERT_TRUE(AllocateSceneIndexBuffers(counts, results.sceneBuffers));
        // Sized before any address is taken: growing the array later could move the records and
        // leave the jobs with dangling buffer pointers.
        results.shadowCullingRecords.resize_initialized(3);
        for (int i = 0; i < 3; ++i)
        {
            // Only the first source gets memory; the zero counts leave the others null, which
            // still counts as success.
            const uint32_t shadowCounts[4] = {64, 0, 0, 0};
            ASSERT_TRUE(AllocateShadowIndexBuffers(results.shadowCullingRecords[i], shadowCounts, 0));
            jobs[i] = {&results.shadowCullingRecords[i].buffers[0], &finished};
            ScheduleJob(results.shadowCullingRecords[i].job, &SlowCullJob::Run, &jobs[i]);
        }
        for (int i = 0; i < CullResults::kJobCount; ++i)
        {
            // Slots 0 to 2 belong to the shadow records, so the four main jobs take 3 to 6 and the
            // further lists' job takes 7.
            jobs[3 + i] = {&results.sceneBuffers[i], &finished};
            ScheduleJob(results.jobs[i], &SlowCullJob::Run, &jobs[3 + i]);
        }
        jobs[7] = {&results.sceneBuffers[4], &finished};
        ScheduleJob(results.furtherListsJob, &SlowCullJob::Run, &jobs[7]);
    }
    // Reached after the destructor has run: 3 shadow jobs, 4 main jobs and 1 further job make 8. A
    // handle left out of the wait would probably give a smaller number.
    EXPECT_EQ(finished.load(), 8);
}

TEST_F(CullResultsTest, SharedRenderDataIsBuiltOnceAndOutlivesTheRecord)
{
    SharedRenderData* kept = nullptr;
    {
        CullResults results;
        // isValid stays false here, so no render nodes are prepared, but the visible lists are
        // copied all the same.
        results.GetVisibleList(kRendererSprite).push_back(4);
        results.GetVisibleList(kRendererSprite).push_back(9);
        SharedRenderData* data = results.GetSharedRenderData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(results.GetSharedRenderData(), data);
        EXPECT_EQ(results.sharedRenderDataBuilds, 1);
        ASSERT_EQ(data->visibleRenderers[kRendererSprite].size(), 2u);
        EXPECT_EQ(data->visibleRenderers[kRendererSprite][1], 9);
        EXPECT_TRUE(data->reflectionProbeVisible.empty());
        // The count goes from 1 to 2, and the record's destructor brings it back to 1.
        data->AddRef();
        kept = data;
    }
    // The record's reference is gone; ours keeps it alive.
    EXPECT_EQ(kept->GetRefCount(), 1);
    EXPECT_EQ(kept->visibleRenderers[kRendererSprite][0], 4);
    kept->Release();

    CullResults results;
    results.GetSharedRenderData();
    results.ReleaseSharedRenderData();
    results.ReleaseSharedRenderData(); // nothing left to release
    results.GetSharedRenderData();
    // Releasing forgets the pointer, so the next request builds again: one build before the
    // release and one after it.
    EXPECT_EQ(results.sharedRenderDataBuilds, 2);
}

TEST_F(CullResultsTest, CameraNamesAreInternedAtStartUp)
{
    InitializePropertyNameRegistry();
    const std::pair<const FastPropertyName*, const char*> names[] = {
        {&kCameraSLPropCameraDepthTexture, "_CameraDepthTexture"},
        {&kCameraSLPropLastCameraDepthNormalsTexture, "_LastCameraDepthNormalsTexture"},
        {&kCameraSLPropValue, "_value"},
        {&kCameraSLPropRadius, "_Radius"},
    };
    for (const auto& [name, text] : names)
    {
        // Stops the test before GetName is called on a name that was not interned.
        ASSERT_TRUE(name->IsValid()) << text;
        EXPECT_STREQ(name->GetName(), text);
    }
}

TEST_F(CullResultsTest, CullingPlanesAndReflectionProbes)
{
    CullingParameters p;
    // Both fields get values other than their defaults, so the checks below show that
    // SetCullingPlanes resets them.
    p.sceneMask = 5;
    p.layerCull = kLayerCullSpherical;
    Plane planes[12];
    // Each plane's distance equals its index, so finding 9 at index 9 shows that the order is kept
    // while the 12 planes are cut to the maximum.
    for (int i = 0; i < 12; ++i)
        planes[i] = Plane(1, 0, 0, float(i));
    LODParameters lod;
    lod.fieldOfView = 30.0f;
    p.SetCullingPlanes(lod, 0x0Fu, planes, 12);
    EXPECT_EQ(p.cullingPlaneCount, CullingParameters::kMaxCullingPlanes);
    EXPECT_EQ(p.cullingPlanes[9].distance, 9.0f);
    EXPECT_EQ(p.cullingMask, 0x0Fu);
    EXPECT_EQ(p.sceneMask, kNoSceneCullingMask);
    EXPECT_EQ(p.layerCull, kLayerCullNone);
    EXPECT_EQ(p.lodParameters.fieldOfView, 30.0f);

    // The camera sees x >= 0 (layers 0-3).
    const Plane front(1, 0, 0, 0);
    p.SetCullingPlanes(lod, 0x0Fu, &front, 1);
    const AABB bounds[3] = {AABB(Vector3f(5, 0, 0), Vector3f::one), AABB(Vector3f(-5, 0, 0), Vector3f::one),
                            AABB(Vector3f(5, 0, 0), Vector3f::one)};
    const uint32_t masks[3] = {1u, 1u, 0x10u};
    // 7 is neither 0 nor 1, so an entry that was never written would fail the checks.
    uint8_t visible[3] = {7, 7, 7};
    // The third probe has the bounds of the first, so only its mask can hide it: 0x10 & 0x0F is 0.
    CullReflectionProbes(p, bounds, masks, 3, visible);
    EXPECT_EQ(visible[0], 1);
    EXPECT_EQ(visible[1], 0); // outside the frustum
    EXPECT_EQ(visible[2], 0); // no shared layer
}
