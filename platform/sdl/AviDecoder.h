#pragma once
// Movie decoding for the video device: the file is read as AVI whatever its name (the game's
// movies carry another extension) and the codecs are probed from its streams; video frames come
// out as 0x00RRGGBB pixels in decoding order with their times, and the sound track comes out whole
// as interleaved 16-bit samples for the mixer. A movie is decoded from its bytes in memory, read
// once from a regular file of at most kMaxMovieFileBytes: the decoder never opens a path itself, so
// it never waits on a pipe or reads a device. Built without the decoding libraries, every file
// fails to open.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Pixmap.h"

namespace vdmq {

// The largest movie file the game reads. The longest movie the game ships runs 10 s in 3.7 MB
// (320 x 240, 256 colours, with its sound); 128 MB is over 30 times that, close to six minutes at
// the same rate, and the decoded sound of a movie is held whole beside it. A larger file is no
// movie of the game's: it is refused as one that cannot be played.
inline constexpr std::uint64_t kMaxMovieFileBytes = std::uint64_t{128} << 20;
// The most samples of a movie's decoded sound: as many bytes as the largest movie file, over 12
// minutes at 44.1 kHz in stereo. A sound track that decodes to more ends there.
inline constexpr std::size_t kMaxMovieSoundSamples = kMaxMovieFileBytes / sizeof(std::int16_t);

class TAviDecoder {
 public:
  TAviDecoder();
  ~TAviDecoder();
  TAviDecoder(const TAviDecoder&) = delete;
  TAviDecoder& operator=(const TAviDecoder&) = delete;

  // True when the decoding libraries were present at build time.
  static bool Available();
  // Opens a movie from its bytes and decodes its first frame; false (with the reason in error) when
  // they hold no decodable video.
  bool OpenBytes(std::string bytes, std::string* error);
  // OpenBytes of a regular file of at most kMaxMovieFileBytes (anything else fails to open).
  bool Open(const std::string& nativePath, std::string* error);
  int Width() const;
  int Height() const;
  double FramesPerSecond() const;
  // Frames of the video stream (from the container; counted from its duration when not stored).
  std::int64_t FrameCount() const;
  // Decodes the next frame (the first call after Open or Rewind gives frame 0). False at the end or
  // when the data cannot be decoded any further.
  bool NextFrame(TPixmap& out);
  // Index of the frame NextFrame gave last (-1 before the first).
  std::int64_t FrameIndex() const;
  // Back to frame 0.
  bool Rewind();
  // The sound track resampled to rate and channels, up to a second after the last frame
  // (FrameCount) and at most kMaxMovieSoundSamples; empty when there is none.
  bool DecodeAudio(int rate, int channels, std::vector<std::int16_t>& pcm);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vdmq
