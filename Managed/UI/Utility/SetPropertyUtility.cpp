#include "Managed/UI/Utility/SetPropertyUtility.h"

#include "Platform/ScriptingRuntime/VoCall.h"

namespace DorodEngine::UI
{
bool SetPropertyUtility_ObjectEquals(vo::Vo2ZozObject* current, vo::Vo2ZozObject* other)
{
    // The nearest Equals(object) of the current object's class (not an
    // Equals of another parameter type: generic code sees only the virtual
    // one); a class without any compares by identity, as System.Object's
    // does.
    static vo::ClassInfo* s_LastClass = nullptr;
    static const vo::MethodInfo* s_LastEquals = nullptr;
    if (current->klass != s_LastClass)
    {
        s_LastEquals = vo::FindMethod<bool(vo::Vo2ZozObject*)>(current->klass, "Equals");
        s_LastClass = current->klass;
    }
    if (s_LastEquals == nullptr)
        return current == other;
    return vo::CallVirtual<bool(vo::Vo2ZozObject*)>(current, s_LastEquals, other);
}
} // namespace DorodEngine::UI
