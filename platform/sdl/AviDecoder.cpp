#include "platform/sdl/AviDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/sys/RegularFile.h"

#ifdef VDMQ_HAVE_AV
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#endif

namespace vdmq {

#ifdef VDMQ_HAVE_AV

namespace {

std::string AvError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

// One demuxer with one decoder for one stream of a file.
struct TStreamReader {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  bool drained = false;

  ~TStreamReader() { Close(); }
  TStreamReader() = default;
  TStreamReader(const TStreamReader&) = delete;
  TStreamReader& operator=(const TStreamReader&) = delete;
  void Close() {
    if (frame) av_frame_free(&frame);
    if (packet) av_packet_free(&packet);
    if (codec) avcodec_free_context(&codec);
    if (fmt) avformat_close_input(&fmt);  // leaves the reader's own input alone
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    stream = -1;
  }
  bool Open(std::shared_ptr<const std::string> movie, AVMediaType type, std::string* error) {
    Close();
    bytes = std::move(movie);
    at = 0;
    constexpr int kBufferSize = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (buffer)
      io = avio_alloc_context(buffer, kBufferSize, 0, this, &TStreamReader::ReadInput, nullptr,
                              &TStreamReader::SeekInput);
    if (!io) {
      av_free(buffer);
      if (error) *error = "out of memory for the movie";
      return false;
    }
    fmt = avformat_alloc_context();
    if (!fmt) {
      if (error) *error = "out of memory for the movie";
      return false;
    }
    fmt->pb = io;
    fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Read as AVI whatever the file's name: other containers include playlists and scripts that name
    // further files, which the libraries would open (and wait on, were one a pipe).
    const AVInputFormat* avi = av_find_input_format("avi");
    if (!avi) {
      if (error) *error = "the decoding libraries read no AVI";
      return false;
    }
    int rc = avformat_open_input(&fmt, nullptr, avi, nullptr);  // frees fmt when it fails
    if (rc < 0) {
      if (error) *error = "cannot read the movie: " + AvError(rc);
      return false;
    }
    rc = avformat_find_stream_info(fmt, nullptr);
    if (rc < 0) {
      if (error) *error = "cannot read the movie's streams: " + AvError(rc);
      return false;
    }
    const AVCodec* dec = nullptr;
    stream = av_find_best_stream(fmt, type, -1, -1, &dec, 0);
    if (stream < 0 || !dec) {
      if (error) *error = type == AVMEDIA_TYPE_VIDEO ? "the movie has no decodable picture" : "no sound";
      return false;
    }
    codec = avcodec_alloc_context3(dec);
    if (!codec || avcodec_parameters_to_context(codec, fmt->streams[stream]->codecpar) < 0 ||
        avcodec_open2(codec, dec, nullptr) < 0) {
      if (error) *error = "cannot start the movie's decoder";
      return false;
    }
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    drained = false;
    return packet && frame;
  }
  // The next decoded frame of the stream; false at its end or on an error the decoder cannot pass.
  bool Next() {
    for (;;) {
      const int rc = avcodec_receive_frame(codec, frame);
      if (rc == 0) return true;
      if (rc == AVERROR_EOF) return false;
      if (rc != AVERROR(EAGAIN)) return false;
      if (drained) return false;
      // Feed the next packet of our stream.
      for (;;) {
        const int r = av_read_frame(fmt, packet);
        if (r < 0) {
          drained = true;
          avcodec_send_packet(codec, nullptr);
          break;
        }
        if (packet->stream_index != stream) {
          av_packet_unref(packet);
          continue;
        }
        const int s = avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
        if (s < 0 && s != AVERROR(EAGAIN)) {
          // A damaged packet: skip it, as a player would, and go on with the next.
          continue;
        }
        break;
      }
    }
  }

 private:
  // The demuxer's input: the movie's bytes in memory.
  static int ReadInput(void* opaque, std::uint8_t* buf, int size) {
    auto& r = *static_cast<TStreamReader*>(opaque);
    const std::int64_t total = static_cast<std::int64_t>(r.bytes->size());
    if (r.at >= total || size <= 0) return AVERROR_EOF;
    const int n = static_cast<int>(std::min<std::int64_t>(size, total - r.at));
    std::memcpy(buf, r.bytes->data() + r.at, static_cast<size_t>(n));
    r.at += n;
    return n;
  }
  static std::int64_t SeekInput(void* opaque, std::int64_t offset, int whence) {
    auto& r = *static_cast<TStreamReader*>(opaque);
    const std::int64_t total = static_cast<std::int64_t>(r.bytes->size());
    if (whence & AVSEEK_SIZE) return total;
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET: base = 0; break;
      case SEEK_CUR: base = r.at; break;
      case SEEK_END: base = total; break;
      default: return AVERROR(EINVAL);
    }
    // Offsets come from the file's own headers: a position outside the movie is refused.
    if (offset < -base || offset > total - base) return AVERROR(EINVAL);
    r.at = base + offset;
    return r.at;
  }

  std::shared_ptr<const std::string> bytes;
  std::int64_t at = 0;
  AVIOContext* io = nullptr;
};

}  // namespace

struct TAviDecoder::Impl {
  std::shared_ptr<const std::string> bytes;
  TStreamReader video;
  SwsContext* sws = nullptr;
  int width = 0, height = 0;
  double fps = 15;
  std::int64_t frames = 0;
  std::int64_t index = -1;
  TPixmap first;  // frame 0, decoded at Open
  bool firstPending = false;

  ~Impl() {
    if (sws) sws_freeContext(sws);
  }
  bool Convert(TPixmap& out) {
    AVFrame* f = video.frame;
    if (f->width != width || f->height != height) return false;
    sws = sws_getCachedContext(sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), width, height,
                               AV_PIX_FMT_0RGB32, SWS_POINT, nullptr, nullptr, nullptr);
    if (!sws) return false;
    out.Resize(width, height);
    std::uint8_t* dst[4] = {reinterpret_cast<std::uint8_t*>(out.Data()), nullptr, nullptr, nullptr};
    int pitch[4] = {width * 4, 0, 0, 0};
    sws_scale(sws, f->data, f->linesize, 0, f->height, dst, pitch);
    return true;
  }
};

TAviDecoder::TAviDecoder() : impl_(std::make_unique<Impl>()) {}
TAviDecoder::~TAviDecoder() = default;
bool TAviDecoder::Available() { return true; }

bool TAviDecoder::OpenBytes(std::string bytes, std::string* error) {
  // Damaged movies are expected input: their failure is reported to the caller, not on stderr. Sizes
  // in a damaged file's headers can ask the libraries for any amount of memory: no one block they
  // take may pass the largest movie file.
  av_log_set_level(AV_LOG_FATAL);
  av_max_alloc(kMaxMovieFileBytes);
  impl_ = std::make_unique<Impl>();
  Impl& m = *impl_;
  m.bytes = std::make_shared<const std::string>(std::move(bytes));
  if (!m.video.Open(m.bytes, AVMEDIA_TYPE_VIDEO, error)) return false;
  AVStream* st = m.video.fmt->streams[m.video.stream];
  m.width = m.video.codec->width;
  m.height = m.video.codec->height;
  if (m.width <= 0 || m.height <= 0 || m.width > 4096 || m.height > 4096) {
    if (error) *error = "the movie's picture size is not usable";
    return false;
  }
  AVRational r = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
  if (r.num > 0 && r.den > 0) m.fps = av_q2d(r);
  if (!(m.fps > 0.5 && m.fps < 1000)) m.fps = 15;
  // Frame counts come from the file's headers: whatever they claim, positions are 32-bit frame
  // numbers, so a count stays below 2^31 (and its time in ms within 64 bits).
  auto count = [](double n) -> std::int64_t {
    if (!(n > 0)) return 0;
    return n >= static_cast<double>(INT32_MAX) ? INT32_MAX : std::llround(n);
  };
  m.frames = std::min<std::int64_t>(st->nb_frames, INT32_MAX);
  if (m.frames <= 0 && st->duration > 0)
    m.frames = count(static_cast<double>(st->duration) * av_q2d(st->time_base) * m.fps);
  if (m.frames <= 0 && m.video.fmt->duration > 0)
    m.frames = count(static_cast<double>(m.video.fmt->duration) / AV_TIME_BASE * m.fps);
  if (!m.video.Next() || !m.Convert(m.first)) {
    if (error) *error = "the movie's first picture cannot be decoded";
    return false;
  }
  m.firstPending = true;
  m.index = -1;
  if (m.frames <= 0) m.frames = 1;
  return true;
}

int TAviDecoder::Width() const { return impl_->width; }
int TAviDecoder::Height() const { return impl_->height; }
double TAviDecoder::FramesPerSecond() const { return impl_->fps; }
std::int64_t TAviDecoder::FrameCount() const { return impl_->frames; }
std::int64_t TAviDecoder::FrameIndex() const { return impl_->index; }

bool TAviDecoder::NextFrame(TPixmap& out) {
  Impl& m = *impl_;
  if (!m.video.codec) return false;
  if (m.firstPending) {
    m.firstPending = false;
    out = m.first;
    m.index = 0;
    return true;
  }
  if (!m.video.Next() || !m.Convert(out)) return false;
  ++m.index;
  return true;
}

bool TAviDecoder::Rewind() {
  Impl& m = *impl_;
  if (!m.video.codec) return false;
  if (m.index < 0) return true;
  // The movie is read again from its first byte, as when it was opened, and its first frame (kept
  // from then) comes next: a seek would trust the file's index, which a damaged movie may not hold,
  // and a second play would show nothing.
  m.index = -1;
  m.firstPending = m.video.Open(m.bytes, AVMEDIA_TYPE_VIDEO, nullptr) && m.video.Next();
  if (!m.firstPending) m.video.Close();
  return m.firstPending;
}

bool TAviDecoder::DecodeAudio(int rate, int channels, std::vector<std::int16_t>& pcm) {
  pcm.clear();
  if (rate <= 0 || channels < 1 || channels > 8) return false;
  TStreamReader audio;
  if (!impl_->bytes || !audio.Open(impl_->bytes, AVMEDIA_TYPE_AUDIO, nullptr)) return false;
  SwrContext* swr = nullptr;
  AVChannelLayout outLayout;
  av_channel_layout_default(&outLayout, channels);
  if (swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, rate, &audio.codec->ch_layout, audio.codec->sample_fmt,
                          audio.codec->sample_rate, 0, nullptr) < 0 ||
      swr_init(swr) < 0) {
    swr_free(&swr);
    return false;
  }
  // Converted in pieces of a bounded size: a damaged header's sample rate can turn a few bytes of
  // sound into any number of samples. The track ends a second after the pictures (no play runs
  // longer), and at kMaxMovieSoundSamples.
  constexpr int kPiece = 1 << 16;
  std::vector<std::int16_t> buf(static_cast<size_t>(kPiece) * static_cast<size_t>(channels));
  std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(buf.data())};
  const double seconds = static_cast<double>(impl_->frames) / impl_->fps + 1;
  const size_t most =
      static_cast<size_t>(std::min(static_cast<double>(kMaxMovieSoundSamples / static_cast<size_t>(channels)),
                                   std::ceil(seconds * rate))) *
      static_cast<size_t>(channels);
  while (pcm.size() < most && audio.Next()) {
    auto* in = const_cast<const std::uint8_t**>(audio.frame->extended_data);
    int inCount = audio.frame->nb_samples;
    for (;;) {
      const int room = static_cast<int>(std::min<size_t>(kPiece, (most - pcm.size()) / static_cast<size_t>(channels)));
      if (room <= 0) break;
      // After the frame's samples went in, calls without input take what the converter holds.
      const int got = swr_convert(swr, out, room, in, inCount);
      inCount = 0;
      if (got <= 0) break;
      const size_t n = static_cast<size_t>(got) * static_cast<size_t>(channels);
      if (pcm.size() + n > pcm.capacity()) pcm.reserve(std::min(most, std::max(pcm.size() + n, 2 * pcm.capacity())));
      pcm.insert(pcm.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
      if (got < room) break;
    }
  }
  swr_free(&swr);
  return !pcm.empty();
}

#else  // without the decoding libraries

struct TAviDecoder::Impl {};
TAviDecoder::TAviDecoder() : impl_(std::make_unique<Impl>()) {}
TAviDecoder::~TAviDecoder() = default;
bool TAviDecoder::Available() { return false; }
bool TAviDecoder::OpenBytes(std::string, std::string* error) {
  if (error) *error = "this build has no movie decoding";
  return false;
}
int TAviDecoder::Width() const { return 0; }
int TAviDecoder::Height() const { return 0; }
double TAviDecoder::FramesPerSecond() const { return 15; }
std::int64_t TAviDecoder::FrameCount() const { return 0; }
bool TAviDecoder::NextFrame(TPixmap&) { return false; }
std::int64_t TAviDecoder::FrameIndex() const { return -1; }
bool TAviDecoder::Rewind() { return false; }
bool TAviDecoder::DecodeAudio(int, int, std::vector<std::int16_t>&) { return false; }

#endif

bool TAviDecoder::Open(const std::string& nativePath, std::string* error) {
  std::string bytes;
  if (!ReadRegularFile(nativePath, kMaxMovieFileBytes, bytes)) {
    impl_ = std::make_unique<Impl>();
    if (error) *error = "the movie is not a readable file of at most " + std::to_string(kMaxMovieFileBytes) + " bytes";
    return false;
  }
  return OpenBytes(std::move(bytes), error);
}

}  // namespace vdmq
