#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/RenderLoop.h"

DOROD_IMPLEMENT_OBJECT_FACTORY(Camera)

Camera::Camera(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_RenderLoop(CreateRenderLoop(*this))
{
}

Camera::~Camera()
{
    DeleteRenderLoop(m_RenderLoop);
}

void Camera::InitializeClass()
{
}

void Camera::CleanupClass()
{
}

void Camera::AddToManager()
{
}

void Camera::RemoveFromManager()
{
}

void RegisterClass_Camera()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Camera>(20, "Camera", "", false, true);
    desc.initializeClass = &Camera::InitializeClass;
    desc.cleanupClass = &Camera::CleanupClass;
    RegisterEngineClass(desc);
}
