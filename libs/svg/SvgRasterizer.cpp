/*
 * Draws the shapes of an image in order, each as a fill and then a stroke, into premultiplied
 * pixels. DrawShape flattens a path in shape space, a PixelSink maps the polygons to pixels and
 * feeds the coverage, and the coverage hands rows to Canvas::Blend, which asks the PaintSource for
 * the colour of a pixel. LayerStack chooses the canvas: the caller's bitmap, or a buffer for a
 * group that is merged into its parent later. One coverage and one paint are reused for the whole
 * image, so each pass must prepare the paint and clear the coverage before it adds polygons.
 */
#include "libs/svg/SvgRasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "libs/svg/SvgCoverage.h"
#include "libs/svg/SvgOutline.h"

namespace QelixSvg {

namespace {

// How far (in output pixels) flattened curves may stray from the true ones.
constexpr double kTolerance = 0.05;
constexpr int kGradientSteps = 1024;

struct Color {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied, 0..1
};

// rgb is 0xRRGGBB. The colour parts are scaled by the clamped opacity too: 0xFF0000 at 0.5 gives r
// 0.5 and a 0.5.
Color Premultiplied(uint32_t rgb, double opacity) {
    float a = static_cast<float>(std::clamp(opacity, 0.0, 1.0));
    return {((rgb >> 16) & 0xFF) / 255.0f * a, ((rgb >> 8) & 0xFF) / 255.0f * a, (rgb & 0xFF) / 255.0f * a, a};
}

// The colour of a paint at a pixel: one colour, or a gradient looked up
// through the inverse of its placement.
class PaintSource {
public:
    // False when the paint draws nothing.
    bool Prepare(const SvgImage& image, const SvgPaint& paint, double opacity, const SvgMatrix& toPixels,
                 const std::vector<SvgPolyline>& outline) {
        if (paint.kind == SvgPaint::Kind::None || opacity <= 0) return false;
        if (paint.kind == SvgPaint::Kind::Color) {
            solid_ = Premultiplied(paint.rgb, opacity);
            isGradient_ = false;
            return true;
        }
        if (paint.gradient < 0 || static_cast<size_t>(paint.gradient) >= image.gradients.size()) return false;
        gradient_ = &image.gradients[static_cast<size_t>(paint.gradient)];
        if (gradient_->stops.empty()) return false;
        isGradient_ = true;
        BuildTable(opacity);
        // Gradient space -> shape space -> pixels.
        SvgMatrix units;
        if (!gradient_->isUserSpace) {
            SvgPoint min, max;
            // The box is that of the flattened outline before the transform, without the stroke
            // width. A box with no width or height, such as that of a horizontal line, cannot
            // carry the units, so the gradient draws nothing.
            if (!Bounds(outline, min, max) || max.x - min.x <= 0 || max.y - min.y <= 0) return false;
            units = SvgMatrix::Translate(min.x, min.y) * SvgMatrix::Scale(max.x - min.x, max.y - min.y);
        }
        // The rightmost matrix applies first. Inverting the chain once lets At go from a pixel
        // straight to gradient coordinates; without an inverse nothing is painted.
        if (!(toPixels * units * gradient_->transform).Invert(fromPixels_)) return false;
        ResolveGeometry(image);
        return true;
    }

    // Valid only after Prepare has returned true. The sample is taken at the pixel's centre.
    // Spread returns 0..1, so the index stays within 0..1023: 0.25 gives 255.75, rounded to 256.
    Color At(int x, int y) const {
        if (!isGradient_) return solid_;
        SvgPoint p = fromPixels_.Apply({x + 0.5, y + 0.5});
        double t = gradient_->isRadial ? RadialOffset(p) : LinearOffset(p);
        return table_[static_cast<size_t>(std::lround(Spread(t) * (kGradientSteps - 1)))];
    }

private:
    static bool Bounds(const std::vector<SvgPolyline>& outline, SvgPoint& min, SvgPoint& max) {
        bool any = false;
        for (const SvgPolyline& polyline : outline)
            for (const SvgPoint& p : polyline.points) {
                if (!any) min = max = p;
                any = true;
                min = {std::min(min.x, p.x), std::min(min.y, p.y)};
                max = {std::max(max.x, p.x), std::max(max.y, p.y)};
            }
        return any;
    }

    // Percentages refer to the bounding box (which the units matrix already
    // maps to 0..1) or to the viewport.
    double Resolve(const SvgLength& length, double reference) const {
        // A plain value is used as it stands; 50% becomes 0.5 in bounding-box units, or 100 in
        // user space for a reference of 200.
        if (!length.isPercent) return length.value;
        return length.value / 100 * (gradient_->isUserSpace ? reference : 1);
    }

    void ResolveGeometry(const SvgImage& image) {
        const SvgGradient& g = *gradient_;
        double w = image.viewportWidth, h = image.viewportHeight, diagonal = std::sqrt((w * w + h * h) / 2);
        if (!g.isRadial) {
            start_ = {Resolve(g.x1, w), Resolve(g.y1, h)};
            SvgPoint end{Resolve(g.x2, w), Resolve(g.y2, h)};
            axis_ = {end.x - start_.x, end.y - start_.y};
            return;
        }
        centre_ = {Resolve(g.cx, w), Resolve(g.cy, h)};
        radius_ = Resolve(g.r, diagonal);
        focus_ = {Resolve(g.fx, w), Resolve(g.fy, h)};
        // A focus outside the circle is moved just inside it.
        SvgPoint offset{focus_.x - centre_.x, focus_.y - centre_.y};
        double distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        // The limit is slightly under the radius so that RadialOffset divides by a value strictly
        // below zero.
        if (radius_ > 0 && distance > radius_ * 0.999) {
            double k = radius_ * 0.999 / distance;
            focus_ = {centre_.x + offset.x * k, centre_.y + offset.y * k};
        }
    }

    // Colours interpolated between the stops, before the first stop the
    // first colour, after the last the last.
    void BuildTable(double opacity) {
        // The scan only moves forward, so the stops are expected in offset order. Two stops at one
        // offset make a hard edge: entries up to it blend towards the first, entries after it
        // start from the second.
        const std::vector<SvgGradientStop>& stops = gradient_->stops;
        size_t next = 0;  // the first stop at or after t
        for (int i = 0; i < kGradientSteps; ++i) {
            double t = static_cast<double>(i) / (kGradientSteps - 1);
            while (next < stops.size() && stops[next].offset < t) ++next;
            const SvgGradientStop& before = stops[next == 0 ? 0 : next - 1];
            const SvgGradientStop& after = stops[std::min(next, stops.size() - 1)];
            double span = after.offset - before.offset;
            // Outside the stops both references name the same stop, the span is 0 and any k would
            // do. Between stops, before.offset < t <= after.offset keeps k within 0..1.
            double k = span > 0 ? (t - before.offset) / span : 1;
            auto mix = [k](double from, double to) { return from + (to - from) * k; };
            uint32_t rgb = 0;
            for (int shift = 16; shift >= 0; shift -= 8) {
                double channel = mix((before.rgb >> shift) & 0xFF, (after.rgb >> shift) & 0xFF);
                // Channels are mixed before the opacity is applied: from black to white, entry 512
                // gives 255 * 512 / 1023 = 127.6, stored as 128.
                rgb |= static_cast<uint32_t>(std::lround(channel)) << shift;
            }
            table_[static_cast<size_t>(i)] = Premultiplied(rgb, mix(before.opacity, after.opacity) * opacity);
        }
    }

    double LinearOffset(SvgPoint p) const {
        double length2 = axis_.x * axis_.x + axis_.y * axis_.y;
        if (length2 <= 0) return 1;  // no direction: the last stop everywhere
        // Projects p onto the axis, so points on a line across it share one value: from (0,0)
        // along (10,0), the point (2.5,7) gives 25/100 = 0.25.
        return ((p.x - start_.x) * axis_.x + (p.y - start_.y) * axis_.y) / length2;
    }

    // The t whose circle (centre moving from the focus to the centre, radius
    // growing from 0 to r) passes through p.
    double RadialOffset(SvgPoint p) const {
        if (radius_ <= 0) return 1;
        SvgPoint e{centre_.x - focus_.x, centre_.y - focus_.y};
        SvgPoint q{p.x - focus_.x, p.y - focus_.y};
        double a = e.x * e.x + e.y * e.y - radius_ * radius_;  // < 0: the focus is inside
        double qe = q.x * e.x + q.y * e.y, qq = q.x * q.x + q.y * q.y;
        // Setting the distance from p to the moving centre equal to t * r gives a*t*t - 2*qe*t +
        // qq = 0. With a below zero the square root is at least |qe|, so this solution is the one
        // that is not negative. With the focus at the centre, r 10 and p 5 away, it is (0 - 50) /
        // -100 = 0.5.
        return (qe - std::sqrt(std::max(0.0, qe * qe - a * qq))) / a;
    }

    double Spread(double t) const {
        // A NaN or infinity must not reach the rounding in At, where it would give no valid index.
        if (!std::isfinite(t)) return 0;
        switch (gradient_->spread) {
            case SvgGradient::Spread::Repeat:
                return t - std::floor(t);
            case SvgGradient::Spread::Reflect: {
                // Folds t into a period of 2 and mirrors the second half: 1.25 and -0.75 both give
                // 0.75.
                double m = std::fmod(std::fabs(t), 2.0);
                return m > 1 ? 2 - m : m;
            }
            case SvgGradient::Spread::Pad:
                break;
        }
        return std::clamp(t, 0.0, 1.0);
    }

    bool isGradient_ = false;
    Color solid_;
    const SvgGradient* gradient_ = nullptr;
    SvgMatrix fromPixels_;
    SvgPoint start_, axis_, centre_, focus_;
    double radius_ = 0;
    std::array<Color, kGradientSteps> table_;
};

// Pixels are kept as RGBA while drawing; the byte order is settled at the end.
class Canvas {
public:
    Canvas(uint8_t* pixels, int width, int height, size_t stride)
        : pixels_(pixels), width_(width), height_(height), stride_(stride) {}

    void Clear() {
        for (int y = 0; y < height_; ++y) std::memset(Row(y), 0, static_cast<size_t>(width_) * 4);
    }

    // Source over, with the source weighted by coverage.
    void Blend(int y, int left, int right, const float* coverage, const PaintSource& paint) {
        uint8_t* p = Row(y) + static_cast<size_t>(left) * 4;
        for (int x = left; x < right; ++x, p += 4) {
            // coverage is indexed by the absolute x, not counted from left.
            float c = coverage[x];
            if (c <= 0) continue;
            Color color = paint.At(x, y);
            // Colour and destination are both premultiplied, so one keep factor serves all four
            // channels: opaque red at half coverage over an empty pixel gives red 128 and alpha
            // 128.
            float keep = 1 - color.a * c;
            p[0] = Channel(color.r * c * 255 + p[0] * keep);
            p[1] = Channel(color.g * c * 255 + p[1] * keep);
            p[2] = Channel(color.b * c * 255 + p[2] * keep);
            p[3] = Channel(color.a * c * 255 + p[3] * keep);
        }
    }

    // Lays `layer` (same size, tightly packed) over this canvas.
    void Composite(const std::vector<uint8_t>& layer, double opacity) {
        float k = static_cast<float>(opacity);
        const uint8_t* source = layer.data();
        for (int y = 0; y < height_; ++y) {
            uint8_t* p = Row(y);
            for (int x = 0; x < width_; ++x, p += 4, source += 4) {
                if (source[3] == 0) continue;
                float keep = 1 - source[3] * k / 255;
                for (int channel = 0; channel < 4; ++channel) p[channel] = Channel(source[channel] * k + p[channel] * keep);
            }
        }
    }

    void SwapRedAndBlue() {
        for (int y = 0; y < height_; ++y) {
            uint8_t* p = Row(y);
            for (int x = 0; x < width_; ++x, p += 4) std::swap(p[0], p[2]);
        }
    }

private:
    static uint8_t Channel(float value) { return static_cast<uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f)); }
    uint8_t* Row(int y) { return pixels_ + static_cast<size_t>(y) * stride_; }

    uint8_t* pixels_;
    int width_, height_;
    size_t stride_;
};

// Shape-space polygons into the coverage, mapped to pixels.
class PixelSink : public SvgPolygonSink {
public:
    PixelSink(SvgCoverage& coverage, const SvgMatrix& toPixels, bool countsPositive)
        : coverage_(coverage), toPixels_(toPixels), countsPositive_(countsPositive) {}

    // The polygons arrive in shape space, so a stroke built there is stretched along with its
    // shape under an uneven transform.
    void AddPolygon(const SvgPoint* points, size_t count) override {
        mapped_.resize(count);
        for (size_t i = 0; i < count; ++i) mapped_[i] = toPixels_.Apply(points[i]);
        coverage_.AddPolygon(mapped_.data(), count, countsPositive_);
    }

private:
    SvgCoverage& coverage_;
    SvgMatrix toPixels_;
    bool countsPositive_;
    std::vector<SvgPoint> mapped_;
};

// The layers open while drawing, outermost first. Shapes of one layer come
// one after another, so a layer is finished when a shape outside it comes.
class LayerStack {
public:
    LayerStack(const SvgImage& image, Canvas& base, int width, int height)
        : image_(image), base_(base), width_(width), height_(height) {}

    // Closes the open layers the shape is not in and opens the ones it is
    // in; false when that nests deeper than kMaxSvgLayerDepth.
    bool Enter(int layer) {
        std::vector<int> chain;
        // Walks from the layer to the outermost one, inserting at the front. The depth test also
        // ends the walk if the parent links form a loop, and a failure returns before any open
        // layer is touched.
        for (int at = layer; at >= 0; at = image_.layers[static_cast<size_t>(at)].parent) {
            if (chain.size() == kMaxSvgLayerDepth || static_cast<size_t>(at) >= image_.layers.size()) return false;
            chain.insert(chain.begin(), at);
        }
        size_t common = 0;
        while (common < open_.size() && common < chain.size() && open_[common].index == chain[common]) ++common;
        while (open_.size() > common) {
            // The layer comes off the stack before compositing, so Top() is then its parent.
            // Closing runs from the innermost outwards, so each buffer is complete when it is
            // merged.
            Open closing = std::move(open_.back());
            open_.pop_back();
            Top().Composite(closing.pixels, image_.layers[static_cast<size_t>(closing.index)].opacity);
        }
        for (size_t i = common; i < chain.size(); ++i) {
            // Going from chain 0, 1 to chain 0, 2 keeps layer 0, merges 1 into it and opens 2 with
            // zeroed, thus transparent, pixels. The canvas points into the vector's heap storage,
            // which stays put when open_ grows and moves its entries.
            open_.push_back({chain[i], std::vector<uint8_t>(static_cast<size_t>(width_) * height_ * 4), {}});
            open_.back().canvas = std::make_unique<Canvas>(open_.back().pixels.data(), width_, height_,
                                                           static_cast<size_t>(width_) * 4);
        }
        return true;
    }

    Canvas& Top() { return open_.empty() ? base_ : *open_.back().canvas; }

private:
    struct Open {
        int index;
        std::vector<uint8_t> pixels;
        std::unique_ptr<Canvas> canvas;
    };

    const SvgImage& image_;
    Canvas& base_;
    int width_, height_;
    std::vector<Open> open_;
};

bool IsFinite(const SvgMatrix& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.e) && std::isfinite(m.f);
}

SvgStatus DrawShape(const SvgImage& image, const SvgShape& shape, double scale, Canvas& canvas,
                    SvgCoverage& coverage, PaintSource& paint) {
    SvgMatrix toPixels = SvgMatrix::Scale(scale, scale) * shape.transform;
    double stretch = toPixels.MaxStretch();
    // A transform that is not finite or has no stretch skips this shape only, and drawing goes on;
    // the negated test also catches a NaN.
    if (!IsFinite(toPixels) || !(stretch > 0)) return SvgStatus::Ok;
    // Flattening happens before the mapping to pixels, so the pixel tolerance is divided by the
    // largest stretch: at stretch 2 it is 0.025 shape units.
    double tolerance = kTolerance / stretch;
    std::vector<SvgPolyline> outline;
    if (!FlattenPath(shape.path, tolerance, kMaxSvgShapePoints, outline)) return SvgStatus::TooComplex;
    auto blend = [&](int y, int left, int right, const float* cover) { canvas.Blend(y, left, right, cover, paint); };

    // Pass 1: the fill, every subpath closed.
    if (paint.Prepare(image, shape.fill, shape.fillOpacity, toPixels, outline)) {
        coverage.Clear();
        PixelSink sink(coverage, toPixels, false);
        for (const SvgPolyline& polyline : outline) sink.AddPolygon(polyline.points.data(), polyline.points.size());
        if (coverage.IsOverLimit()) return SvgStatus::TooComplex;
        coverage.Fill(shape.fillRule, blend);
    }
    // Pass 2: the stroke over it, its pieces joined by the nonzero rule.
    if (paint.Prepare(image, shape.stroke, shape.strokeOpacity, toPixels, outline)) {
        coverage.Clear();
        PixelSink sink(coverage, toPixels, true);
        SvgStrokeStyle style{shape.strokeWidth, shape.lineCap, shape.lineJoin, shape.miterLimit};
        StrokePolylines(outline, style, tolerance, sink);
        if (coverage.IsOverLimit()) return SvgStatus::TooComplex;
        coverage.Fill(SvgFillRule::NonZero, blend);
    }
    return SvgStatus::Ok;
}

}  // namespace

SvgStatus RasterizeSvg(const SvgImage& image, double scale, SvgPixelOrder order, uint8_t* pixels, int width,
                       int height, size_t stride) {
    if (!pixels || width <= 0 || height <= 0 || stride < static_cast<size_t>(width) * 4) return SvgStatus::BadSize;
    Canvas canvas(pixels, width, height, stride);
    canvas.Clear();
    if (!(scale > 0) || !std::isfinite(scale)) return SvgStatus::BadSize;
    try {
        SvgCoverage coverage(width, height, kMaxSvgEdges);
        // Held on the heap because the colour table alone takes 1024 entries of four floats, 16
        // KB.
        auto paint = std::make_unique<PaintSource>();
        LayerStack layers(image, canvas, width, height);
        for (const SvgShape& shape : image.shapes) {
            if (!layers.Enter(shape.layer)) return SvgStatus::TooComplex;
            SvgStatus status = DrawShape(image, shape, scale, layers.Top(), coverage, *paint);
            if (status != SvgStatus::Ok) return status;
        }
        // The chain for -1 is empty, so this merges every layer still open; without it the last
        // group would be lost.
        layers.Enter(-1);
    } catch (const std::bad_alloc&) {
        return SvgStatus::OutOfMemory;
    }
    if (order == SvgPixelOrder::Bgra) canvas.SwapRedAndBlue();
    return SvgStatus::Ok;
}

}  // namespace QelixSvg
