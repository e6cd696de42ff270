// DorodEngine.UI.ExecuteEvents/EventFunction`1: the callable that delivers
// one kind of event to one handler, (T1 handler, BaseEventData eventData),
// returning nothing. A generic delegate definition whose code every closing
// shares; compiled code invokes it with ExecuteEvents_InvokeFunction.
#pragma once

#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace DorodEngine::UI
{
void EventFunction1_Hook(vo::ClassInfo* klass);

struct EventFunction1_o : vo::Vo2ZozMulticastDelegate
{
    using vo_Members = vo::SharedDelegateMembers<EventFunction1_o, std::make_index_sequence<2>>;
    static void vo_Hook(vo::ClassInfo* klass) { EventFunction1_Hook(klass); }
    VO_TYPE_ACCESSORS_(kUIAssembly)
    template <int = 0> static vo::ClassInfo* vo_Build()
    {
        VO_CLASS_PROLOGUE_(EventFunction1_o, vo::NoStatics, vo_ClassStorage)
        static const vo::FieldDesc s_Fields[] = {vo::FieldDesc{}};
        static const vo::MethodDesc s_Methods[] = {
            vo::MakeMethod<&vo::DelegateMembers<EventFunction1_o, void()>::Construct,
                           vo::kMethodPublic | vo::kMethodSpecialName>(".ctor"),
            vo::MakeMethod<&vo_Members::Invoke, vo::kMethodPublic | vo::kMethodVirtual>("Invoke"),
            vo::MethodDesc{}};
        const vo::MethodDesc* const vo_Methods = s_Methods;
        constexpr uint16_t vo_MethodCount = 2;
        VO_CLASS_EPILOGUE_(kUIAssembly, "", "EventFunction`1", vo::corlib::MulticastDelegateBase,
                           vo::kClassNestedPublic | vo::kClassSealed, &vo_Hook, vo_ClassStorage)
    }
};
} // namespace DorodEngine::UI
