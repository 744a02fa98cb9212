// Feeds damaged movies to the movie decoder as the video device reads them: opened from the file's
// bytes, every frame decoded, back to the start, and the sound track decoded for the mixer.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/AviDecoder.h"

using namespace vdmq;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxMovieFileBytes) return 0;  // the device never reads such a file
  TAviDecoder decoder;
  std::string why;
  if (!decoder.OpenBytes(std::string(reinterpret_cast<const char*>(data), size), &why)) {
    if (why.empty()) std::abort();  // a failure always says why
    return 0;
  }
  const int width = decoder.Width(), height = decoder.Height();
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) std::abort();
  if (decoder.FrameCount() < 1 || decoder.FrameCount() > INT32_MAX) std::abort();
  if (!(decoder.FramesPerSecond() > 0)) std::abort();
  TPixmap frame;
  std::int64_t frames = 0;
  while (decoder.NextFrame(frame)) {
    if (decoder.FrameIndex() != frames++ || frame.Width() != width || frame.Height() != height) std::abort();
  }
  if (frames == 0) std::abort();  // the first frame was decoded when the movie opened
  // A play from the start again (the player's rewind), then the sound at the mixer's format.
  if (decoder.Rewind() && (!decoder.NextFrame(frame) || decoder.FrameIndex() != 0)) std::abort();
  std::vector<std::int16_t> pcm;
  decoder.DecodeAudio(44100, 2, pcm);
  // The sound runs a second past the pictures at most.
  const double seconds = static_cast<double>(decoder.FrameCount()) / decoder.FramesPerSecond() + 1;
  if (pcm.size() % 2 != 0 || pcm.size() > kMaxMovieSoundSamples || pcm.size() > 2 * std::ceil(seconds * 44100))
    std::abort();
  return 0;
}
