// What the layout tests share: rect transforms of a given size made under a
// parent, layout elements of given sizes, and where a child placed from its
// parent's top-left corner ended up (read back from its anchored position,
// size and pivot, as the edge placement leaves them).
#pragma once

#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/Logger.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/Testing/UITestFixture.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Runtime/Testing/LogCapture.h"

#include <mutex>
#include <string>

#include <ostream>
#include <vector>

namespace uitest
{
// A child's place: left and top measured from its parent's left and top
// edges, and its size.
struct Box
{
    float left, top, width, height;
    bool operator==(const Box& other) const
    {
        return left == other.left && top == other.top && width == other.width && height == other.height;
    }
};
inline std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << "(" << box.left << ", " << box.top << ", " << box.width << " x " << box.height << ")";
}

class UILayoutTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        DorodEngine::UI::CanvasUpdateRegistry_o::get_instance();
        DorodEngine::Canvas_o::SendWillRenderCanvases();
    }
    void TearDown() override
    {
        DorodEngine::Canvas_o::SendWillRenderCanvases();
        UITest::TearDown();
    }

    // A rect of size (its sizeDelta; a root rect's size is its sizeDelta).
    DorodEngine::RectTransform_o* Rect(const char* name, DorodEngine::RectTransform_o* parent, float width,
                                       float height)
    {
        auto* rect = Add<DorodEngine::RectTransform_o>(
            MakeObject(name, parent != nullptr ? parent->get_gameObject() : nullptr));
        rect->set_sizeDelta(DorodEngine::MakeVector2(width, height));
        return rect;
    }
    template <class T> T* On(DorodEngine::RectTransform_o* rect) { return Add<T>(rect->get_gameObject()); }

    // A layout element with the same sizes on both axes.
    DorodEngine::UI::LayoutElement_o* Sizes(DorodEngine::RectTransform_o* rect, float min, float preferred,
                                            float flexible)
    {
        auto* element = On<DorodEngine::UI::LayoutElement_o>(rect);
        element->set_minWidth(min);
        element->set_minHeight(min);
        element->set_preferredWidth(preferred);
        element->set_preferredHeight(preferred);
        element->set_flexibleWidth(flexible);
        element->set_flexibleHeight(flexible);
        return element;
    }

    static Box Placed(DorodEngine::RectTransform_o* child)
    {
        const DorodEngine::Vector2_v position = child->get_anchoredPosition();
        const DorodEngine::Vector2_v size = child->get_sizeDelta();
        const DorodEngine::Vector2_v pivot = child->get_pivot();
        return Box{position.x - size.x * pivot.x, -position.y - size.y * (1.0f - pivot.y), size.x, size.y};
    }

    static void Rebuild(DorodEngine::RectTransform_o* root)
    {
        DorodEngine::UI::LayoutRebuilder_o::ForceRebuildLayoutImmediate(root);
    }

    // The warnings logged since log began (and since the last call), from
    // the engine's log or from the capture of the engine-less suites when
    // one of them bound the script log first.
    static std::vector<std::string> Warnings(const LogCapture& log)
    {
        std::vector<std::string> warnings;
        for (const CapturedLogEntry& entry : log.Entries())
            if (entry.type == LogType_Warning)
                warnings.push_back(entry.message);
        std::lock_guard<std::mutex> lock(events_test::LogMutex());
        for (const events_test::CapturedLog& entry : events_test::Logged())
            if (entry.type == DorodEngine::kLogTypeWarning)
                warnings.push_back(entry.text);
        events_test::Logged().clear();
        return warnings;
    }
    static void ForgetScriptLog()
    {
        std::lock_guard<std::mutex> lock(events_test::LogMutex());
        events_test::Logged().clear();
    }

    // The roots of the queued layout jobs.
    static std::vector<DorodEngine::RectTransform_o*> QueuedRoots()
    {
        std::vector<DorodEngine::RectTransform_o*> roots;
        auto* queue = DorodEngine::UI::CanvasUpdateRegistry_o::get_instance()->layoutQueue();
        for (int32_t i = 0; i < queue->Count(); ++i)
            if (auto* job = vo::As<DorodEngine::UI::LayoutRebuilder_o>(queue->Get(i)))
                roots.push_back(job->root());
        return roots;
    }
};
} // namespace uitest
