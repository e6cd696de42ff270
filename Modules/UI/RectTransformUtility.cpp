#include "Modules/UI/RectTransformUtility.h"

#include "Modules/UI/Canvas.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cmath>

namespace UI
{
namespace
{
// Below this |w| a projected point counts as lost.
const float kPixelSnapMinimumW = 0.0000001f;

float PointToSegmentDistance(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f ab(b.x - a.x, b.y - a.y);
    const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    float t = 0.0f;
    if (lengthSquared > 0.0f)
    {
        t = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }
    const float dx = p.x - (a.x + ab.x * t), dy = p.y - (a.y + ab.y * t);
    return std::sqrt(dx * dx + dy * dy);
}

bool QuadContainsPoint(const Vector3f (&corners)[4], const Vector2f& p)
{
    bool inside = false;
    float nearest = INFINITY;
    for (int i = 0, j = 3; i < 4; j = i++)
    {
        const Vector2f a(corners[i].x, corners[i].y), b(corners[j].x, corners[j].y);
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
        nearest = std::fmin(nearest, PointToSegmentDistance(p, a, b));
    }
    return inside || nearest == 0.0f;
}

Vector4f ProjectDividedByW(const Matrix4x4f& m, const Vector4f& v)
{
    const Vector4f q = m.MultiplyVector4(v);
    if (std::fabs(q.w) <= kPixelSnapMinimumW)
        return Vector4f(0, 0, 0, 0);
    return Vector4f(q.x / q.w, q.y / q.w, q.z / q.w, 1.0f);
}

// The snapping of one element's points: set up once, applied per point.
struct PixelSnap
{
    bool applies = false;
    float scale = 1.0f;
    Vector2f origin;
    Matrix4x4f toReference, fromReference;

    PixelSnap(Transform& element, Canvas* canvas)
    {
        if (canvas == nullptr || canvas->GetRenderMode() == kWorldSpace || canvas->GetScaleFactor() == 0.0f ||
            !canvas->GetPixelPerfect())
            return;
        scale = canvas->GetScaleFactor();
        Canvas* reference = canvas;
        while (reference->GetParentCanvas() != nullptr && reference->GetParentCanvas()->GetPixelPerfect())
            reference = reference->GetParentCanvas();
        Transform* referenceTransform = reference->GetTransformPtr();
        if (referenceTransform == nullptr || !referenceTransform->Is<RectTransform>())
            return;
        const Rectf& rect = static_cast<RectTransform*>(referenceTransform)->GetRect();
        origin = Vector2f(rect.x, rect.y);
        toReference = referenceTransform->GetWorldToLocalMatrix() * element.GetLocalToWorldMatrix();
        InvertMatrix4x4_Full(toReference, fromReference);
        applies = true;
    }

    Vector2f Snap(const Vector2f& point) const
    {
        const Vector4f q = ProjectDividedByW(toReference, Vector4f(point.x, point.y, 0.0f, 1.0f));
        const float x = origin.x + std::floor(scale * (q.x - origin.x) + 0.5f) / scale;
        const float y = origin.y + std::floor(scale * (q.y - origin.y) + 0.5f) / scale;
        const Vector4f back = ProjectDividedByW(fromReference, Vector4f(x, y, q.z, 1.0f));
        return Vector2f(back.x, back.y);
    }
};
} // namespace

bool RectangleContainsScreenPoint(RectTransform* rectTransform, const Vector2f& screenPoint, Camera* camera)
{
    if (rectTransform == nullptr)
        return false;
    const Rectf& r = rectTransform->GetRect();
    const Vector3f local[4] = {Vector3f(r.x, r.y, 0), Vector3f(r.x, r.y + r.height, 0),
                               Vector3f(r.x + r.width, r.y + r.height, 0), Vector3f(r.x + r.width, r.y, 0)};
    Vector3f corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = rectTransform->TransformPoint(local[i]);
    if (camera == nullptr)
        return QuadContainsPoint(corners, screenPoint);
    const CameraRay cameraRay = camera->ScreenPointToRay(screenPoint);
    const Ray ray(cameraRay.origin, cameraRay.direction);
    return IntersectRayTriangle(ray, corners[0], corners[1], corners[2]) ||
           IntersectRayTriangle(ray, corners[0], corners[2], corners[3]);
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas)
{
    if (element == nullptr)
        return point;
    const PixelSnap snap(*element, canvas);
    return snap.applies ? snap.Snap(point) : point;
}

Rectf PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    if (rectTransform == nullptr)
        return Rectf(0, 0, 0, 0);
    const Rectf r = rectTransform->GetRect();
    const PixelSnap snap(*rectTransform, canvas);
    if (!snap.applies)
        return r;
    const Vector2f left = snap.Snap(Vector2f(r.x, r.y + r.height / 2));
    const Vector2f bottom = snap.Snap(Vector2f(r.x + r.width / 2, r.y));
    const Vector2f right = snap.Snap(Vector2f(r.x + r.width, r.y + r.height / 2));
    const Vector2f top = snap.Snap(Vector2f(r.x + r.width / 2, r.y + r.height));
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}

} // namespace UI
