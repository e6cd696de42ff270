#include "Managed/DorodEngine/Application.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
bool Application_get_isPlaying()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Application::get_isPlaying()")());
}

bool Application_get_isEditor()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Application::get_isEditor()")());
}

int32_t Application_get_platform()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Application::get_platform()")();
}

vo::Vo2ZozString* Application_get_dataPath()
{
    typedef vo::Vo2ZozString* (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Application::get_dataPath()")();
}

vo::Vo2ZozString* Application_get_streamingAssetsPath()
{
    typedef vo::Vo2ZozString* (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Application::get_streamingAssetsPath()")();
}

vo::Vo2ZozString* Application_get_persistentDataPath()
{
    typedef vo::Vo2ZozString* (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Application::get_persistentDataPath()")();
}

vo::Vo2ZozString* Application_get_temporaryCachePath()
{
    typedef vo::Vo2ZozString* (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Application::get_temporaryCachePath()")();
}

void Application_Internal_ExternalCall(vo::Vo2ZozString* script)
{
    typedef void (*Native)(vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Application::Internal_ExternalCall(System.String)")(script);
}

vo::Vo2ZozString* Application_get_version()
{
    typedef vo::Vo2ZozString* (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Application::get_version()")();
}

void Application_OpenURL(vo::Vo2ZozString* url)
{
    typedef void (*Native)(vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Application::OpenURL(System.String)")(url);
}

void Application_set_targetFrameRate(int32_t value)
{
    typedef void (*Native)(int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Application::set_targetFrameRate(System.Int32)")(value);
}

int32_t Application_get_systemLanguage()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Application::get_systemLanguage()")();
}

int32_t Application_get_internetReachability()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Application::get_internetReachability()")();
}

#define APPLICATION_METHODS(METHOD) \
    METHOD(get_isPlaying, Application_get_isPlaying, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_isEditor, Application_get_isEditor, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_platform, Application_get_platform, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_dataPath, Application_get_dataPath, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_streamingAssetsPath, Application_get_streamingAssetsPath, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_persistentDataPath, Application_get_persistentDataPath, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_temporaryCachePath, Application_get_temporaryCachePath, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(Internal_ExternalCall, Application_Internal_ExternalCall, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(get_version, Application_get_version, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(OpenURL, Application_OpenURL, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(set_targetFrameRate, Application_set_targetFrameRate, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_systemLanguage, Application_get_systemLanguage, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_internetReachability, Application_get_internetReachability, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Application_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Application", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, APPLICATION_METHODS, nullptr)
} // namespace DorodEngine
