// The motion-vector pass of a camera: after the opaque objects, the motion
// the camera's own movement gives every pixel (a full-screen quad over the
// depth buffer and last frame's view-projection), then the motion of the
// opaque objects that move, that have a motion-vector pass of their own or
// that must show no motion. The texture is published as
// "_CameraMotionVectorsTexture" and the camera keeps this frame's
// view-projection for the next one.
//
// Records are built on the main thread, sorted in a job and drawn in device
// render jobs, each with its own scratch. The target, its binding and the
// camera quad belong to the graphics library, reached through
// MotionVectorTargetServices.
#pragma once

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderLoopJobs.h"
#include "Runtime/GfxDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <cstdint>

class Camera;
class Shader;
class SharedMaterialData;
struct RenderNode;
namespace ShaderLab
{
class Pass;
class ParsedShader;
} // namespace ShaderLab

// The renderer's motion-vector mode ("m_MotionVectors"): 0 camera motion
// only, 1 per-object motion, 2 force no motion.
enum MotionVectorMode
{
    kMotionVectorCamera = 0,
    kMotionVectorObject = 1,
    kMotionVectorForceNoMotion = 2
};
int GetNodeMotionVectorMode(const RenderNode& node);

// The smallest chunk of records a motion-vector render job draws.
constexpr uint32_t kMotionVectorMinJobRecords = 128;
// The depth bias of object draws while dynamic batching is on.
constexpr float kMotionVectorBatchingDepthBias = -0.001f;

struct MotionVectorMatrices
{
    Matrix4x4f previousViewProjection;
    Matrix4x4f nonJitteredViewProjection;
    Matrix4x4f stereoPreviousViewProjection[2];
    Matrix4x4f stereoNonJitteredViewProjection[2];
};

// The device form of the camera's non-jittered projection times its
// world-to-camera matrix.
Matrix4x4f ComputeNonJitteredViewProjection(const Camera& camera);
void ComputeMotionVectorMatrices(const Camera& camera, MotionVectorMatrices& out);
// This frame's non-jittered view-projection becomes the camera's previous.
void StoreMotionVectorMatrices(Camera& camera, const MotionVectorMatrices& matrices);

// The graphics settings' motion-vector shader is there and the device
// renders into format 13.
bool MotionVectorsSupported();

// The first pass of kind "MOTIONVECTORS" of form's active sub-shader, its
// index in passIndex; null without one.
ShaderLab::Pass* FindMotionVectorPass(const ShaderLab::ParsedShader* form, int& passIndex);

// Whether a scene render's object gets an object draw: never for mode 0;
// always with last-position data or its own motion-vector pass; else when
// its matrix moved (beyond 1e-5 in some element) or it forces no motion.
bool IsMotionVectorObjectDrawn(const RenderNode& node, bool ownMotionPass);

struct MotionVectorRecord
{
    const SharedMaterialData* material;
    Shader* shader;
    ShaderLab::Pass* pass;
    int32_t passIndex;
    int32_t objectIndex;
    Matrix4x4f previousViewProjection;
    Matrix4x4f previousWorld;
    Matrix4x4f nonJitteredViewProjection;
    Matrix4x4f stereoPreviousViewProjection[2];
    Matrix4x4f stereoNonJitteredViewProjection[2];
};

class MotionVectorRenderLoop : public GfxDeviceAsyncCommand::Arg
{
public:
    explicit MotionVectorRenderLoop(MemLabel label);
    ~MotionVectorRenderLoop() override;

    RenderLoopContext* context = nullptr;
    RenderObjectDataList objects;
    dynamic_array<MotionVectorRecord> records;
    // The motion-vector material (one reference held).
    SharedMaterialData* material = nullptr;
    uint8_t singlePassStereo = 0;
};

// The motion-vector records' order by their objects: sorting key, queue,
// the top 8 bits of the sort distance ascending; static-batch key, sort
// distance and canvas-batch order descending; object index ascending.
bool MotionVectorRecordLess(const RenderObjectData* objects, const RenderNodeQueue& queue,
                            const MotionVectorRecord& a, const MotionVectorRecord& b);

class MotionVectorRenderLoopScratch : public RenderLoopScratch
{
public:
    MotionVectorRenderLoopScratch(MemLabel label, const GlobalShaderState& passContext, RenderLoopContext* context);

    uint8_t flags[2] = {0, 0};
    int32_t first = 0;
    int32_t end = 0;
};

// Consecutive ranges of max(128, records / jobs + 1) records covering all
// records (one empty range for none); jobs below 1 count as 1.
void SplitMotionVectorJobs(uint32_t records, int jobs, dynamic_array<RenderJobRange>& ranges);

// The loop's records for the default material, shader and pass: one per
// drawn object of the loop's objects, in list order.
void BuildMotionVectorRecords(MotionVectorRenderLoop& loop, const SharedMaterialData* material, Shader* shader,
                              ShaderLab::Pass* pass, int passIndex, const MotionVectorMatrices& matrices);
// Sorts the records and draws them in render jobs; drops the caller's
// reference on loop.
void RunMotionVectorJobs(MotionVectorRenderLoop& loop);

// What the pass needs of the graphics library; unset entries turn the pass
// off (nothing drawn, nothing published).
struct MotionVectorTargetServices
{
    // The motion-vector material made from shader on first use and kept:
    // its shared data and the shader it draws with.
    SharedMaterialData* (*getMaterial)(Shader* shader) = nullptr;
    // Makes the camera's motion-vector texture (built-in temporary 15,
    // format 13) and binds it; ownDepth tells whether it has its own depth
    // buffer. False without a texture.
    bool (*bindTarget)(Camera& camera, bool& ownDepth) = nullptr;
    // The camera-motion quad through the material's pass (2 with its own
    // depth, else 1).
    void (*drawCameraMotion)(Camera& camera, const MotionVectorMatrices& matrices, int pass) = nullptr;
    // Binds the camera's target again and publishes the texture.
    void (*finishTarget)(Camera& camera) = nullptr;
};
void SetMotionVectorTargetServices(const MotionVectorTargetServices* services);

// The whole pass for a scene render's context.
void RenderMotionVectors(RenderLoopContext& context);
