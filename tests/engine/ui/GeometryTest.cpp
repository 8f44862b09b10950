#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/DrawList.h"
#include "engine/ui/UIGeometry.h"

using namespace vimo;
using namespace vimo::UIGeometry;

namespace {

// Area covered by the list's triangles whose three vertices are opaque (the soft rim is left out).
double OpaqueArea(const DrawList& list) {
    double area = 0;
    for (const auto& cmd : list.commands) {
        // Rect and disc commands describe their shape by a rectangle, so their area comes from
        // width and height. For a disc that is pi * w * h / 4, which also holds for an ellipse.
        if (cmd.kind == DrawCommand::Kind::Rect && cmd.color.a == 255)
            area += cmd.rect.width * cmd.rect.height;
        if (cmd.kind == DrawCommand::Kind::Disc && cmd.color.a == 255)
            area += 3.14159265358979 * cmd.rect.width * cmd.rect.height / 4;
        for (uint32_t i = 0; i < cmd.indexCount; i += 3) {
            const UIVertex* v[3];
            // Indices count from the command's firstVertex, not from the start of the vertex
            // array, so both offsets are needed to find a corner.
            for (int k = 0; k < 3; ++k)
                v[k] = &list.vertices[cmd.firstVertex + list.indices[cmd.firstIndex + i + k]];
            if (v[0]->a < 255 || v[1]->a < 255 || v[2]->a < 255) continue;
            // Half the absolute cross product of two edges. Taking the absolute value makes the
            // result independent of the triangle's winding.
            area += std::fabs((v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) -
                              (v[2]->x - v[0]->x) * (v[1]->y - v[0]->y)) /
                    2;
        }
    }
    return area;
}

}  // namespace

TEST(UIGeometry, FillsCoverTheirShareOfTheShape) {
    struct Case {
        const char* name;
        Shape shape;
        FillMethod method;
        int origin;
        float amount;
    };
    const Case cases[] = {
        {"square, radial quarter from the top", Shape::Rect, FillMethod::Radial360, 2, 0.25f},
        {"square, radial three quarters from the bottom", Shape::Rect, FillMethod::Radial360, 0, 0.75f},
        {"square, radial tenth", Shape::Rect, FillMethod::Radial360, 1, 0.125f},
        {"disc, radial quarter", Shape::Disc, FillMethod::Radial360, 2, 0.25f},
        {"disc, radial 0.6", Shape::Disc, FillMethod::Radial360, 3, 0.6f},
        {"square, horizontal 0.3", Shape::Rect, FillMethod::Horizontal, 0, 0.3f},
        {"square, vertical from the top 0.7", Shape::Rect, FillMethod::Vertical, 1, 0.7f},
        {"disc, horizontal half", Shape::Disc, FillMethod::Horizontal, 1, 0.5f},
    };
    Rect r{-100, -100, 200, 200};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DrawList whole, part;
        // A default Fill leaves the shape uncut, giving the area the share is measured against.
        // For the square that is 200 * 200 = 40000, so a quarter must cover about 10000.
        AddShape(whole, Mat2D{}, r, k.shape, Fill{}, Color::white());
        Fill f{true, k.method, k.origin, k.amount, true};
        AddShape(part, Mat2D{}, r, k.shape, f, Color::white());
        // A whole disc is measured by formula but a cut one by its triangles, which only
        // approximate the curve; the tolerance of 0.01 has room for that.
        EXPECT_NEAR(OpaqueArea(part) / OpaqueArea(whole), k.amount, 0.01);
    }
}

TEST(UIGeometry, RadialQuarterFromTheTopClockwiseIsTheUpperRightQuadrant) {
    DrawList list;
    AddShape(list, Mat2D{}, {-100, -100, 200, 200}, Shape::Rect,
             Fill{true, FillMethod::Radial360, 2, 0.25f, true}, Color::white());
    // The square is centred on the origin and y points up, so the upper right quadrant is where
    // both coordinates are at least 0. The small negative limit allows for rounding.
    for (const auto& v : list.vertices) {
        EXPECT_GE(v.x, -1e-3f);
        EXPECT_GE(v.y, -1e-3f);
    }
    DrawList none;
    // An amount of 0 must give no triangles at all, not a sliver of zero width.
    AddShape(none, Mat2D{}, {-100, -100, 200, 200}, Shape::Disc,
             Fill{true, FillMethod::Radial360, 2, 0, true}, Color::white());
    EXPECT_EQ(none.triangleCount(), 0u);
}

TEST(UIGeometry, PolylineCoversItsSegmentsAndTurnsWithoutGaps) {
    // An L of two 100 px legs, 20 px thick: two 100 x 20 strips plus a quarter disc of radius 10
    // at the outer corner.
    const Vec2 pts[] = {{0, 0}, {100, 0}, {100, 100}};
    DrawList list;
    AddPolyline(list, pts, 3, 20, Color::white());
    // 4000 for the legs plus about 78.5 for the corner. The legs overlap in a 10 x 10 square at
    // the inner corner, and it counts twice here, just as it does when triangle areas are summed.
    // The 1 percent tolerance, about 41, is smaller than that square, so the double count matters.
    double expected = 2 * 100 * 20 + 3.14159265 * 100 / 4;
    EXPECT_NEAR(OpaqueArea(list), expected, expected * 0.01);
    // Repeated points collapse; a single point draws nothing.
    const Vec2 same[] = {{5, 5}, {5, 5}};
    DrawList empty;
    AddPolyline(empty, same, 2, 20, Color::white());
    EXPECT_EQ(empty.triangleCount(), 0u);
}

// A rounded line along a row of balls is one rectangle between two discs however many balls it
// passes; a turn, or a step back along the same row, keeps its point, with a disc there.
TEST(UIGeometry, ARoundedLineIsOnePieceAlongAStraightRunAndADiscAtEachTurn) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        size_t rects, discs, slanted;
    };
    const Case cases[] = {
        {"straight row", {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}}, 1, 2, 0},
        {"turn", {{0, 0}, {100, 0}, {100, 100}}, 2, 3, 0},
        {"back along the row", {{0, 0}, {100, 0}, {50, 0}}, 2, 3, 0},
        {"loose end aslant", {{0, 0}, {100, 0}, {200, 0}, {260, 70}}, 1, 3, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DrawList list;
        AddRoundPolyline(list, k.points.data(), k.points.size(), 20, Color::white());
        size_t rects = 0, discs = 0, slanted = 0;
        for (const auto& cmd : list.commands) {
            rects += cmd.kind == DrawCommand::Kind::Rect;
            discs += cmd.kind == DrawCommand::Kind::Disc;
            slanted += cmd.kind == DrawCommand::Kind::Geometry;
        }
        EXPECT_EQ(rects, k.rects);
        EXPECT_EQ(discs, k.discs);
        EXPECT_EQ(slanted, k.slanted);
    }
    DrawList row;
    const Vec2 pts[] = {{0, 0}, {100, 0}, {200, 0}};
    AddRoundPolyline(row, pts, 3, 20, Color::white());
    EXPECT_EQ(row.commands[0].rect.width, 200);
    EXPECT_EQ(row.commands[0].rect.height, 20);
}

// Software renderers blend per pixel and fill rects far faster than triangles, so the list keeps
// opaque triangles, blended ones, textures and plain rects apart, and merges what it can.
TEST(UIGeometry, CommandsSeparateRectsTexturesAndBlending) {
    DrawList list;
    const Vec2 pts[] = {{0, 0}, {50, 0}};
    // Three opaque lines in a row share the state they are drawn with and must merge into command
    // 0. The four different calls after them each open a command, so seven calls give five
    // commands.
    for (int i = 0; i < 3; ++i) AddPolyline(list, pts, 2, 4, Color::white());
    AddPolyline(list, pts, 2, 4, Color{1, 1, 1, 0.5f});
    AddShape(list, Mat2D{}, {0, 0, 10, 10}, Shape::Rect, Fill{}, Color::white(), "icons/coin.svg", 10, 10);
    // Scale 2 and offset 5 turn x = 0, width 10 into x = 5, width 20. The rect stays upright, so
    // it needs no triangles.
    AddShape(list, Mat2D::TRS({5, 5}, 0, {2, 2}), {0, 0, 10, 10}, Shape::Rect, Fill{}, Color::white());
    AddShape(list, Mat2D::TRS({5, 5}, 30, {2, 2}), {0, 0, 10, 10}, Shape::Rect, Fill{}, Color::white());
    ASSERT_EQ(list.commands.size(), 5u);
    EXPECT_FALSE(list.commands[0].blend);
    EXPECT_TRUE(list.commands[1].blend);
    EXPECT_FALSE(list.commands[2].texturePath.empty());
    EXPECT_EQ(list.commands[3].kind, DrawCommand::Kind::Rect);
    EXPECT_EQ(list.commands[3].rect.x, 5);
    EXPECT_EQ(list.commands[3].rect.width, 20);
    EXPECT_EQ(list.commands[4].kind, DrawCommand::Kind::Geometry);  // rotated: triangles
}

// A whole disc that stays round or upright on screen is one command the backend draws from a kept
// picture; a rotated ellipse or a cut disc still needs its triangles.
TEST(UIGeometry, WholeUprightDiscsAreOneDiscCommand) {
    struct Case {
        const char* name;
        Mat2D m;
        Rect r;
        Fill fill;
        DrawCommand::Kind kind;
        // Expected bounds after the transform, left empty for geometry cases because they are not
        // compared.
        Rect screen;
    };
    // Worked through for "upright": x = -10 * 2 + 100 = 80, y = -10 * 2 + 50 = 30, size 20 * 2 =
    // 40. The rotated circle keeps its disc command because equal scaling leaves it round; its
    // bounds start at -5 * 2 + 50 = 40 whatever the angle.
    const Case cases[] = {
        {"upright",
         Mat2D::TRS({100, 50}, 0, {2, 2}),
         {-10, -10, 20, 20},
         {},
         DrawCommand::Kind::Disc,
         {80, 30, 40, 40}},
        {"upright ellipse",
         Mat2D::TRS({0, 0}, 0, {1, 3}),
         {0, 0, 20, 10},
         {},
         DrawCommand::Kind::Disc,
         {0, 0, 20, 30}},
        {"rotated circle",
         Mat2D::TRS({50, 50}, 45, {2, 2}),
         {-5, -5, 10, 10},
         {},
         DrawCommand::Kind::Disc,
         {40, 40, 20, 20}},
        {"rotated ellipse",
         Mat2D::TRS({0, 0}, 30, {1, 1}),
         {0, 0, 20, 10},
         {},
         DrawCommand::Kind::Geometry,
         {}},
        {"cut",
         Mat2D{},
         {0, 0, 20, 20},
         {true, FillMethod::Radial360, 0, 0.5f, true},
         DrawCommand::Kind::Geometry,
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DrawList list;
        AddShape(list, k.m, k.r, Shape::Disc, k.fill, Color::FromRGBA8(10, 20, 30));
        ASSERT_FALSE(list.commands.empty());
        EXPECT_EQ(list.commands[0].kind, k.kind);
        // Geometry cases end here: only the kind of their first command is checked, and the number
        // of commands is left open.
        if (k.kind != DrawCommand::Kind::Disc) continue;
        ASSERT_EQ(list.commands.size(), 1u);
        EXPECT_NEAR(list.commands[0].rect.x, k.screen.x, 1e-3);
        EXPECT_NEAR(list.commands[0].rect.y, k.screen.y, 1e-3);
        EXPECT_NEAR(list.commands[0].rect.width, k.screen.width, 1e-3);
        EXPECT_NEAR(list.commands[0].rect.height, k.screen.height, 1e-3);
        // Command colours are bytes from 0 to 255, so the red value given to FromRGBA8 must come
        // back unchanged.
        EXPECT_EQ(list.commands[0].color.r, 10);
    }
}

TEST(UIGeometry, RoundedShapesCoverTheAreaTheirCornersLeave) {
    constexpr double kPi = 3.14159265358979;
    // 1 unit = 1 pixel, so the half-pixel insets of the ring's solid band are 0.5 units.
    const double ringWhole = kPi * (99.5 * 99.5 - 60.5 * 60.5);  // outer radius 100, band 40 wide
    struct Case {
        const char* name;
        bool ring;
        float radius;
        uint8_t corners;
        Fill fill;
        double area;
    };
    const Case cases[] = {
        {"all four corners", false, 30, 15, {}, 200.0 * 100 - (4 - kPi) * 900},
        {"top corners only (a header band)", false, 30, 12, {}, 200.0 * 100 - (1 - kPi / 4) * 2 * 900},
        {"square corners", false, 0, 15, {}, 200.0 * 100},
        {"a radius past half the height is a pill", false, 1e6f, 15, {}, 100.0 * 100 + kPi * 2500},
        {"left half of the pill",
         false,
         1e6f,
         15,
         {true, FillMethod::Horizontal, 0, 0.5f, true},
         (100.0 * 100 + kPi * 2500) / 2},
        {"whole ring", true, 0, 0, {}, ringWhole},
        {"ring, a quarter from the top",
         true,
         0,
         0,
         {true, FillMethod::Radial360, 2, 0.25f, true},
         ringWhole / 4},
        {"ring, 0.6 from the left",
         true,
         0,
         0,
         {true, FillMethod::Radial360, 3, 0.6f, false},
         ringWhole * 0.6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DrawList list;
        if (k.ring)
            AddRing(list, Mat2D{}, {-100, -100, 200, 200}, 0.4f, k.fill, Color::white());
        else
            AddRoundedRect(list, Mat2D{}, {0, 0, 200, 100}, k.radius, k.corners, k.fill, Color::white());
        EXPECT_NEAR(OpaqueArea(list) / k.area, 1.0, 0.01);
    }
}

TEST(UIGeometry, RingCutEndsAndRimsFadeToClear) {
    // Every vertex of the ring is either the colour at full strength or fully clear, and a clear one
    // never lies more than a pixel from a solid one: the soft edge is one pixel wide all around.
    DrawList list;
    AddRing(list, Mat2D::TRS({300, 300}, 0, {2, 2}), {-50, -50, 100, 100}, 0.3f,
            {true, FillMethod::Radial360, 2, 0.4f, true}, Color::FromRGBA8(200, 100, 50));
    ASSERT_FALSE(list.vertices.empty());
    int clear = 0;
    for (const UIVertex& v : list.vertices) {
        ASSERT_TRUE(v.a == 0 || v.a == 255) << int(v.a);
        if (v.a != 0) continue;
        ++clear;
        float nearest = 1e9f;
        for (const UIVertex& w : list.vertices)
            if (w.a == 255) nearest = std::min(nearest, std::hypot(v.x - w.x, v.y - w.y));
        EXPECT_LE(nearest, 1.01f) << v.x << "," << v.y;
    }
    EXPECT_GT(clear, 0);
    // Nothing is drawn beyond the ring's outer radius (100 px on screen) and its pixel of fade.
    for (const UIVertex& v : list.vertices) EXPECT_LE(std::hypot(v.x - 300, v.y - 300), 101.01f);
}
