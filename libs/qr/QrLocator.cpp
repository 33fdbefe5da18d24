#include "libs/qr/QrLocator.h"

#include <algorithm>
#include <cmath>

#include "libs/qr/QrBch.h"
#include "libs/qr/QrTypes.h"
#include "libs/qr/QrVersionTable.h"

namespace Qr {
namespace {

constexpr size_t kMaxFindersGrouped = 120;
constexpr double kMinPatternScore = 0.8;

QrPointF operator+(QrPointF a, QrPointF b) { return {a.x + b.x, a.y + b.y}; }
QrPointF operator-(QrPointF a, QrPointF b) { return {a.x - b.x, a.y - b.y}; }
QrPointF operator*(QrPointF a, double k) { return {a.x * k, a.y * k}; }
double Dot(QrPointF a, QrPointF b) { return a.x * b.x + a.y * b.y; }
double Cross(QrPointF a, QrPointF b) { return a.x * b.y - a.y * b.x; }
double Length(QrPointF a) { return std::sqrt(Dot(a, a)); }

// Three finders in symbol order: the corner one, the one along the top row
// and the one down the left column.
struct FinderTriple {
    int corner = 0, right = 0, below = 0;
    QrPointF topLeft, topRight, bottomLeft;
    double moduleSize = 0;
    double estimatedSize = 0;
};

QrPointF Centre(const QrFinder& finder) { return {finder.x, finder.y}; }

bool MakeTriple(const std::vector<QrFinder>& finders, int a, int b, int c, FinderTriple& triple) {
    const int ids[3] = {a, b, c};
    double smallest = 1e300, largest = 0;
    for (int id : ids) {
        smallest = std::min(smallest, finders[id].moduleSize);
        largest = std::max(largest, finders[id].moduleSize);
    }
    if (largest > smallest * 1.5) return false;

    // The corner finder faces the longest side.
    int corner = 0;
    double longest = -1;
    for (int i = 0; i < 3; ++i) {
        double side = Length(Centre(finders[ids[(i + 1) % 3]]) - Centre(finders[ids[(i + 2) % 3]]));
        if (side > longest) {
            longest = side;
            corner = i;
        }
    }
    int first = ids[(corner + 1) % 3], second = ids[(corner + 2) % 3];
    QrPointF origin = Centre(finders[ids[corner]]);
    QrPointF legA = Centre(finders[first]) - origin, legB = Centre(finders[second]) - origin;
    double lengthA = Length(legA), lengthB = Length(legB);
    if (lengthA <= 0 || lengthB <= 0 || std::max(lengthA, lengthB) > 1.4 * std::min(lengthA, lengthB)) return false;
    if (std::fabs(Dot(legA, legB)) > 0.3 * lengthA * lengthB) return false;

    // Image y grows downwards, so the top row turns clockwise into the left column.
    if (Cross(legA, legB) < 0) std::swap(first, second);
    triple.corner = ids[corner];
    triple.right = first;
    triple.below = second;
    triple.topLeft = origin;
    triple.topRight = Centre(finders[first]);
    triple.bottomLeft = Centre(finders[second]);
    triple.moduleSize = (finders[a].moduleSize + finders[b].moduleSize + finders[c].moduleSize) / 3;
    triple.estimatedSize = (lengthA + lengthB) / 2 / triple.moduleSize + 7;
    return triple.estimatedSize >= GridSizeForVersion(kMinVersion) - 8 &&
           triple.estimatedSize <= kMaxGridSize + 16;
}

// Reads the 3 x 6 module version block beside a finder; `narrowStep` and
// `longStep` are one module across the block's width and along its length.
bool ReadVersionBeside(const QrBinaryImage& image, QrPointF finder, QrPointF narrowStep, QrPointF longStep,
                       int& version) {
    uint32_t word = 0;
    for (int i = 17; i >= 0; --i) {
        QrPointF point = finder + narrowStep * (i % 3 - 7) + longStep * (i / 3 - 3);
        word = (word << 1) | (image.IsDarkAt(point.x, point.y) ? 1u : 0u);
    }
    return DecodeVersionWord(word, version);
}

int ReadVersion(const QrBinaryImage& image, const std::vector<QrFinder>& finders, const FinderTriple& triple) {
    QrPointF rowUnit = (triple.topRight - triple.topLeft) * (1 / Length(triple.topRight - triple.topLeft));
    QrPointF columnUnit = (triple.bottomLeft - triple.topLeft) * (1 / Length(triple.bottomLeft - triple.topLeft));
    double rightModule = finders[triple.right].moduleSize, belowModule = finders[triple.below].moduleSize;
    int version = 0;
    if (ReadVersionBeside(image, triple.topRight, rowUnit * rightModule, columnUnit * rightModule, version))
        return version;
    if (ReadVersionBeside(image, triple.bottomLeft, columnUnit * belowModule, rowUnit * belowModule, version))
        return version;
    return 0;
}

// The alignment pattern: a dark centre module in a light ring in a dark ring.
bool AlignmentModuleIsDark(int dx, int dy) { return std::max(std::abs(dx), std::abs(dy)) != 1; }

// Slides a 5 x 5 module template over the pixels around `predicted` and
// returns the middle of the best-matching spot next to the prediction.
bool FindAlignment(const QrBinaryImage& image, QrPointF predicted, QrPointF rowStep, QrPointF columnStep,
                   double moduleSize, double reachInModules, QrPointF& found) {
    // Quarter-module steps (at least a pixel) keep the search small for big modules.
    double step = std::max(1.0, moduleSize / 4);
    int reach = static_cast<int>(std::ceil(moduleSize * reachInModules / step));
    struct Spot {
        QrPointF offset;
        int score;
    };
    std::vector<Spot> spots;
    spots.reserve(static_cast<size_t>(2 * reach + 1) * (2 * reach + 1));
    int best = 0;
    for (int oy = -reach; oy <= reach; ++oy)
        for (int ox = -reach; ox <= reach; ++ox) {
            QrPointF offset{ox * step, oy * step};
            QrPointF point = predicted + offset;
            int score = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    QrPointF sample = point + rowStep * dx + columnStep * dy;
                    score += image.IsDarkAt(sample.x, sample.y) == AlignmentModuleIsDark(dx, dy) ? 1 : 0;
                }
            spots.push_back({offset, score});
            best = std::max(best, score);
        }
    if (best < 23) return false;

    // The best spots nearest the prediction, averaged.
    QrPointF nearest;
    double nearestDistance = 1e300;
    for (const Spot& spot : spots)
        if (spot.score == best && Length(spot.offset) < nearestDistance) {
            nearestDistance = Length(spot.offset);
            nearest = spot.offset;
        }
    QrPointF sum;
    int count = 0;
    for (const Spot& spot : spots)
        if (spot.score == best && Length(spot.offset - nearest) <= moduleSize) {
            sum = sum + spot.offset;
            ++count;
        }
    found = predicted + sum * (1.0 / count);
    // The centre module inside its light ring, to a fraction of a pixel.
    for (int pass = 0; pass < 2; ++pass) found = image.DarkCentroid(found, 1.1 * moduleSize);
    return true;
}

// Fits the grid to the finder centres and either the corner completing the
// parallelogram or, when asked and found, the bottom-right alignment pattern.
bool FitRegion(const QrBinaryImage& image, const FinderTriple& triple, int size, bool useAlignment,
               QrRegion& region) {
    double span = size - 7;
    QrPointF rowStep = (triple.topRight - triple.topLeft) * (1 / span);
    QrPointF columnStep = (triple.bottomLeft - triple.topLeft) * (1 / span);
    QrPointF grid[4] = {{3.5, 3.5}, {size - 3.5, 3.5}, {3.5, size - 3.5}, {size - 3.5, size - 3.5}};
    QrPointF points[4] = {triple.topLeft, triple.topRight, triple.bottomLeft,
                          triple.topRight + triple.bottomLeft - triple.topLeft};
    int version = (size - 17) / 4;
    if (useAlignment && version >= 2) {
        QrPointF predicted = triple.topLeft + (rowStep + columnStep) * (span - 3);
        QrPointF alignment;
        if (FindAlignment(image, predicted, rowStep, columnStep, triple.moduleSize, 5, alignment)) {
            grid[3] = {size - 6.5, size - 6.5};
            points[3] = alignment;
        }
    }
    region.size = size;
    return region.transform.Fit(grid, points);
}

// Pass 1: every alignment pattern is looked for close to where the overall
//         fit puts it; the three next to the finders, and any not found,
//         keep the fit's position.
// Pass 2: each cell between four neighbouring patterns gets its own map.
void FitCells(const QrBinaryImage& image, int version, double moduleSize, QrRegion& region) {
    std::vector<int> edges = AlignmentPositions(version);
    int count = static_cast<int>(edges.size());
    if (count < 3) return;
    std::vector<QrPointF> nodes(static_cast<size_t>(count) * count);
    for (int j = 0; j < count; ++j)
        for (int i = 0; i < count; ++i) {
            double u = edges[i] + 0.5, v = edges[j] + 0.5;
            QrPointF predicted = region.transform.Map(u, v);
            nodes[static_cast<size_t>(j) * count + i] = predicted;
            bool besideFinder = (i == 0 && j == 0) || (i == 0 && j == count - 1) || (i == count - 1 && j == 0);
            if (besideFinder) continue;
            QrPointF rowStep = region.transform.Map(u + 1, v) - predicted;
            QrPointF columnStep = region.transform.Map(u, v + 1) - predicted;
            QrPointF found;
            if (FindAlignment(image, predicted, rowStep, columnStep, moduleSize, 1.5, found) &&
                Length(found - predicted) <= 1.5 * moduleSize)
                nodes[static_cast<size_t>(j) * count + i] = found;
        }
    std::vector<QrHomography> cells(static_cast<size_t>(count - 1) * (count - 1));
    for (int j = 0; j + 1 < count; ++j)
        for (int i = 0; i + 1 < count; ++i) {
            QrPointF grid[4], points[4];
            for (int corner = 0; corner < 4; ++corner) {
                int ci = i + corner % 2, cj = j + corner / 2;
                grid[corner] = {edges[ci] + 0.5, edges[cj] + 0.5};
                points[corner] = nodes[static_cast<size_t>(cj) * count + ci];
            }
            if (!cells[static_cast<size_t>(j) * (count - 1) + i].Fit(grid, points)) return;
        }
    region.cellEdges = edges;
    region.cells = cells;
}

// How well the fixed modules read: the timing lines must alternate and the
// separators beside the finders' inner edges must be light. The score is the
// lower of the two shares, as look-alikes of finders often pass one of them.
double PatternScore(const QrBinaryImage& image, const QrRegion& region) {
    int timingMatches = 0, timingTotal = 0, separatorMatches = 0, separatorTotal = 0;
    auto matches = [&](int x, int y, bool wantDark) {
        QrPointF point = region.transform.Map(x + 0.5, y + 0.5);
        return image.IsDarkAt(point.x, point.y) == wantDark ? 1 : 0;
    };
    int last = region.size - 1;
    for (int i = 8; i <= last - 8; ++i) {
        timingMatches += matches(i, 6, i % 2 == 0) + matches(6, i, i % 2 == 0);
        timingTotal += 2;
    }
    for (int i = 0; i <= 7; ++i) {
        separatorMatches += matches(i, 7, false) + matches(7, i, false) + matches(last - i, 7, false) +
                            matches(last - 7, i, false) + matches(i, last - 7, false) + matches(7, last - i, false);
        separatorTotal += 6;
    }
    return std::min(static_cast<double>(timingMatches) / timingTotal,
                    static_cast<double>(separatorMatches) / separatorTotal);
}

struct Located {
    FinderTriple triple;
    QrRegion region;
    double score = 0;
};

// From version 7 on the version block names the size. A misread block may
// name any version, so it competes with the sizes around the estimate.
bool LocateTriple(const QrBinaryImage& image, const std::vector<QrFinder>& finders, const FinderTriple& triple,
                  Located& located) {
    int estimate = static_cast<int>(std::lround((triple.estimatedSize - 17) / 4));
    std::vector<int> versions;
    int named = estimate >= 5 ? ReadVersion(image, finders, triple) : 0;
    if (named) versions.push_back(named);
    // Finder runs measure the module size to a pixel, so at one or two
    // pixels per module the estimate of a large symbol can be a few versions off.
    for (int offset : {0, -1, 1, -2, 2, -3, 3}) {
        int v = estimate + offset;
        if (v >= kMinVersion && v <= kMaxVersion && v != named) versions.push_back(v);
    }

    bool found = false;
    for (int version : versions) {
        // The plain fit is cheap and weeds out most false triples before the
        // alignment pattern is searched for.
        QrRegion region, aligned;
        if (!FitRegion(image, triple, GridSizeForVersion(version), false, region)) continue;
        double score = PatternScore(image, region);
        if (score < kMinPatternScore) continue;
        if (FitRegion(image, triple, GridSizeForVersion(version), true, aligned)) {
            double alignedScore = PatternScore(image, aligned);
            if (alignedScore >= kMinPatternScore) {
                region = aligned;
                score = alignedScore;
            }
        }
        if (!found || score > located.score) {
            FitCells(image, version, triple.moduleSize, region);
            located = {triple, region, score};
            found = true;
        }
    }
    return found;
}

}  // namespace

QrPointF QrRegion::Map(double u, double v) const {
    if (cells.empty()) return transform.Map(u, v);
    // Modules beyond the outer patterns use the outermost cells.
    auto cellIndex = [this](double coordinate) {
        int index = 0;
        int last = static_cast<int>(cellEdges.size()) - 2;
        while (index < last && coordinate >= cellEdges[index + 1] + 0.5) ++index;
        return index;
    };
    int columns = static_cast<int>(cellEdges.size()) - 1;
    return cells[static_cast<size_t>(cellIndex(v)) * columns + cellIndex(u)].Map(u, v);
}

std::vector<QrRegion> LocateCodes(const QrBinaryImage& image, const std::vector<QrFinder>& allFinders) {
    std::vector<QrFinder> finders(allFinders.begin(),
                                  allFinders.begin() + std::min(allFinders.size(), kMaxFindersGrouped));
    int count = static_cast<int>(finders.size());
    std::vector<Located> located;
    for (int a = 0; a < count; ++a)
        for (int b = a + 1; b < count; ++b)
            for (int c = b + 1; c < count; ++c) {
                FinderTriple triple;
                Located candidate;
                if (MakeTriple(finders, a, b, c, triple) && LocateTriple(image, finders, triple, candidate))
                    located.push_back(candidate);
            }

    // Best fits first; each finder belongs to one symbol at most.
    std::stable_sort(located.begin(), located.end(),
                     [](const Located& x, const Located& y) { return x.score > y.score; });
    std::vector<bool> used(static_cast<size_t>(count), false);
    std::vector<QrRegion> regions;
    for (const Located& candidate : located) {
        const FinderTriple& t = candidate.triple;
        if (used[t.corner] || used[t.right] || used[t.below]) continue;
        used[t.corner] = used[t.right] = used[t.below] = true;
        regions.push_back(candidate.region);
    }
    return regions;
}

}  // namespace Qr
