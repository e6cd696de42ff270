// The camera's depth textures drawn by the depth and replacement passes:
// installed into the camera's render hooks at start-up (graphics library).
#pragma once

class Camera;
class RenderTexture;
class GlobalShaderState;

// The depth-normals texture a deferred path combines from its geometry
// buffer with "Hidden/Internal-CombineDepthNormals" (its material made once
// and kept): the current camera's built-in temporary of kind 4, point
// filtered, named "Camera DepthNormals", cleared to (0.5, 0.5, 1, 1), drawn
// with the material's pass 0 and published as "_CameraDepthNormalsTexture"
// and "_LastCameraDepthNormalsTexture". Null, doing nothing, while the
// shader cannot be found (the next call looks again) or without a temporary.
RenderTexture* BuildDepthNormalsTexture(Camera& camera, GlobalShaderState& context);
