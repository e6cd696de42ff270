// The messages sent by cameras and renderer visibility.
//
// Declared once each and numbered at engine start with every other message;
// a sender passes the identifier to SendMessageAny. The numbering happens in
// MessageHandler::Initialize, so read messageID only after it.
#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"

extern MessageIdentifier kOnPostRender;
extern MessageIdentifier kOnPreCull;
extern MessageIdentifier kOnPreRender;
extern MessageIdentifier kOnWillRenderObject;
extern MessageIdentifier kOnBecameInvisible;
extern MessageIdentifier kOnBecameVisible;

// The shader properties the camera module interns at start-up: the depth
// textures it publishes, the reflection texture, and the cube-map blend and
// blur materials' inputs.
struct FastPropertyName;
extern FastPropertyName kCameraSLPropCameraDepthTexture;
extern FastPropertyName kCameraSLPropCameraDepthNormalsTexture;
extern FastPropertyName kCameraSLPropLastCameraDepthTexture;
extern FastPropertyName kCameraSLPropLastCameraDepthNormalsTexture;
extern FastPropertyName kCameraSLPropReflection;
extern FastPropertyName kCameraSLPropTexA;
extern FastPropertyName kCameraSLPropTexB;
extern FastPropertyName kCameraSLPropValue;
extern FastPropertyName kCameraSLPropLevel;
extern FastPropertyName kCameraSLPropMainTex;
extern FastPropertyName kCameraSLPropTexel;
extern FastPropertyName kCameraSLPropScale;
extern FastPropertyName kCameraSLPropRadius;
