#include "engine/ui/UIGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vimo::UIGeometry {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRimPx = 1.0f;

struct Pt {
    Vec2 p;
    bool rim;  // the edge from this point to the next lies on the shape's own outline
    Vec2 n{};  // outward normal in local units; zero: away from the centre (a disc)
};

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
Vec2 Normalized(Vec2 v) {
    float m = v.magnitude();
    return m > 1e-6f ? v / m : Vec2{0, 0};
}

// Outline of a rect whose corners in `corners` are quarter circles of `radius`, counter-clockwise
// from the bottom-left corner. A square corner is two points in one place with the normals of its
// two edges, so that the soft rim closes around it.
void RoundedOutline(const Rect& r, float radius, uint8_t corners, int segments, std::vector<Pt>& out) {
    out.clear();
    radius = std::clamp(radius, 0.f, std::min(r.width, r.height) / 2);
    // Corner centres in outline order, with the angle each arc starts at.
    const struct {
        uint8_t bit;
        Vec2 at;
        float from;
    } k[4] = {{1, {r.x, r.y}, kPi},
              {2, {r.x + r.width, r.y}, 1.5f * kPi},
              {4, {r.x + r.width, r.y + r.height}, 0},
              {8, {r.x, r.y + r.height}, 0.5f * kPi}};
    for (const auto& c : k) {
        if (!(corners & c.bit) || radius <= 0) {
            Vec2 n0{std::cos(c.from), std::sin(c.from)};
            Vec2 n1{std::cos(c.from + kPi / 2), std::sin(c.from + kPi / 2)};
            out.push_back({c.at, true, n0});
            out.push_back({c.at, true, n1});
            continue;
        }
        Vec2 centre{c.at.x + (c.at.x > r.x ? -radius : radius), c.at.y + (c.at.y > r.y ? -radius : radius)};
        for (int i = 0; i <= segments; ++i) {
            float a = c.from + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            Vec2 n{std::cos(a), std::sin(a)};
            out.push_back({centre + n * radius, true, n});
        }
    }
}

// Outline of the shape, counter-clockwise.
void Outline(const Rect& r, Shape shape, int segments, std::vector<Pt>& out) {
    out.clear();
    if (shape == Shape::Rect) {
        out.push_back({{r.x, r.y}, false});
        out.push_back({{r.x + r.width, r.y}, false});
        out.push_back({{r.x + r.width, r.y + r.height}, false});
        out.push_back({{r.x, r.y + r.height}, false});
        return;
    }
    Vec2 c = r.center();
    float rx = r.width / 2, ry = r.height / 2;
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({{c.x + rx * std::cos(a), c.y + ry * std::sin(a)}, true});
    }
}

// Keeps the part of a convex polygon where dot(p, axis) <= limit (Sutherland-Hodgman, one plane).
void ClipHalfPlane(const std::vector<Pt>& in, Vec2 axis, float limit, std::vector<Pt>& out) {
    out.clear();
    size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const Pt& a = in[i];
        const Pt& b = in[(i + 1) % n];
        float da = Dot(a.p, axis) - limit, db = Dot(b.p, axis) - limit;
        bool ina = da <= 0, inb = db <= 0;
        if (ina) out.push_back(a);
        if (ina != inb) {
            float t = da / (da - db);
            Vec2 x = Lerp(a.p, b.p, t);
            // Leaving the kept side: the next edge runs along the cut, which has no rim.
            out.push_back({x, ina ? false : a.rim, Lerp(a.n, b.n, t)});
        }
    }
}

// Point where the ray from c in direction `dir` leaves the convex polygon, and the index of the
// edge it crosses.
Vec2 RayExit(const std::vector<Pt>& poly, Vec2 c, Vec2 dir, size_t* edge) {
    size_t n = poly.size();
    float best = 0;
    size_t bestEdge = 0;
    bool found = false;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = poly[i].p, b = poly[(i + 1) % n].p;
        Vec2 e = b - a;
        float den = Cross(dir, e);
        if (std::fabs(den) < 1e-9f) continue;
        float t = Cross(a - c, e) / den;    // along the ray
        float u = Cross(a - c, dir) / den;  // along the edge
        if (t >= 0 && u >= -1e-5f && u <= 1 + 1e-5f && (!found || t > best)) {
            best = t;
            bestEdge = i;
            found = true;
        }
    }
    *edge = bestEdge;
    return c + dir * best;
}

// The sector of the polygon swept from `startDeg` by `sweepDeg` (positive: counter-clockwise),
// as a fan around the centre: out[0] is the centre.
void RadialCut(const std::vector<Pt>& poly, Vec2 c, float startDeg, float sweepDeg, std::vector<Pt>& out) {
    out.clear();
    out.push_back({c, false});
    float dirSign = sweepDeg >= 0 ? 1.f : -1.f;
    float sweep = std::fabs(sweepDeg);
    float a0 = startDeg * kPi / 180.f;
    size_t e0 = 0, e1 = 0;
    Vec2 p0 = RayExit(poly, c, {std::cos(a0), std::sin(a0)}, &e0);
    float a1 = (startDeg + sweepDeg) * kPi / 180.f;
    Vec2 p1 = RayExit(poly, c, {std::cos(a1), std::sin(a1)}, &e1);

    struct Corner {
        float along;
        Pt pt;
    };
    std::vector<Corner> corners;
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 d = poly[i].p - c;
        float ang = std::atan2(d.y, d.x) * 180.f / kPi;
        float along = std::fmod((ang - startDeg) * dirSign + 720.f, 360.f);
        if (along > 1e-4f && along < sweep - 1e-4f) corners.push_back({along, poly[i]});
    }
    std::sort(corners.begin(), corners.end(),
              [](const Corner& a, const Corner& b) { return a.along < b.along; });
    out.push_back({p0, poly[e0].rim, poly[e0].n});
    for (auto& k : corners) out.push_back(k.pt);
    out.push_back({p1, false, poly[e1].n});
}

// The outward normal of an outline point on screen.
Vec2 ScreenNormal(const Mat2D& toScreen, const Pt& pt, Vec2 screenPoint, Vec2 centre) {
    if (pt.n.x == 0 && pt.n.y == 0) return Normalized(screenPoint - centre);
    return Normalized(toScreen.Apply(pt.p + pt.n) - screenPoint);
}

void AddRim(DrawList& out, const Mat2D& toScreen, const std::vector<Vec2>& screen, const std::vector<Pt>& pts,
            size_t first, Vec2 centre, Color color) {
    Color clear = color;
    clear.a = 0;
    size_t n = pts.size();
    for (size_t i = first; i < n; ++i) {
        if (!pts[i].rim) continue;
        size_t j = i + 1 < n ? i + 1 : first;
        Vec2 na = ScreenNormal(toScreen, pts[i], screen[i], centre);
        Vec2 nb = ScreenNormal(toScreen, pts[j], screen[j], centre);
        uint32_t k = out.BeginGeometry();  // the rim fades out: blended
        out.AddVertex(screen[i], color);
        out.AddVertex(screen[j], color);
        out.AddVertex(screen[j] + nb * kRimPx, clear);
        out.AddVertex(screen[i] + na * kRimPx, clear);
        out.AddTriangle(k, k + 1, k + 2);
        out.AddTriangle(k, k + 2, k + 3);
    }
}

// The points without those that repeat the one before (a repeated point has no direction).
std::vector<Vec2>& DistinctPoints(const Vec2* points, size_t count) {
    thread_local std::vector<Vec2> pts;
    pts.clear();
    for (size_t i = 0; i < count; ++i)
        if (pts.empty() || (points[i] - pts.back()).magnitude() > 0.01f) pts.push_back(points[i]);
    return pts;
}

// A slanted strip from a to b, `h` pixels either side of its middle, whose last pixel on each side
// fades out. It is cut into short pieces: a software rasterizer walks each triangle's bounding box,
// which for one long diagonal quad is mostly empty.
void AddSoftStrip(DrawList& out, Vec2 a, Vec2 b, float h, Color color) {
    Vec2 seg = b - a;
    float len = seg.magnitude();
    Vec2 d = seg / len;
    Vec2 across{-d.y, d.x};
    float inner = std::max(h - 0.5f, 0.f), outer = h + 0.5f;
    Color clear = color;
    clear.a = 0;
    int pieces = std::clamp(static_cast<int>(std::ceil(len / std::max(4 * h, 24.f))), 1, 64);
    uint32_t k = out.BeginGeometry({}, 0, 0, true, true);
    for (int s = 0; s <= pieces; ++s) {
        Vec2 p = a + seg * (static_cast<float>(s) / static_cast<float>(pieces));
        out.AddVertex(p + across * outer, clear);
        out.AddVertex(p + across * inner, color);
        out.AddVertex(p - across * inner, color);
        out.AddVertex(p - across * outer, clear);
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(pieces); ++s) {
        uint32_t v = k + 4 * s;
        for (uint32_t j = 0; j < 3; ++j) {
            out.AddTriangle(v + j, v + 4 + j, v + 5 + j);
            out.AddTriangle(v + j, v + 5 + j, v + 1 + j);
        }
    }
}

}  // namespace

int CircleSegments(float radiusPx) {
    // Keeps the chord's distance from the true circle under a quarter pixel.
    int n = static_cast<int>(std::ceil(4.5f * std::sqrt(std::max(radiusPx, 0.f))));
    return std::clamp(n, 12, 128);
}

namespace {

struct Rounding {
    float radius = 0;
    uint8_t corners = 0;
};

void AddOutlined(DrawList& out, const Mat2D& toScreen, const Rect& rect, Shape shape, const Rounding* round,
                 const Fill& fill, Color color, std::string_view texturePath, int texW, int texH,
                 bool exactSize, bool smooth) {
    if (rect.width <= 0 || rect.height <= 0 || color.a <= 0) return;
    if (fill.enabled && fill.amount <= 0) return;
    bool textured = !texturePath.empty();
    if (shape == Shape::Disc && !textured && !(fill.enabled && fill.amount < 1)) {
        // A whole disc that stays a disc or an upright ellipse on screen: one tinted picture.
        Vec2 c = toScreen.Apply(rect.center());
        float w = 0, h = 0;
        if (std::fabs(toScreen.b) < 1e-6f && std::fabs(toScreen.c) < 1e-6f) {
            w = rect.width * std::fabs(toScreen.a);
            h = rect.height * std::fabs(toScreen.d);
        } else {
            float sx = toScreen.ScaleX(), sy = toScreen.ScaleY();
            bool similar = std::fabs(toScreen.a * toScreen.c + toScreen.b * toScreen.d) < 1e-4f * sx * sy;
            if (similar && std::fabs(rect.width * sx - rect.height * sy) < 0.01f) w = h = rect.width * sx;
        }
        if (w > 0 && h > 0) {
            out.AddDisc({c.x - w / 2, c.y - h / 2, w, h}, color);
            return;
        }
    }
    thread_local std::vector<Pt> outline, cut;
    thread_local std::vector<Vec2> screen;

    if (round) {
        float px = std::min(round->radius, std::min(rect.width, rect.height) / 2) *
                   std::max(toScreen.ScaleX(), toScreen.ScaleY());
        RoundedOutline(rect, round->radius, round->corners, std::max(2, (CircleSegments(px) + 3) / 4),
                       outline);
    } else {
        float radiusPx = 0.5f * std::max(rect.width * toScreen.ScaleX(), rect.height * toScreen.ScaleY());
        Outline(rect, shape, CircleSegments(radiusPx), outline);
    }

    const std::vector<Pt>* poly = &outline;
    bool fan = false;  // the polygon is a fan around its first point (a radial cut)
    if (fill.enabled && fill.amount < 1) {
        float a = Clamp01(fill.amount);
        switch (fill.method) {
            case FillMethod::Horizontal:
                if (fill.origin == 1)
                    ClipHalfPlane(outline, {-1, 0}, -(rect.x + rect.width * (1 - a)), cut);
                else
                    ClipHalfPlane(outline, {1, 0}, rect.x + rect.width * a, cut);
                break;
            case FillMethod::Vertical:
                if (fill.origin == 1)
                    ClipHalfPlane(outline, {0, -1}, -(rect.y + rect.height * (1 - a)), cut);
                else
                    ClipHalfPlane(outline, {0, 1}, rect.y + rect.height * a, cut);
                break;
            case FillMethod::Radial360: {
                static constexpr float kStart[4] = {270, 0, 90, 180};  // bottom, right, top, left
                float start = kStart[std::clamp(fill.origin, 0, 3)];
                RadialCut(outline, rect.center(), start, (fill.clockwise ? -360.f : 360.f) * a, cut);
                fan = true;
                break;
            }
        }
        poly = &cut;
    }
    if (poly->size() < 3) return;

    bool opaque = color.a >= 254.5f / 255.f;
    if (shape == Shape::Rect && !round && !textured && !fan && std::fabs(toScreen.b) < 1e-6f &&
        std::fabs(toScreen.c) < 1e-6f) {
        // An unrotated solid rect (or a bar cut from it) stays a rect on screen.
        Vec2 lo = toScreen.Apply((*poly)[0].p), hi = lo;
        for (auto& pt : *poly) {
            Vec2 s = toScreen.Apply(pt.p);
            lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
            hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
        }
        out.AddSolidRect({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, color);
        return;
    }

    screen.clear();
    for (auto& pt : *poly) screen.push_back(toScreen.Apply(pt.p));

    uint32_t base =
        out.BeginGeometry(texturePath, texW, texH, exactSize, textured || !opaque, textured && smooth);
    for (size_t i = 0; i < poly->size(); ++i) {
        Vec2 uv{};
        if (textured) {
            Vec2 p = (*poly)[i].p;
            uv = {(p.x - rect.x) / rect.width, 1 - (p.y - rect.y) / rect.height};
        }
        out.AddVertex(screen[i], color, uv);
    }
    auto n = static_cast<uint32_t>(poly->size());
    if (fan) {
        for (uint32_t i = 1; i + 1 < n; ++i) out.AddTriangle(base, base + i, base + i + 1);
    } else {
        // A convex outline as a zigzag from its top vertex down: each triangle spans the shape's width
        // and is short, which keeps the bounding boxes a software rasterizer walks small.
        uint32_t top = 0;
        for (uint32_t i = 1; i < n; ++i)
            if (screen[i].y > screen[top].y) top = i;
        uint32_t a = top, b = top, prev2 = top, prev1 = (top + 1) % n;
        a = prev1;
        for (uint32_t k = 2; k < n; ++k) {
            uint32_t next;
            if (k % 2 == 0) {
                b = (b + n - 1) % n;
                next = b;
            } else {
                a = (a + 1) % n;
                next = a;
            }
            out.AddTriangle(base + prev2, base + prev1, base + next);
            prev2 = prev1;
            prev1 = next;
        }
    }

    if ((shape == Shape::Disc || round) && !textured) {
        Vec2 centre = toScreen.Apply(rect.center());
        AddRim(out, toScreen, screen, *poly, fan ? 1 : 0, centre, color);
    }
}

}  // namespace

void AddShape(DrawList& out, const Mat2D& toScreen, const Rect& rect, Shape shape, const Fill& fill,
              Color color, std::string_view texturePath, int texW, int texH, bool exactSize, bool smooth) {
    AddOutlined(out, toScreen, rect, shape, nullptr, fill, color, texturePath, texW, texH, exactSize, smooth);
}

void AddRoundedRect(DrawList& out, const Mat2D& toScreen, const Rect& rect, float radius, uint8_t corners,
                    const Fill& fill, Color color) {
    Rounding round{radius, corners};
    AddOutlined(out, toScreen, rect, Shape::Rect, &round, fill, color, {}, 0, 0, true, false);
}

void AddRing(DrawList& out, const Mat2D& toScreen, const Rect& rect, float thickness, const Fill& fill,
             Color color) {
    if (rect.width <= 0 || rect.height <= 0 || color.a <= 0) return;
    if (fill.enabled && fill.amount <= 0) return;
    thickness = std::clamp(thickness, 0.f, 1.f);
    if (thickness <= 0) return;
    const bool whole = !fill.enabled || fill.amount >= 1;
    float startDeg = 0, sweepDeg = 360;
    if (!whole) {
        static constexpr float kStart[4] = {270, 0, 90, 180};  // bottom, right, top, left
        startDeg = kStart[std::clamp(fill.origin, 0, 3)];
        sweepDeg = (fill.clockwise ? -360.f : 360.f) * Clamp01(fill.amount);
    }
    const Vec2 c = rect.center();
    const Vec2 sc = toScreen.Apply(c);
    const float rx = rect.width / 2, ry = rect.height / 2;
    const float radiusPx = std::max(rx * toScreen.ScaleX(), ry * toScreen.ScaleY());
    if (!whole) {
        // The band stops half a pixel short of each cut end, where the end's pixel of fade begins.
        float midPx = std::max(radiusPx * (1 - thickness / 2), 0.5f);
        float inset = std::min(0.5f / midPx * 180.f / kPi, std::fabs(sweepDeg) / 2 - 1e-3f);
        float dir = sweepDeg >= 0 ? 1.f : -1.f;
        startDeg += dir * inset;
        sweepDeg -= dir * 2 * inset;
    }
    // Twice the segments of a disc of this size: the chords stay within a sixteenth of a pixel of
    // the circle, so the fade follows the true edge even on a small ring.
    const int steps =
        std::max(2, static_cast<int>(std::ceil(static_cast<float>(CircleSegments(4 * radiusPx)) *
                                               std::fabs(sweepDeg) / 360.f)));
    Color clear = color;
    clear.a = 0;

    // Each step is four points across the band, inside out: clear, solid, solid, clear. The solid
    // edges lie half a pixel inside the true ones and fade to nothing half a pixel outside them,
    // which is what covering each pixel by its share of the shape looks like.
    uint32_t base = out.BeginGeometry();
    const int points = whole ? steps : steps + 1;
    Vec2 firstIn, firstOut, lastIn, lastOut, firstFadeIn, firstFadeOut, lastFadeIn, lastFadeOut;
    for (int i = 0; i < points; ++i) {
        float a = (startDeg + sweepDeg * static_cast<float>(i) / static_cast<float>(steps)) * kPi / 180.f;
        Vec2 u{std::cos(a), std::sin(a)};
        Vec2 outer = toScreen.Apply({c.x + rx * u.x, c.y + ry * u.y});
        Vec2 inner = toScreen.Apply({c.x + rx * (1 - thickness) * u.x, c.y + ry * (1 - thickness) * u.y});
        Vec2 n = Normalized(outer - sc);
        float width = (outer - inner).magnitude();
        Color solid = color;
        Vec2 solidOut = outer - n * 0.5f, solidIn = inner + n * 0.5f;
        if (width < 1) {
            // Thinner than a pixel: a hairline as dark as the share of the pixel it covers.
            solid.a = color.a * width;
            solidOut = solidIn = (outer + inner) * 0.5f;
        }
        Vec2 fadeIn = thickness >= 1 ? sc : inner - n * 0.5f;
        out.AddVertex(fadeIn, thickness >= 1 ? solid : clear);
        out.AddVertex(solidIn, solid);
        out.AddVertex(solidOut, solid);
        out.AddVertex(outer + n * 0.5f, clear);
        if (i == 0)
            firstIn = solidIn, firstOut = solidOut, firstFadeIn = fadeIn, firstFadeOut = outer + n * 0.5f;
        lastIn = solidIn, lastOut = solidOut, lastFadeIn = fadeIn, lastFadeOut = outer + n * 0.5f;
    }
    for (int i = 0; i < steps; ++i) {
        uint32_t a = base + 4 * static_cast<uint32_t>(i);
        uint32_t b = base + 4 * static_cast<uint32_t>(whole ? (i + 1) % steps : i + 1);
        for (uint32_t k = 0; k < 3; ++k) {
            out.AddTriangle(a + k, b + k, b + k + 1);
            out.AddTriangle(a + k, b + k + 1, a + k + 1);
        }
    }
    if (whole) return;
    // The two cut ends fade out over a pixel too, and so do the corners where they meet the rims.
    auto cap = [&](Vec2 in, Vec2 outp, Vec2 fadeIn, Vec2 fadeOut, Vec2 away) {
        uint32_t k = out.BeginGeometry();
        out.AddVertex(in, color);
        out.AddVertex(outp, color);
        out.AddVertex(outp + away, clear);
        out.AddVertex(in + away, clear);
        out.AddVertex(fadeOut, clear);
        out.AddVertex(fadeIn, clear);
        out.AddTriangle(k, k + 1, k + 2);
        out.AddTriangle(k, k + 2, k + 3);
        out.AddTriangle(k + 1, k + 4, k + 2);
        out.AddTriangle(k, k + 3, k + 5);
    };
    auto tangent = [&](float deg) {
        float a = deg * kPi / 180.f;
        Vec2 p{c.x + rx * std::cos(a), c.y + ry * std::sin(a)};
        Vec2 t{-rx * std::sin(a), ry * std::cos(a)};  // counter-clockwise
        return Normalized(toScreen.Apply(p + t) - toScreen.Apply(p)) * (sweepDeg >= 0 ? 1.f : -1.f);
    };
    cap(firstIn, firstOut, firstFadeIn, firstFadeOut, tangent(startDeg) * -1.f);
    cap(lastIn, lastOut, lastFadeIn, lastFadeOut, tangent(startDeg + sweepDeg));
}

void AddPolyline(DrawList& out, const Vec2* points, size_t count, float thickness, Color color) {
    if (count < 2 || thickness <= 0 || color.a <= 0) return;
    std::vector<Vec2>& pts = DistinctPoints(points, count);
    if (pts.size() < 2) return;
    float h = thickness / 2;
    bool blend = color.a < 254.5f / 255.f;

    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec2 seg = pts[i + 1] - pts[i];
        float len = seg.magnitude();
        Vec2 d = seg / len;
        Vec2 n{-d.y * h, d.x * h};
        // A long slanted strip is cut into short pieces: a software rasterizer walks each
        // triangle's bounding box, which for one long diagonal quad is mostly empty.
        bool slanted = std::fabs(d.x) > 0.05f && std::fabs(d.y) > 0.05f;
        int pieces =
            slanted ? std::clamp(static_cast<int>(std::ceil(len / std::max(4 * h, 24.f))), 1, 64) : 1;
        uint32_t k = out.BeginGeometry({}, 0, 0, true, blend);
        for (int s = 0; s <= pieces; ++s) {
            Vec2 p = pts[i] + seg * (static_cast<float>(s) / static_cast<float>(pieces));
            out.AddVertex(p + n, color);
            out.AddVertex(p - n, color);
        }
        for (uint32_t s = 0; s < static_cast<uint32_t>(pieces); ++s) {
            uint32_t v = k + 2 * s;
            out.AddTriangle(v, v + 2, v + 3);
            out.AddTriangle(v, v + 3, v + 1);
        }
    }
    // Joins: fill the wedge on the outer side of each turn with a piece of a circle.
    int full = CircleSegments(h);
    for (size_t j = 1; j + 1 < pts.size(); ++j) {
        Vec2 d1 = Normalized(pts[j] - pts[j - 1]), d2 = Normalized(pts[j + 1] - pts[j]);
        float turn = std::atan2(Cross(d1, d2), Dot(d1, d2));
        if (std::fabs(turn) < 1e-3f) continue;
        Vec2 n1{-d1.y, d1.x};
        Vec2 v0 = (turn > 0 ? -n1 : n1) * h;
        int steps = std::max(1, static_cast<int>(std::ceil(full * std::fabs(turn) / (2 * kPi))));
        uint32_t k = out.BeginGeometry({}, 0, 0, true, blend);
        out.AddVertex(pts[j], color);
        for (int s = 0; s <= steps; ++s) {
            float a = turn * static_cast<float>(s) / static_cast<float>(steps);
            float cs = std::cos(a), sn = std::sin(a);
            out.AddVertex(pts[j] + Vec2{v0.x * cs - v0.y * sn, v0.x * sn + v0.y * cs}, color);
        }
        for (int s = 0; s < steps; ++s)
            out.AddTriangle(k, k + 1 + static_cast<uint32_t>(s), k + 2 + static_cast<uint32_t>(s));
    }
}

}  // namespace vimo::UIGeometry

namespace vimo::UIGeometry {

void AddRoundPolyline(DrawList& out, const Vec2* points, size_t count, float thickness, Color color) {
    if (count < 2 || thickness <= 0 || color.a <= 0) return;
    std::vector<Vec2>& distinct = DistinctPoints(points, count);
    if (distinct.size() < 2) return;
    // Where the line goes straight on (a path along a row of balls) a point needs neither a piece
    // of its own nor a disc.
    thread_local std::vector<Vec2> pts;
    pts.clear();
    for (size_t i = 0; i < distinct.size(); ++i) {
        if (i > 0 && i + 1 < distinct.size()) {
            Vec2 d1 = distinct[i] - pts.back(), d2 = distinct[i + 1] - distinct[i];
            if (Dot(d1, d2) > 0 && std::fabs(Cross(d1, d2)) <= 1e-4f * d1.magnitude() * d2.magnitude())
                continue;
        }
        pts.push_back(distinct[i]);
    }
    // Whole pixels across, as the discs are drawn: the rectangles' edges meet the discs' edges.
    const float w = std::max(1.f, std::round(thickness)), h = w / 2;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec2 a = pts[i], b = pts[i + 1];
        if (std::fabs(a.y - b.y) < 1e-3f) {
            float y = std::round(a.y + h) - w;
            float x0 = std::round(std::min(a.x, b.x)), x1 = std::round(std::max(a.x, b.x));
            out.AddSolidRect({x0, y, x1 - x0, w}, color);
        } else if (std::fabs(a.x - b.x) < 1e-3f) {
            float x = std::round(a.x - h);
            float y0 = std::round(std::min(a.y, b.y)), y1 = std::round(std::max(a.y, b.y));
            out.AddSolidRect({x, y0, w, y1 - y0}, color);
        } else {
            AddSoftStrip(out, a, b, h, color);
        }
    }
    for (Vec2 p : pts) out.AddDisc({p.x - h, p.y - h, w, w}, color);
}

}  // namespace vimo::UIGeometry
