// Where new particles start on the primitive shapes, and the finishing step
// every shape shares: direction blending, the shape transform, alignment and
// rotation axes.
#include "Runtime/ParticleSystem/Modules/ShapeEmitCommon.h"

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kPrimTwoPi = ShapeEmit::kTwoPi;

float PrimLerp(float a, float b, float u)
{
    return a + (b - a) * u;
}

// How a position along an arc (or along the edge) is chosen for one group.
struct PrimRangeSampler
{
    int32_t mode;
    float range;    // the arc in radians, or the edge's length R
    float step;     // spread step, 0 for none
    float current;  // loop positions in the range's units
    float previous;
    float burstN;   // divisor of the burst spread

    // Must name the same modes as the cases in At: a mode missing here would still consume a draw
    // that At ignores, shifting the later random numbers.
    bool Draws() const { return mode != 1 && mode != 2 && mode != 3; }

    // `u` is the lane's draw (Random mode), `f` its birth fraction and `k` its
    // index within the call.
    float At(float u, float f, float k) const
    {
        const float a = range;
        const float s = step;
        switch (mode)
        {
        case 1: // Loop
        case 2: // PingPong
        {
            // f = 0 gives the current loop position and f = 1 the previous one, so particles born
            // during one step spread over the distance travelled instead of piling up at its end.
            float t = current + (previous - current) * f;
            // Snapping comes before wrapping, so the steps are counted from the loop's zero and
            // not from the start of the present lap.
            if (s > 0.0f)
                t = s * std::floor(t / s);
            // An empty range has a single place: its start.
            if (!(a > 0.0f))
                return 0.0f;
            if (mode == 1)
            {
                // Removes whole laps: with a = 2, t = 5 becomes 1. A negative speed leaves t below
                // zero, and adding one range brings it back, so -0.5 becomes 1.5.
                t = t - a * std::trunc(t / a);
                if (t < 0.0f)
                    t += a;
                return t;
            }
            const float x = t / a;
            // Folds the position into a there-and-back lap of length 2: x = 1.25 gives q =
            // 0.749999 on the way back. At x = 1 the small subtraction keeps q just below 1;
            // without it the floor below would throw the far end back to 0.
            float q = std::abs(x - 2.0f * std::trunc(x / 2.0f));
            if (q >= 1.0f)
                q = 2.0f - q - 0.000001f;
            return a * (q - std::floor(q));
        }
        case 3: // BurstSpread
        {
            // k counts within the call, so the particles of one burst are spaced evenly in index
            // order, whatever their birth fractions.
            float t = a * k / burstN;
            if (s > 0.0f)
                t = s * std::floor(t / s);
            return t;
        }
        default: // Random
            if (s > 0.0f)
            {
                // The number of places that start inside the range. A spread of 0.3 gives
                // ceil(3.33) = 4 places, at 0, 0.3, 0.6 and 0.9 of the range. An empty range has
                // step 0 and skips this division.
                const float n = std::ceil(a / s);
                return s * std::floor(n * (1.0f - u));
            }
            return a * (1.0f - u);
        }
    }
};

// On a full circle the end coincides with the start, so n particles need n gaps: four land at 0,
// 90, 180 and 270 degrees. An open range has both ends occupied, so four on a 90 degree arc divide
// by 3 and land at 0, 30, 60 and 90. A single particle would divide by 0 there and gets 1 instead.
float PrimBurstDivisor(size_t batchCount, bool fullCircle)
{
    const size_t n = std::max<size_t>(batchCount, 1);
    if (fullCircle)
        return static_cast<float>(n);
    return n == 1 ? 1.0f : static_cast<float>(n - 1);
}

// Gate for Emit, whose switch handles the donut as its default case: a type added here without a
// case of its own would be placed on a donut.
bool PrimIsPrimitive(int32_t type)
{
    switch (type)
    {
    case kShapeSphere:
    case kShapeHemisphere:
    case kShapeCone:
    case kShapeBox:
    case kShapeConeVolume:
    case kShapeCircle:
    case kShapeEdge:
    case kShapeBoxShell:
    case kShapeBoxEdge:
    case kShapeDonut:
        return true;
    default:
        return false;
    }
}
} // namespace

// The old positions must be saved before the new ones are added, because Emit interpolates between
// the two. A second call before Emit would lose the first call's stretch. The positions grow
// without wrapping here; PrimRangeSampler::At folds them into the range.
void ShapeModule::AdvanceLoops(float dt, float normalizedTime)
{
    // The curve is evaluated four lanes at a time; the lanes get the same input and the first
    // result is used.
    const float times[4] = {normalizedTime, normalizedTime, normalizedTime, normalizedTime};
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float out[4];
    radiusLoopPrevious = radiusLoop;
    radius.speed.Evaluate4(times, ones, out);
    radiusLoop += dt * out[0];
    arcLoopPrevious = arcLoop;
    arc.speed.Evaluate4(times, ones, out);
    arcLoop += dt * out[0];
}

// Works on particles that already exist at the end of `ps`, in groups of four: each group draws
// its random numbers, fills four positions and directions in the shape's own space, and hands them
// to FinishGroup. The order and number of draws decide what a given seed produces, so moving,
// adding or skipping a draw changes the effects that follow it.
void ShapeModule::Emit(ParticleSystemParticles& ps, size_t first, const Matrix4x4f& frame, const Vector3f& shapeScale,
                       size_t batchCount, float birthStep, float birthOffset, bool assignAxes)
{
    const size_t end = ps.count();
    if (first >= end || !PrimIsPrimitive(type))
        return;

    const float R = radius.value;
    const float T = radiusThickness;
    const float A = angle / 360.0f * kPrimTwoPi;
    const float sinA = std::sin(A);
    const float cosA = std::cos(A);

    PrimRangeSampler arcSampler;
    arcSampler.mode = arc.mode;
    arcSampler.range = arc.value / 360.0f * kPrimTwoPi;
    // The spread is a fraction of the arc: 0.25 on a full circle snaps to quarter turns. The loop
    // positions are kept in turns and are scaled to radians to match the range.
    arcSampler.step = arcSampler.range * arc.spread;
    arcSampler.current = arcLoop * kPrimTwoPi;
    arcSampler.previous = arcLoopPrevious * kPrimTwoPi;
    // The exact comparison works because CheckConsistency limits the arc to 360; anything smaller
    // counts as an open arc with two separate ends.
    arcSampler.burstN = PrimBurstDivisor(batchCount, arc.value == 360.0f);

    // Samples 0 to R, which the edge case later stretches to -R to R. The radius loop is already
    // in distance units and needs no scaling.
    PrimRangeSampler edgeSampler;
    edgeSampler.mode = radius.mode;
    edgeSampler.range = R;
    edgeSampler.step = R * radius.spread;
    edgeSampler.current = radiusLoop;
    edgeSampler.previous = radiusLoopPrevious;
    edgeSampler.burstN = PrimBurstDivisor(batchCount, false);

    // The cone blends its own random direction; the finishing step gets 0.
    const float coneRandom = type == kShapeCone ? randomDirectionAmount : 0.0f;
    // Passing the amount on for the cone as well would randomise its directions twice. The cone
    // volume does no blending of its own and keeps the amount here.
    const ShapeEmit::Frame emitFrame(*this, ps, frame, shapeScale, type == kShapeCone ? 0.0f : randomDirectionAmount,
                                     assignAxes);

    // Birth fractions only place particles between the loop positions.
    const int32_t rangeMode = type == kShapeEdge ? radius.mode : arc.mode;
    const bool needsFractions = rangeMode == 1 || rangeMode == 2;
    for (size_t q = first; q < end; q += 4)
    {
        // Every group has four lanes; those past the count draw like the
        // others so that the sequence does not depend on where a batch ends.
        const size_t lanes = std::min<size_t>(4, end - q);
        float fraction[4] = {0, 0, 0, 0}, index[4];
        // The index runs on across groups, so the second group holds 4 to 7 and burst spacing does
        // not restart every four particles.
        const float base = static_cast<float>(q - first);
        for (int i = 0; i < 4; ++i)
            index[i] = base + static_cast<float>(i);
        if (needsFractions)
            for (int i = 0; i < 4; ++i)
            {
                // With a birth step of 0.25 and an offset of 0.5, particle 1 gets 0.375.
                // std::clamp lets NaN through, and the negated comparison below turns it into 0.
                fraction[i] = std::clamp(birthStep * (birthOffset + index[i]), 0.0f, 1.0f);
                if (!(fraction[i] >= 0.0f))
                    fraction[i] = 0.0f;
            }
        // The arc (or edge) position, with its draw in Random mode.
        auto ranged = [&](const PrimRangeSampler& sampler, float out[4]) {
            ShapeEmit::LaneDraw u;
            if (sampler.Draws())
                u.Next(random);
            for (int i = 0; i < 4; ++i)
                out[i] = sampler.At(sampler.Draws() ? u.u[i] : 0.0f, fraction[i], index[i]);
        };

        Vector3f p[4], d[4];
        switch (type)
        {
        case kShapeSphere:
        case kShapeHemisphere:
        {
            ShapeEmit::LaneDraw u1, u2, u3;
            u1.Next(random);
            u2.Next(random);
            u3.Next(random);
            // T = 0 makes inner 1, which puts every particle on the surface. The floor of 0.01
            // keeps the radius, and with it the direction copied from the position, away from
            // zero.
            const float inner = std::max(1.0f - T, 0.01f);
            float phi[4], cp[4], sp[4], volume[4], r[4];
            for (int i = 0; i < 4; ++i)
            {
                phi[i] = kPrimTwoPi * (1.0f - u2.u[i]);
                volume[i] = PrimLerp(1.0f, inner, u3.u[i]);
            }
            ShapeEmit::SinCos4(phi, cp, sp);
            // Volume grows with the cube of the radius, so the draw is made in volume and its cube
            // root taken; using it directly as a radius would crowd particles near the centre.
            ShapeEmit::CubeRoot4(volume, r);
            for (int i = 0; i < 4; ++i)
            {
                // An evenly drawn height covers a sphere evenly by area, whereas an evenly drawn
                // polar angle would gather points at the poles. The max below stops rounding from
                // putting a negative number under the root.
                const float c = 1.0f - 2.0f * u1.u[i];
                const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
                p[i] = Vector3f(s * cp[i], s * sp[i], c) * (R * r[i]);
                // Folding the lower half upwards keeps the density even and uses the same draws as
                // the full sphere.
                if (type == kShapeHemisphere)
                    p[i].z = std::abs(p[i].z);
                d[i] = p[i];
            }
            break;
        }
        case kShapeCone:
        case kShapeConeVolume:
        {
            float theta[4];
            ranged(arcSampler, theta);
            ShapeEmit::LaneDraw u1, u2, u3;
            u1.Next(random);
            const bool volume = type == kShapeConeVolume;
            // u2 has two uses: the distance along the direction for a volume, the angle of the
            // random target for a plain cone. It is drawn just when one of them applies.
            if (volume || coneRandom > 0.0f)
                u2.Next(random);
            if (!volume && coneRandom > 0.0f)
                u3.Next(random);
            const float inner = std::max(1.0f - T, 0.01f);
            float ct[4], st[4], cpsi[4] = {}, spsi[4] = {};
            ShapeEmit::SinCos4(theta, ct, st);
            if (!volume && coneRandom > 0.0f)
            {
                float psi[4];
                for (int i = 0; i < 4; ++i)
                    psi[i] = kPrimTwoPi * (1.0f - u2.u[i]);
                ShapeEmit::SinCos4(psi, cpsi, spsi);
            }
            for (int i = 0; i < 4; ++i)
            {
                // The square root spreads points evenly over the area of the base disc.
                const float r = std::sqrt(PrimLerp(1.0f, inner, u1.u[i]));
                const float cx = r * ct[i];
                const float cy = r * st[i];
                p[i] = Vector3f(cx, cy, 0.0f) * R;
                float dx = cx, dy = cy;
                if (!volume && coneRandom > 0.0f)
                {
                    // Blends towards a random point of the unit disc. That point and the original
                    // both lie within the disc, so even an amount of 1 keeps the direction inside
                    // the cone; the start position is not touched.
                    const float rq = std::sqrt(PrimLerp(1.0f, 0.01f, u3.u[i]));
                    dx = cx + coneRandom * (rq * cpsi[i] - cx);
                    dy = cy + coneRandom * (rq * spsi[i] - cy);
                }
                // The tilt grows with the distance from the axis, independent of R. For a 25
                // degree cone the centre points straight along z, half way out leans about 13
                // degrees and the rim the full 25.
                d[i] = Vector3f(sinA * dx, sinA * dy, cosA);
            }
            if (volume)
            {
                // The aligned SSE load and store below need 16-byte alignment.
                alignas(16) float lengthSq[4], inverse[4];
                for (int i = 0; i < 4; ++i)
                    lengthSq[i] = Dot(d[i], d[i]);
                _mm_store_ps(inverse, ShapeEmit::ReciprocalSqrt4(_mm_max_ps(_mm_load_ps(lengthSq), _mm_set1_ps(1e-30f))));
                // `length` is measured along the slanted direction, not along z. A lane with a
                // vanishing direction stays on the base.
                for (int i = 0; i < 4; ++i)
                    if (lengthSq[i] > 1e-30f)
                        p[i] = p[i] + d[i] * (inverse[i] * length * u2.u[i]);
            }
            break;
        }
        case kShapeBox:
        {
            ShapeEmit::LaneDraw u1, u2, u3;
            u1.Next(random);
            u2.Next(random);
            u3.Next(random);
            for (int i = 0; i < 4; ++i)
            {
                // A unit cube around the origin; its size comes from the shape scale, which is
                // also where UpgradeOldData puts the old box sizes.
                p[i] = Vector3f(0.5f - u1.u[i], 0.5f - u2.u[i], 0.5f - u3.u[i]);
                d[i] = Vector3f(0.0f, 0.0f, 1.0f);
            }
            break;
        }
        case kShapeBoxShell:
        case kShapeBoxEdge:
        {
            ShapeEmit::LaneDraw u1, u2, u3, v;
            u1.Next(random);
            u2.Next(random);
            u3.Next(random);
            v.Next(random);
            float c[3][4];
            for (int i = 0; i < 4; ++i)
            {
                c[0][i] = 0.5f - u1.u[i];
                c[1][i] = 0.5f - u2.u[i];
                c[2][i] = 0.5f - u3.u[i];
            }
            const float thickness[3] = {boxThickness.x, boxThickness.y, boxThickness.z};
            float out[3][4];
            for (int j = 0; j < 3; ++j)
            {
                ShapeEmit::LaneDraw uj;
                uj.Next(random);
                for (int i = 0; i < 4; ++i)
                {
                    // One axis is picked per particle. The shell pushes that coordinate to the
                    // nearer face, the edge type pushes the other two: (0.2, -0.1, 0.4) with axis
                    // 1 becomes (0.2, -0.5, 0.4) on the shell and (0.5, -0.1, 0.5) on an edge.
                    const bool onAxis = static_cast<int>(v.raw[i] % 3U) == j;
                    const bool face = type == kShapeBoxShell ? onAxis : !onAxis;
                    const float coordinate = face ? std::copysign(0.5f, c[j][i]) : c[j][i];
                    // Thickness pulls a coordinate towards the centre: 0.5 with a draw of 1 moves
                    // a face from 0.5 to 0.25. The draw is made even for thickness 0, so the
                    // setting does not alter the sequence.
                    out[j][i] = coordinate * PrimLerp(1.0f, 1.0f - thickness[j], uj.u[i]);
                }
            }
            for (int i = 0; i < 4; ++i)
            {
                p[i] = Vector3f(out[0][i], out[1][i], out[2][i]);
                d[i] = Vector3f(0.0f, 0.0f, 1.0f);
            }
            break;
        }
        case kShapeCircle:
        {
            float theta[4];
            ranged(arcSampler, theta);
            ShapeEmit::LaneDraw u1;
            u1.Next(random);
            float ct[4], st[4];
            ShapeEmit::SinCos4(theta, ct, st);
            for (int i = 0; i < 4; ++i)
            {
                // The radius is drawn linearly, without the cone's square root, so particles are
                // denser towards the centre. The lower limit keeps the direction, copied from the
                // position, from becoming zero.
                const float rho = PrimLerp(R, std::max(R * (1.0f - T), 0.01f), u1.u[i]);
                p[i] = Vector3f(ct[i], st[i], 0.0f) * rho;
                d[i] = p[i];
            }
            break;
        }
        case kShapeEdge:
        {
            float e[4];
            ranged(edgeSampler, e);
            for (int i = 0; i < 4; ++i)
            {
                // Maps 0 to R onto -R to R: with R = 2, a sample of 0.5 lands at x = -1.
                p[i] = Vector3f(2.0f * e[i] - R, 0.0f, 0.0f);
                d[i] = Vector3f(0.0f, 1.0f, 0.0f);
            }
            break;
        }
        default: // kShapeDonut
        {
            float theta[4];
            ranged(arcSampler, theta);
            ShapeEmit::LaneDraw u1, u2;
            u1.Next(random);
            u2.Next(random);
            const float D = donutRadius;
            float phi[4], cts[4], sts[4], cps[4], sps[4];
            for (int i = 0; i < 4; ++i)
                phi[i] = kPrimTwoPi * (1.0f - u1.u[i]);
            ShapeEmit::SinCos4(theta, cts, sts);
            ShapeEmit::SinCos4(phi, cps, sps);
            for (int i = 0; i < 4; ++i)
            {
                // R is the radius of the ring and D that of the tube around it; T = 0 keeps
                // particles on the tube's surface.
                const float rho = PrimLerp(D, std::max(D * (1.0f - T), 0.01f), u2.u[i]);
                const float ct = cts[i], st = sts[i];
                const float cp = cps[i], sp = sps[i];
                p[i] = Vector3f(ct * (R + rho * cp), st * (R + rho * cp), rho * sp);
                // Points outwards from the tube's centre line, not from the origin: with R = 1 and
                // D = 0.2, phi = pi starts at x = 0.8 and heads towards the middle of the ring.
                d[i] = Vector3f(ct * cp, st * cp, sp);
            }
            break;
        }
        }

        // `lanes` tells how many of the four entries belong to real particles: six new ones make a
        // second group with 2.
        ShapeEmit::FinishGroup(emitFrame, random, ps, q, lanes, p, d);
    }
}
