// The bone poses a device keeps for GPU skinning (GfxDevice::CreateGPUSkinPoseBuffer
// makes one, UpdateSkinPoseBuffer fills it, SkinOnGPU reads it). Back ends
// derive their own; the device that made a buffer deletes it.
#pragma once

class GPUSkinPoseBuffer
{
public:
    virtual ~GPUSkinPoseBuffer() {}
    // Poses last written into the buffer.
    virtual int GetPoseCount() const { return m_PoseCount; }
    void SetPoseCount(int count) { m_PoseCount = count; }

protected:
    int m_PoseCount = 0;
};
