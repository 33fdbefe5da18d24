/*
 * Turns SVG text into an SvgImage in one forward pass over the XML events, followed by a finishing
 * step. The pass keeps a stack of element states, where a child starts as a copy of its parent, so
 * inherited properties, transforms and layers flow down the tree. Shapes go into the image as they
 * are met, but their paints and the gradients are kept aside, because a paint may name a gradient
 * that comes later. The finishing step then resolves gradient references and fills in the paints.
 * The root has to be read first, since percentages are measured against the viewport it sets.
 */
#include "libs/svg/SvgParser.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "libs/svg/SvgPathData.h"
#include "libs/svg/SvgValues.h"
#include "libs/svg/SvgXmlReader.h"

namespace QelixSvg {

namespace {

// Bounds the walk along gradient references. A loop that does not pass through the starting
// gradient, such as a to b to c and back to b, ends through this count alone.
constexpr int kMaxGradientReferences = 32;

// A paint as written: it may name a gradient that is defined further down.
struct PaintValue {
    // Stays at its default when gradientId is set; Finish then puts the gradient or the fallback
    // in its place.
    SvgPaint paint;
    std::string gradientId;  // set for url(#id)
    SvgPaint fallback;       // after url(#id), used when the id is unknown
};

// The properties an element passes on to its children, and its place in
// the tree.
struct ElementState {
    std::string name;
    // An element without any paint properties is filled black and not stroked. The -1 is the
    // gradient index, unused for a plain colour.
    PaintValue fill{{SvgPaint::Kind::Color, 0x000000, -1}, {}, {}};
    PaintValue stroke;
    double fillOpacity = 1;
    double strokeOpacity = 1;
    double opacity = 1;  // this element's own; not inherited
    // An index into the image's layers, or -1 outside any layer. Children copy it, so they draw
    // into the layer of their nearest ancestor that has one.
    int layer = -1;      // the innermost enclosing layer
    // Already resolved: a percentage is turned into a number where it is written, and children
    // inherit the number.
    double strokeWidth = 1;
    SvgFillRule fillRule = SvgFillRule::NonZero;
    SvgLineCap lineCap = SvgLineCap::Butt;
    SvgLineJoin lineJoin = SvgLineJoin::Miter;
    // The product of the transforms from the root down to this element, with the element's own at
    // the right, so a point goes through the innermost one first.
    SvgMatrix transform;
    bool isDrawn = true;  // inside the drawn tree (not in defs or an unknown element)
    // Reset for each child, so a stop counts only when its direct parent is a gradient.
    int gradient = -1;    // a gradient element: index into the parser's gradient list
};

// A gradient as written: attributes left out may come from the one it
// refers to.
struct GradientValue {
    std::string id;
    std::string reference;
    bool isRadial = false;
    // Empty means not written, which differs from a written default: ResolveGradient replaces an
    // empty value with an inherited one but keeps a written one.
    std::optional<bool> isUserSpace;
    std::optional<SvgGradient::Spread> spread;
    std::optional<SvgMatrix> transform;
    std::optional<SvgLength> x1, y1, x2, y2, cx, cy, r, fx, fy;
    std::vector<SvgGradientStop> stops;
};

// Both views point into the string handed to ParseStyle, so a declaration must not outlive it.
struct Declaration {
    std::string_view name;
    std::string_view value;
};

// "fill: red; stroke-width: 2 !important" into name/value pairs.
std::vector<Declaration> ParseStyle(std::string_view style) {
    // The example above gives {fill, red} and {stroke-width, 2}. Pieces without a colon, such as
    // the empty one between two semicolons, are skipped. The text from the exclamation mark on is
    // dropped and gives no priority, so among repeated names the last one applied wins.
    std::vector<Declaration> declarations;
    while (!style.empty()) {
        size_t end = style.find(';');
        std::string_view item = style.substr(0, end);
        style = end == std::string_view::npos ? std::string_view() : style.substr(end + 1);
        size_t colon = item.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view value = TrimSpaces(item.substr(colon + 1));
        size_t important = value.find('!');
        if (important != std::string_view::npos) value = TrimSpaces(value.substr(0, important));
        declarations.push_back({TrimSpaces(item.substr(0, colon)), value});
    }
    return declarations;
}

// Writes to paint only on success, so a caller can pass the inherited value and ignore the result.
// For example, "url('#a') red" loses its quotes and gives gradientId "a" with red as the fallback.
bool ParsePaint(std::string_view text, PaintValue& paint) {
    text = TrimSpaces(text);
    if (text == "none") {
        paint = {};
        return true;
    }
    if (text.substr(0, 4) == "url(") {
        size_t close = text.find(')');
        if (close == std::string_view::npos) return false;
        std::string_view id = TrimSpaces(text.substr(4, close - 4));
        if (id.size() >= 2 && (id.front() == '"' || id.front() == '\'') && id.back() == id.front())
            id = id.substr(1, id.size() - 2);
        if (id.empty() || id.front() != '#') return false;
        PaintValue fallback;
        std::string_view fallbackText = TrimSpaces(text.substr(close + 1));
        // The text after the bracket has to be a paint in itself, none or a colour. If it cannot
        // be read, or names another gradient, the whole value is refused and not just the
        // fallback.
        if (!fallbackText.empty() && (!ParsePaint(fallbackText, fallback) || !fallback.gradientId.empty()))
            return false;
        paint = {{}, std::string(id.substr(1)), fallback.paint};
        return true;
    }
    uint32_t rgb = 0;
    if (!ParseColor(text, rgb)) return false;
    paint = {{SvgPaint::Kind::Color, rgb, -1}, {}, {}};
    return true;
}

// Out-of-range values are pulled in rather than refused: 1.5 becomes 1. On a failed read, opacity
// keeps what it held.
bool ParseOpacity(std::string_view text, double& opacity) {
    double value = 0;
    if (!ParseNumber(text, value)) return false;
    opacity = std::clamp(value, 0.0, 1.0);
    return true;
}

// The elements whose children can be drawn, and which get a layer for their opacity whatever their
// paints are.
bool IsContainer(std::string_view name) { return name == "svg" || name == "g"; }

// Keep this list in step with ShapePath: a name accepted here without a branch there yields an
// empty path, which AddShape drops.
bool IsShape(std::string_view name) {
    return name == "path" || name == "rect" || name == "circle" || name == "ellipse" || name == "line" ||
           name == "polyline" || name == "polygon";
}

// Holds the state of a single document. Parse does not clear the collected gradients and paints,
// so each document needs a new Parser.
class Parser {
public:
    explicit Parser(double dpi) : dpi_(dpi) {}

    SvgStatus Parse(std::string_view text, SvgImage& image) {
        SvgXmlReader reader(text);
        // Mirrors the open elements, with the innermost at the back. The pop below relies on the
        // reader reporting one end for each start.
        std::vector<ElementState> stack;
        while (true) {
            SvgXmlReader::Event event = reader.Next();
            if (event == SvgXmlReader::Event::Error) return SvgStatus::MalformedXml;
            if (event == SvgXmlReader::Event::EndOfDocument) break;
            if (event == SvgXmlReader::Event::EndElement) {
                stack.pop_back();
                continue;
            }
            // Tested before the push, so the stack holds at most kMaxSvgDepth states, the root
            // included.
            if (stack.size() >= static_cast<size_t>(kMaxSvgDepth)) return SvgStatus::TooComplex;
            if (stack.empty()) {
                if (reader.Name() != "svg") return SvgStatus::NotSvg;
                // Must come before ApplyProperties: a stroke width in percent on the root already
                // needs the viewport size, and the root transform used below is computed here as
                // well.
                SvgStatus status = ReadRoot(reader, image);
                if (status != SvgStatus::Ok) return status;
                stack.push_back(ElementState());
                stack.back().name = "svg";
                ApplyProperties(reader, stack.back());
                // The root's own transform places its viewport, inside which
                // the viewBox is fitted.
                stack.back().transform = stack.back().transform * rootTransform_;
                OpenLayer(stack.back(), image);
                continue;
            }
            // ChildState returns a finished copy before the push, so growth of the stack cannot
            // invalidate the parent reference while it is in use.
            stack.push_back(ChildState(stack.back(), reader));
            OpenLayer(stack.back(), image);
            // The parent is looked up again by index because the push may have moved the stack's
            // storage. The layer is opened beforehand, since AddShape copies the layer index and
            // the remaining opacity.
            ReadElement(reader, stack[stack.size() - 2], stack.back(), image);
        }
        return Finish(image);
    }

private:
    ElementState ChildState(const ElementState& parent, const SvgXmlReader& reader) {
        // The copy is what makes properties inherit; the lines below replace what belongs to one
        // element. Once isDrawn is false it stays false for the whole subtree, and a child of
        // anything but svg or g is not drawn either.
        ElementState child = parent;
        child.name = reader.Name();
        child.gradient = -1;
        child.opacity = 1;
        // A nested svg would be a viewport of its own, which is not supported.
        child.isDrawn = parent.isDrawn && IsContainer(parent.name) && child.name != "defs" && child.name != "svg";
        ApplyProperties(reader, child);
        return child;
    }

    // A group with an opacity, or a shape with both a fill and a stroke,
    // is drawn on a layer of its own; a shape with one paint takes the
    // opacity into that paint.
    void OpenLayer(ElementState& element, SvgImage& image) const {
        // An element that is not drawn gets no layer, so groups inside defs add nothing to the
        // image.
        if (element.opacity >= 1 || !element.isDrawn) return;
        auto paints = [](const PaintValue& paint) {
            // A gradient name counts as a paint even though it may turn out to be unknown, because
            // ids are not looked up until Finish.
            return paint.paint.kind != SvgPaint::Kind::None || !paint.gradientId.empty();
        };
        bool isGroup = IsContainer(element.name);
        // With both paints at half opacity, the fill would show through the inner half of the
        // stroke. Drawing both in full on a layer and fading the layer avoids that.
        if (!isGroup && !(IsShape(element.name) && paints(element.fill) && paints(element.stroke))) return;
        // The second value is the enclosing layer, still held in element.layer at this point. It
        // was added earlier, so a layer's parent has a smaller index than the layer itself, or is
        // -1.
        image.layers.push_back({element.opacity, element.layer});
        element.layer = static_cast<int>(image.layers.size()) - 1;
        // The layer now carries the opacity; left in place, AddShape would apply it a second time.
        element.opacity = 1;
    }

    // Gradients and stops are read whether or not the element is drawn, since they commonly sit in
    // defs; shapes require isDrawn.
    void ReadElement(const SvgXmlReader& reader, const ElementState& parent, ElementState& element,
                     SvgImage& image) {
        const std::string& name = element.name;
        if (name == "linearGradient" || name == "radialGradient") {
            // The index is taken before the push, so it is that of the new entry. Indices are kept
            // instead of pointers because the list grows while its stops are still being read.
            element.gradient = static_cast<int>(gradients_.size());
            gradients_.push_back(ReadGradient(reader, name == "radialGradient"));
        } else if (name == "stop" && parent.gradient >= 0) {
            ReadStop(reader, gradients_[static_cast<size_t>(parent.gradient)]);
        } else if (element.isDrawn && IsShape(name)) {
            AddShape(reader, element, image);
        }
    }

    SvgStatus ReadRoot(const SvgXmlReader& reader, SvgImage& image) {
        // viewBox: four numbers with a positive width and height.
        bool hasViewBox = false;
        // In order: left, top, width, height.
        double box[4] = {};
        if (const std::string* viewBox = reader.Find("viewBox")) {
            SvgScanner scanner(*viewBox);
            scanner.SkipSpaces();
            for (int i = 0; i < 4; ++i) {
                if (i > 0) scanner.SkipSeparator();
                if (!scanner.ReadNumber(box[i])) return SvgStatus::BadSize;
            }
            scanner.SkipSpaces();
            // Anything after the fourth number makes the viewBox invalid, as does a width or
            // height of zero or less.
            if (!scanner.AtEnd() || box[2] <= 0 || box[3] <= 0) return SvgStatus::BadSize;
            hasViewBox = true;
        }
        double size[2] = {};
        const char* names[2] = {"width", "height"};
        for (int i = 0; i < 2; ++i) {
            const std::string* text = reader.Find(names[i]);
            // A missing attribute counts as 100%. With width 48, no height and a viewBox of "0 0
            // 24 24", the size becomes 48 by 24.
            SvgLength length{100, true};
            if (text && !ParseLength(*text, dpi_, length)) return SvgStatus::BadSize;
            if (length.isPercent) {
                // A relative size has nothing to be relative to but the viewBox.
                if (!hasViewBox) return SvgStatus::BadSize;
                // The percentage itself is not used: any relative size takes the full side of the
                // viewBox.
                size[i] = box[2 + i];
            } else {
                size[i] = length.value;
            }
        }
        // Written as a negated comparison so that a NaN is refused along with zero and negative
        // sizes.
        if (!(size[0] > 0) || !(size[1] > 0)) return SvgStatus::BadSize;
        image.width = size[0];
        image.height = size[1];
        // The viewport is in the units the shapes use, so with a viewBox it is the box's size and
        // not the size of the image.
        image.viewportWidth = hasViewBox ? box[2] : size[0];
        image.viewportHeight = hasViewBox ? box[3] : size[1];
        if (hasViewBox) {
            // The smaller ratio lets the whole box fit without distortion, and the spare room is
            // split evenly. For size 200 by 100 and a viewBox of "0 0 50 50", the ratios are 4 and
            // 2, so the scale is 2 and the shift is (200 - 100) / 2 = 50 across and 0 down. The
            // box's own left and top, once scaled, are subtracted so that its corner lands at that
            // shift.
            double scale = std::min(size[0] / box[2], size[1] / box[3]);
            rootTransform_ = SvgMatrix::Translate((size[0] - box[2] * scale) / 2 - box[0] * scale,
                                                  (size[1] - box[3] * scale) / 2 - box[1] * scale) *
                             SvgMatrix::Scale(scale, scale);
        }
        viewportWidth_ = image.viewportWidth;
        viewportHeight_ = image.viewportHeight;
        return SvgStatus::Ok;
    }

    // Presentation attributes first, then the style attribute over them.
    void ApplyProperties(const SvgXmlReader& reader, ElementState& state) {
        // Starts at 1 and not at the parent's value, so opacity does not inherit; the parent's has
        // already gone into its layer.
        double ownOpacity = 1;
        for (const SvgXmlReader::Attribute& attribute : reader.Attributes())
            ApplyProperty(attribute.name, attribute.value, state, ownOpacity);
        if (const std::string* style = reader.Find("style"))
            for (const Declaration& declaration : ParseStyle(*style))
                ApplyProperty(declaration.name, declaration.value, state, ownOpacity);
        state.opacity = ownOpacity;
        // Multiplied on the right, so it acts on points before the inherited transforms. A
        // transform that cannot be read leaves the inherited matrix as it is.
        SvgMatrix own;
        if (const std::string* transform = reader.Find("transform"))
            if (ParseTransform(*transform, own)) state.transform = state.transform * own;
    }

    // A value that cannot be read leaves the property as inherited.
    void ApplyProperty(std::string_view name, std::string_view value, ElementState& state, double& ownOpacity) {
        value = TrimSpaces(value);
        // Callers pass in every attribute, id and geometry included; names without a branch below
        // fall through without effect.
        SvgLength length;
        if (name == "fill") {
            ParsePaint(value, state.fill);
        } else if (name == "stroke") {
            ParsePaint(value, state.stroke);
        } else if (name == "stroke-width") {
            // Negative widths are ignored, while 0 is accepted. The percentage is resolved here,
            // which needs the viewport from ReadRoot.
            if (ParseLength(value, dpi_, length) && length.value >= 0) state.strokeWidth = Resolve(length, Axis::Other);
        } else if (name == "fill-opacity") {
            ParseOpacity(value, state.fillOpacity);
        } else if (name == "stroke-opacity") {
            ParseOpacity(value, state.strokeOpacity);
        } else if (name == "opacity") {
            // Goes to the caller's variable and not into the state, so a style declaration can
            // replace the attribute before the result is stored.
            ParseOpacity(value, ownOpacity);
        } else if (name == "fill-rule") {
            if (value == "nonzero") state.fillRule = SvgFillRule::NonZero;
            else if (value == "evenodd") state.fillRule = SvgFillRule::EvenOdd;
        } else if (name == "stroke-linecap") {
            if (value == "butt") state.lineCap = SvgLineCap::Butt;
            else if (value == "round") state.lineCap = SvgLineCap::Round;
            else if (value == "square") state.lineCap = SvgLineCap::Square;
        } else if (name == "stroke-linejoin") {
            if (value == "miter") state.lineJoin = SvgLineJoin::Miter;
            else if (value == "round") state.lineJoin = SvgLineJoin::Round;
            else if (value == "bevel") state.lineJoin = SvgLineJoin::Bevel;
        }
    }

    // Which side of the viewport a percentage is measured against. Other is for lengths that lie
    // along neither axis, such as a circle's radius or a stroke width.
    enum class Axis { X, Y, Other };

    // In a viewport of 10 by 70, 10% is 1 along X and 7 along Y. For Other the reference is
    // sqrt((100 + 4900) / 2) = 50, which gives 5.
    double Resolve(const SvgLength& length, Axis axis) const {
        if (!length.isPercent) return length.value;
        double reference = axis == Axis::X   ? viewportWidth_
                           : axis == Axis::Y ? viewportHeight_
                                             : std::sqrt((viewportWidth_ * viewportWidth_ +
                                                          viewportHeight_ * viewportHeight_) / 2);
        return length.value / 100 * reference;
    }

    // A length attribute; 0 when it is missing or cannot be read.
    double Length(const SvgXmlReader& reader, const char* name, Axis axis) const {
        const std::string* text = reader.Find(name);
        SvgLength length;
        if (!text || !ParseLength(*text, dpi_, length)) return 0;
        return Resolve(length, axis);
    }

    // Tells a written 0 from a missing or unreadable value, both of which Length reports as 0.
    // AddRect needs the difference for its corner radii.
    bool HasLength(const SvgXmlReader& reader, const char* name) const {
        const std::string* text = reader.Find(name);
        SvgLength length;
        return text && ParseLength(*text, dpi_, length);
    }

    void AddShape(const SvgXmlReader& reader, const ElementState& state, SvgImage& image) {
        SvgPath path = ShapePath(reader, state.name);
        // A shape without geometry is left out entirely and so leaves no pending paints behind.
        if (path.IsEmpty()) return;
        SvgShape shape;
        shape.path = std::move(path);
        shape.transform = state.transform;
        shape.layer = state.layer;
        // The opacity is still below 1 here only for a shape with at most one paint, as OpenLayer
        // resets it otherwise. With fill-opacity 0.5, opacity 0.5 and no stroke, the fill ends at
        // 0.25.
        shape.fillOpacity = state.fillOpacity * state.opacity;
        shape.strokeOpacity = state.strokeOpacity * state.opacity;
        shape.strokeWidth = state.strokeWidth;
        shape.fillRule = state.fillRule;
        shape.lineCap = state.lineCap;
        shape.lineJoin = state.lineJoin;
        // Stored as an index because image.shapes may move its elements as later shapes are added.
        size_t index = image.shapes.size();
        image.shapes.push_back(std::move(shape));
        pendingPaints_.push_back({index, true, state.fill});
        pendingPaints_.push_back({index, false, state.stroke});
    }

    // Missing lengths arrive as 0, so a rect, circle or ellipse without a size returns an empty
    // path.
    SvgPath ShapePath(const SvgXmlReader& reader, const std::string& name) const {
        SvgPath path;
        if (name == "path") {
            if (const std::string* data = reader.Find("d")) path = ParsePathData(*data);
        } else if (name == "rect") {
            AddRect(reader, path);
        } else if (name == "circle") {
            // One radius is resolved once and used for both axes, so a percentage still gives a
            // circle in a viewport that is not square.
            double r = Length(reader, "r", Axis::Other);
            AddEllipse(path, Length(reader, "cx", Axis::X), Length(reader, "cy", Axis::Y), r, r);
        } else if (name == "ellipse") {
            AddEllipse(path, Length(reader, "cx", Axis::X), Length(reader, "cy", Axis::Y),
                       Length(reader, "rx", Axis::X), Length(reader, "ry", Axis::Y));
        } else if (name == "line") {
            // Added even when both ends coincide: a subpath of zero length can still show its
            // round or square caps.
            path.MoveTo({Length(reader, "x1", Axis::X), Length(reader, "y1", Axis::Y)});
            path.LineTo({Length(reader, "x2", Axis::X), Length(reader, "y2", Axis::Y)});
        } else if (name == "polyline" || name == "polygon") {
            AddPoints(reader, path, name == "polygon");
        }
        return path;
    }

    void AddRect(const SvgXmlReader& reader, SvgPath& path) const {
        double x = Length(reader, "x", Axis::X), y = Length(reader, "y", Axis::Y);
        double w = Length(reader, "width", Axis::X), h = Length(reader, "height", Axis::Y);
        // Besides leaving out rects without an area, this guarantees that the upper bounds of the
        // clamps below are not negative.
        if (!(w > 0) || !(h > 0)) return;
        // One radius given stands for both; each is at most half the side.
        bool hasRx = HasLength(reader, "rx"), hasRy = HasLength(reader, "ry");
        double rx = Length(reader, "rx", Axis::X), ry = Length(reader, "ry", Axis::Y);
        // Copied before the clamping, so each radius is limited by its own side. With rx 30 alone
        // on a rect of 40 by 100, rx becomes 20 and ry stays 30.
        if (hasRx && !hasRy) ry = rx;
        if (hasRy && !hasRx) rx = ry;
        rx = std::clamp(rx, 0.0, w / 2);
        ry = std::clamp(ry, 0.0, h / 2);
        // Rounding needs both radii, so a written 0 for either one gives square corners.
        if (rx <= 0 || ry <= 0) {
            path.MoveTo({x, y});
            path.LineTo({x + w, y});
            path.LineTo({x + w, y + h});
            path.LineTo({x, y + h});
            path.Close();
            return;
        }
        // Starts just after the top left corner and goes along the top, right, bottom and left
        // sides. Each arc is given the path's current point as its start, so that point must match
        // the end of the line before it.
        path.MoveTo({x + rx, y});
        path.LineTo({x + w - rx, y});
        AppendArc(path, {x + w - rx, y}, rx, ry, 0, false, true, {x + w, y + ry});
        path.LineTo({x + w, y + h - ry});
        AppendArc(path, {x + w, y + h - ry}, rx, ry, 0, false, true, {x + w - rx, y + h});
        path.LineTo({x + rx, y + h});
        AppendArc(path, {x + rx, y + h}, rx, ry, 0, false, true, {x, y + h - ry});
        path.LineTo({x, y + ry});
        AppendArc(path, {x, y + ry}, rx, ry, 0, false, true, {x + rx, y});
        path.Close();
    }

    // Drawn as four quarter arcs, because the end points of a single full turn would coincide and
    // not determine the arc. A radius that is not positive draws nothing.
    static void AddEllipse(SvgPath& path, double cx, double cy, double rx, double ry) {
        if (!(rx > 0) || !(ry > 0)) return;
        path.MoveTo({cx + rx, cy});
        AppendArc(path, {cx + rx, cy}, rx, ry, 0, false, true, {cx, cy + ry});
        AppendArc(path, {cx, cy + ry}, rx, ry, 0, false, true, {cx - rx, cy});
        AppendArc(path, {cx - rx, cy}, rx, ry, 0, false, true, {cx, cy - ry});
        AppendArc(path, {cx, cy - ry}, rx, ry, 0, false, true, {cx + rx, cy});
        path.Close();
    }

    // "x,y x,y ..."; an odd number or a bad number ends the list there.
    static void AddPoints(const SvgXmlReader& reader, SvgPath& path, bool close) {
        const std::string* text = reader.Find("points");
        if (!text) return;
        SvgScanner scanner(*text);
        scanner.SkipSpaces();
        SvgPoint p;
        // For "0,0 10,0 10" the first two points are added; the last x has no y, so the loop ends
        // before using it. The points read up to there are kept.
        while (scanner.ReadNumber(p.x)) {
            scanner.SkipSeparator();
            if (!scanner.ReadNumber(p.y)) break;
            scanner.SkipSeparator();
            if (path.IsEmpty()) path.MoveTo(p);
            else path.LineTo(p);
        }
        if (close && !path.IsEmpty()) path.Close();
    }

    // Records only what is written. Lengths keep their percentages here, because the units they
    // relate to may come from a referenced gradient.
    GradientValue ReadGradient(const SvgXmlReader& reader, bool isRadial) const {
        GradientValue gradient;
        gradient.isRadial = isRadial;
        if (const std::string* id = reader.Find("id")) gradient.id = *id;
        // When both spellings are present, xlink:href wins. A reference that does not start with #
        // is ignored.
        const std::string* reference = reader.Find("xlink:href");
        if (!reference) reference = reader.Find("href");
        if (reference && !reference->empty() && (*reference)[0] == '#') gradient.reference = reference->substr(1);
        if (const std::string* units = reader.Find("gradientUnits")) {
            if (*units == "userSpaceOnUse") gradient.isUserSpace = true;
            else if (*units == "objectBoundingBox") gradient.isUserSpace = false;
        }
        if (const std::string* spread = reader.Find("spreadMethod")) {
            if (*spread == "pad") gradient.spread = SvgGradient::Spread::Pad;
            else if (*spread == "reflect") gradient.spread = SvgGradient::Spread::Reflect;
            else if (*spread == "repeat") gradient.spread = SvgGradient::Spread::Repeat;
        }
        SvgMatrix matrix;
        if (const std::string* transform = reader.Find("gradientTransform"))
            if (ParseTransform(*transform, matrix)) gradient.transform = matrix;
        struct Field {
            const char* name;
            std::optional<SvgLength> GradientValue::*member;
        };
        // Pairs each attribute with the member it fills, so one loop handles them all. A length
        // that cannot be read stays empty, as if it had been left out.
        const Field fields[] = {{"x1", &GradientValue::x1}, {"y1", &GradientValue::y1}, {"x2", &GradientValue::x2},
                                {"y2", &GradientValue::y2}, {"cx", &GradientValue::cx}, {"cy", &GradientValue::cy},
                                {"r", &GradientValue::r},   {"fx", &GradientValue::fx}, {"fy", &GradientValue::fy}};
        for (const Field& field : fields) {
            SvgLength length;
            const std::string* text = reader.Find(field.name);
            if (text && ParseLength(*text, dpi_, length)) gradient.*field.member = length;
        }
        return gradient;
    }

    // Adds a stop to the gradient in document order. A missing or unreadable property keeps the
    // default of SvgGradientStop.
    static void ReadStop(const SvgXmlReader& reader, GradientValue& gradient) {
        SvgGradientStop stop;
        if (const std::string* offset = reader.Find("offset")) {
            std::string_view text = TrimSpaces(*offset);
            bool isPercent = !text.empty() && text.back() == '%';
            if (isPercent) text.remove_suffix(1);
            double value = 0;
            // "50%" and "0.5" both give 0.5.
            if (ParseNumber(text, value)) stop.offset = isPercent ? value / 100 : value;
        }
        // stop-color and stop-opacity as attributes, then from the style.
        auto apply = [&stop](std::string_view name, std::string_view value) {
            if (name == "stop-color") ParseColor(value, stop.rgb);
            else if (name == "stop-opacity") ParseOpacity(value, stop.opacity);
        };
        for (const SvgXmlReader::Attribute& attribute : reader.Attributes()) apply(attribute.name, attribute.value);
        if (const std::string* style = reader.Find("style"))
            for (const Declaration& declaration : ParseStyle(*style)) apply(declaration.name, declaration.value);
        stop.offset = std::clamp(stop.offset, 0.0, 1.0);
        // Keeps the offsets from decreasing: after a stop at 0.6, one written at 0.3 is also
        // placed at 0.6. Clamping first keeps the result within 0 to 1.
        if (!gradient.stops.empty()) stop.offset = std::max(stop.offset, gradient.stops.back().offset);
        gradient.stops.push_back(stop);
    }

    // Works only once Finish has filled gradientIds_. The pointer refers into gradients_, which
    // must not grow while it is in use.
    const GradientValue* FindGradient(const std::string& id) const {
        auto found = gradientIds_.find(id);
        return found == gradientIds_.end() ? nullptr : &gradients_[found->second];
    }

    // Fills what a gradient leaves out from the gradients it refers to, then
    // the defaults.
    SvgGradient ResolveGradient(const GradientValue& own) const {
        // Values are merged from the nearest gradient outwards, so the first one in the chain that
        // writes a value decides it.
        GradientValue merged = own;
        const GradientValue* current = &own;
        for (int hops = 0; hops < kMaxGradientReferences && !current->reference.empty(); ++hops) {
            current = FindGradient(current->reference);
            // Stops at an unknown id or on coming back to the start. The address comparison needs
            // own to be the entry in gradients_ itself and not a copy.
            if (!current || current == &own) break;
            auto inherit = [](auto& mine, const auto& theirs) {
                if (!mine) mine = theirs;
            };
            inherit(merged.isUserSpace, current->isUserSpace);
            inherit(merged.spread, current->spread);
            inherit(merged.transform, current->transform);
            // Geometry only comes from a gradient of the same kind.
            if (current->isRadial == own.isRadial) {
                inherit(merged.x1, current->x1);
                inherit(merged.y1, current->y1);
                inherit(merged.x2, current->x2);
                inherit(merged.y2, current->y2);
                inherit(merged.cx, current->cx);
                inherit(merged.cy, current->cy);
                inherit(merged.r, current->r);
                inherit(merged.fx, current->fx);
                inherit(merged.fy, current->fy);
            }
            // Stops are taken as a whole list from the nearest gradient that has any; lists are
            // not combined.
            if (merged.stops.empty()) merged.stops = current->stops;
        }
        SvgGradient gradient;
        gradient.isRadial = own.isRadial;
        gradient.isUserSpace = merged.isUserSpace.value_or(false);
        gradient.spread = merged.spread.value_or(SvgGradient::Spread::Pad);
        gradient.transform = merged.transform.value_or(SvgMatrix());
        // By default a linear gradient runs from left to right, and a radial one is centred with a
        // radius of half.
        const SvgLength zero{0, true}, half{50, true}, full{100, true};
        gradient.x1 = merged.x1.value_or(zero);
        gradient.y1 = merged.y1.value_or(zero);
        gradient.x2 = merged.x2.value_or(full);
        gradient.y2 = merged.y2.value_or(zero);
        gradient.cx = merged.cx.value_or(half);
        gradient.cy = merged.cy.value_or(half);
        gradient.r = merged.r.value_or(half);
        // The focus defaults to the resolved centre, so cx and cy have to be settled first.
        gradient.fx = merged.fx.value_or(gradient.cx);
        gradient.fy = merged.fy.value_or(gradient.cy);
        gradient.stops = merged.stops;
        return gradient;
    }

    // Runs after the whole document has been read. The ids must be entered before gradients are
    // resolved, because references are looked up through them.
    SvgStatus Finish(SvgImage& image) {
        // The first gradient with an id wins.
        for (size_t i = 0; i < gradients_.size(); ++i)
            if (!gradients_[i].id.empty()) gradientIds_.emplace(gradients_[i].id, i);
        image.gradients.reserve(gradients_.size());
        // Adds one entry for each gradient in the same order, unused ones included, so an index
        // into gradients_ is also valid in image.gradients. The paints below depend on this.
        for (const GradientValue& gradient : gradients_) image.gradients.push_back(ResolveGradient(gradient));
        for (const PendingPaint& pending : pendingPaints_) {
            SvgShape& shape = image.shapes[pending.shape];
            SvgPaint paint = pending.value.paint;
            if (!pending.value.gradientId.empty()) {
                auto found = gradientIds_.find(pending.value.gradientId);
                // An unknown id uses the paint written after the url; if none was written, that is
                // the default paint.
                paint = found == gradientIds_.end()
                            ? pending.value.fallback
                            : SvgPaint{SvgPaint::Kind::Gradient, 0, static_cast<int>(found->second)};
            }
            (pending.isFill ? shape.fill : shape.stroke) = paint;
        }
        return SvgStatus::Ok;
    }

    // A paint waiting for Finish. The shape is an index into image.shapes, and isFill chooses
    // between its fill and its stroke.
    struct PendingPaint {
        size_t shape;
        bool isFill;
        PaintValue value;
    };

    double dpi_;
    double viewportWidth_ = 0;
    double viewportHeight_ = 0;
    // Set only when there is a viewBox; otherwise it stays at its default.
    SvgMatrix rootTransform_;
    std::vector<GradientValue> gradients_;
    // From an id to an index into gradients_; empty until Finish. Gradients without an id are not
    // entered.
    std::map<std::string, size_t> gradientIds_;
    std::vector<PendingPaint> pendingPaints_;
};

}  // namespace

// Returns the image only when the status is Ok, and null otherwise. The status pointer may be null
// if the caller does not need the reason.
std::unique_ptr<SvgImage> ParseSvg(std::string_view text, double dpi, SvgStatus* status) {
    SvgStatus result = SvgStatus::OutOfMemory;
    std::unique_ptr<SvgImage> image;
    try {
        image = std::make_unique<SvgImage>();
        // A dpi that is zero, negative or NaN is replaced by 96.
        result = Parser(dpi > 0 ? dpi : 96).Parse(text, *image);
    } catch (const std::bad_alloc&) {
        result = SvgStatus::OutOfMemory;
    }
    if (status) *status = result;
    // Drops an image that was filled only in part before the failure, so a caller does not see
    // half a document.
    if (result != SvgStatus::Ok) image.reset();
    return image;
}

}  // namespace QelixSvg
