// Area of Clipper's union (non-zero or even-odd) of closed contours: the independent
// measure the tessellation tests hold triangle areas against. point(p) gives
// a contour point as a pair of doubles; scale multiplies them before Clipper
// rounds them to whole numbers, and the area comes back in the unscaled unit.
#pragma once

#include <polyclipping/clipper.hpp>

template<class Contours, class ToPoint>
double ClipperUnionArea(const Contours& contours, ToPoint point, double scale, ClipperLib::PolyFillType fill)
{
    ClipperLib::Clipper clipper;
    for (const auto& contour : contours)
    {
        ClipperLib::Path path;
        for (const auto& p : contour)
        {
            const auto xy = point(p);
            path.push_back(ClipperLib::IntPoint(ClipperLib::cInt(xy.first * scale), ClipperLib::cInt(xy.second * scale)));
        }
        clipper.AddPath(path, ClipperLib::ptSubject, true);
    }
    ClipperLib::Paths solution;
    clipper.Execute(ClipperLib::ctUnion, solution, fill, fill);
    double area = 0.0;
    for (const ClipperLib::Path& path : solution)
        area += ClipperLib::Area(path);
    return area / (scale * scale);
}

template<class Contours, class ToPoint>
double ClipperNonZeroUnionArea(const Contours& contours, ToPoint point, double scale = 1.0)
{
    return ClipperUnionArea(contours, point, scale, ClipperLib::pftNonZero);
}
