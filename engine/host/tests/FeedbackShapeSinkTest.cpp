/*
 * Checks how stroke shapes turn into drawing primitives for on-screen feedback. A sink that writes
 * its calls as text stands in for a real drawing target, so a shape, an origin and a zoom can be
 * compared with one expected string. The table of cases covers the coordinate rounding, anchored
 * shapes, open, closed and filled contours, and text scaling.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/geometry/GStroke.h"
#include "engine/geometry/GStrokeBezier.h"
#include "engine/host/FeedbackShapeSink.h"

namespace QV {
namespace {

// Writes every primitive as one line of text.
class TextSink : public FeedbackShapeSink {
public:
    std::vector<std::string> calls;
    static std::string pts(const std::vector<Point>& p)
    {
        std::ostringstream o;
        for (const Point& q : p)
            o << " " << q.x << "," << q.y;
        return o.str();
    }
    void line(const Point& a, const Point& b) override { calls.push_back("line" + pts({a, b})); }
    void rectangle(int l, int t, int r, int b, bool f) override
    {
        calls.push_back(std::string(f ? "fillRect" : "rect") + pts({Point(l, t), Point(r, b)}));
    }
    void ellipse(int l, int t, int r, int b, bool f) override
    {
        calls.push_back(std::string(f ? "fillEllipse" : "ellipse") + pts({Point(l, t), Point(r, b)}));
    }
    void polygon(const std::vector<Point>& p) override { calls.push_back("polygon" + pts(p)); }
    void polyline(const std::vector<Point>& p) override { calls.push_back("polyline" + pts(p)); }
    // The points of the contours arrive in one flat list, and the counts say how many belong to
    // each, so their sum is the number of points.
    void polyPolygon(const std::vector<Point>& p, const std::vector<int>& c) override
    {
        calls.push_back("polyPolygon" + pts(p) + counts(c));
    }
    void polyPolyline(const std::vector<Point>& p, const std::vector<int>& c) override
    {
        calls.push_back("polyPolyline" + pts(p) + counts(c));
    }
    void bezier(const std::vector<Point>& p) override { calls.push_back("bezier" + pts(p)); }
    void text(const char* t, const Point& p, float scale) override
    {
        std::ostringstream o;
        o << "text " << t << pts({p}) << " x" << scale;
        calls.push_back(o.str());
    }
    static std::string counts(const std::vector<int>& c)
    {
        std::ostringstream o;
        o << " /";
        for (int n : c)
            o << " " << n;
        return o.str();
    }
};

TmpPolygon<float> poly(std::initializer_list<TmpPoint<float>> p, bool closed)
{
    TmpPolygon<float> out;
    for (const auto& q : p)
        out.add(q);
    // A 1 in extra marks the contour as closed; the first point is not repeated in the data.
    out.extra = closed ? 1 : 0;
    return out;
}

std::string mapped(GStroke* shape, Point origin, float zoom)
{
    // The list holds bare pointers, so the shape is owned here and freed on return. A shape passed
    // in must come from new and can be mapped only once.
    std::unique_ptr<GStroke> owned(shape);
    Array<GStroke*> list;
    list.add(shape);
    TextSink sink;
    mapFeedbackShapes(list, origin, zoom, sink);
    // Only the first call is returned, and "none" stands for a shape that draws nothing.
    return sink.calls.empty() ? std::string("none") : sink.calls.at(0);
}

GStroke* anchoredAt(GStroke* s, float x, float y)
{
    s->setAnchor(TmpPoint<float>(x, y), 1);
    return s;
}

// Without an anchor a point maps to point * zoom + origin: x = 3 at zoom 2 and origin 10 gives 16.
// Fractions are cut toward zero, so at zoom 0.5 a 5 becomes 2 and a -3 becomes -1.
TEST(FeedbackShapes, EveryTypeMapsToOnePrimitive)
{
    // With an anchor only the anchor is scaled, and the shape keeps its size around it. For anchor
    // 5, zoom 2 and origin 10, x = 1 lands on 10 + 10 + 1 = 21 and x = 3 on 23.
    const TmpPoint<float> a(1, 1), b(3, 1);
    TmpPolyPolygon<float> contours;
    // As an outline this closed triangle repeats its first point and counts 4; filled, it counts 3
    // because a polygon closes itself.
    contours.add(poly({{0, 0}, {2, 0}, {2, 2}}, true));
    // An empty contour is dropped and leaves no zero among the counts, which are "4 2" for the
    // outline and "3 2" when filled.
    contours.add(poly({}, true));
    contours.add(poly({{5, 5}, {6, 6}}, false));
    struct Case {
        const char* name;
        GStroke* shape;
        Point origin;
        // Zoom also becomes the scale of plain text, hence x0.5. Anchored text stays at x1 and
        // only its position follows: 10 * 0.5 + 2 = 7.
        float zoom;
        std::string want;
    } cases[] = {
        {"line", new GStrokeLine(a, b), Point(10, 20), 2, "line 12,22 16,22"},
        {"anchored line", anchoredAt(new GStrokeLine(a, b), 5, 5), Point(10, 20), 2, "line 21,31 23,31"},
        {"line at 1/2", new GStrokeLine(TmpPoint<float>(3, 3), TmpPoint<float>(5, 7)), Point(0, 0), 0.5f,
         "line 1,1 2,3"},
        {"negative truncates toward zero", new GStrokeLine(TmpPoint<float>(-3, -1), b), Point(0, 0), 0.5f,
         "line -1,0 1,0"},
        {"rect", new GStrokeRect(FRect(1, 2, 3, 4), 0), Point(0, 0), 1, "rect 1,2 3,4"},
        {"filled rect", new GStrokeRect(FRect(1, 2, 3, 4), 1), Point(1, 1), 2, "fillRect 3,5 7,9"},
        {"marker", GStrokeRect::newMarker(TmpPoint<float>(10, 10), 0, 3), Point(0, 0), 4, "rect 37,37 45,45"},
        {"oval", new GStrokeOval(FRect(0, 0, 10, 5), 0), Point(0, 0), 1, "ellipse 0,0 10,5"},
        {"filled oval", new GStrokeOval(FRect(0, 0, 10, 5), 1), Point(0, 0), 1, "fillEllipse 0,0 10,5"},
        {"open polygon", new GStrokePolygon(poly({{0, 0}, {4, 0}, {4, 4}}, false), 0), Point(0, 0), 1,
         "polyline 0,0 4,0 4,4"},
        {"closed polygon", new GStrokePolygon(poly({{0, 0}, {4, 0}, {4, 4}}, true), 0), Point(0, 0), 1,
         "polyline 0,0 4,0 4,4 0,0"},
        {"filled polygon is an outline", new GStrokePolygon(poly({{0, 0}, {4, 0}, {4, 4}}, true), 1), Point(0, 0),
         1, "polygon 0,0 4,0 4,4"},
        {"empty polygon", new GStrokePolygon(poly({}, true), 0), Point(0, 0), 1, "none"},
        {"poly-polyline", new GStrokePolyPolygon(contours, 0), Point(0, 0), 1,
         "polyPolyline 0,0 2,0 2,2 0,0 5,5 6,6 / 4 2"},
        {"poly-polygon", new GStrokePolyPolygon(contours, 1), Point(0, 0), 1,
         "polyPolygon 0,0 2,0 2,2 5,5 6,6 / 3 2"},
        {"bezier", new GStrokeBezier(poly({{0, 0}, {1, 1}, {2, 1}, {3, 0}}, true), 1), Point(0, 0), 2,
         "bezier 0,0 2,2 4,2 6,0"},
        {"text", new GStrokeString("ab", TmpPoint<float>(2, 2)), Point(0, 0), 0.5f, "text ab 1,1 x0.5"},
        {"anchored text keeps its size", anchoredAt(new GStrokeString("ab", TmpPoint<float>(2, 2)), 10, 0),
         Point(0, 0), 0.5f, "text ab 7,2 x1"},
    };
    // Each shape is freed inside mapped, so the pointers in the table are dangling after their
    // turn and the message may use only the name.
    for (const Case& c : cases)
        EXPECT_EQ(c.want, mapped(c.shape, c.origin, c.zoom)) << c.name;
}

TEST(FeedbackShapes, NullEntriesAndEmptyListsDrawNothing)
{
    Array<GStroke*> list;
    // A null entry has to be skipped without ending in a call to the sink.
    list.add(nullptr);
    TextSink sink;
    mapFeedbackShapes(list, Point(0, 0), 1, sink);
    EXPECT_TRUE(sink.calls.empty());
}

} // namespace
} // namespace QV
