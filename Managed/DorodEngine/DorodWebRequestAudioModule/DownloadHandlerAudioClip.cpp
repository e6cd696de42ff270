#include "Managed/DorodEngine/DorodWebRequestAudioModule/DownloadHandlerAudioClip.h"

namespace DorodEngine
{
void DownloadHandlerAudioClip_o::Constructor(vo::Vo2ZozString* url, int32_t audioType)
{
    InternalCreateAudioClip(url, audioType);
}

void DownloadHandlerAudioClip_o::InternalCreateAudioClip(vo::Vo2ZozString* url, int32_t audioType)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Networking.DownloadHandlerAudioClip::InternalCreateAudioClip("
                             "System.String,DorodEngine.AudioType)")(this, url, audioType);
}

vo::Array<uint8_t>* DownloadHandlerAudioClip_o::GetData()
{
    return InternalGetData();
}

vo::Vo2ZozString* DownloadHandlerAudioClip_o::GetText()
{
    vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(),
                                  "String access is not supported for audio clips"));
}

vo::Array<uint8_t>* DownloadHandlerAudioClip_o::InternalGetData()
{
    typedef vo::Array<uint8_t>* (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Networking.DownloadHandlerAudioClip::InternalGetData()")(this);
}
} // namespace DorodEngine
