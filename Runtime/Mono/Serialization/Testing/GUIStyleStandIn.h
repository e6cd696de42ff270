// A stand-in, for tests of the managed field transfer, of the immediate-mode
// GUI's style (a module above the core), told when its engine style was
// replaced: the first field points to the engine style, made by the default
// constructor. The styles are kept in a table and freed by the finaliser or,
// for the objects the collector never finalised, by FreeGUIStyles when the
// suite ends.
//
// One source of the test program defines the class "DorodEngine.GUIStyle" in
// its test assembly, at namespace scope:
//
//     GUI_STYLE_STAND_IN_CLASS(kTestAssembly)
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"

#include <algorithm>
#include <new>
#include <vector>

namespace guistylestandin
{
#define GUI_STYLE_STAND_IN_FIELDS(FIELD, STATIC) FIELD(void*, m_Ptr, vo::kFieldPrivate)
struct GUIStyle_o : vo::Vo2ZozObject
{
    VO_FIELDS(GUI_STYLE_STAND_IN_FIELDS)
    VO_CLASS();
};

inline std::vector<GUIStyleValue*> g_Styles;
// How often a style was told of its new engine style.
inline int g_StyleAfterDeserialize = 0;

inline void DestroyStyle(GUIStyleValue* style)
{
    style->~GUIStyleValue();
    MemoryFree(style, kMemScriptManager);
}
// Frees the styles whose objects were not finalised.
inline void FreeGUIStyles()
{
    for (GUIStyleValue* style : g_Styles)
        DestroyStyle(style);
    g_Styles.clear();
}
inline GUIStyleValue& ValueOf(GUIStyle_o* style)
{
    return *static_cast<GUIStyleValue*>(style->m_Ptr);
}

inline void GUIStyle_o_ctor(GUIStyle_o* self)
{
    void* memory =
        MemoryAllocate(sizeof(GUIStyleValue), alignof(GUIStyleValue), kMemScriptManager, 0, __FILE__, __LINE__);
    GUIStyleValue* style = new (memory) GUIStyleValue();
    g_Styles.push_back(style);
    self->m_Ptr = style;
}
inline void GUIStyle_o_Finalize(GUIStyle_o* self)
{
    GUIStyleValue* style = static_cast<GUIStyleValue*>(self->m_Ptr);
    self->m_Ptr = nullptr;
    auto found = std::find(g_Styles.begin(), g_Styles.end(), style);
    if (found == g_Styles.end())
        return;
    *found = g_Styles.back();
    g_Styles.pop_back();
    DestroyStyle(style);
}
inline void GUIStyle_o_InternalOnAfterDeserialize(GUIStyle_o*)
{
    ++g_StyleAfterDeserialize;
}
} // namespace guistylestandin

#define GUI_STYLE_STAND_IN_METHODS(METHOD)                                                                          \
    METHOD(.ctor, guistylestandin::GUIStyle_o_ctor, vo::kMethodPublic | vo::kMethodSpecialName)                     \
    METHOD(Finalize, guistylestandin::GUIStyle_o_Finalize, vo::kMethodFamily | vo::kMethodVirtual)                  \
    METHOD(InternalOnAfterDeserialize, guistylestandin::GUIStyle_o_InternalOnAfterDeserialize, vo::kMethodPrivate)
#define GUI_STYLE_STAND_IN_CLASS(Assembly)                                                                           \
    VO_DEFINE_CLASS(guistylestandin::GUIStyle_o, vo::NoStatics, Assembly, "DorodEngine", "GUIStyle", vo::ObjectParent, \
                    vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, GUI_STYLE_STAND_IN_FIELDS,          \
                    GUI_STYLE_STAND_IN_METHODS, nullptr)
