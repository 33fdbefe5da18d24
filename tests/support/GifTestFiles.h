#pragma once
// GIF files made and checked by independent tools on the host: ImageMagick
// writes animations, PIL reads files back.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/HostTools.h"

namespace QelixTest {

// An animation of `frames` frames by ImageMagick's convert: a blue block
// sliding right and a red disc moving down over a light background, the
// delays 1, 4, 8 and 25 hundredths of a second in turn, stored as
// ImageMagick optimises it (frames of the changed rectangle with
// transparency) and interlaced.
HostResult MakeImageMagickGif(const std::wstring& path, int frames, int width, int height);

// The delay ImageMagick's animation gives frame `index`, in hundredths.
int ImageMagickGifDelay(int index);

// PIL opens the GIF and must find the frames of `rgb` (width * height * 3
// bytes each, back to back, transparent pixels shown white): one image a
// frame, or, when delays in milliseconds are given, each frame shown for its
// delay (frames in a row that look the same may be one image lasting as long).
HostResult CheckGifFramesWithPil(const std::wstring& gif, const std::vector<std::uint8_t>& rgb, int width,
                                 int height, const std::vector<int>& delaysMs = {});

// The GIF the project's encoder writes, in memory, for `count` frames of
// width * height RGB bytes that `frame(i)` points to, each shown `delay`
// hundredths of a second, set up as the recorder sets it (no dithering,
// transparency and changed-rectangle frames); empty on failure.
std::vector<std::uint8_t> EncodeGifWithLibrary(int width, int height, int count, int delay,
                                               const std::function<const std::uint8_t*(int)>& frame);

}  // namespace QelixTest
