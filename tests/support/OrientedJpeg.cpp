/*
 * Runs a Python script on the host to write the test photo, and compares colours channel by
 * channel so that slightly changed ones still match.
 */
#include "tests/support/OrientedJpeg.h"

#include <cstdlib>

#include "tests/support/HostTools.h"

namespace QelixTest {

std::wstring MakeOrientedJpeg(const std::wstring& fileName, int width, int height, int orientation,
                              bool exifBehindFrame) {
    const std::wstring path = OutputPath(fileName);
    const HostResult result =
        RunHost(std::string(kHostPython) + " " + ShellQuote(SourceUnixPath("tests/support/make_oriented_jpeg.py")) +
                " " + ShellQuote(UnixPath(path)) + " " + std::to_string(width) + " " + std::to_string(height) + " " +
                std::to_string(orientation) + (exifBehindFrame ? " late-exif" : ""));
    return result.exitCode == 0 ? path : std::wstring();
}

bool NearColor(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        // The channels become signed before subtracting, as an unsigned difference would wrap
        // around. With tolerance 48, red 0xD0 matches 0xFF (47 apart) and 0xCE does not (49). The
        // top byte is not compared.
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
            return false;
        }
    }
    return true;
}

}  // namespace QelixTest
