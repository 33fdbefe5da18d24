#include "libs/qr/QrFinderSearch.h"

#include <algorithm>
#include <cmath>

namespace Qr {
namespace {

constexpr size_t kMaxCandidates = 4096;
// Reaches the corners of the 3 x 3 core but stays inside the light ring around it.
constexpr double kCoreRadius = 2.2;

struct Runs {
    int length[5] = {};
    int Total() const { return length[0] + length[1] + length[2] + length[3] + length[4]; }
};

bool HasFinderProportions(const Runs& runs) {
    int total = runs.Total();
    if (total < 7) return false;
    double module = total / 7.0;
    double tolerance = module * 0.7;
    for (int i : {0, 1, 3, 4})
        if (std::fabs(runs.length[i] - module) > tolerance) return false;
    return std::fabs(runs.length[2] - 3 * module) <= tolerance * 1.5;
}

// Measures the five runs through the pixel at (x, y) along (dx, dy), which
// must lie in the centre run; `centre` receives the centre run's midpoint as
// an offset along the direction from the pixel's own centre.
bool MeasureAcross(const QrBinaryImage& image, int x, int y, int dx, int dy, int maxRun, Runs& runs,
                   double& centre) {
    if (!image.IsDark(x, y)) return false;
    int before[3] = {}, after[3] = {};
    for (int side = 0; side < 2; ++side) {
        int step = side == 0 ? -1 : 1;
        int* counts = side == 0 ? before : after;
        int px = x, py = y;
        if (side == 1) {
            px += dx;
            py += dy;
        }
        for (int part = 0; part < 3; ++part) {
            bool wantDark = part != 1;
            while (image.IsDark(px, py) == wantDark && px >= 0 && py >= 0 && px < image.Width() &&
                   py < image.Height()) {
                if (++counts[part] > maxRun) return false;
                px += step * dx;
                py += step * dy;
            }
            if (counts[part] == 0 && !(side == 1 && part == 0)) return false;
        }
    }
    runs.length[0] = before[2];
    runs.length[1] = before[1];
    runs.length[2] = before[0] + after[0];
    runs.length[3] = after[1];
    runs.length[4] = after[2];
    // The centre run spans [pos - before0 + 1, pos + after0] in pixels.
    centre = (after[0] - before[0] + 1) / 2.0;
    return HasFinderProportions(runs);
}

class CandidateList {
public:
    void Add(double x, double y, double moduleSize) {
        for (QrFinder& known : candidates_) {
            double reach = std::max(known.moduleSize, moduleSize) * 1.5;
            if (std::fabs(known.x - x) > reach || std::fabs(known.y - y) > reach) continue;
            if (std::fabs(known.moduleSize - moduleSize) > 0.5 * std::max(known.moduleSize, moduleSize)) continue;
            double weight = known.hits;
            known.x = (known.x * weight + x) / (weight + 1);
            known.y = (known.y * weight + y) / (weight + 1);
            known.moduleSize = (known.moduleSize * weight + moduleSize) / (weight + 1);
            ++known.hits;
            return;
        }
        if (candidates_.size() < kMaxCandidates) candidates_.push_back({x, y, moduleSize, 1});
    }
    std::vector<QrFinder> Confirmed() const {
        std::vector<QrFinder> confirmed;
        for (const QrFinder& finder : candidates_)
            if (finder.hits >= 2) confirmed.push_back(finder);
        std::stable_sort(confirmed.begin(), confirmed.end(),
                         [](const QrFinder& a, const QrFinder& b) { return a.hits > b.hits; });
        return confirmed;
    }

private:
    std::vector<QrFinder> candidates_;
};

// A row hit is kept when the column through it, and then the row through the
// column's centre, show the same proportions.
void ConfirmHit(const QrBinaryImage& image, int x, int y, int rowTotal, CandidateList& candidates) {
    Runs vertical, horizontal;
    double offset = 0;
    if (!MeasureAcross(image, x, y, 0, 1, rowTotal * 2, vertical, offset)) return;
    double centreY = y + 0.5 + offset;
    int verticalTotal = vertical.Total();
    if (verticalTotal * 2 < rowTotal || verticalTotal > rowTotal * 2) return;
    int row = static_cast<int>(std::floor(centreY));
    if (!MeasureAcross(image, x, row, 1, 0, verticalTotal * 2, horizontal, offset)) return;
    double centreX = x + 0.5 + offset;
    candidates.Add(centreX, centreY, (horizontal.Total() + verticalTotal) / 14.0);
}

}  // namespace

std::vector<QrFinder> FindFinderPatterns(const QrBinaryImage& image) {
    CandidateList candidates;
    std::vector<int> starts, lengths;
    for (int y = 0; y < image.Height(); ++y) {
        const uint8_t* row = image.Row(y);
        starts.clear();
        lengths.clear();
        for (int x = 0; x < image.Width();) {
            int start = x;
            while (x < image.Width() && row[x] == row[start]) ++x;
            starts.push_back(start);
            lengths.push_back(x - start);
        }
        for (size_t i = row[0] ? 0 : 1; i + 4 < starts.size(); i += 2) {
            Runs runs;
            for (int k = 0; k < 5; ++k) runs.length[k] = lengths[i + k];
            if (!HasFinderProportions(runs)) continue;
            int centreX = starts[i + 2] + lengths[i + 2] / 2;
            ConfirmHit(image, centreX, y, runs.Total(), candidates);
        }
    }
    // The run ends give the centre to a pixel; smoothed or scaled codes need better.
    std::vector<QrFinder> finders = candidates.Confirmed();
    for (QrFinder& finder : finders) {
        QrPointF centre{finder.x, finder.y};
        for (int pass = 0; pass < 2; ++pass) centre = image.DarkCentroid(centre, kCoreRadius * finder.moduleSize);
        finder.x = centre.x;
        finder.y = centre.y;
    }
    return finders;
}

}  // namespace Qr
