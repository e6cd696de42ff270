// Fuzzes the headless player's input-script parser: the input is the
// script's text. Every event it keeps is within the ranges its line kind
// allows, the events come in frame order, and the per-frame lookup finds
// exactly the events of that frame.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/HeadlessApplication/InputScript.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Stricter than finiteness alone: a finite value beyond ten million in magnitude fails too, as do
// NaN and the infinities.
bool InputScriptFuzzFinite(float value)
{
    return std::isfinite(value) && std::fabs(value) <= 1.0e7f;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    InputScript script;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int skipped = script.Parse(text, "fuzz");
    DOROD_FUZZ_CHECK(skipped >= 0);
    const std::vector<InputScriptEvent>& events = script.GetEvents();
    // An event takes at least one byte of text, so the input's length caps the count, and empty
    // input must give no events.
    DOROD_FUZZ_CHECK(events.size() <= size);
    // Starts below the lowest valid frame so that the first event passes. Equal frames are
    // allowed: 3, 3, 7 passes, while 7 after 9 fails.
    int32_t previous = -1;
    for (const InputScriptEvent& event : events)
    {
        DOROD_FUZZ_CHECK(event.frame >= 0 && event.frame >= previous);
        previous = event.frame;
        DOROD_FUZZ_CHECK(InputScriptFuzzFinite(event.x) && InputScriptFuzzFinite(event.y) &&
                         InputScriptFuzzFinite(event.z));
        switch (event.type)
        {
        case InputScriptEvent::kTouch:
            DOROD_FUZZ_CHECK(event.finger >= 0 && event.finger <= 127);
            DOROD_FUZZ_CHECK(event.tapCount >= 0);
            break;
        case InputScriptEvent::kController:
            DOROD_FUZZ_CHECK(event.controller >= 0 && event.controller <= 15);
            // What x and y may hold depends on the action: a button keeps x in 0 to 1, a stick
            // keeps each axis in -1 to 1 on its own, so (1, 1) passes although its length is about
            // 1.41.
            if (event.controllerAction == InputScriptEvent::kControllerButton)
                DOROD_FUZZ_CHECK(event.x >= 0.0f && event.x <= 1.0f);
            if (event.controllerAction == InputScriptEvent::kControllerStick)
                DOROD_FUZZ_CHECK(std::fabs(event.x) <= 1.0f && std::fabs(event.y) <= 1.0f);
            if (event.controllerAction == InputScriptEvent::kControllerConnect)
                DOROD_FUZZ_CHECK(event.connection >= 0 && event.connection <= 2);
            break;
        case InputScriptEvent::kRotate:
            DOROD_FUZZ_CHECK(event.orientation >= 1 && event.orientation <= 4);
            break;
        case InputScriptEvent::kLoadScene:
            // Either way of naming the scene is enough: an empty name with index 0 passes, an
            // empty name with -1 does not.
            DOROD_FUZZ_CHECK(!event.sceneName.empty() || event.buildIndex >= 0);
            break;
        default:
            break;
        }
        DOROD_FUZZ_CHECK(event.text.size() <= InputScript::kMaxLineLength);
    }
    // Holds only because the events are in frame order, which makes the last one's frame the
    // highest; -1 stands for no events.
    DOROD_FUZZ_CHECK(script.GetLastFrame() == (events.empty() ? -1 : events.back().frame));

    // The frame lookup: the first and the last frame with events, and one
    // past the last, which has none.
    if (!events.empty())
    {
        for (const int32_t frame : {events.front().frame, events.back().frame})
        {
            std::vector<const InputScriptEvent*> ofFrame;
            script.GetEventsOfFrame(frame, ofFrame);
            // Counted by a plain scan, independent of the lookup under test: for frames 3, 3, 7 it
            // gives 2 for frame 3 and 1 for frame 7.
            size_t expected = 0;
            for (const InputScriptEvent& event : events)
                expected += event.frame == frame ? 1 : 0;
            DOROD_FUZZ_CHECK(ofFrame.size() == expected);
            for (const InputScriptEvent* event : ofFrame)
                DOROD_FUZZ_CHECK(event != nullptr && event->frame == frame);
        }
        // Adding one to INT32_MAX would be signed overflow, so that case is left out.
        if (events.back().frame < INT32_MAX)
        {
            std::vector<const InputScriptEvent*> none;
            script.GetEventsOfFrame(events.back().frame + 1, none);
            DOROD_FUZZ_CHECK(none.empty());
        }
    }
    return 0;
}
