// Area of Clipper's union (non-zero or even-odd) of closed contours: the independent
// measure the tessellation tests hold triangle areas against. point(p) gives
// a contour point as a pair of doubles; scale multiplies them before Clipper
// rounds them to whole numbers, and the area comes back in the unscaled unit.
#pragma once

#include <polyclipping/clipper.hpp>

#include <utility>

template<class Contours, class ToPoint>
double ClipperUnionArea(const Contours& contours, ToPoint point, double scale, ClipperLib::PolyFillType fill)
{
    ClipperLib::Paths paths;
    for (const auto& contour : contours)
    {
        ClipperLib::Path path;
        for (const auto& p : contour)
        {
            const auto xy = point(p);
            path.push_back(ClipperLib::IntPoint(ClipperLib::cInt(xy.first * scale), ClipperLib::cInt(xy.second * scale)));
        }
        paths.push_back(std::move(path));
    }
    // The non-zero region is the positive region beside the negative one.
    // Clipper's own non-zero union loses pieces where many edges meet at one
    // point or run over each other; its positive and negative unions do not.
    const bool nonZero = fill == ClipperLib::pftNonZero;
    double area = 0.0;
    for (const ClipperLib::PolyFillType part : {ClipperLib::pftPositive, ClipperLib::pftNegative})
    {
        const ClipperLib::PolyFillType used = nonZero ? part : fill;
        ClipperLib::Clipper clipper;
        clipper.AddPaths(paths, ClipperLib::ptSubject, true);
        ClipperLib::Paths solution;
        clipper.Execute(ClipperLib::ctUnion, solution, used, used);
        for (const ClipperLib::Path& path : solution)
            area += ClipperLib::Area(path);
        if (!nonZero)
            break;
    }
    return area / (scale * scale);
}

template<class Contours, class ToPoint>
double ClipperNonZeroUnionArea(const Contours& contours, ToPoint point, double scale = 1.0)
{
    return ClipperUnionArea(contours, point, scale, ClipperLib::pftNonZero);
}
