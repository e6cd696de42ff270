/*
 * Makes the module's managed classes known to the scripting runtime. The type definitions at the
 * bottom supply the metadata behind each vo_Class(), and the registration function passes those
 * classes to the runtime one by one, then answers the assembly's image.
 */
#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequestModule.h"

#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequest.h"
#include "Managed/DorodEngine/DorodWebRequestModule/DownloadHandler.h"
#include "Managed/DorodEngine/DorodWebRequestModule/WWWForm.h"
#include "Managed/DorodEngine/DorodWebRequestModule/WWWTranscoder.h"
#include "Managed/DorodEngine/DorodWebRequestModule/WebRequestUtils.h"
#include "Managed/DorodEngine/DorodWebRequestModule/WWW.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterDorodWebRequestModuleClasses()
{
    // A new class needs a line in this list as well as a definition at the end of the file; the
    // two lists name the same classes in the same order.
    vo::RegisterClass(WWWForm_o::vo_Class());
    vo::RegisterClass(WWWTranscoder_o::vo_Class());
    vo::RegisterClass(WebRequestUtils_o::vo_Class());
    vo::RegisterClass(DownloadHandler_o::vo_Class());
    vo::RegisterClass(DownloadHandlerBuffer_o::vo_Class());
    vo::RegisterClass(DownloadHandlerAssetBundle_o::vo_Class());
    vo::RegisterClass(UploadHandler_o::vo_Class());
    vo::RegisterClass(UploadHandlerRaw_o::vo_Class());
    vo::RegisterClass(DorodWebRequestAsyncOperation_o::vo_Class());
    vo::RegisterClass(DorodWebRequest_o::vo_Class());
    vo::RegisterClass(WWW_o::vo_Class());
    vo::RegisterClass(WWWAudioExtensions_o::vo_Class());
    // The image is looked up by assembly name, so the caller gets the one that belongs to
    // kDorodWebRequestModuleAssembly.
    return vo::ImageGetOrCreate(kDorodWebRequestModuleAssembly);
}
} // namespace DorodEngine

// The metadata of the classes of this module's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::WWWForm_o);
VO_DEFINE_TYPE(DorodEngine::WWWTranscoder_o);
VO_DEFINE_TYPE(DorodEngine::WebRequestUtils_o);
VO_DEFINE_TYPE(DorodEngine::DownloadHandler_o);
VO_DEFINE_TYPE(DorodEngine::DownloadHandlerBuffer_o);
VO_DEFINE_TYPE(DorodEngine::DownloadHandlerAssetBundle_o);
VO_DEFINE_TYPE(DorodEngine::UploadHandler_o);
VO_DEFINE_TYPE(DorodEngine::UploadHandlerRaw_o);
VO_DEFINE_TYPE(DorodEngine::DorodWebRequestAsyncOperation_o);
VO_DEFINE_TYPE(DorodEngine::DorodWebRequest_o);
VO_DEFINE_TYPE(DorodEngine::WWW_o);
VO_DEFINE_TYPE(DorodEngine::WWWAudioExtensions_o);
