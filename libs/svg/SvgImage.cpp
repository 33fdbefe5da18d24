/*
 * Provides the affine transforms that place shapes, and the path builder, which appends each verb
 * together with the points it consumes so that the two lists stay in step.
 */
#include "libs/svg/SvgImage.h"

#include <algorithm>
#include <cmath>

namespace QelixSvg {

namespace {
constexpr double kPi = 3.14159265358979323846;
double Radians(double degrees) { return degrees * kPi / 180.0; }
}  // namespace

SvgMatrix SvgMatrix::Rotate(double degrees) {
    double c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
    return {c, s, -s, c, 0, 0};
}

SvgMatrix SvgMatrix::SkewX(double degrees) { return {1, 0, std::tan(Radians(degrees)), 1, 0, 0}; }

SvgMatrix SvgMatrix::SkewY(double degrees) { return {1, std::tan(Radians(degrees)), 0, 1, 0, 0}; }

// Translate(10, 0) * Scale(2, 2) takes x = 3 to 16: scaled first, then moved.
SvgMatrix SvgMatrix::operator*(const SvgMatrix& o) const {
    return {a * o.a + c * o.b,     b * o.a + d * o.b,     a * o.c + c * o.d,
            b * o.c + d * o.d,     a * o.e + c * o.f + e, b * o.e + d * o.f + f};
}

double SvgMatrix::MaxStretch() const {
    // Largest singular value of the 2x2 part.
    double p = a * a + b * b + c * c + d * d;
    // The squared singular values are p / 2 plus or minus root. Scale(3, 2) has p = 13 and q = 6,
    // so root is 2.5 and the result is sqrt(9) = 3.
    double q = Determinant();
    double root = std::sqrt(std::max(0.0, p * p / 4 - q * q));
    return std::sqrt(std::max(0.0, p / 2 + root));
}

bool SvgMatrix::Invert(SvgMatrix& inverse) const {
    double det = Determinant();
    // On failure `inverse` keeps its old value. It must not be this same matrix, because its
    // fields are written while ours are still being read.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
    inverse.a = d / det;
    inverse.b = -b / det;
    inverse.c = -c / det;
    inverse.d = a / det;
    inverse.e = (c * f - d * e) / det;
    inverse.f = (b * e - a * f) / det;
    return true;
}

void SvgPath::MoveTo(SvgPoint p) {
    verbs.push_back(Verb::Move);
    points.push_back(p);
}

void SvgPath::LineTo(SvgPoint p) {
    verbs.push_back(Verb::Line);
    points.push_back(p);
}

void SvgPath::CubicTo(SvgPoint c1, SvgPoint c2, SvgPoint p) {
    verbs.push_back(Verb::Cubic);
    points.push_back(c1);
    points.push_back(c2);
    points.push_back(p);
}

void SvgPath::Close() { verbs.push_back(Verb::Close); }

}  // namespace QelixSvg
