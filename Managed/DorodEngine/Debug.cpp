#include "Managed/DorodEngine/Debug.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
Logger_o* Debug_o::get_dorodLogger()
{
    return vo_GetStatics()->s_Logger;
}

void Debug_o::Log(vo::Vo2ZozObject* message)
{
    vo::NullCheck(dorodLogger())->Log(kLogTypeLog, message);
}

void Debug_o::Log(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context)
{
    vo::NullCheck(dorodLogger())->Log(kLogTypeLog, message, context);
}

void Debug_o::LogWarning(vo::Vo2ZozObject* message)
{
    vo::NullCheck(dorodLogger())->Log(kLogTypeWarning, message);
}

void Debug_o::LogWarning(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context)
{
    vo::NullCheck(dorodLogger())->Log(kLogTypeWarning, message, context);
}

void Debug_o::LogError(vo::Vo2ZozObject* message)
{
    vo::NullCheck(dorodLogger())->Log(kLogTypeError, message);
}

void Debug_o::LogError(vo::Vo2ZozObject* message, vo::Vo2ZozObject* context)
{
    vo::NullCheck(dorodLogger())->Log(kLogTypeError, message, context);
}

void Debug_o::LogWarningFormat(vo::Vo2ZozObject* context, vo::Vo2ZozString* format, vo::Array<vo::Vo2ZozObject*>* args)
{
    vo::NullCheck(dorodLogger())->LogFormat(kLogTypeWarning, context, format, args);
}

void Debug_o::LogErrorFormat(vo::Vo2ZozObject* context, vo::Vo2ZozString* format, vo::Array<vo::Vo2ZozObject*>* args)
{
    vo::NullCheck(dorodLogger())->LogFormat(kLogTypeError, context, format, args);
}

void Debug_o::LogException(vo::Vo2ZozObject* exception)
{
    vo::NullCheck(dorodLogger())->LogException(exception, nullptr);
}

void Debug_o::LogException(vo::Vo2ZozObject* exception, vo::Vo2ZozObject* context)
{
    vo::NullCheck(dorodLogger())->LogException(exception, context);
}

void Debug_o::DrawLine(Vector3_v start, Vector3_v end, Color_v color)
{
    typedef void (*Native)(Vector3_v*, Vector3_v*, Color_v*, float, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Debug::INTERNAL_CALL_DrawLine(DorodEngine.Vector3&,DorodEngine.Vector3&,"
                             "DorodEngine.Color&,System.Single,System.Boolean)")(&start, &end, &color, 0.0f,
                                                                                  ToInternalBool(true));
}

void Debug_o::DrawLine(Vector3_v start, Vector3_v end)
{
    DrawLine(start, end, MakeColor(1.0f, 1.0f, 1.0f, 1.0f));
}
} // namespace DorodEngine
