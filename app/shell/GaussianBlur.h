#pragma once
// The recursive Gaussian filter (Young and van Vliet) behind the
// frosted-glass mosaic: three feedback taps per direction, so its cost does
// not grow with the radius.
#include <cstdint>

struct RecursiveGaussian {
    float b;   // gain of the input
    float b1;  // feedback of the three previous outputs
    float b2;
    float b3;
};

RecursiveGaussian MakeRecursiveGaussian(double sigma);

// Blurs 32-bit pixels in place, all four channels: first every row, then
// every column of the rows' byte results.
void BlurPixels(uint8_t* pixels, int width, int height, int stride, double sigma);
