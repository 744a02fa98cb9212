/*
 * Media devices that play nothing but keep their time on the service's clock, log each command in
 * the service's log and finish plays when they fall due. Open records the request, then takes the
 * media set for that name by SetMedia (names compared without case) or, failing that, a CD drive's
 * seven two-minute tracks or the length read from the file's header. Each device adds itself to
 * the service's list and removes itself when destroyed; NextEventTime and Poll walk that list, and
 * a service that ends first detaches the devices still alive, which then read time 0 and log
 * nothing.
 */
#include "platform/sys/FakeMedia.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>

#include "platform/base/GameError.h"
#include "platform/sys/Drives.h"
#include "platform/sys/EndSignals.h"
#include "platform/sys/MediaDeviceBase.h"
#include "platform/sys/PathMapper.h"
#include "platform/sys/RegularFile.h"

namespace vdmq {
namespace {

// The names written in each log line of an open.
const char* TypeName(EMediaDeviceType t) {
  switch (t) {
    case EMediaDeviceType::WaveAudio: return "waveaudio";
    case EMediaDeviceType::CdAudio: return "cdaudio";
    case EMediaDeviceType::AviVideo: return "avivideo";
  }
  return "?";
}

// Upper-cased keys make the lookup of media by name ignore case.
std::string Key(std::string_view name) {
  std::string k(name);
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

// The first bytes (at most limit) of a regular file; nullopt when it does not open or is not a
// regular file (a pipe is never waited on).
std::optional<std::string> ReadHead(std::string_view gamePath, size_t limit) {
  const int fd = OpenRegularForRead(NativePath(gamePath));
  if (fd < 0) return std::nullopt;
  // Sized to the limit, then cut to the bytes read: a short file gives a short string, and a read
  // error keeps what came before it.
  std::string bytes(limit, '\0');
  size_t got = 0;
  while (got < limit) {
    const ssize_t n = read(fd, bytes.data() + got, limit - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  bytes.resize(got);
  return bytes;
}

}  // namespace

// ---------------------------------------------------------------- device

class TFakeMediaDevice : public TMediaDeviceBase {
 public:
  TFakeMediaDevice(TFakeMediaService& service, EMediaDeviceType type, const TFakeMedia& media, TMediaNotifySink sink)
      : TMediaDeviceBase(type, std::move(sink)), service_(&service), media_(media) {
    // Tracks lie end to end on one time line: lengths {1000, 2000} give starts 0 and 1000 and a
    // length of 3000 ms.
    if (type == EMediaDeviceType::CdAudio) {
      std::uint64_t start = 0;
      for (std::uint32_t len : media_.trackMs) {
        trackStart_.push_back(start);
        start += len;
      }
      lengthMs_ = start;
    } else if (type == EMediaDeviceType::AviVideo) {
      lengthMs_ = FrameToMs(media_.frames);
    } else {
      lengthMs_ = media_.lengthMs;
    }
    service.devices_.push_back(this);
  }

  ~TFakeMediaDevice() override { Detach(); }

  // Service side.
  void Orphan() { Detach(); }

 protected:
  std::uint64_t Now() const override { return service_ ? service_->clock_.NowMs() : 0; }
  bool Playable(std::optional<std::int32_t> /*from*/) const override { return media_.playable; }
  // A play with wait blocks for the whole range and dispatches nothing; as the real devices, it
  // stops at once instead when the program has been asked to end from outside.
  void Begin(bool wait) override {
    if (!wait) return;
    if (EndRequest() != 0) {
      Interrupt();
      return;
    }
    // Blocks for the whole segment, segTo_ - segFrom_ milliseconds, then leaves the position at
    // its end.
    if (service_) service_->clock_.Block(static_cast<std::uint32_t>(segTo_ - segFrom_));
    playing_ = false;
    positionMs_ = segTo_;
    if (pending_) Finish();
  }
  void Detach() override {
    if (!service_) return;
    // Leaving the service's list keeps Poll and NextEventTime from reaching a destroyed device.
    std::erase(service_->devices_, this);
    service_ = nullptr;
  }
  void Record(const std::string& command) override {
    if (service_) service_->log.push_back(command);
  }
  std::int64_t FrameCount() const override { return media_.frames; }
  std::uint64_t FrameToMs(std::int64_t frame) const override {
    // A rate of 0 counts as 15 fps, negative frames as 0, and the time rounds up: 10 frames at 15
    // fps give (10000 + 14) / 15 = 667 ms, which MsToFrame turns back into 667 * 15 / 1000 = 10
    // frames, rounding down.
    const std::uint64_t fps = media_.fps ? media_.fps : 15;
    return (static_cast<std::uint64_t>(std::max<std::int64_t>(frame, 0)) * 1000 + fps - 1) / fps;
  }
  std::int64_t MsToFrame(std::uint64_t ms) const override {
    const std::uint64_t fps = media_.fps ? media_.fps : 15;
    return static_cast<std::int64_t>(ms * fps / 1000);
  }

 private:
  TFakeMediaService* service_;
  TFakeMedia media_;
};

// ---------------------------------------------------------------- service

TFakeMediaService::~TFakeMediaService() {
  // Devices that outlive the service keep working without a clock or a log.
  for (TFakeMediaDevice* d : std::vector<TFakeMediaDevice*>(devices_)) d->Orphan();
}

// Replaces any media set before under the same name in any case.
void TFakeMediaService::SetMedia(std::string_view name, TFakeMedia media) { media_[Key(name)] = std::move(media); }

std::unique_ptr<TMediaDevice> TFakeMediaService::Open(EMediaDeviceType type, std::string_view fileName,
                                                      TMediaCommand cmd, TMediaNotifySink sink) {
  // For example "open waveaudio a.wav wait notify".
  log.push_back(std::string("open ") + TypeName(type) + " " + std::string(fileName) + (cmd.wait ? " wait" : "") +
                (cmd.notify ? " notify" : ""));
  TFakeMedia media;
  if (auto it = media_.find(Key(fileName)); it != media_.end()) {
    media = it->second;
  } else if (type == EMediaDeviceType::CdAudio) {
    // Without set media, a CD opens only as a drive name such as "D:" whose drive is a CD drive.
    const bool drive = fileName.size() == 2 && fileName[1] == ':';
    const auto d = drive ? FindDrive(fileName[0]) : std::nullopt;
    if (!d || d->type != dtCdRom) ThrowGameError("MCI: no CD audio device " + std::string(fileName));
    media.trackMs.assign(7, 120000);
  } else {
    // Only the first 64 KB are read, enough for the headers parsed here.
    const std::optional<std::string> read = ReadHead(fileName, 1 << 16);
    if (!read) ThrowGameError("MCI: cannot open " + std::string(fileName));
    const std::string& head = *read;
    if (type == EMediaDeviceType::WaveAudio) {
      const auto ms = WaveDurationMs(head);
      if (!ms) ThrowGameError("MCI: not a wave file " + std::string(fileName));
      media.lengthMs = *ms;
    } else if (const auto info = ReadAviInfo(head)) {
      media.frames = info->frames;
      // The frame rate is rounded from the frame time and is at least 1: 66667 µs per frame gives
      // (1000000 + 33333) / 66667 = 15 fps.
      media.fps = std::max<std::uint32_t>(1, (1000000 + info->microSecPerFrame / 2) / info->microSecPerFrame);
    } else {
      media.playable = false;  // opens, but cannot be decoded: Play reports failure
    }
  }
  auto device = std::make_unique<TFakeMediaDevice>(*this, type, media, sink);
  // An open asked to notify reports success at once, when a sink was given.
  if (cmd.notify && sink) sink(EMediaNotify::Successful);
  return device;
}

std::optional<std::uint64_t> TFakeMediaService::NextEventTime() {
  std::optional<std::uint64_t> next;
  for (TFakeMediaDevice* d : devices_) {
    // The earliest due time over all devices; nullopt when none is due.
    if (auto t = d->DueTime(); t && (!next || *t < *next)) next = t;
  }
  return next;
}

// Finishes the plays whose time has come on the service's clock.
void TFakeMediaService::Poll() { FinishDuePlays(devices_, clock_.NowMs()); }

}  // namespace vdmq
