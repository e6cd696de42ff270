// The renderer scene against a plain model of its rules: scripted sequences
// of enabling, disabling and destroying renderers with and without the lock,
// compared handle by handle; and the visibility notifications over frames.
#include "Runtime/Camera/RendererScene.h"

#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/RendererTestFixture.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace
{
// The scene's rules over a std::vector of renderer numbers.
struct RendererSceneModel
{
    // An entry whose renderer is -1 has been cancelled; Refresh drops it by its r >= 0 test, so
    // Cancel can leave the queue's order and length alone.
    struct PendingAdd
    {
        int renderer;
        bool beforeRemovals;
    };

    // Indexed by handle and holding renderer numbers. While locked, a removed renderer's number
    // stays here until Unlock, even if it was destroyed.
    std::vector<int> nodes;
    // Indexed by renderer number; -1 means no node, which includes a renderer that is merely
    // queued and one whose node still awaits removal.
    std::vector<int> handles;
    std::vector<bool> enabled;
    std::vector<bool> alive;
    std::vector<PendingAdd> adds;
    std::vector<int> removals;
    bool locked = false;

    explicit RendererSceneModel(size_t count) : handles(count, -1), enabled(count, false), alive(count, true) {}

    // A locked Add leaves the handle at -1, and that is how Disable later knows to cancel the
    // queued entry instead of removing a node.
    void Add(int r)
    {
        if (!locked)
        {
            nodes.push_back(r);
            handles[size_t(r)] = int(nodes.size()) - 1;
            return;
        }
        // A renderer whose old node is queued for removal must come back after the removals. With
        // "L d1 e1 U" the nodes 0 1 2 3 become 0 3 2 and then 0 3 2 1, so renderer 1 ends at
        // handle 3.
        bool before = true;
        for (int h : removals)
            if (nodes[size_t(h)] == r)
                before = false;
        // A second request for a queued renderer updates its entry in place, so one renderer
        // cannot be queued twice. A cancelled entry no longer matches, so "e1 d1 e1" under the
        // lock appends a fresh one.
        for (PendingAdd& add : adds)
            if (add.renderer == r)
            {
                add.beforeRemovals = before;
                return;
            }
        adds.push_back({r, before});
    }
    // Fills the gap with the last node, which keeps the array dense but changes that renderer's
    // handle. Removing the last node itself moves nothing.
    void RemoveNow(int h)
    {
        const size_t last = nodes.size() - 1;
        if (size_t(h) != last)
        {
            nodes[size_t(h)] = nodes[last];
            if (alive[size_t(nodes[size_t(h)])])
                handles[size_t(nodes[size_t(h)])] = h;
        }
        nodes.pop_back();
    }
    // The handle is dropped at once even under the lock, while the node stays in place, so the
    // other handles remain valid until Unlock.
    void Remove(int r)
    {
        const int h = handles[size_t(r)];
        handles[size_t(r)] = -1;
        if (!locked)
        {
            RemoveNow(h);
            return;
        }
        if (std::find(removals.begin(), removals.end(), h) == removals.end())
            removals.push_back(h);
    }
    void Cancel(int r)
    {
        for (PendingAdd& add : adds)
            if (add.renderer == r)
                add.renderer = -1;
    }
    // Rechecks the state at the moment of adding: a queued renderer may since have been disabled,
    // destroyed or given a handle, and then nothing is appended.
    void Refresh(int r)
    {
        if (r >= 0 && alive[size_t(r)] && enabled[size_t(r)] && handles[size_t(r)] == -1)
            Add(r);
    }
    void Enable(int r)
    {
        enabled[size_t(r)] = true;
        Refresh(r);
    }
    void Disable(int r)
    {
        enabled[size_t(r)] = false;
        if (handles[size_t(r)] != -1)
            Remove(r);
        else
            Cancel(r);
    }
    void Destroy(int r)
    {
        Disable(r);
        alive[size_t(r)] = false;
    }
    void Unlock()
    {
        // The lock has to be lowered first, because Refresh goes through Add, which would
        // otherwise queue the renderer again instead of appending it.
        locked = false;
        std::vector<PendingAdd> pending = adds;
        for (const PendingAdd& add : pending)
            if (add.beforeRemovals)
                Refresh(add.renderer);
        // Going from the highest handle down keeps the queued handles valid, as a node moved into
        // a gap is not itself awaiting removal. In "L d0 d2 e0 x3 U" handles 3, 2 and 0 go in
        // turn, leaving renderer 1 at handle 0, and renderer 0 is appended at 1.
        std::sort(removals.begin(), removals.end());
        for (size_t i = removals.size(); i-- > 0;)
            RemoveNow(removals[i]);
        removals.clear();
        for (const PendingAdd& add : pending)
            if (!add.beforeRemovals)
                Refresh(add.renderer);
        adds.clear();
    }
};

class RendererSceneTest : public RendererTestBase
{
};

struct SceneSequence
{
    const char* steps;
};

// Six renderers on active game objects; 0 to 3 start enabled (in the scene
// in that order), 4 and 5 start disabled. Steps: eN enable, dN disable, xN
// destroy, L lock, U unlock and apply.
const SceneSequence kSceneSequences[] = {
    {"d0"},
    {"d3"},
    {"d1 d2 e1 e4"},
    {"L d1 e1 U"},
    {"L x2 U"},
    {"L e4 d0 U"},
    {"L d0 d2 e0 x3 U"},
    {"d1 L e1 d1 e1 U"},
    {"L e4 e5 d4 x1 U"},
    {"L x0 x1 x2 x3 U"},
    {"L d3 d2 d1 e3 e2 U d0 e0"},
};

TEST_F(RendererSceneTest, SequencesMatchThePlainModel)
{
    for (const SceneSequence& sequence : kSceneSequences)
    {
        SCOPED_TRACE(sequence.steps);
        RendererScene& scene = GetRendererScene();
        // Handles are compared as absolute numbers, so a node left over from the previous sequence
        // would shift them all.
        ASSERT_EQ(scene.GetRendererCount(), 0u);
        std::vector<RecordingTestRenderer*> renderers;
        RendererSceneModel model(6);
        for (int i = 0; i < 6; ++i)
        {
            RecordingTestRenderer* renderer = MakeRenderer("r");
            // The switch is set before the renderer gets its game object, so 4 and 5 are not
            // registered on attachment and 0 to 3 take handles 0 to 3 in order.
            renderer->SetEnabled(i < 4);
            MakeGameObject(true)->AddComponentInternal(renderer);
            renderers.push_back(renderer);
            if (i < 4)
                model.Enable(i);
        }
        std::istringstream steps(sequence.steps);
        std::string step;
        while (steps >> step)
        {
            const int r = step.size() > 1 ? step[1] - '0' : -1;
            switch (step[0])
            {
                case 'e':
                    renderers[size_t(r)]->SetEnabled(true);
                    model.Enable(r);
                    break;
                case 'd':
                    renderers[size_t(r)]->SetEnabled(false);
                    model.Disable(r);
                    break;
                case 'x':
                    // The object is gone after this, so its slot is nulled and the comparisons
                    // below skip it.
                    Destroy(renderers[size_t(r)]);
                    renderers[size_t(r)] = nullptr;
                    model.Destroy(r);
                    break;
                case 'L':
                    scene.SetPreventAddRemoveRenderer(true);
                    model.locked = true;
                    break;
                case 'U':
                    scene.SetPreventAddRemoveRenderer(false);
                    scene.ApplyPendingAddRemove();
                    model.Unlock();
                    break;
            }
            SCOPED_TRACE(step);
            // Under the lock both counts still include nodes awaiting removal and leave out queued
            // adds. It asserts rather than expects, because the loop below uses the model's size
            // to index the scene's nodes.
            ASSERT_EQ(scene.GetRendererCount(), model.nodes.size());
            for (size_t i = 0; i < 6; ++i)
            {
                if (renderers[i] != nullptr)
                {
                    EXPECT_EQ(renderers[i]->GetSceneHandle(), model.handles[i]) << "renderer " << i;
                }
            }
            for (size_t h = 0; h < model.nodes.size(); ++h)
            {
                const int r = model.nodes[h];
                // A node awaiting removal may point at a freed renderer, so its pointer is not
                // compared.
                if (model.alive[size_t(r)] && (scene.GetNode(int32_t(h)).flags & kSceneNodePendingRemoval) == 0)
                {
                    EXPECT_EQ(scene.GetNode(int32_t(h)).renderer, static_cast<BaseRenderer*>(renderers[size_t(r)]))
                        << "node " << h;
                }
            }
        }
        // Registered exactly once each, and only the enabled living ones.
        for (size_t i = 0; i < 6; ++i)
        {
            if (renderers[i] != nullptr)
            {
                EXPECT_EQ(renderers[i]->IsInScene(), bool(model.enabled[i]));
            }
        }
        // Empties the scene between sequences. The framework runs TearDown once more after the
        // test, so the id lists are cleared to keep it from revisiting objects already destroyed.
        TearDown();
        m_Objects.clear();
        m_GameObjects.clear();
    }
}

TEST_F(RendererSceneTest, RemovalByHandleWhileLockedIsQueuedOnceAndBadHandlesAreRefused)
{
    RendererScene& scene = GetRendererScene();
    RecordingTestRenderer* a = MakeRenderer("a");
    RecordingTestRenderer* b = MakeRenderer("b");
    // These renderers have no game object, so the test plays the renderer's part and stores the
    // handle that AddRenderer answers.
    a->SetSceneHandle(scene.AddRenderer(*a));
    b->SetSceneHandle(scene.AddRenderer(*b));
    ASSERT_EQ(b->GetSceneHandle(), 1);

    scene.SetPreventAddRemoveRenderer(true);
    EXPECT_EQ(scene.RemoveRenderer(0), static_cast<BaseRenderer*>(a));
    // Asking again for a node already marked still answers its renderer, but the queue must not
    // grow: a handle queued twice would later remove whichever node had moved into its place.
    EXPECT_EQ(scene.RemoveRenderer(0), static_cast<BaseRenderer*>(a));
    EXPECT_EQ(scene.GetPendingRemovalCount(), 1u);
    EXPECT_NE(scene.GetNode(0).flags & kSceneNodePendingRemoval, 0u);
    // Locked adds are queued, not appended.
    EXPECT_EQ(scene.AddRenderer(*a), -1);
    EXPECT_EQ(scene.GetRendererCount(), 2u);
    // Drops the add queued just above, leaving the removal of handle 0 as the one change to apply.
    // That moves b from handle 1 to 0.
    scene.CancelPendingAdd(*a);
    a->SetSceneHandle(-1);
    scene.SetPreventAddRemoveRenderer(false);
    scene.ApplyPendingAddRemove();
    EXPECT_EQ(scene.GetRendererCount(), 1u);
    EXPECT_EQ(b->GetSceneHandle(), 0);
    EXPECT_EQ(scene.GetPendingRemovalCount(), 0u);

    LogCapture log;
    // One node is left, so 1 is the first handle past the end and -1 lies below the range; both
    // edges are covered.
    EXPECT_EQ(scene.RemoveRenderer(1), nullptr);
    EXPECT_EQ(scene.RemoveRenderer(-1), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "Invalid SceneHandle"), 2u);
    EXPECT_EQ(scene.GetRendererCount(), 1u);
    scene.RemoveRenderer(0);
    b->SetSceneHandle(-1);

    // No occlusion data: no static prefix, the dynamic range is everything.
    EXPECT_EQ(scene.GetStaticObjectCount(), 0u);
    EXPECT_EQ(scene.GetDynamicObjectCount(), scene.GetRendererCount());
}

// One frame of culling by several cameras: each camera's visible dynamic
// handles.
void CullFrame(const std::vector<std::vector<int32_t>>& cameras)
{
    for (const std::vector<int32_t>& visible : cameras)
    {
        CullingOutput output;
        output.dynamicRenderers.indices = visible.data();
        output.dynamicRenderers.count = visible.size();
        // Goes through the global callback list rather than calling NotifyVisible, so the
        // registration made by the scene's constructor is exercised too.
        GlobalCallbacks::Get().rendererSceneVisibility.Invoke(output);
    }
    GetRendererScene().EndOfFrameVisibility();
}

TEST_F(RendererSceneTest, BecameVisibleOncePerFrameAndInvisibleAtTheEndOfTheFirstUnseenFrame)
{
    RecordingTestRenderer* a = MakeRendererInScene("a");
    RecordingTestRenderer* b = MakeRendererInScene("b");
    typedef std::vector<std::string> Calls;
    const int32_t ha = a->GetSceneHandle();
    const int32_t hb = b->GetSceneHandle();

    // Two cameras see a in the same frame, yet one "a+" is expected; b follows from the second
    // camera.
    CullFrame({{ha}, {ha, hb}});
    EXPECT_EQ(RecordedVisibilityCalls(), (Calls{"a+", "b+"}));
    EXPECT_TRUE(a->IsVisibleInScene());
    RecordedVisibilityCalls().clear();

    // Still seen: nothing. Then b unseen: one became-invisible at the end.
    CullFrame({{ha, hb}});
    CullFrame({{ha}, {ha}});
    EXPECT_EQ(RecordedVisibilityCalls(), (Calls{"b-"}));
    EXPECT_FALSE(b->IsVisibleInScene());
    CullFrame({{ha}});
    EXPECT_EQ(RecordedVisibilityCalls(), (Calls{"b-"}));

    // A visible renderer that leaves the scene is told once, at once.
    RecordedVisibilityCalls().clear();
    a->SetEnabled(false);
    EXPECT_EQ(RecordedVisibilityCalls(), (Calls{"a-"}));
    CullFrame({});
    EXPECT_EQ(RecordedVisibilityCalls(), (Calls{"a-"}));
}

TEST_F(RendererSceneTest, RendererDestroyedWhileLockedIsNeverCalled)
{
    RecordingTestRenderer* a = MakeRendererInScene("a");
    RecordingTestRenderer* b = MakeRendererInScene("b");
    RecordingTestRenderer* c = MakeRendererInScene("c");
    RecordingTestRenderer* d = MakeRendererInScene("d");
    CullFrame({{0, 1, 2, 3}});
    RecordedVisibilityCalls().clear();

    // b goes while a pass holds the lock: it hears of it once, as it leaves
    // while visible, and its node waits for the end of the frame.
    GetRendererScene().SetPreventAddRemoveRenderer(true);
    Destroy(b);
    // Lowering the counter does not apply the queue, so b's node is still at handle 1, marked,
    // when the next frame's pass walks the nodes.
    GetRendererScene().SetPreventAddRemoveRenderer(false);
    EXPECT_EQ(RecordedVisibilityCalls(), (std::vector<std::string>{"b-"}));
    RecordedVisibilityCalls().clear();

    // Nobody sees them this frame. a's became-invisible takes c out of the
    // scene in the middle of the pass (c lives on, so a call would show);
    // neither b nor c may be called afterwards.
    a->m_OnBecameInvisible = [c] {
        GetRendererScene().RemoveRenderer(c->GetSceneHandle());
        c->SetSceneHandle(-1);
    };
    CullFrame({});
    EXPECT_EQ(RecordedVisibilityCalls(), (std::vector<std::string>{"a-", "d-"}));
    // The nodes of b and c are both gone. With the higher handle removed first, d moves from 3 to
    // 2 and then to 1, and a keeps 0.
    EXPECT_EQ(GetRendererScene().GetRendererCount(), 2u);
    EXPECT_EQ(a->GetSceneHandle(), 0);
    EXPECT_EQ(d->GetSceneHandle(), 1);
    EXPECT_EQ(GetRendererScene().GetNode(1).renderer, static_cast<BaseRenderer*>(d));
}
} // namespace
