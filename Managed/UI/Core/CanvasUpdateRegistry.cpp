/*
 * Queues canvas elements for layout and graphic rebuilds and works both queues off in
 * PerformUpdate, which the constructor hooks to the canvases' willRenderCanvases event. A pass
 * drops destroyed elements, runs the layout stages, culls the clippers and then runs the graphic
 * stages; each queue gets its completion calls and is emptied before the pass moves on. Three
 * flags mark what is running: they turn away nested passes, removals from a queue in use and late
 * graphic requests. Managed exceptions from an element's rebuild or completion during a pass are
 * logged against that element, so the others still get their turn.
 */
#include "Managed/UI/Core/CanvasUpdateRegistry.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/UI/Core/ClipperRegistry.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/UISystemProfilerApi.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"

#include <string>

namespace DorodEngine::UI
{
namespace
{
const char kGraphicRebuildRefused[] = "Graphic rebuild of {0} refused: the graphic stages are running";
const char kRemovalRefused[] = "{0} cannot leave the rebuild queues while their stages run";
const char kNestedPass[] =
    "A canvas update was asked for while one is running (a rebuild forced the canvases to update): "
    "the inner update is skipped";

// text with "{0}" replaced by the element's text.
vo::Vo2ZozString* FormatWithElement(const char* text, ICanvasElement_o* element)
{
    vo::Vo2ZozString* name = element != nullptr ? support::ObjectToString(element) : nullptr;
    std::string out(text);
    // The text must contain "{0}": if it were not found, replace would throw for a position past
    // the end. Both message constants used here have it.
    const std::string::size_type at = out.find("{0}");
    std::string elementText;
    if (name != nullptr)
    {
        // Three bytes for each UTF-16 unit is the upper bound; the second resize cuts the buffer
        // to the bytes written.
        elementText.resize(static_cast<size_t>(name->length) * 3);
        elementText.resize(vo::UTF16ToUTF8(name->chars, static_cast<size_t>(name->length), elementText.data()));
    }
    out.replace(at, 3, elementText);
    return vo::StringNew(out.c_str());
}

// The element's transform as a log context; null when it cannot say.
vo::Vo2ZozObject* ContextOf(ICanvasElement_o* element)
{
    // The context is fetched while another exception is being logged, so a second managed
    // exception raised here must not escape and end the pass.
    try
    {
        return element != nullptr ? ICanvasElement_transform(element) : nullptr;
    }
    catch (const vo::ManagedException&)
    {
        return nullptr;
    }
}

void LogElementException(const vo::ManagedException& e, ICanvasElement_o* element)
{
    Debug_o::LogException(e.GetException(), ContextOf(element));
}

void CallLayoutComplete(ICanvasElement_o* element)
{
    // Catching for each element lets the remaining completions run when one fails.
    try
    {
        ICanvasElement_LayoutComplete(element);
    }
    catch (const vo::ManagedException& e)
    {
        LogElementException(e, element);
    }
}

void CallGraphicUpdateComplete(ICanvasElement_o* element)
{
    try
    {
        ICanvasElement_GraphicUpdateComplete(element);
    }
    catch (const vo::ManagedException& e)
    {
        LogElementException(e, element);
    }
}

// Empties a queue. Removing from the end keeps the map's storage, so a
// steady pass allocates nothing (the set's Clear makes new storage); an
// element whose hash changed while queued (a layout job given back to its
// pool by its completion) is not found in the map by its new hash, and then
// the map is cleared as a whole.
void EmptyQueue(CanvasElementSet* queue)
{
    for (int32_t last = queue->Count() - 1; last >= 0; --last)
        queue->RemoveAt(last);
    if (queue->Map()->Count() != 0)
        queue->Clear();
}

// Clears the pass's flags and queues when the pass is left by an exception.
struct PassGuard
{
    CanvasUpdateRegistry_o* registry;
    // Stays false until the last step of PerformUpdate, so leaving early by an exception makes the
    // destructor reset the flags. Otherwise m_PerformingUpdate would stay set and every later pass
    // would be taken for a nested one.
    bool done = false;
    ~PassGuard()
    {
        if (done)
            return;
        registry->m_PerformingLayoutUpdate = false;
        registry->m_PerformingGraphicUpdate = false;
        registry->m_PerformingUpdate = false;
        // The queued elements are dropped here without their completion calls.
        EmptyQueue(registry->m_LayoutRebuildQueue);
        EmptyQueue(registry->m_GraphicRebuildQueue);
    }
};
} // namespace

void CanvasUpdateRegistry_o::Constructor()
{
    // Both queues must exist before the delegate is added, since the event leads straight to
    // PerformUpdate, which uses them.
    m_LayoutRebuildQueue = CanvasElementSet::New();
    m_GraphicRebuildQueue = CanvasElementSet::New();
    static const vo::MethodInfo* s_Perform = vo::ClassGetMethod(vo_Class(), "PerformUpdate", 0);
    auto* pass = static_cast<Canvas_WillRenderCanvases_o*>(
        vo::DelegateCreate(Canvas_WillRenderCanvases_o::vo_Class(), this, s_Perform));
    Canvas_o::add_willRenderCanvases(pass);
}

CanvasUpdateRegistry_o* CanvasUpdateRegistry_o::get_instance()
{
    vo_Statics* statics = vo_GetStatics();
    if (statics->s_Instance == nullptr)
    {
        // The comparison is made before the instance, because constructing the instance hooks up
        // the pass that sorts with it. SortLayoutList is static, hence the null target.
        if (statics->s_SortLayoutFunction == nullptr)
            statics->s_SortLayoutFunction = vo::Comparison<ICanvasElement_o*>::New(
                nullptr, vo::ClassGetMethod(vo_Class(), "SortLayoutList", 2));
        statics->s_Instance = vo::New<CanvasUpdateRegistry_o>();
    }
    return statics->s_Instance;
}

bool CanvasUpdateRegistry_o::ObjectValidForUpdate(ICanvasElement_o* element)
{
    if (element == nullptr)
        return false;
    // For an engine object the engine's own comparison with null decides, not the pointer test
    // alone. Any other element is valid as long as its pointer is not null.
    if (auto* engineObject = vo::As<DorodEngine::Object_o>(element))
        return DorodEngine::Object_o::op_Inequality(engineObject, nullptr);
    return true;
}

void CanvasUpdateRegistry_o::CleanInvalidItems()
{
    // Walking from the end means that a removal at i does not disturb the items still to be
    // visited below it.
    for (int32_t i = m_LayoutRebuildQueue->Count() - 1; i >= 0; --i)
    {
        ICanvasElement_o* item = m_LayoutRebuildQueue->Get(i);
        if (item == nullptr)
        {
            m_LayoutRebuildQueue->RemoveAt(i);
            continue;
        }
        if (ICanvasElement_IsDestroyed(item))
        {
            // The element leaves the queue before its completion call, and as it is gone from the
            // queue, the pass does not complete it a second time.
            m_LayoutRebuildQueue->RemoveAt(i);
            CallLayoutComplete(item);
        }
    }
    for (int32_t i = m_GraphicRebuildQueue->Count() - 1; i >= 0; --i)
    {
        ICanvasElement_o* item = m_GraphicRebuildQueue->Get(i);
        if (item == nullptr)
        {
            m_GraphicRebuildQueue->RemoveAt(i);
            continue;
        }
        if (ICanvasElement_IsDestroyed(item))
        {
            m_GraphicRebuildQueue->RemoveAt(i);
            CallGraphicUpdateComplete(item);
        }
    }
}

void CanvasUpdateRegistry_o::PerformUpdate()
{
    if (m_PerformingUpdate)
    {
        // The running pass's loops and flags are left alone.
        vo_Statics* statics = vo_GetStatics();
        // The flag is static, so the warning is given once, however many nested passes are
        // skipped.
        if (!statics->s_WarnedNestedPass)
        {
            statics->s_WarnedNestedPass = true;
            Debug_o::LogWarning(vo::StringNew(kNestedPass));
        }
        return;
    }
    m_PerformingUpdate = true;
    // The guard is created only after the nested-call return above, so a skipped inner call cannot
    // clear the flags and queues of the pass that is running.
    PassGuard guard{this};
    const UISystemProfilerApi_SampleType_v layoutSample{0};
    UISystemProfilerApi_o::BeginSample(layoutSample);
    CleanInvalidItems();

    m_PerformingLayoutUpdate = true;
    // Parents come before their descendants: an element with no parent transform sorts ahead of
    // one with two.
    m_LayoutRebuildQueue->Sort(vo_GetStatics()->s_SortLayoutFunction);
    for (int32_t stage = static_cast<int32_t>(CanvasUpdate::Prelayout);
         stage <= static_cast<int32_t>(CanvasUpdate::PostLayout); ++stage)
    {
        // All elements finish one stage before the next begins. Layout registration is not refused
        // during the pass and Count is read anew each time, so an element queued by a rebuild can
        // still be reached, though it is not sorted in and has missed the earlier stages.
        for (int32_t j = 0; j < m_LayoutRebuildQueue->Count(); ++j)
        {
            ICanvasElement_o* element = m_LayoutRebuildQueue->Get(j);
            try
            {
                if (ObjectValidForUpdate(element))
                    ICanvasElement_Rebuild(element, static_cast<CanvasUpdate>(stage));
            }
            catch (const vo::ManagedException& e)
            {
                LogElementException(e, element);
            }
        }
    }
    // The layout flag is still set here, so a completion that tries to unregister an element from
    // the layout queue is refused with an error instead of changing the queue under this loop.
    for (int32_t i = 0; i < m_LayoutRebuildQueue->Count(); ++i)
        CallLayoutComplete(m_LayoutRebuildQueue->Get(i));
    EmptyQueue(m_LayoutRebuildQueue);
    m_PerformingLayoutUpdate = false;

    // Culling falls between the two phases, after the layout rebuilds and before the graphic ones,
    // with both stage flags down.
    ClipperRegistry_o::get_instance()->Cull();

    // From here until the queue is emptied, registering for a graphic rebuild is refused, so the
    // queue does not grow under the loops below.
    m_PerformingGraphicUpdate = true;
    for (int32_t stage = static_cast<int32_t>(CanvasUpdate::PreRender);
         stage <= static_cast<int32_t>(CanvasUpdate::LatePreRender); ++stage)
    {
        for (int32_t j = 0; j < m_GraphicRebuildQueue->Count(); ++j)
        {
            ICanvasElement_o* element = m_GraphicRebuildQueue->Get(j);
            try
            {
                if (ObjectValidForUpdate(element))
                    ICanvasElement_Rebuild(element, static_cast<CanvasUpdate>(stage));
            }
            catch (const vo::ManagedException& e)
            {
                LogElementException(e, element);
            }
        }
    }
    for (int32_t i = 0; i < m_GraphicRebuildQueue->Count(); ++i)
        CallGraphicUpdateComplete(m_GraphicRebuildQueue->Get(i));
    EmptyQueue(m_GraphicRebuildQueue);
    m_PerformingGraphicUpdate = false;

    UISystemProfilerApi_o::EndSample(layoutSample);
    m_PerformingUpdate = false;
    guard.done = true;
}

int32_t CanvasUpdateRegistry_o::ParentCount(Transform_o* child)
{
    if (DorodEngine::Object_o::op_Equality(child, nullptr))
        return 0;
    int32_t count = 0;
    // Counts the ancestors only: a transform whose parent sits directly under a root gives 2, and
    // the root itself gives 0.
    for (Transform_o* parent = child->parent(); DorodEngine::Object_o::op_Inequality(parent, nullptr);
         parent = parent->parent())
        ++count;
    return count;
}

int32_t CanvasUpdateRegistry_o::SortLayoutList(ICanvasElement_o* x, ICanvasElement_o* y)
{
    // Negative puts x first: with 1 ancestor against 3 the result is -2. Depths are small counts,
    // so the subtraction does not overflow.
    return ParentCount(ICanvasElement_transform(x)) - ParentCount(ICanvasElement_transform(y));
}

void CanvasUpdateRegistry_o::RegisterCanvasElementForLayoutRebuild(ICanvasElement_o* element)
{
    get_instance()->InternalRegisterCanvasElementForLayoutRebuild(element);
}

bool CanvasUpdateRegistry_o::TryRegisterCanvasElementForLayoutRebuild(ICanvasElement_o* element)
{
    // Returns false when the element was queued already; the plain Register variant drops that
    // answer.
    return get_instance()->InternalRegisterCanvasElementForLayoutRebuild(element);
}

bool CanvasUpdateRegistry_o::InternalRegisterCanvasElementForLayoutRebuild(ICanvasElement_o* element)
{
    if (m_LayoutRebuildQueue->Contains(element))
        return false;
    return m_LayoutRebuildQueue->AddUnique(element);
}

void CanvasUpdateRegistry_o::RegisterCanvasElementForGraphicRebuild(ICanvasElement_o* element)
{
    get_instance()->InternalRegisterCanvasElementForGraphicRebuild(element);
}

bool CanvasUpdateRegistry_o::TryRegisterCanvasElementForGraphicRebuild(ICanvasElement_o* element)
{
    return get_instance()->InternalRegisterCanvasElementForGraphicRebuild(element);
}

bool CanvasUpdateRegistry_o::InternalRegisterCanvasElementForGraphicRebuild(ICanvasElement_o* element)
{
    // Only the graphic phase refuses. A request made during the layout stages is queued and served
    // later in the same pass.
    if (m_PerformingGraphicUpdate)
    {
        Debug_o::LogError(FormatWithElement(kGraphicRebuildRefused, element));
        return false;
    }
    return m_GraphicRebuildQueue->AddUnique(element);
}

void CanvasUpdateRegistry_o::UnRegisterCanvasElementForRebuild(ICanvasElement_o* element)
{
    CanvasUpdateRegistry_o* registry = get_instance();
    // Each queue checks its own flag, so during the layout stages the layout removal is refused
    // while the graphic removal still goes through.
    registry->InternalUnRegisterCanvasElementForLayoutRebuild(element);
    registry->InternalUnRegisterCanvasElementForGraphicRebuild(element);
}

void CanvasUpdateRegistry_o::InternalUnRegisterCanvasElementForLayoutRebuild(ICanvasElement_o* element)
{
    if (m_PerformingLayoutUpdate)
    {
        Debug_o::LogError(FormatWithElement(kRemovalRefused, element));
        return;
    }
    // The completion call is made whether or not the element is queued. Unlike in a pass, an
    // exception from it reaches the caller, and the removal below is then not carried out.
    ICanvasElement_LayoutComplete(vo::NullCheck(element));
    m_LayoutRebuildQueue->Remove(element);
}

void CanvasUpdateRegistry_o::InternalUnRegisterCanvasElementForGraphicRebuild(ICanvasElement_o* element)
{
    if (m_PerformingGraphicUpdate)
    {
        Debug_o::LogError(FormatWithElement(kRemovalRefused, element));
        return;
    }
    // As with layout, the element is told first and removed afterwards, and a null element raises
    // before the queue is touched.
    ICanvasElement_GraphicUpdateComplete(vo::NullCheck(element));
    m_GraphicRebuildQueue->Remove(element);
}

bool CanvasUpdateRegistry_o::IsRebuildingLayout()
{
    // True only from the sort to the emptying of the layout queue, not during the clean-up or the
    // culling. Asking creates the registry if there is none yet.
    return get_instance()->m_PerformingLayoutUpdate;
}

bool CanvasUpdateRegistry_o::IsRebuildingGraphics()
{
    return get_instance()->m_PerformingGraphicUpdate;
}
} // namespace DorodEngine::UI
