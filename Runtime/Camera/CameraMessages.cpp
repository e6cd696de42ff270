/*
 * Defines the message identifiers that cameras and renderer visibility send to scripts, and gives
 * the camera module's shader property names their values during static construction.
 */
#include "Runtime/Camera/CameraMessages.h"

#include "Runtime/GfxDevice/FastPropertyName.h"

MessageIdentifier kOnPostRender("OnPostRender", MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled);
MessageIdentifier kOnPreCull("OnPreCull", MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled);
MessageIdentifier kOnPreRender("OnPreRender", MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled);
// The only message here that also uses the message mask.
MessageIdentifier kOnWillRenderObject("OnWillRenderObject", MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled | MessageIdentifier::kUseMessageMask);
// Unlike the camera messages above, the two visibility messages lack kDontSendToDisabled, so
// disabled scripts are not left out.
MessageIdentifier kOnBecameInvisible("OnBecameInvisible", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnBecameVisible("OnBecameVisible", MessageIdentifier::kSendToScripts);

// These hold no usable name until the constructor below has run, so static constructors in other
// source files must not read them.
FastPropertyName kCameraSLPropCameraDepthTexture;
FastPropertyName kCameraSLPropCameraDepthNormalsTexture;
FastPropertyName kCameraSLPropLastCameraDepthTexture;
FastPropertyName kCameraSLPropLastCameraDepthNormalsTexture;
FastPropertyName kCameraSLPropReflection;
FastPropertyName kCameraSLPropTexA;
FastPropertyName kCameraSLPropTexB;
FastPropertyName kCameraSLPropValue;
FastPropertyName kCameraSLPropLevel;
FastPropertyName kCameraSLPropMainTex;
FastPropertyName kCameraSLPropTexel;
FastPropertyName kCameraSLPropScale;
FastPropertyName kCameraSLPropRadius;

namespace
{
// Interns the names during static construction; the registry takes them in
// this order when it is made.
struct CameraPropertyNameInterning
{
    // Objects in one source file are constructed in the order of their definition. The interning
    // object therefore has to stay below the names it fills in. The strings must match the
    // property names used in shaders.
    CameraPropertyNameInterning()
    {
        kCameraSLPropCameraDepthTexture.Init("_CameraDepthTexture");
        kCameraSLPropCameraDepthNormalsTexture.Init("_CameraDepthNormalsTexture");
        kCameraSLPropLastCameraDepthTexture.Init("_LastCameraDepthTexture");
        kCameraSLPropLastCameraDepthNormalsTexture.Init("_LastCameraDepthNormalsTexture");
        kCameraSLPropReflection.Init("_Reflection");
        kCameraSLPropTexA.Init("_TexA");
        kCameraSLPropTexB.Init("_TexB");
        kCameraSLPropValue.Init("_value");
        kCameraSLPropLevel.Init("_Level");
        kCameraSLPropMainTex.Init("_MainTex");
        kCameraSLPropTexel.Init("_Texel");
        kCameraSLPropScale.Init("_Scale");
        kCameraSLPropRadius.Init("_Radius");
    }
} s_CameraPropertyNameInterning;
} // namespace
