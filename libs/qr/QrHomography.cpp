/*
 * Solves for the eight coefficients that send four grid points to four image points, then applies
 * them to single points. Fit builds and reduces the linear system and stores c_ only at the end,
 * so a failed fit leaves the previous map in place.
 */
#include "libs/qr/QrHomography.h"

#include <cmath>
#include <utility>

namespace Qr {

// x = (c0 u + c1 v + c2) / (c6 u + c7 v + 1), y likewise with c3..c5:
// eight unknowns, two equations per point, solved by Gaussian elimination.
bool QrHomography::Fit(const QrPointF grid[4], const QrPointF image[4]) {
    double system[8][9] = {};
    for (int i = 0; i < 4; ++i) {
        double u = grid[i].x, v = grid[i].y, x = image[i].x, y = image[i].y;
        double rowX[9] = {u, v, 1, 0, 0, 0, -u * x, -v * x, x};
        double rowY[9] = {0, 0, 0, u, v, 1, -u * y, -v * y, y};
        for (int k = 0; k < 9; ++k) {
            system[2 * i][k] = rowX[k];
            system[2 * i + 1][k] = rowY[k];
        }
    }
    for (int column = 0; column < 8; ++column) {
        int pivot = column;
        for (int row = column + 1; row < 8; ++row)
            if (std::fabs(system[row][column]) > std::fabs(system[pivot][column])) pivot = row;
        // The largest remaining entry serves as pivot to limit rounding error; if even that is
        // near zero, the points don't determine a map, for instance when three lie on one line.
        if (std::fabs(system[pivot][column]) < 1e-9) return false;
        for (int k = 0; k < 9; ++k) std::swap(system[column][k], system[pivot][k]);
        for (int row = 0; row < 8; ++row) {
            if (row == column) continue;
            double factor = system[row][column] / system[column][column];
            // Clearing the column above and below the pivot leaves a diagonal system, so no back
            // substitution follows.
            for (int k = column; k < 9; ++k) system[row][k] -= factor * system[column][k];
        }
    }
    for (int i = 0; i < 8; ++i) c_[i] = system[i][8] / system[i][i];
    return true;
}

QrPointF QrHomography::Map(double u, double v) const {
    double w = c_[6] * u + c_[7] * v + 1;
    // Keeps points on the map's horizon from dividing by zero; they land very far away instead.
    if (std::fabs(w) < 1e-12) w = 1e-12;
    return {(c_[0] * u + c_[1] * v + c_[2]) / w, (c_[3] * u + c_[4] * v + c_[5]) / w};
}

}  // namespace Qr
