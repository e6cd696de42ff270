/*
 * Finds when two moving convex shapes first come within a small target distance of each other, by
 * advancing a time t1 that starts at 0. Each outer pass measures the distance at t1 and turns the
 * closest features into a separating axis. The inner loop then pulls a later time t2 back from
 * tMax until the separation along that axis meets the target. That t2 becomes the new t1 and the
 * distance is measured again, as other features may now be closest. Both loops and the root search
 * are capped, so the call ends even when it doesn't converge.
 */
#include "Modules/Physics2D/Solver/rb2Distance.h"

namespace
{
const int32_t kRb2ToiMaxIterations = 20;
const int32_t kRb2ToiMaxRootIterations = 50;

struct Rb2ToiSeparationFunction
{
    enum Type { e_points, e_faceA, e_faceB };

    // Chooses the axis from the features in the cache, which has to hold at least one vertex pair.
    // One pair gives a fixed world axis between two points. Otherwise the shape that contributed
    // two different vertices supplies a face, whose normal and midpoint are kept in its local
    // space so that they turn with the body. The result is the separation at t1.
    float Initialize(const rb2SimplexCache* cache, const rb2DistanceProxy* proxyA, const rb2Sweep& sweepA,
                     const rb2DistanceProxy* proxyB, const rb2Sweep& sweepB, float t1)
    {
        m_proxyA = proxyA;
        m_proxyB = proxyB;
        m_sweepA = sweepA;
        m_sweepB = sweepB;

        rb2Transform xfA, xfB;
        m_sweepA.GetTransform(&xfA, t1);
        m_sweepB.GetTransform(&xfB, t1);

        if (cache->count == 1)
        {
            m_type = e_points;
            rb2Vec2 pointA = rb2Mul(xfA, m_proxyA->GetVertex(cache->indexA[0]));
            rb2Vec2 pointB = rb2Mul(xfB, m_proxyB->GetVertex(cache->indexB[0]));
            m_axis = pointB - pointA;
            float s = m_axis.Normalize();
            m_localPoint.SetZero();
            return s;
        }
        if (cache->indexA[0] == cache->indexA[1])
        {
            // Two points on B and one on A: B's face.
            m_type = e_faceB;
            rb2Vec2 localPointB1 = proxyB->GetVertex(cache->indexB[0]);
            rb2Vec2 localPointB2 = proxyB->GetVertex(cache->indexB[1]);
            m_axis = rb2Cross(localPointB2 - localPointB1, 1.0f);
            m_axis.Normalize();
            rb2Vec2 normal = rb2Mul(xfB.q, m_axis);
            m_localPoint = 0.5f * (localPointB1 + localPointB2);
            rb2Vec2 pointB = rb2Mul(xfB, m_localPoint);
            rb2Vec2 pointA = rb2Mul(xfA, proxyA->GetVertex(cache->indexA[0]));
            float s = rb2Dot(pointA - pointB, normal);
            if (s < 0.0f)
            {
                // The axis has to point from the face towards the other shape. The stored local
                // axis is flipped, not just the world normal, because later calls rebuild the
                // normal from it.
                m_axis = -m_axis;
                s = -s;
            }
            return s;
        }
        // Two points on A and one or two on B: A's face.
        m_type = e_faceA;
        rb2Vec2 localPointA1 = m_proxyA->GetVertex(cache->indexA[0]);
        rb2Vec2 localPointA2 = m_proxyA->GetVertex(cache->indexA[1]);
        m_axis = rb2Cross(localPointA2 - localPointA1, 1.0f);
        m_axis.Normalize();
        rb2Vec2 normal = rb2Mul(xfA.q, m_axis);
        m_localPoint = 0.5f * (localPointA1 + localPointA2);
        rb2Vec2 pointA = rb2Mul(xfA, m_localPoint);
        rb2Vec2 pointB = rb2Mul(xfB, m_proxyB->GetVertex(cache->indexB[0]));
        float s = rb2Dot(pointB - pointA, normal);
        if (s < 0.0f)
        {
            m_axis = -m_axis;
            s = -s;
        }
        return s;
    }

    // Looks up the deepest vertices afresh at time t, so the pair may differ from one call to the
    // next. In the face cases the face's own index is -1, as m_localPoint stands in for its
    // vertex.
    float FindMinSeparation(int32_t* indexA, int32_t* indexB, float t) const
    {
        rb2Transform xfA, xfB;
        m_sweepA.GetTransform(&xfA, t);
        m_sweepB.GetTransform(&xfB, t);
        switch (m_type)
        {
            case e_points:
            {
                rb2Vec2 axisA = rb2MulT(xfA.q, m_axis);
                rb2Vec2 axisB = rb2MulT(xfB.q, -m_axis);
                *indexA = m_proxyA->GetSupport(axisA);
                *indexB = m_proxyB->GetSupport(axisB);
                rb2Vec2 pointA = rb2Mul(xfA, m_proxyA->GetVertex(*indexA));
                rb2Vec2 pointB = rb2Mul(xfB, m_proxyB->GetVertex(*indexB));
                return rb2Dot(pointB - pointA, m_axis);
            }
            case e_faceA:
            {
                rb2Vec2 normal = rb2Mul(xfA.q, m_axis);
                rb2Vec2 pointA = rb2Mul(xfA, m_localPoint);
                rb2Vec2 axisB = rb2MulT(xfB.q, -normal);
                *indexA = -1;
                *indexB = m_proxyB->GetSupport(axisB);
                rb2Vec2 pointB = rb2Mul(xfB, m_proxyB->GetVertex(*indexB));
                return rb2Dot(pointB - pointA, normal);
            }
            case e_faceB:
            {
                rb2Vec2 normal = rb2Mul(xfB.q, m_axis);
                rb2Vec2 pointB = rb2Mul(xfB, m_localPoint);
                rb2Vec2 axisA = rb2MulT(xfA.q, -normal);
                *indexB = -1;
                *indexA = m_proxyA->GetSupport(axisA);
                rb2Vec2 pointA = rb2Mul(xfA, m_proxyA->GetVertex(*indexA));
                return rb2Dot(pointA - pointB, normal);
            }
        }
        *indexA = -1;
        *indexB = -1;
        return 0.0f;
    }

    // Measures the same separation for a fixed pair of vertices. The root search needs this: with
    // the pair held, s(t) is one smooth function and doesn't switch vertices between samples.
    float Evaluate(int32_t indexA, int32_t indexB, float t) const
    {
        rb2Transform xfA, xfB;
        m_sweepA.GetTransform(&xfA, t);
        m_sweepB.GetTransform(&xfB, t);
        switch (m_type)
        {
            case e_points:
            {
                rb2Vec2 pointA = rb2Mul(xfA, m_proxyA->GetVertex(indexA));
                rb2Vec2 pointB = rb2Mul(xfB, m_proxyB->GetVertex(indexB));
                return rb2Dot(pointB - pointA, m_axis);
            }
            case e_faceA:
            {
                rb2Vec2 normal = rb2Mul(xfA.q, m_axis);
                rb2Vec2 pointA = rb2Mul(xfA, m_localPoint);
                rb2Vec2 pointB = rb2Mul(xfB, m_proxyB->GetVertex(indexB));
                return rb2Dot(pointB - pointA, normal);
            }
            case e_faceB:
            {
                rb2Vec2 normal = rb2Mul(xfB.q, m_axis);
                rb2Vec2 pointB = rb2Mul(xfB, m_localPoint);
                rb2Vec2 pointA = rb2Mul(xfA, m_proxyA->GetVertex(indexA));
                return rb2Dot(pointA - pointB, normal);
            }
        }
        return 0.0f;
    }

    const rb2DistanceProxy* m_proxyA;
    const rb2DistanceProxy* m_proxyB;
    rb2Sweep m_sweepA, m_sweepB;
    Type m_type;
    rb2Vec2 m_localPoint;
    // In world space for e_points, in the local space of the face's owner otherwise.
    rb2Vec2 m_axis;
};
}

void rb2TimeOfImpact(rb2TOIOutput* output, const rb2TOIInput* input)
{
    output->state = rb2TOIOutput::e_unknown;
    output->t = input->tMax;

    const rb2DistanceProxy* proxyA = &input->proxyA;
    const rb2DistanceProxy* proxyB = &input->proxyB;
    if (proxyA->m_vertices == nullptr || proxyB->m_vertices == nullptr || proxyA->m_count <= 0 || proxyB->m_count <= 0)
    {
        output->state = rb2TOIOutput::e_failed;
        output->t = 0.0f;
        return;
    }

    // The input is const and Normalize changes a sweep, so it works on copies.
    rb2Sweep sweepA = input->sweepA;
    rb2Sweep sweepB = input->sweepB;
    sweepA.Normalize();
    sweepB.Normalize();

    float tMax = input->tMax;
    float totalRadius = proxyA->m_radius + proxyB->m_radius;
    // Distances below leave out the radii, so the target is where the skins overlap by three
    // slops, but never less than one slop. Radii adding up to 10 slops give a target of 7; 3 slops
    // would give 0 and are raised to 1.
    float target = rb2Max(rb2_linearSlop, totalRadius - 3.0f * rb2_linearSlop);
    float tolerance = 0.25f * rb2_linearSlop;

    float t1 = 0.0f;
    int32_t iter = 0;

    // Kept outside the loop so that each distance query can start from the features of the last
    // one. The separation function reads its features from here too.
    rb2SimplexCache cache;
    cache.count = 0;
    cache.metric = 0.0f;
    rb2DistanceInput distanceInput;
    distanceInput.proxyA = input->proxyA;
    distanceInput.proxyB = input->proxyB;
    distanceInput.useRadii = false;

    for (;;)
    {
        rb2Transform xfA, xfB;
        sweepA.GetTransform(&xfA, t1);
        sweepB.GetTransform(&xfB, t1);

        distanceInput.transformA = xfA;
        distanceInput.transformB = xfB;
        rb2DistanceOutput distanceOutput;
        rb2Distance(&distanceOutput, &cache, &distanceInput);

        // With the cores overlapping there is no axis to separate them along, so the search can't
        // go on. The time is given as 0, whatever t1 is.
        if (distanceOutput.distance <= 0.0f)
        {
            output->state = rb2TOIOutput::e_overlapped;
            output->t = 0.0f;
            break;
        }
        if (distanceOutput.distance < target + tolerance)
        {
            output->state = rb2TOIOutput::e_touching;
            output->t = t1;
            break;
        }
        // Only NaN differs from itself. It fails both comparisons above and would otherwise reach
        // the root search.
        if (!(distanceOutput.distance == distanceOutput.distance))
        {
            // Non-finite geometry: no impact can be found.
            output->state = rb2TOIOutput::e_failed;
            output->t = t1;
            break;
        }

        Rb2ToiSeparationFunction fcn;
        fcn.Initialize(&cache, &distanceInput.proxyA, sweepA, &distanceInput.proxyB, sweepB, t1);

        bool done = false;
        float t2 = tMax;
        int32_t pushBackIter = 0;
        for (;;)
        {
            int32_t indexA, indexB;
            float s2 = fcn.FindMinSeparation(&indexA, &indexB, t2);

            // Even the deepest vertices are beyond the target at t2, so this axis keeps the shapes
            // apart.
            if (s2 > target + tolerance)
            {
                output->state = rb2TOIOutput::e_separated;
                output->t = tMax;
                done = true;
                break;
            }
            // Within tolerance of the target at t2: step forward to it and let the outer loop
            // measure the true distance there.
            if (s2 > target - tolerance)
            {
                t1 = t2;
                break;
            }

            // The root search needs this pair above the target at t1 and below it at t2. The
            // second is settled by now; the next two tests stop when the first doesn't hold.
            float s1 = fcn.Evaluate(indexA, indexB, t1);
            if (s1 < target - tolerance)
            {
                output->state = rb2TOIOutput::e_failed;
                output->t = t1;
                done = true;
                break;
            }
            if (s1 <= target + tolerance)
            {
                output->state = rb2TOIOutput::e_touching;
                output->t = t1;
                done = true;
                break;
            }

            // Root of s(t) = target between t1 and t2.
            int32_t rootIterCount = 0;
            float a1 = t1, a2 = t2;
            for (;;)
            {
                float t;
                // Bisection halves the interval for certain, while the secant step closes in
                // faster on a nearly straight curve. For target 1 with s = 3 at time 0 and s = -1
                // at time 1, the first try is 0.5. If s is 2 there, the secant gives 0.5 +
                // (-1)(0.5) / (-3) = 0.667.
                if (rootIterCount & 1)
                    t = a1 + (target - s1) * (a2 - a1) / (s2 - s1);  // secant
                else
                    t = 0.5f * (a1 + a2);  // bisection
                ++rootIterCount;

                float s = fcn.Evaluate(indexA, indexB, t);
                if (rb2Abs(s - target) < tolerance)
                {
                    // The root holds for this pair only. The next inner pass looks for a deeper
                    // vertex at the new t2.
                    t2 = t;
                    break;
                }
                if (s > target)
                {
                    a1 = t;
                    s1 = s;
                }
                else
                {
                    a2 = t;
                    s2 = s;
                }
                if (rootIterCount == kRb2ToiMaxRootIterations)
                    break;
            }

            ++pushBackIter;
            // Leaves done false and t1 as it was, so the outer loop runs again, and the pass
            // counts towards its limit.
            if (pushBackIter == rb2_maxPolygonVertices)
                break;
        }

        ++iter;
        if (done)
            break;
        if (iter == kRb2ToiMaxIterations)
        {
            // Out of passes: t1 is still reported, as the furthest time reached.
            output->state = rb2TOIOutput::e_failed;
            output->t = t1;
            break;
        }
    }
}
