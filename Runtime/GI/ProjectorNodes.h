// Projector render nodes: the render manager's support for projectors, each
// of which casts its material onto the renderers inside its frustum. When a
// camera's render node queue asks for projectors, every projector in the
// render manager's list appends at most one node whose draw re-draws the
// covered nodes with the projector's material (every pass of its first
// sub-shader), the projector's matrices set per node. No component of this
// system registers a projector; a registrant keeps its Projector record
// alive while it is in the list. Main thread.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <cstdint>

class GameObject;
class Material;
class RenderNodeQueue;
class RenderNodePageBuffer;
class Shader;
class SharedMaterialData;
struct RenderNode;
namespace ShaderLab
{
class Pass;
}

// What a projector supplies. Its GameObject gives the layer and the
// Transform (position and rotation; scale is ignored).
struct Projector
{
    GameObject* gameObject = nullptr;
    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    float fieldOfView = 60.0f;
    float aspectRatio = 1.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f;
    PPtr<Material> material;
    int32_t ignoreLayers = 0;
    // Set once the projector's degenerate frustum was reported.
    bool warnedDegenerate = false;
};

// The matrices of a projector: projection P (orthographic ±size·aspect,
// ±size, or perspective), W its world-to-local matrix without scale, Z the
// flip of z, A the matrix that moves z to the first row.
//   projector = translate(0.5, 0.5, 0) P Z scale(0.5, 0.5, 1) W
//   distance  = A scale(1/far) W
//   clip      = A scale(1/(far - near)) translate(-near) W
//   culling   = P Z W
// False (nothing written) for a frustum that has no finite matrices: far not
// beyond near, or a zero size, aspect or field of view.
struct ProjectorMatrices
{
    Matrix4x4f projector, distance, clip, culling;
};
bool CalculateProjectorMatrices(const Projector& projector, const Matrix4x4f& worldToLocalNoScale,
                                ProjectorMatrices& out);

// The payload of a projector node in the queue's pages: the material's
// shared data (one reference, dropped by the node's clean-up), the four
// matrices, the material, sub-shader 0 and its pass count, the covered
// nodes' indices, and the queue they belong to.
struct ProjectorDrawData
{
    SharedMaterialData* sharedMaterial;
    Matrix4x4f projectorMatrix;
    Matrix4x4f distanceMatrix;
    Matrix4x4f clipMatrix;
    Matrix4x4f cullingMatrix;
    Material* material;
    int32_t subShaderIndex;
    int32_t passCount;
    int32_t coveredCount;
    int32_t* covered;
    const RenderNodeQueue* queue;
};

// Appends the node of the projector at position index of the render
// manager's list to queue at nodeIndex when the current camera sees its
// layer (and has no replacement shader), its material resolves and it
// covers a node of the queue outside its ignore layers; answers 1, else 0.
// Installed as the node queue's projector source (InstallProjectorNodeSource).
int32_t AppendProjectorNode(int32_t index, int32_t nodeIndex, RenderNodeQueue& queue, RenderNodePageBuffer& pages);
int32_t GetProjectorCount();
// The same for one projector and its key in the list; the camera's culling
// mask and replacement are passed in.
int32_t AppendProjectorNodeFor(Projector& projector, int32_t key, uint32_t cullingMask, bool hasReplacement,
                               int32_t nodeIndex, RenderNodeQueue& queue, RenderNodePageBuffer& pages);

void InstallProjectorNodeSource();
void RemoveProjectorNodeSource();

// How a projector's pass is applied (the default applies the material's
// shared data with the global shader state); answers whether it applied.
typedef bool (*ProjectorPassApplier)(const SharedMaterialData& material, Shader* shader, ShaderLab::Pass* pass,
                                     int passIndex);
// Null restores the default. Main thread.
void SetProjectorPassApplier(ProjectorPassApplier applier);
