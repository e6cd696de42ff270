// The skybox drawn behind a camera that clears to it (graphics library).
#pragma once

class Camera;
class GfxDevice;
class Material;

// Draws material (none: nothing) behind everything camera renders: a
// six-pass material one cube face per pass, any other on the sphere, with
// the device's matrices restored afterwards.
void RenderSkybox(Material* material, Camera& camera);
// Pass face of the material's active sub-shader and the face's 6 vertices.
void DrawSkyboxFace(Material& material, int face);
// Every eligible pass with the whole sphere.
void DrawSkyboxSphere(Material& material);
// The skybox's light values and a zero ambient probe on the device.
void SetSkyboxLighting(GfxDevice& device);
// Deletes both buffers (module clean-up).
void ReleaseSkyboxBuffers();
