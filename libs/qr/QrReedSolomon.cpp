/*
 * Repairs one Reed-Solomon block in place. The syndromes come first, and if they are zero the
 * block is accepted unchanged. Otherwise Berlekamp-Massey turns them into a locator polynomial, a
 * search over the byte positions finds its roots, and Forney's formula gives the value to XOR into
 * the byte at each root. The syndromes are then computed again to confirm the result. A false
 * return can leave the block partly altered.
 */
#include "libs/qr/QrReedSolomon.h"

#include <array>

namespace Qr {
namespace {

constexpr int kFieldPolynomial = 0x11D;
constexpr int kMaxEcc = 68;  // generous: the largest block uses 30 check bytes

class GaloisField {
public:
    constexpr GaloisField() {
        int value = 1;
        for (int i = 0; i < 255; ++i) {
            exp_[i] = static_cast<uint8_t>(value);
            log_[value] = static_cast<uint8_t>(i);
            value <<= 1;
            // Reduces back to eight bits: 0x80 doubles to 0x100, which becomes 0x1D.
            if (value & 0x100) value ^= kFieldPolynomial;
        }
        // The table runs past one period so that Multiply (index up to 508) and Divide (up to 509)
        // need no modulo.
        for (int i = 255; i < 512; ++i) exp_[i] = exp_[i - 255];
        log_[0] = 0;
    }
    constexpr uint8_t Multiply(uint8_t a, uint8_t b) const {
        if (a == 0 || b == 0) return 0;
        return exp_[log_[a] + log_[b]];
    }
    constexpr uint8_t Divide(uint8_t a, uint8_t b) const {  // b != 0
        if (a == 0) return 0;
        return exp_[log_[a] + 255 - log_[b]];
    }
    // Negative exponents wrap around the period of 255: Power(-3) reads exp_[252].
    constexpr uint8_t Power(int exponent) const { return exp_[((exponent % 255) + 255) % 255]; }

private:
    std::array<uint8_t, 512> exp_{};
    std::array<uint8_t, 256> log_{};
};

// Log and antilog tables, built by the compiler.
constexpr GaloisField kField;

using Polynomial = std::array<uint8_t, kMaxEcc + 1>;  // coefficient i belongs to x^i

// S_i = r(alpha^i); the first byte of the block is the highest power.
bool ComputeSyndromes(const uint8_t* block, int length, int eccCount, Polynomial& syndromes) {
    const GaloisField& gf = kField;
    bool allZero = true;
    syndromes.fill(0);
    for (int i = 0; i < eccCount; ++i) {
        uint8_t root = gf.Power(i);
        uint8_t sum = 0;
        for (int k = 0; k < length; ++k) sum = static_cast<uint8_t>(gf.Multiply(sum, root) ^ block[k]);
        syndromes[i] = sum;
        if (sum) allZero = false;
    }
    return allZero;
}

// Berlekamp-Massey: the shortest error locator Lambda(x) explaining the syndromes.
int FindErrorLocator(const Polynomial& syndromes, int eccCount, Polynomial& locator) {
    const GaloisField& gf = kField;
    Polynomial previous{};
    locator.fill(0);
    locator[0] = 1;
    previous[0] = 1;
    int degree = 0;
    int shift = 1;
    uint8_t previousDiscrepancy = 1;
    for (int n = 0; n < eccCount; ++n) {
        uint8_t discrepancy = syndromes[n];
        for (int i = 1; i <= degree; ++i) discrepancy ^= gf.Multiply(locator[i], syndromes[n - i]);
        if (discrepancy == 0) {
            ++shift;
            continue;
        }
        // Kept from before the update, because a growth in degree makes the old locator the new
        // reference.
        Polynomial saved = locator;
        uint8_t scale = gf.Divide(discrepancy, previousDiscrepancy);
        for (int i = 0; i + shift <= kMaxEcc; ++i) locator[i + shift] ^= gf.Multiply(scale, previous[i]);
        // At n = 0 with a nonzero syndrome the degree goes from 0 to 1. While 2 * degree is above
        // n, the locator can absorb the discrepancy without growing.
        if (2 * degree <= n) {
            degree = n + 1 - degree;
            previous = saved;
            previousDiscrepancy = discrepancy;
            shift = 1;
        } else {
            ++shift;
        }
    }
    return degree;
}

uint8_t Evaluate(const Polynomial& poly, int degree, uint8_t x) {
    const GaloisField& gf = kField;
    uint8_t sum = 0;
    for (int i = degree; i >= 0; --i) sum = static_cast<uint8_t>(gf.Multiply(sum, x) ^ poly[i]);
    return sum;
}

}  // namespace

bool CorrectReedSolomonBlock(uint8_t* block, int length, int eccCount) {
    // Beyond 255 bytes two positions would share the same power of alpha and could not be told
    // apart.
    if (!block || length <= 0 || length > 255 || eccCount <= 0 || eccCount > kMaxEcc || eccCount >= length)
        return false;
    const GaloisField& gf = kField;
    Polynomial syndromes;
    if (ComputeSyndromes(block, length, eccCount, syndromes)) return true;

    Polynomial locator;
    int errorCount = FindErrorLocator(syndromes, eccCount, locator);
    // Each error takes two check bytes, one for its place and one for its value, so 10 check bytes
    // correct up to 5 errors.
    if (errorCount == 0 || 2 * errorCount > eccCount) return false;

    // Omega(x) = S(x) * Lambda(x) mod x^eccCount: the error evaluator.
    Polynomial evaluator{};
    for (int i = 0; i < eccCount; ++i)
        for (int j = 0; j <= errorCount && j <= i; ++j) evaluator[i] ^= gf.Multiply(syndromes[i - j], locator[j]);

    // Lambda'(x): in characteristic 2 only the odd terms survive.
    Polynomial derivative{};
    // locator[3] belongs to x^3, whose derivative 3x^2 equals x^2 here, so it moves to index 2.
    for (int i = 1; i <= errorCount; i += 2) derivative[i - 1] = locator[i];

    // Chien search over every byte position, then Forney for the error value.
    int found = 0;
    for (int position = 0; position < length; ++position) {
        int power = length - 1 - position;
        uint8_t inverseLocation = gf.Power(-power);
        if (Evaluate(locator, errorCount, inverseLocation) != 0) continue;
        uint8_t denominator = Evaluate(derivative, errorCount, inverseLocation);
        if (denominator == 0) return false;
        // The factor alpha^power belongs to generator roots that start at alpha^0.
        uint8_t numerator = gf.Multiply(gf.Power(power), Evaluate(evaluator, eccCount - 1, inverseLocation));
        block[position] ^= gf.Divide(numerator, denominator);
        ++found;
    }
    // Fewer roots than the degree means that the locator points outside the block or has repeated
    // roots.
    if (found != errorCount) return false;
    return ComputeSyndromes(block, length, eccCount, syndromes);
}

}  // namespace Qr
