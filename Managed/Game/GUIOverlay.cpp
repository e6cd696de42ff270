#include "Managed/Game/GUIOverlay.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUISkin.h"
#include "Managed/DorodEngine/Time.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
const char* GUIOverlayEventName(int32_t type)
{
    static const char* const kNames[] = {"MouseDown", "MouseUp", "MouseMove", "MouseDrag", "KeyDown", "KeyUp",
                                         "ScrollWheel", "Repaint", "Layout"};
    return type >= 0 && type < 9 ? kNames[type] : "Other";
}
} // namespace

void GUIOverlay_o::Awake()
{
    DorodEngine::Object_o::DontDestroyOnLoad(this);
}

void GUIOverlay_o::OnGUI()
{
    using namespace DorodEngine;
    Event_o* event = Event_o::get_current();
    if (event == nullptr)
        return;
    const int32_t frame = Time_o::get_frameCount();
    if (frame != m_Frame)
    {
        FlushEvents();
        m_Frame = frame;
    }
    const int32_t type = event->get_rawType();
    if (m_FramesLogged < m_LoggedFrames)
        m_Events = vo::Concat(m_Events != nullptr ? m_Events : VO_LITERAL(""), " ", GUIOverlayEventName(type));
    GUISkin_o* skin = GUISkin_o::vo_GetStatics()->current;
    if (type != 7 || skin == nullptr)
        return;
    if (GUIStyle_o* box = skin->get_box())
        box->Draw(Rect_v{12.0f, 12.0f, 236.0f, 64.0f}, NewGUIContent(VO_LITERAL("SPACE SHOOTER")), 0);
    if (GUIStyle_o* label = skin->get_label())
        label->Draw(Rect_v{20.0f, 40.0f, 220.0f, 30.0f}, NewGUIContent(VO_LITERAL("Drawn by OnGUI in the game skin")),
                    0);
}

void GUIOverlay_o::FlushEvents()
{
    if (m_Events == nullptr || m_Frame < 0)
        return;
    DorodEngine::Debug::Log(vo::Concat("GUIOverlay: frame ", m_Frame, ":", m_Events), this);
    m_Events = nullptr;
    ++m_FramesLogged;
}
} // namespace SpaceShooter
