/*
 * Keeps UI canvases nested in a tree, sizes the root canvas to its display or camera, and turns
 * the collected render records into batches. A canvas sits either in its parent's child list or,
 * when it has no parent or overrides sorting, in the manager's list; m_ParentCanvas and
 * m_OverrideSorting decide which, so both must change together with the lists. Hierarchy messages
 * and transform change systems re-resolve parents and matrices and set rebuild flags. UpdateCanvas
 * later acts on those flags, rebuilding records first, then scheduling batch jobs, then going on
 * to the children. Settings such as camera, scale factor and render mode are read from the root.
 */
#include "Modules/UI/Canvas.h"

#include "Classes/Dorod/DorodDisplayList.h"
#include "Classes/Dorod/DorodPlayerLoopServices.h"
#include "Classes/Dorod/ScreenManager.h"
#include "Modules/UI/CanvasGeometryJobs.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Modules/UI/UIMessages.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferPPtr.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformMessages.h"
#include "Runtime/Utilities/Math/MathUtils.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace UI
{
namespace
{
// The canvas' change systems: root matrices (position, rotation, scale),
// re-collection of parents' records (sibling order), parent resolution.
TransformChangeSystemHandle s_CanvasMatrixSystem = kInvalidTransformChangeSystem;
TransformChangeSystemHandle s_CanvasOrderSystem = kInvalidTransformChangeSystem;
TransformHierarchyChangeSystemHandle s_CanvasParentSystem = kInvalidHierarchyChangeSystem;

// The camera reference as stored.
struct CanvasCameraReference
{
    // Held as an ID rather than a pointer, so a reference to a camera that is not loaded or has
    // been destroyed survives being read and written back.
    InstanceID id;
    static const char* GetTypeString() { return "PPtr<Camera>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferInstanceIDAsPPtr(id, transfer);
    }
};

void CanvasOnHierarchyChanged(Object* receiver, int, MessageData*)
{
    static_cast<Canvas*>(receiver)->OnCanvasHierarchyChanged();
}

void CanvasOnTransformChanged(Object* receiver, int, MessageData* data)
{
    // The message carries the change flags as an int, the type registered for it in
    // InitializeClass; without data there is nothing to act on.
    if (data != nullptr)
        static_cast<Canvas*>(receiver)->OnTransformChanged(static_cast<uint32_t>(data->GetData<int>()));
}

// Receives the nodes whose ancestry changed. It walks through the game object's components and
// lets a canvas found there search for its parent anew.
void CanvasParentsChanged(const TransformNodeRef* nodes, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = nodes[i].hierarchy->owners[nodes[i].nodeIndex];
        GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (go == nullptr)
            continue;
        for (int c = 0; c < go->GetComponentCount(); ++c)
        {
            Dorod::Component* component = go->GetComponentAtIndex(c);
            if (component != nullptr && component->Is<Canvas>())
                static_cast<Canvas*>(component)->UpdateParentCanvas();
        }
    }
}

// Compares with a tolerance, so rounding noise does not cause the anchors to be written again.
bool CanvasVectorsDiffer(const Vector2f& a, const Vector2f& b)
{
    return !CompareApproximately(a.x, b.x) || !CompareApproximately(a.y, b.y);
}

void SendToHierarchy(Transform* transform, const MessageIdentifier& message)
{
    if (transform != nullptr)
        transform->SendMessageToHierarchy(message, nullptr);
}
} // namespace

DOROD_IMPLEMENT_OBJECT(Canvas)

Canvas::Canvas(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode),
      m_RenderMode(kWorldSpace),
      m_Camera(kInstanceIDNone),
      m_OverlayProjection(Matrix4x4f::identity),
      m_ParentCanvas(nullptr),
      m_OrderIndex(-1.0f),
      m_ScaleFactor(1.0f),
      m_ReferencePixelsPerUnit(100.0f),
      m_PixelPerfect(false),
      m_OverridePixelPerfect(false),
      m_ReceivesEvents(true),
      m_PlaneDistance(100.0f),
      m_SortingLayerID(0),
      m_SortingOrder(0),
      m_TargetDisplay(0),
      m_OverrideSorting(false),
      m_CachedBounds(Vector3f(0, 0, 0), Vector3f(-INFINITY, -INFINITY, -INFINITY)),
      m_BoundsDirty(true),
      m_SortingBucketNormalizedSize(0.0f),
      m_BeingDestroyed(false),
      m_AdditionalShaderChannelsFlag(0),
      m_PreviousPlaneDistance(100.0f),
      m_PreviousPixelPerfect(false),
      m_PreviousOverrideSorting(false),
      m_PreviousSortingBucketSize(0.0f),
      m_SortingLayerValue(0),
      m_DrivesRectTransform(false),
      m_Subscribed(false)
{
    // The record set needs the way back to its canvas, and it holds this address for as long as
    // the canvas lives.
    m_RecordSet.canvas = this;
}

// Runs once for the class, before any canvas subscribes: the three handles set here are what
// SubscribeTransform registers a node with, and it skips those that are still invalid.
void Canvas::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(TypeOf<Canvas>(), kOnCanvasHierarchyChanged, &CanvasOnHierarchyChanged, nullptr);
    handler.SetMessageCallback(TypeOf<Canvas>(), kOnTransformChanged, &CanvasOnTransformChanged,
                               &NonObjectTypes::s_Int);
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    s_CanvasMatrixSystem = dispatch.RegisterSystem(7);
    s_CanvasOrderSystem = dispatch.RegisterSystem(32);
    s_CanvasParentSystem = GetTransformHierarchyChangeDispatch().RegisterSystem(4, &CanvasParentsChanged);
    InstallCanvasManagerHooks();
}

void Canvas::CleanupClass()
{
    RemoveCanvasManagerHooks();
    GetTransformChangeDispatch().UnregisterSystem(s_CanvasMatrixSystem);
    GetTransformChangeDispatch().UnregisterSystem(s_CanvasOrderSystem);
    GetTransformHierarchyChangeDispatch().UnregisterSystem(s_CanvasParentSystem);
}

// Reads or writes the canvas depending on the transfer type. Binary data without type information
// depends on the order of these calls, so a field cannot be moved or inserted without regard to
// stored data.
template<class TransferFunction>
void Canvas::Transfer(TransferFunction& transfer)
{
    // The JSON kinds see the enabled flag but no owner link.
    if constexpr (kIsJSONTransfer<TransferFunction>)
        transfer.Transfer(m_Enabled, "m_Enabled");
    else
        Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    // The ID travels through a small wrapper so that it is stored as a camera reference. Copying
    // it back matters when reading; when writing it returns the same value.
    CanvasCameraReference camera{m_Camera};
    transfer.Transfer(camera, "m_Camera");
    m_Camera = camera.id;
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Transfer(m_SortingBucketNormalizedSize, "m_SortingBucketNormalizedSize");
    transfer.Transfer(m_AdditionalShaderChannelsFlag, "m_AdditionalShaderChannelsFlag");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kHideInEditorMask);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kHideInEditorMask);
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay", kHideInEditorMask);
    if constexpr (TransferFunction::IsReading())
    {
        if constexpr (std::is_same_v<TransferFunction, SafeBinaryReader>)
        {
            // Data up to version 2 gets 25, which is 16 + 8 + 1 and so passes the five-bit mask
            // below unchanged.
            if (transfer.IsVersionAtMost(2))
                m_AdditionalShaderChannelsFlag = 25;
        }
        // Five channel bits exist; a bucket size outside [0, 1] (or NaN)
        // would make the depth grid's cells vanishingly small.
        m_AdditionalShaderChannelsFlag &= 0x1F;
        // Written as a negation so that NaN, for which the comparison is false, becomes 0 like the
        // negative values.
        if (!(m_SortingBucketNormalizedSize >= 0.0f))
            m_SortingBucketNormalizedSize = 0.0f;
        else if (m_SortingBucketNormalizedSize > 1.0f)
            m_SortingBucketNormalizedSize = 1.0f;
    }
}
DOROD_IMPLEMENT_SERIALIZE(Canvas)
// Data builders give a canvas' fields in JSON.
template void Canvas::Transfer(JSONObjectReader& transfer);

// ---- queries ----

Transform* Canvas::GetTransformPtr() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryTransform() : nullptr;
}

RectTransform* Canvas::GetRectTransform() const
{
    Transform* transform = GetTransformPtr();
    // Gives null for a plain Transform as well as for a missing one, so callers have a single case
    // to test.
    return transform != nullptr && transform->Is<RectTransform>() ? static_cast<RectTransform*>(transform) : nullptr;
}

Canvas* Canvas::GetRootCanvas()
{
    Canvas* canvas = this;
    // Ends because UpdateParentCanvas takes a parent only from higher up in the transform
    // hierarchy. A canvas without a parent is its own root.
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

const Canvas* Canvas::GetRootCanvas() const
{
    return const_cast<Canvas*>(this)->GetRootCanvas();
}

// Finds the canvas whose layer and order apply: the nearest one, starting with this, that
// overrides sorting, or else the root. If B under root A overrides and C under B does not, both B
// and C sort by B.
const Canvas* Canvas::GetSortingRoot() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverrideSorting)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

InstanceID Canvas::GetCamera() const
{
    return GetRootCanvas()->m_Camera;
}

Camera* Canvas::ResolveCamera() const
{
    // Looked up on each call, so a destroyed camera yields null instead of a dangling pointer.
    Object* object = FindObjectInRegistry(GetCamera());
    return object != nullptr && object->Is<Camera>() ? static_cast<Camera*>(object) : nullptr;
}

// The effective mode, which may differ from the stored one: camera mode without a living camera
// acts as overlay, and so does a stored value that is none of the known modes. Code that gets
// kScreenSpaceCamera from here may rely on the camera resolving.
CanvasRenderMode Canvas::GetRenderMode() const
{
    const Canvas* root = GetRootCanvas();
    if (root->m_RenderMode == kScreenSpaceCamera && root->ResolveCamera() == nullptr)
        return kScreenSpaceOverlay;
    if (root->m_RenderMode == kScreenSpaceCamera || root->m_RenderMode == kWorldSpace)
        return CanvasRenderMode(root->m_RenderMode);
    return kScreenSpaceOverlay;
}

Rectf Canvas::GetPixelRect() const
{
    if (GetRenderMode() == kScreenSpaceCamera)
    {
        // A nested canvas passes the question up until the root answers with its camera's
        // viewport.
        if (m_ParentCanvas != nullptr)
            return m_ParentCanvas->GetPixelRect();
        if (Camera* camera = ResolveCamera())
            return camera->GetScreenViewportRect();
    }
    const Vector2f size = GetCanvasDisplaySize(m_TargetDisplay);
    return Rectf(0, 0, size.x, size.y);
}

float Canvas::GetScaleFactor() const
{
    return GetRootCanvas()->m_ScaleFactor;
}

float Canvas::GetReferencePixelsPerUnit() const
{
    return GetRootCanvas()->m_ReferencePixelsPerUnit;
}

bool Canvas::GetPixelPerfect() const
{
    // The search matches that for sorting but stops at m_OverridePixelPerfect, so the two settings
    // can come from different canvases.
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverridePixelPerfect)
        canvas = canvas->m_ParentCanvas;
    return canvas->m_PixelPerfect;
}

int16_t Canvas::GetSortingOrder() const
{
    return GetSortingRoot()->m_SortingOrder;
}

int32_t Canvas::GetSortingLayerID() const
{
    return GetSortingRoot()->m_SortingLayerID;
}

int8_t Canvas::GetTargetDisplay() const
{
    return GetRootCanvas()->m_TargetDisplay;
}

Vector2f GetCanvasDisplaySize(int index)
{
    // Index 0, a negative index and one past the last display all fall through to the main
    // screen's size; without a screen manager the size is zero.
    const DorodDisplayEntry* display =
        index > 0 && index < DorodDisplayManagerDisplayCount() ? DorodGetDisplaySystemRenderingSize(index) : nullptr;
    if (display != nullptr)
        return Vector2f(float(display->renderingWidth), float(display->renderingHeight));
    if (const ScreenManager* screen = GetScreenManagerPtr())
        return Vector2f(float(screen->GetWidth()), float(screen->GetHeight()));
    return Vector2f(0, 0);
}

// ---- setters ----

void Canvas::SetScaleFactor(float value)
{
    // On a nested canvas this changes the root, because the scale factor is read from there.
    Canvas* root = GetRootCanvas();
    // NaN has to be sorted out before the line below: std::max with NaN as its first argument
    // returns NaN, which would then be stored.
    if (std::isnan(value))
        return;
    // The lower limit keeps the factor positive, since UpdateCanvasRectTransform divides the
    // display size by it. A value of 0 becomes 0.0001.
    value = std::max(value, 1e-4f);
    if (value == root->m_ScaleFactor)
        return;
    root->m_ScaleFactor = value;
    // The rectangle is updated before the message goes out, so that receivers already see the new
    // size.
    root->UpdateCanvasRectTransform(true);
    SendToHierarchy(root->GetTransformPtr(), kOnRectTransformDimensionsChange);
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    Canvas* root = GetRootCanvas();
    if (std::isnan(value))
        return;
    value = std::max(value, 1e-4f);
    if (value == root->m_ReferencePixelsPerUnit)
        return;
    // No rectangle update is needed here, as the root's size does not depend on this value.
    root->m_ReferencePixelsPerUnit = value;
    SendToHierarchy(root->GetTransformPtr(), kOnRectTransformDimensionsChange);
}

void Canvas::SetOverrideSorting(bool value)
{
    // Without a parent there is nothing to override, so a root canvas ignores the call.
    if (m_ParentCanvas == nullptr || value == m_OverrideSorting)
        return;
    SwitchOverrideSorting(value);
}

// Moves the canvas between the parent's list and the manager's. LeaveList and JoinList both pick
// the list by m_OverrideSorting, so the first must run with the old value and the second with the
// new one; setting the flag earlier would leave the canvas in both lists.
void Canvas::SwitchOverrideSorting(bool value)
{
    if (m_ParentCanvas != nullptr)
        LeaveList(m_ParentCanvas);
    m_OverrideSorting = value;
    // Keeps the remembered value in step, so that AwakeAfterLoad does not take this switch for an
    // edit and repeat it.
    m_PreviousOverrideSorting = value;
    if (m_ParentCanvas != nullptr)
        JoinList(m_ParentCanvas);
    SendToHierarchy(GetTransformPtr(), kOnCanvasHierarchyChanged);
    RefreshRootMatrix();
    SetRecordFlags(kCanvasRebuildBatches | kCanvasRebuildRecords);
}

void Canvas::SetSortingLayerID(int32_t id)
{
    // The layer has no use in overlay mode, and a nested canvas without an override takes it from
    // its sorting root, so the call is ignored in both cases.
    if (GetRenderMode() == kScreenSpaceOverlay || (m_ParentCanvas != nullptr && !m_OverrideSorting))
        return;
    TagManager* tags = GetTagManager();
    // An unknown layer ID falls back to 0 instead of being stored.
    if (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(uint32_t(id)))
        id = 0;
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    // The layer's sort value is kept beside the ID to spare a lookup. It must be refreshed
    // wherever the ID changes, as AwakeAfterLoad does after a load.
    m_SortingLayerValue = tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(uint32_t(id)) : 0;
}

void Canvas::SetSortingOrder(int16_t order)
{
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        return;
    m_SortingOrder = order;
    if (GetRenderMode() == kScreenSpaceOverlay)
        GetCanvasManager().SortCanvases();
}

// ---- nesting ----

void Canvas::LeaveList(Canvas* parent)
{
    // The counterpart of JoinList with the same condition. It must be called while the parent and
    // the override flag still have the values they had on joining.
    if (parent == nullptr || m_OverrideSorting)
    {
        GetCanvasManager().RemoveCanvas(this);
        return;
    }
    auto found = std::find(parent->m_ChildCanvases.begin(), parent->m_ChildCanvases.end(), this);
    if (found != parent->m_ChildCanvases.end())
        parent->m_ChildCanvases.erase(found);
    GetCanvasManager().ForgetDirtyRenderers(this);
    // The parent gathers its render records anew, because those of this canvas no longer belong in
    // its place.
    parent->SetRecordFlags(kCanvasRebuildRecords);
}

void Canvas::JoinList(Canvas* parent)
{
    if (parent == nullptr || m_OverrideSorting)
    {
        GetCanvasManager().AddCanvas(this);
        return;
    }
    // The check keeps the canvas from being listed twice, which would make the parent update it
    // twice.
    if (std::find(parent->m_ChildCanvases.begin(), parent->m_ChildCanvases.end(), this) ==
        parent->m_ChildCanvases.end())
        parent->m_ChildCanvases.push_back(this);
    parent->SetRecordFlags(kCanvasRebuildRecords);
}

// A canvas' bounds include those of its children, so a change here makes the cached bounds of the
// whole chain up to the root stale.
void Canvas::MarkBoundsDirtyUpwards()
{
    for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->m_BoundsDirty = true;
}

// Looks for the nearest usable canvas above and, if it differs from the current parent, moves this
// canvas to the matching list. The search starts at the parent transform, so the canvas' own game
// object is not considered.
void Canvas::UpdateParentCanvas()
{
    Transform* own = GetTransformPtr();
    Transform* from = own != nullptr ? own->GetParent() : nullptr;
    Canvas* found = nullptr;
    while (from != nullptr && from->GetGameObjectPtr() != nullptr)
    {
        Canvas* candidate =
            static_cast<Canvas*>(GetComponentInSelfOrParents(from->GetGameObject(), TypeOf<Canvas>()));
        if (candidate == nullptr)
            break;
        // Skips canvases that are inactive and not registered, and those being destroyed, so that
        // nobody ends up under a canvas about to vanish.
        if ((candidate->IsActive() || candidate->IsAddedToManager()) && !candidate->m_BeingDestroyed &&
            candidate != this)
        {
            found = candidate;
            break;
        }
        // After a rejected candidate the search goes on above it; starting again at the same place
        // would find the same candidate forever.
        Transform* candidateTransform = candidate->GetTransformPtr();
        from = candidateTransform != nullptr ? candidateTransform->GetParent() : nullptr;
    }
    if (found == m_ParentCanvas)
        return;
    // The old and the new chain both need new bounds, one for losing this canvas and the other for
    // gaining it.
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkBoundsDirtyUpwards();
    if (found != nullptr)
        found->MarkBoundsDirtyUpwards();
    // LeaveList still gets the old parent and JoinList the new one; the pointer changes in
    // between.
    LeaveList(m_ParentCanvas);
    m_ParentCanvas = found;
    JoinList(found);
}

void Canvas::OnCanvasHierarchyChanged()
{
    // Done before the check below, so the records are marked even when this canvas itself is not
    // registered.
    GetCanvasManager().MarkAllRecordsForRebuild();
    if (!IsAddedToManager())
        return;
    UpdateParentCanvas();
    RefreshRootMatrix();
    SetRecordFlags(kCanvasRebuildBatches | kCanvasRebuildRecords);
}

void Canvas::OnTransformChanged(uint32_t flags)
{
    // Only flag 0x200 matters here, and it concerns the parent: the parent gathers its records
    // anew while this canvas' own stay as they are.
    if ((flags & 0x200) != 0 && IsAddedToManager() && m_ParentCanvas != nullptr)
        m_ParentCanvas->SetRecordFlags(kCanvasRebuildRecords);
}

// Stores the root's world-to-local matrix, not this canvas' own; with no root transform the
// identity stands in.
void Canvas::RefreshRootMatrix()
{
    Transform* rootTransform = GetRootCanvas()->GetTransformPtr();
    m_RecordSet.rootWorldToLocal =
        rootTransform != nullptr ? rootTransform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
}

// ---- lifecycle ----

void Canvas::SubscribeTransform(bool subscribe)
{
    Transform* transform = GetTransformPtr();
    if (transform == nullptr || subscribe == m_Subscribed)
        return;
    TransformNodeRef node = transform->GetTransformAccess();
    if (node.hierarchy == nullptr)
        return;
    // Set only after the hierarchy is known to exist, so a call that came too early can be
    // repeated. The flag also makes a repeated subscribe or unsubscribe do nothing.
    m_Subscribed = subscribe;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    if (s_CanvasMatrixSystem != kInvalidTransformChangeSystem)
        dispatch.SetSystemInterested(*node.hierarchy, node.nodeIndex, s_CanvasMatrixSystem, subscribe);
    if (s_CanvasOrderSystem != kInvalidTransformChangeSystem)
        dispatch.SetSystemInterested(*node.hierarchy, node.nodeIndex, s_CanvasOrderSystem, subscribe);
    if (s_CanvasParentSystem != kInvalidHierarchyChangeSystem)
        GetTransformHierarchyChangeDispatch().SetSystemInterested(*node.hierarchy, node.nodeIndex,
                                                                  s_CanvasParentSystem, subscribe);
}

void Canvas::AddToManager()
{
    SubscribeTransform(true);
    // The canvas first enters the manager's list directly. UpdateParentCanvas, run by the
    // hierarchy message's handler, moves it into a parent's list if it finds one.
    GetCanvasManager().AddCanvas(this);
    // Cleared before the message, because canvases below reject this one as a parent while the
    // flag is set.
    m_BeingDestroyed = false;
    SendToHierarchy(GetTransformPtr(), kOnCanvasHierarchyChanged);
    RefreshRootMatrix();
    SetRecordFlags(kCanvasRebuildBatches | kCanvasRebuildRecords);
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->SetRecordFlags(kCanvasRebuildBatches | kCanvasRebuildRecords);
}

void Canvas::RemoveFromManager()
{
    // The order matters: the parent pointer is still needed to find the right list, and is cleared
    // only after the canvases below have been told to look for a parent again.
    LeaveList(m_ParentCanvas);
    SendToHierarchy(GetTransformPtr(), kOnCanvasHierarchyChanged);
    m_ParentCanvas = nullptr;
    ReleaseRenderRecords();
    SubscribeTransform(false);
}

void Canvas::GameObjectWillBeDestroyed()
{
    // The flag goes up before the message, so the canvases that search in response already pass
    // this one over.
    m_BeingDestroyed = true;
    SendToHierarchy(GetTransformPtr(), kOnCanvasHierarchyChanged);
}

void Canvas::CleanupBeforeDestroy()
{
    // A canvas destroyed on its own (its game object lives on) must not stay
    // anyone's parent: the canvases below look for another one.
    if (!m_BeingDestroyed)
    {
        m_BeingDestroyed = true;
        SendToHierarchy(GetTransformPtr(), kOnCanvasHierarchyChanged);
    }
    // Both lists are cleaned, whichever the canvas was in, as a leftover pointer in either would
    // dangle after the destruction.
    GetCanvasManager().RemoveCanvas(this);
    if (m_ParentCanvas != nullptr)
        LeaveList(m_ParentCanvas);
    // Children that did not find another parent still point here and are cut loose. The comparison
    // spares those that already belong to another canvas.
    for (Canvas* child : m_ChildCanvases)
        if (child->m_ParentCanvas == this)
            child->m_ParentCanvas = nullptr;
    m_ChildCanvases.clear();
    m_ParentCanvas = nullptr;
    ReleaseRenderRecords();
    m_AssetUsers.NotifyAndClear(0);
    // The geometry is given back through the device first, while the batch data still says what
    // there is to release.
    ReleaseCanvasGeometry(GetGfxDevice(), m_BatchData);
    m_BatchData.Release();
    Super::CleanupBeforeDestroy();
}

void Canvas::WaitForBatches()
{
    WaitForCanvasBatchJobs(GetGfxDevice(), m_BatchData);
}

// Throws the built geometry away and sets both rebuild flags, so that the next UpdateCanvas makes
// it again from fresh records.
void Canvas::ResetBatches()
{
    m_AssetUsers.NotifyAndClear(0);
    ReleaseCanvasGeometry(GetGfxDevice(), m_BatchData);
    m_BatchData.Release();
    SetRecordFlags(kCanvasRebuildBatches | kCanvasRebuildRecords);
}

void Canvas::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    SetRecordFlags(kCanvasRebuildBatches | kCanvasRebuildRecords);
    if ((awakeMode & (1 | 4)) != 0 && IsAddedToManager())
    {
        UpdateCanvasRectTransform(true);
        SendToHierarchy(GetTransformPtr(), kOnRectTransformDimensionsChange);
    }
    if ((awakeMode & (1 | 4)) != 0)
    {
        TagManager* tags = GetTagManager();
        m_SortingLayerValue = tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(uint32_t(m_SortingLayerID)) : 0;
    }
    // The loaded values become the baseline against which the block below detects later edits.
    if ((awakeMode & (1 | 2)) != 0)
    {
        m_PreviousOverrideSorting = m_OverrideSorting;
        m_PreviousPixelPerfect = m_PixelPerfect;
        m_PreviousPlaneDistance = m_PlaneDistance;
        m_PreviousSortingBucketSize = m_SortingBucketNormalizedSize;
    }
    // Here fields may have been written directly, past the setters. Each is compared with its
    // remembered copy, and the work that the change calls for is done now.
    if ((awakeMode & 16) != 0)
    {
        if (m_PlaneDistance != m_PreviousPlaneDistance)
        {
            m_PreviousPlaneDistance = m_PlaneDistance;
            // A nested canvas follows its root, so only a root's plane distance changes the order
            // and the batches.
            if (m_ParentCanvas == nullptr)
            {
                GetCanvasManager().SortCanvases();
                SetRecordFlags(kCanvasRebuildBatches | kCanvasRebuildRecords);
            }
        }
        if (m_PixelPerfect != m_PreviousPixelPerfect)
        {
            m_PreviousPixelPerfect = m_PixelPerfect;
            SendToHierarchy(GetTransformPtr(), kOnRectTransformDimensionsChange);
        }
        if (m_OverrideSorting != m_PreviousOverrideSorting)
        {
            // The field already has the new value but the lists still match the old one. For a
            // change from false to true the flag is put back to false, so that LeaveList finds the
            // parent's child list, and SwitchOverrideSorting then sets true and joins the
            // manager's list.
            const bool value = m_OverrideSorting;
            m_OverrideSorting = m_PreviousOverrideSorting;
            SwitchOverrideSorting(value);
        }
        if (m_SortingBucketNormalizedSize != m_PreviousSortingBucketSize)
        {
            // Compared again after clamping: with a remembered 1 an edit to 1.5 ends at 1 and
            // needs no rebuild.
            m_SortingBucketNormalizedSize = std::clamp(m_SortingBucketNormalizedSize, 0.0f, 1.0f);
            if (m_SortingBucketNormalizedSize != m_PreviousSortingBucketSize)
            {
                m_PreviousSortingBucketSize = m_SortingBucketNormalizedSize;
                SetRecordFlags(kCanvasRebuildBatches | kCanvasRebuildRecords);
            }
        }
    }
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    m_ScaleFactor = std::max(m_ScaleFactor, 0.001f);
    if (m_ParentCanvas != nullptr)
    {
        // Restores the rule that a nested canvas is in its parent's list exactly when it does not
        // override sorting, moving it to the other list where flag and list disagree.
        std::vector<Canvas*>& siblings = m_ParentCanvas->m_ChildCanvases;
        const bool listed = std::find(siblings.begin(), siblings.end(), this) != siblings.end();
        if (m_OverrideSorting && listed)
        {
            siblings.erase(std::find(siblings.begin(), siblings.end(), this));
            GetCanvasManager().AddCanvas(this);
        }
        else if (!m_OverrideSorting && !listed)
        {
            GetCanvasManager().RemoveCanvas(this);
            siblings.push_back(this);
        }
    }
    if (GetRenderMode() == kScreenSpaceOverlay)
        GetCanvasManager().SortCanvases();
    // A canvas needs a rectangle to be sized, so a game object with a plain transform, or none,
    // gets a RectTransform.
    if (GameObject* go = GetGameObjectPtr(); go != nullptr && GetRectTransform() == nullptr)
        AddComponents(go, "RectTransform", nullptr);
    SetRecordFlags(kCanvasRebuildBatches | kCanvasRebuildRecords);
}

// ---- driving the root rectangle ----

void Canvas::UpdateCanvasRectTransform(bool placeInFrontOfCamera)
{
    // Drives the rectangle of a root canvas in the two screen modes and lets go of it otherwise,
    // then does the same for the children. The setters run first, and the bits gathered in changes
    // are delivered in one go afterwards.
    RectTransform* rect = GetRectTransform();
    const CanvasRenderMode mode = GetRenderMode();
    if (mode == kWorldSpace || m_ParentCanvas != nullptr || rect == nullptr)
    {
        // The driver is removed only if this canvas had set it.
        if (m_DrivesRectTransform && rect != nullptr)
            rect->SetDriver(nullptr);
        m_DrivesRectTransform = false;
    }
    else
    {
        uint32_t changes = 0;
        Transform* parent = rect->GetParent();
        if (mode == kScreenSpaceOverlay)
        {
            const Vector3f world = rect->GetPosition();
            if (std::fabs(world.z) > 1e-4f && parent != nullptr)
            {
                rect->SetLocalPosition(parent->InverseTransformPoint(Vector3f(world.x, world.y, 0.0f)));
                changes |= 1;
            }
        }
        m_DrivesRectTransform = true;
        rect->SetDriver(this);
        if (CanvasVectorsDiffer(rect->GetAnchorMin(), Vector2f(0, 0)))
            rect->SetAnchorMin(Vector2f(0, 0));
        if (CanvasVectorsDiffer(rect->GetAnchorMax(), Vector2f(0, 0)))
            rect->SetAnchorMax(Vector2f(0, 0));
        // With both anchors at the lower left and the pivot in the middle, the anchored position
        // is simply the centre of the canvas.
        rect->SetPivot(Vector2f(0.5f, 0.5f));

        Vector2f size;
        float scale = m_ScaleFactor;
        if (mode == kScreenSpaceCamera)
        {
            // Needs no null check, since GetRenderMode reports camera mode only when the camera
            // resolves.
            Camera* camera = ResolveCamera();
            const Rectf pixels = camera->GetScreenViewportRect();
            size = Vector2f(pixels.width, pixels.height);
            float s = 1.0f;
            if (pixels.height != 0.0f && !std::isnan(pixels.height))
            {
                // The height visible at the plane distance, in world units; the constant turns
                // degrees into radians. A field of view of 60 at distance 100 gives 2 * 100 *
                // tan(30 degrees) = 115.47, so with 1080 pixels one pixel is about 0.107 units. In
                // orthographic mode a size of 5 gives 10 units at any distance.
                const float visible = camera->GetOrthographic()
                                          ? 2.0f * camera->GetOrthographicSize()
                                          : 2.0f * m_PlaneDistance *
                                                std::tan(camera->GetFov() * 0.5f * 0.017453292519943295f);
                s = visible / pixels.height;
            }
            scale = s * m_ScaleFactor;
        }
        else
            size = GetCanvasDisplaySize(m_TargetDisplay);

        // Size and scale balance out: a display 1920 wide with factor 2 gives a rectangle 960
        // wide, which the scale of 2 brings back to 1920 pixels.
        const Vector2f sizeDelta(size.x / m_ScaleFactor, size.y / m_ScaleFactor);
        if (rect->GetSizeDelta() != sizeDelta)
            rect->SetSizeDelta(sizeDelta);
        const Vector3f uniform(scale, scale, scale);
        if (mode == kScreenSpaceCamera)
        {
            if (rect->GetLocalScale() != uniform)
            {
                rect->SetLocalScale(uniform);
                changes |= 8;
            }
            if (placeInFrontOfCamera)
                changes |= PlaceInFrontOfCamera();
        }
        else
        {
            // An overlay canvas is centred on the display in world space, (960, 540) for 1920 by
            // 1080. Under a parent the point is converted to the parent's space and its z dropped.
            Vector3f target(size.x * 0.5f, size.y * 0.5f, 0.0f);
            if (parent != nullptr)
            {
                const Vector3f local = parent->InverseTransformPoint(target);
                target = Vector3f(local.x, local.y, 0.0f);
            }
            const Vector2f anchored = rect->GetAnchoredPosition();
            const float dx = anchored.x - target.x, dy = anchored.y - target.y;
            // The squared distance is compared, so 1e-8 stands for a shift of 0.0001 units.
            if (dx * dx + dy * dy > 1e-8f)
                rect->SetAnchoredPosition(Vector2f(target.x, target.y));
            // The three comparisons must come before the setters below, which would make the old
            // values equal to the new ones and hide the change.
            if (rect->GetLocalScale() != uniform)
                changes |= 8;
            if (!(rect->GetLocalRotation() == Quaternionf::identity))
                changes |= 2;
            if (rect->GetPosition() != Vector3f(size.x * 0.5f, size.y * 0.5f, 0.0f))
                changes |= 1;
            rect->SetLocalPosition(target);
            rect->SetLocalRotation(Quaternionf::identity);
            rect->SetLocalScale(uniform);
        }
        if (changes != 0)
            rect->DeliverChangeMessagesAndQueue(changes);
    }
    // The loop runs over a copy, so a child joining or leaving during the calls cannot invalidate
    // it.
    const std::vector<Canvas*> children = m_ChildCanvases;
    for (Canvas* child : children)
        child->UpdateCanvasRectTransform(placeInFrontOfCamera);
}

uint32_t Canvas::PlaceInFrontOfCamera()
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kScreenSpaceCamera)
        return 0;
    Camera* camera = ResolveCamera();
    Transform* own = GetTransformPtr();
    Transform* cameraTransform = camera != nullptr ? camera->GetGameObject().QueryTransform() : nullptr;
    // If the camera hangs below this canvas, moving the canvas would move the camera too and the
    // two would chase each other, so nothing is placed.
    if (own == nullptr || cameraTransform == nullptr || cameraTransform->IsChildOf(own))
        return 0;
    const Quaternionf rotation = cameraTransform->GetRotation();
    // The camera's forward axis times the plane distance: a camera at the origin without rotation
    // puts the canvas at (0, 0, 100) for a distance of 100.
    const Vector3f position =
        cameraTransform->GetPosition() + RotateVectorByQuat(rotation, Vector3f(0, 0, 1)) * m_PlaneDistance;
    uint32_t changes = 0;
    if (own->GetPosition() != position)
    {
        own->SetPositionQuiet(position);
        changes |= 1;
    }
    if (!(own->GetRotation() == rotation))
    {
        own->SetRotationQuiet(rotation);
        changes |= 2;
    }
    // The quiet setters leave the notification to the caller, which has to deliver the returned
    // bits.
    return changes;
}

void Canvas::ProcessOrderChanges()
{
    if (s_CanvasOrderSystem == kInvalidTransformChangeSystem)
        return;
    dynamic_array<TransformNodeRef> changed(kMemTempAlloc);
    const uint32_t count = GetTransformChangeDispatch().GetChangedTransforms(s_CanvasOrderSystem, changed);
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = changed[i].hierarchy->owners[changed[i].nodeIndex];
        GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        Canvas* canvas = go != nullptr ? go->QueryComponent<Canvas>() : nullptr;
        // The order among siblings decides how the parent gathers its records, so the parent is
        // flagged and not the canvas that moved.
        if (canvas != nullptr && canvas->m_ParentCanvas != nullptr)
            canvas->m_ParentCanvas->SetRecordFlags(kCanvasRebuildRecords);
    }
}

// ---- bounds ----

AABB Canvas::GetBounds()
{
    // Computed on demand and kept until MarkBoundsDirtyUpwards marks it stale; the recursion into
    // the children uses their caches in the same way.
    if (m_BoundsDirty)
    {
        AABB bounds = m_BatchData.bounds;
        bool has = m_BatchData.HasBounds();
        for (Canvas* child : m_ChildCanvases)
        {
            AABB childBounds = child->GetBounds();
            // A negative extent marks empty bounds, the state a canvas starts with, and must not
            // be merged.
            if (childBounds.m_Extent.x < 0.0f)
                continue;
            // The first real bounds replace the empty box; merging into it would take its
            // meaningless values along.
            if (!has)
                bounds = childBounds;
            else
            {
                bounds.Encapsulate(childBounds.GetMin());
                bounds.Encapsulate(childBounds.GetMax());
            }
            has = true;
        }
        m_CachedBounds = bounds;
        m_BoundsDirty = false;
    }
    return m_CachedBounds;
}

int32_t Canvas::GetSortingBucketSize()
{
    RectTransform* rect = GetRectTransform();
    if (rect == nullptr)
        return 120;
    const Rectf& r = rect->GetRect();
    float ratio = GetRootCanvas()->m_SortingBucketNormalizedSize;
    if (ratio == 0.0f)
        ratio = 0.1f;
    // A rectangle of 800 by 600 with the default ratio of 0.1 gives 80. The cap is the largest
    // float below 2^31, so the conversion to int32_t cannot overflow.
    const float value = std::min(std::fabs(std::max(r.width, r.height)) * ratio, 2147483520.0f);
    // std::min hands on a NaN in its first argument, and converting that would be undefined, so it
    // becomes 1. The result is at least 1 in every case.
    const int32_t size = std::isnan(value) ? 1 : int32_t(value);
    return size < 2 ? 1 : size;
}

} // namespace UI

void RegisterClass_Canvas()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<UI::Canvas>(223, "Canvas", "UI", false, true);
    desc.initializeClass = &UI::Canvas::InitializeClass;
    desc.cleanupClass = &UI::Canvas::CleanupClass;
    RegisterEngineClass(desc);
}

namespace UI
{
// Handles the changed transforms of all subscribed canvases at once, not just those of one canvas,
// and must run before the records are rebuilt, because it sets the flags that ask for it.
void Canvas::RefreshMovedRootMatrices()
{
    if (s_CanvasMatrixSystem == kInvalidTransformChangeSystem)
        return;
    dynamic_array<TransformNodeRef> changed(kMemTempAlloc);
    const uint32_t count = GetTransformChangeDispatch().GetChangedTransforms(s_CanvasMatrixSystem, changed);
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = changed[i].hierarchy->owners[changed[i].nodeIndex];
        GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        Canvas* canvas = go != nullptr ? go->QueryComponent<Canvas>() : nullptr;
        if (canvas == nullptr)
            continue;
        canvas->RefreshRootMatrix();
        canvas->SetRecordFlags(kCanvasRebuildBatches | kCanvasRebuildRecords);
    }
}

void Canvas::UpdateCanvas()
{
    // Comes first because the scheduled jobs were given a pointer into m_RecordSet.records, which
    // the steps below may change or reallocate.
    WaitForBatches();
    RefreshMovedRootMatrices();
    const float alpha = GetInheritedGroupAlpha();
    CanvasRenderer::UpdateChangedTransforms();
    RebuildRenderRecords();
    std::vector<CanvasRenderer*> dirty;
    // Changed renderers are synchronised after the records have been rebuilt and before the
    // batches are scheduled, so the jobs see their current data.
    GetCanvasManager().TakeDirtyRenderers(this, dirty);
    for (CanvasRenderer* renderer : dirty)
        renderer->SyncDirtyElement();
    GfxDevice* device = GetGfxDevice();
    // Without a device the flag stays set, and a later update does the work.
    if ((m_RecordSet.flags & kCanvasRebuildBatches) != 0 && device != nullptr)
    {
        CanvasBatchSettings settings;
        settings.screenSpace = GetRenderMode() != kWorldSpace ? 1 : 0;
        const float ratio = GetRootCanvas()->m_SortingBucketNormalizedSize;
        settings.bucketRatio = ratio == 0.0f ? 0.1f : ratio;
        settings.bucketSize = GetSortingBucketSize();
        settings.additionalShaderChannels = m_AdditionalShaderChannelsFlag;
        // A fully transparent canvas is scheduled with no records, which replaces its old batches
        // by empty ones instead of leaving them visible.
        const int32_t records = alpha > 0.0f ? int32_t(m_RecordSet.records.size()) : 0;
        ScheduleCanvasBatchJobs(*device, m_BatchData, records, m_RecordSet.records.data(), m_RecordSet.vertexTotal,
                                m_RecordSet.indexTotal, settings, alpha);
        // Clears just the batch bit; other flags in the word are kept.
        m_RecordSet.flags = uint16_t(m_RecordSet.flags & ~kCanvasRebuildBatches);
        MarkBoundsDirtyUpwards();
    }
    const std::vector<Canvas*> children = m_ChildCanvases;
    for (Canvas* child : children)
        child->UpdateCanvas();
}
} // namespace UI
