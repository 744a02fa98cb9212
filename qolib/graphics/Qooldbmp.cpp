/*
 * Loads 8-bit and 24-bit BMP pictures, and 768-byte colour tables, from memory, files, registered
 * resources or archive entries. Each public loader wraps its origin in a Source, and Bmp24, Bmp8
 * or Act then pull the headers, the palette and the rows through it in order. An output block is
 * either made by QoAllocBlock or is one the caller passes in, which must be large enough. Asking
 * for no output still reports the size. A picture whose palette or rows end early still loads,
 * with what is missing left black.
 */
#include "qolib/graphics/Qooldbmp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/base/LittleEndian.h"
#include "platform/sys/RegularFile.h"
#include "qolib/pack/Qopack.h"

namespace vdmq {

// ---- Blocks ------------------------------------------------------------------------------------

namespace {

// Each block starts with a header that records its size, so a caller handing a block back for
// reuse never has a larger picture written past its end.
struct BlockHead {
  // Size the caller asked for, without the header.
  std::size_t bytes;
  std::size_t magic;
};
constexpr std::size_t kBlockMagic = 0x516F426Cu;  // "QoBl"
// The header takes 16 bytes even where BlockHead is smaller, so the block handed out keeps 16-byte
// alignment after calloc.
constexpr std::size_t kHeadSize = 16;
static_assert(sizeof(BlockHead) <= kHeadSize);

const BlockHead* HeadOf(const void* block) {
  return reinterpret_cast<const BlockHead*>(static_cast<const unsigned char*>(block) - kHeadSize);
}

}  // namespace

void* QoAllocBlock(std::size_t bytes) {
  // Refuses zero and anything above 2^40 bytes, so adding kHeadSize cannot overflow. calloc
  // zero-fills the block, which is what lets the loaders skip clearing new blocks. A request of
  // 100 bytes takes 116.
  if (bytes == 0 || bytes > (std::size_t{1} << 40)) return nullptr;
  auto* raw = static_cast<unsigned char*>(std::calloc(1, bytes + kHeadSize));
  if (raw == nullptr) return nullptr;
  auto* head = reinterpret_cast<BlockHead*>(raw);
  head->bytes = bytes;
  head->magic = kBlockMagic;
  return raw + kHeadSize;
}

void QoFreeBlock(void* block) {
  if (block == nullptr) return;
  std::free(static_cast<unsigned char*>(block) - kHeadSize);
}

// A block whose header lacks the magic counts as size 0, so PrepareBlock refuses it for any
// picture.
std::size_t QoBlockSize(const void* block) {
  if (block == nullptr) return 0;
  const BlockHead* head = HeadOf(block);
  return head->magic == kBlockMagic ? head->bytes : 0;
}

// ---- Resources ---------------------------------------------------------------------------------

namespace {

struct ResourceData {
  const unsigned char* data;
  std::size_t size;
};

// Keyed by module and name; a later add under the same key replaces the earlier one.
std::map<std::pair<HQoModule, std::string>, ResourceData>& Resources() {
  static std::map<std::pair<HQoModule, std::string>, ResourceData> table;
  return table;
}

}  // namespace

void QoAddResource(HQoModule module, const std::string& name, const void* data, std::size_t size) {
  // Only the pointer is kept, not the bytes, so the data must stay alive until it is replaced or
  // QoClearResources runs.
  Resources()[{module, name}] = ResourceData{static_cast<const unsigned char*>(data), size};
}

bool QoFindResource(HQoModule module, const std::string& name, const unsigned char** data, std::size_t* size) {
  auto it = Resources().find({module, name});
  if (it == Resources().end()) return false;
  if (data != nullptr) *data = it->second.data;
  if (size != nullptr) *size = it->second.size;
  return true;
}

void QoClearResources() { Resources().clear(); }

// ---- Byte sources ------------------------------------------------------------------------------

namespace bmp_detail {

// The readers pull bytes in order; a source answers how many bytes it delivered.
class Source {
 public:
  virtual ~Source() = default;
  virtual std::size_t Read(void* buffer, std::size_t n) = 0;
  // Skips n bytes; false when the source ended first.
  virtual bool Skip(std::uint64_t n) {
    // The default skip reads and throws away bytes 512 at a time, so it works on any source that
    // can only read forward.
    unsigned char scratch[512];
    while (n > 0) {
      const std::size_t part = n < sizeof scratch ? static_cast<std::size_t>(n) : sizeof scratch;
      if (Read(scratch, part) != part) return false;
      n -= part;
    }
    return true;
  }
};

class MemorySource : public Source {
 public:
  MemorySource(const void* data, std::size_t size) : data_(static_cast<const unsigned char*>(data)), size_(size) {}
  std::size_t Read(void* buffer, std::size_t n) override {
    // pos_ never passes size_, so left cannot wrap.
    const std::size_t left = size_ - pos_;
    const std::size_t take = n < left ? n : left;
    if (take > 0) std::memcpy(buffer, data_ + pos_, take);
    pos_ += take;
    return take;
  }
  // Skipping past the end moves to the end and fails, so later reads deliver nothing.
  bool Skip(std::uint64_t n) override {
    const std::size_t left = size_ - pos_;
    if (n > left) {
      pos_ = size_;
      return false;
    }
    pos_ += static_cast<std::size_t>(n);
    return true;
  }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

class FileSource : public Source {
 public:
  explicit FileSource(std::FILE* f) : f_(f) {}
  // Owns the stream, so the stream is closed however the loader ends.
  ~FileSource() override { std::fclose(f_); }
  std::size_t Read(void* buffer, std::size_t n) override { return std::fread(buffer, 1, n, f_); }

 private:
  std::FILE* f_;
};

std::unique_ptr<Source> OpenFile(const std::string& name) {
  std::FILE* f = FOpenRegular(name, "rb");
  if (f == nullptr) return nullptr;
  return std::make_unique<FileSource>(f);
}

// An archive entry read through its handle.
class PackSource : public Source {
 public:
  PackSource(TQoPack* pack, QoFILE* f) : pack_(pack), f_(f) {}
  ~PackSource() override { pack_->Qofclose(f_); }
  std::size_t Read(void* buffer, std::size_t n) override {
    std::size_t done = 0;
    auto* out = static_cast<unsigned char*>(buffer);
    while (done < n) {
      // Asks for at most 1 MiB at a time, since Qofread counts in unsigned. A short part means the
      // entry ended, so the loop stops there.
      const unsigned part = static_cast<unsigned>(std::min<std::size_t>(n - done, 1u << 20));
      const unsigned got = pack_->Qofread(out + done, 1, part, f_);
      done += got;
      if (got != part) break;
    }
    return done;
  }

 private:
  TQoPack* pack_;
  QoFILE* f_;
};

std::unique_ptr<Source> OpenPack(TQoPack* pack, const std::string& name) {
  if (pack == nullptr) return nullptr;
  QoFILE* f = pack->Qofopen(name.c_str());
  if (f == nullptr) return nullptr;
  pack->Qofseek(f, 0, 0);
  return std::make_unique<PackSource>(pack, f);
}

// Resources hold no 14-byte file header; their loaders pass fileHeader false.
std::unique_ptr<Source> OpenResource(HQoModule module, const char* name) {
  if (name == nullptr) return nullptr;
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  if (!QoFindResource(module, name, &data, &size)) return nullptr;
  return std::make_unique<MemorySource>(data, size);
}

// ---- Headers -----------------------------------------------------------------------------------

struct Header {
  int width = 0;
  int height = 0;  // rows, always positive here
  bool topDown = false;
  int bits = 0;          // 8 or 24
  unsigned colours = 0;  // palette entries in the source (8 bits only)
};

// Reads the optional 14-byte file header and the 40-byte information header and checks them.
bool ReadHeader(Source& src, bool fileHeader, Header* out) {
  unsigned char buf[54];
  const std::size_t want = fileHeader ? 54 : 40;
  // With a file header, its bytes are read but never examined. The palette and the rows are taken
  // to follow the headers directly.
  if (src.Read(buf, want) != want) return false;
  const unsigned char* info = fileHeader ? buf + 14 : buf;
  const std::int32_t w = static_cast<std::int32_t>(ReadLe32(info + 4));
  const std::int32_t h = static_cast<std::int32_t>(ReadLe32(info + 8));
  const int bits = ReadLe16(info + 14);
  if (bits != 8 && bits != 24) return false;
  if (w < 1 || w > kQoBmpMaxSide) return false;
  // A negative height means the rows are stored top to bottom. Bounding it on both sides keeps
  // negating it in range.
  if (h == 0 || h > kQoBmpMaxSide || h < -kQoBmpMaxSide) return false;
  out->width = w;
  out->topDown = h < 0;
  out->height = h < 0 ? -h : h;
  out->bits = bits;
  // Only the low 16 bits of the colours-used field count, and 0 means a full 256.
  const unsigned used = ReadLe32(info + 32) & 0xFFFFu;
  out->colours = used == 0 ? 256u : used;
  return true;
}

// Rows are padded to a multiple of 4 bytes. 5 pixels take 15 bytes at 24 bits, padded to 16, and 5
// bytes at 8 bits, padded to 8.
std::uint64_t RowBytes(const Header& hd) {
  const std::uint64_t raw = static_cast<std::uint64_t>(hd.width) * static_cast<std::uint64_t>(hd.bits / 8);
  return (raw + 3) & ~std::uint64_t{3};
}

// Reads the palette of an 8-bit picture into a zero-filled table of 256 entries; declared colours
// beyond 256 are skipped so that the rows start where they should.
bool ReadPalette(Source& src, const Header& hd, RGBQUAD table[256]) {
  std::memset(static_cast<void*>(table), 0, 256 * sizeof(RGBQUAD));
  const unsigned take = hd.colours < 256 ? hd.colours : 256;
  const std::size_t bytes = static_cast<std::size_t>(take) * 4;
  // 16 colours read 64 bytes, and the rest of the table stays zero. 300 colours read 1024 bytes,
  // then skip 176.
  std::size_t got = src.Read(table, bytes);
  if (got != bytes) {
    // Cut short: the entries not fully read stay black.
    std::memset(reinterpret_cast<unsigned char*>(table) + (got / 4) * 4, 0, bytes - (got / 4) * 4);
    return false;
  }
  if (hd.colours > 256) return src.Skip(static_cast<std::uint64_t>(hd.colours - 256) * 4);
  return true;
}

// Output row of file row r (0 = first row in the source).
std::size_t OutRow(const Header& hd, int r) { return static_cast<std::size_t>(hd.topDown ? r : hd.height - 1 - r); }

// Takes the caller's block or a new one of the given size; false (nothing taken) when the
// caller's block is too small or memory ran out.
template <typename T>
bool PrepareBlock(T** out, std::uint64_t bytes, T** block, bool* allocated) {
  *allocated = false;
  *block = nullptr;
  // A null out means the caller wants no block. This succeeds with block null, so only the header
  // is used.
  if (out == nullptr) return true;
  if (*out != nullptr) {
    // The caller's block is used as it is, never freed or grown, so allocated stays false.
    if (QoBlockSize(*out) < bytes) return false;
    *block = *out;
    return true;
  }
  void* p = QoAllocBlock(static_cast<std::size_t>(bytes));
  if (p == nullptr) return false;
  *block = static_cast<T*>(p);
  *allocated = true;
  return true;
}

// Reads the rows of an 8-bit picture through `put(outRow, indices)`; on a short source the rows
// not read are cleared through `clear(outRow, fromByte)`.
template <typename Put, typename Clear>
void ReadRows8(Source& src, const Header& hd, bool sourceOk, Put put, Clear clear) {
  std::vector<unsigned char> row(static_cast<std::size_t>(RowBytes(hd)));
  int r = 0;
  // With an 8-byte row at width 5, a last read of 6 bytes still gives 5 whole pixels and clears
  // nothing. A read of 3 bytes clears from pixel 3. Either way r moves past that row and the loop
  // below clears the rest.
  for (; sourceOk && r < hd.height; ++r) {
    const std::size_t got = src.Read(row.data(), row.size());
    const std::size_t pixels = got < static_cast<std::size_t>(hd.width) ? got : static_cast<std::size_t>(hd.width);
    put(OutRow(hd, r), row.data(), pixels);
    if (got != row.size()) {
      // The last row may lack its padding; anything less is a cut picture.
      if (pixels < static_cast<std::size_t>(hd.width)) clear(OutRow(hd, r), pixels);
      ++r;
      break;
    }
  }
  for (; r < hd.height; ++r) clear(OutRow(hd, r), 0);
}

bool Bmp24(Source& src, bool fileHeader, TQoRGB** pixels, int* width, int* height) {
  Header hd;
  if (!ReadHeader(src, fileHeader, &hd)) return false;
  const std::uint64_t outBytes = static_cast<std::uint64_t>(hd.width) * static_cast<std::uint64_t>(hd.height) * 3;
  // Both sides are at most kQoBmpMaxSide, so the product fits 64 bits and is bounded before any
  // block is made.
  if (outBytes > kQoBmpMaxBlock) return false;
  if (pixels != nullptr) {
    TQoRGB* block = nullptr;
    bool allocated = false;
    if (!PrepareBlock(pixels, outBytes, &block, &allocated)) return false;
    const std::size_t w = static_cast<std::size_t>(hd.width);
    // Rows the source does not deliver are black; a new block is zero-filled already.
    auto clear = [&](std::size_t outRow, std::size_t from) {
      if (!allocated) std::memset(static_cast<void*>(block + outRow * w + from), 0, (w - from) * 3);
    };
    if (hd.bits == 8) {
      RGBQUAD pal[256];
      const bool ok = ReadPalette(src, hd, pal);
      TQoRGB table[256];
      // The palette is turned once into a 256-entry table. Any index byte then picks an entry, and
      // colours not in the source are black.
      for (int i = 0; i < 256; ++i) table[i] = TQoRGB(pal[i]);
      ReadRows8(
          src, hd, ok,
          [&](std::size_t outRow, const unsigned char* idx, std::size_t n) {
            TQoRGB* d = block + outRow * w;
            for (std::size_t i = 0; i < n; ++i) d[i] = table[idx[i]];
          },
          clear);
    } else {
      const std::size_t rowBytes = w * 3;
      const std::uint64_t pad = RowBytes(hd) - rowBytes;
      int r = 0;
      for (; r < hd.height; ++r) {
        // 24-bit rows are read straight into the output, with the padding skipped apart.
        unsigned char* d = reinterpret_cast<unsigned char*>(block + OutRow(hd, r) * w);
        const std::size_t got = src.Read(d, rowBytes);
        if (got != rowBytes) {
          // At width 5, a 7-byte read keeps 2 pixels and zeroes the other 9 bytes.
          const std::size_t whole = got / 3 * 3;  // a pixel cut in two is not kept
          std::memset(d + whole, 0, rowBytes - whole);
          ++r;
          break;
        }
        // A failed skip keeps the row just read whole and only clears the rows after it.
        if (pad != 0 && !src.Skip(pad)) {
          ++r;
          break;
        }
      }
      for (; r < hd.height; ++r) clear(OutRow(hd, r), 0);
    }
    *pixels = block;
  }
  if (width != nullptr) *width = hd.width;
  if (height != nullptr) *height = hd.height;
  return true;
}

bool Bmp8(Source& src, bool fileHeader, RGBQUAD** palette, unsigned char** pixels, int* width, int* height) {
  Header hd;
  if (!ReadHeader(src, fileHeader, &hd) || hd.bits != 8) return false;
  const std::uint64_t outBytes = static_cast<std::uint64_t>(hd.width) * static_cast<std::uint64_t>(hd.height);
  if (outBytes > kQoBmpMaxBlock) return false;
  RGBQUAD* pal = nullptr;
  unsigned char* block = nullptr;
  bool palAllocated = false;
  bool pixAllocated = false;
  // The palette block is prepared before the pixel block so that its own failure leaves nothing to
  // free. A failure for the pixels frees only a palette made here.
  if (!PrepareBlock(palette, 256 * sizeof(RGBQUAD), &pal, &palAllocated)) return false;
  if (!PrepareBlock(pixels, outBytes, &block, &pixAllocated)) {
    if (palAllocated) QoFreeBlock(pal);
    return false;
  }
  RGBQUAD table[256];
  bool ok = ReadPalette(src, hd, table);
  // The table is copied even when the palette was cut short; it then holds black entries.
  if (pal != nullptr) std::memcpy(pal, table, sizeof table);
  if (block != nullptr) {
    const std::size_t w = static_cast<std::size_t>(hd.width);
    ReadRows8(
        src, hd, ok,
        [&](std::size_t outRow, const unsigned char* idx, std::size_t n) {
          if (n != 0) std::memcpy(block + outRow * w, idx, n);
        },
        [&](std::size_t outRow, std::size_t from) {
          if (!pixAllocated) std::memset(block + outRow * w + from, 0, w - from);
        });
  }
  if (palette != nullptr) *palette = pal;
  if (pixels != nullptr) *pixels = block;
  if (width != nullptr) *width = hd.width;
  if (height != nullptr) *height = hd.height;
  return true;
}

// With no palette wanted, nothing is read and the call succeeds.
bool Act(Source& src, RGBQUAD** palette) {
  if (palette == nullptr) return true;
  unsigned char rgb[768];
  // A colour table is exactly 768 bytes; a shorter one is not taken.
  if (src.Read(rgb, sizeof rgb) != sizeof rgb) return false;
  RGBQUAD* pal = nullptr;
  bool allocated = false;
  if (!PrepareBlock(palette, 256 * sizeof(RGBQUAD), &pal, &allocated)) return false;
  // Each stored triple is kept in reverse byte order, with a zero fourth byte.
  for (int i = 0; i < 256; ++i) pal[i] = RGBQUAD{rgb[i * 3 + 2], rgb[i * 3 + 1], rgb[i * 3], 0};
  *palette = pal;
  return true;
}

}  // namespace bmp_detail

using namespace bmp_detail;

bool LoadBmp24Mem(const void* data, std::size_t size, TQoRGB** pixels, int* width, int* height) {
  if (data == nullptr) return false;
  MemorySource src(data, size);
  return Bmp24(src, true, pixels, width, height);
}

bool LoadBmp24File(const std::string& fileName, TQoRGB** pixels, int* width, int* height) {
  auto src = OpenFile(fileName);
  // Moving on to Bmp24 only once the file opened; the source closes the file when the call ends.
  return src && Bmp24(*src, true, pixels, width, height);
}

bool LoadBmp24Resource(HQoModule module, const char* resName, TQoRGB** pixels, int* width, int* height) {
  auto src = OpenResource(module, resName);
  return src && Bmp24(*src, false, pixels, width, height);
}

bool LoadBmpMem(const void* data, std::size_t size, RGBQUAD** palette, unsigned char** pixels, int* width,
                int* height) {
  if (data == nullptr) return false;
  MemorySource src(data, size);
  return Bmp8(src, true, palette, pixels, width, height);
}

bool LoadBmpFile(const std::string& fileName, RGBQUAD** palette, unsigned char** pixels, int* width, int* height) {
  auto src = OpenFile(fileName);
  return src && Bmp8(*src, true, palette, pixels, width, height);
}

bool LoadBmpResource(HQoModule module, const char* resName, RGBQUAD** palette, unsigned char** pixels, int* width,
                     int* height) {
  auto src = OpenResource(module, resName);
  return src && Bmp8(*src, false, palette, pixels, width, height);
}

bool LoadActMem(const void* data, std::size_t size, RGBQUAD** palette) {
  if (data == nullptr) return false;
  MemorySource src(data, size);
  return Act(src, palette);
}

bool LoadActFile(const std::string& fileName, RGBQUAD** palette) {
  auto src = OpenFile(fileName);
  return src && Act(*src, palette);
}

// The archive entry is read as a whole BMP file, file header included.
bool LoadBmp24Pack(TQoPack* pack, const std::string& name, TQoRGB** pixels, int* width, int* height) {
  auto src = OpenPack(pack, name);
  return src && Bmp24(*src, true, pixels, width, height);
}

bool LoadBmpPack(TQoPack* pack, const std::string& name, RGBQUAD** palette, unsigned char** pixels, int* width,
                 int* height) {
  auto src = OpenPack(pack, name);
  return src && Bmp8(*src, true, palette, pixels, width, height);
}

bool LoadActPack(TQoPack* pack, const std::string& name, RGBQUAD** palette) {
  auto src = OpenPack(pack, name);
  return src && Act(*src, palette);
}

}  // namespace vdmq
