// The utility unit: file-exists test, counter, random generator, rectangles, memory queries,
// document starter, font records, components and streams.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/Sjis.h"
#include "qolib/pack/Quorvel.h"
#include "support/NoWaitGuard.h"
#include "support/Scratch.h"

using namespace vdmq;
namespace fs = std::filesystem;

namespace {

// Records each message box as "caption|text" and each shell open as "file|folder", answers shell
// opens with a settable result, reports fixed memory figures, and keeps the last font request so
// the tests can read back what the unit asked for.
class RecordingPlatform : public TQoPlatform {
 public:
  // With 42 no error box appears; the tests set 2, 31 and 17 to get the three error messages.
  int shellResult = 42;
  std::vector<std::string> opened;  // "file|folder"
  std::vector<std::string> boxes;   // "caption|text"
  TQoLogFont lastFont;
  int MessageBox(const std::string& text, const std::string& caption, unsigned) override {
    boxes.push_back(caption + "|" + text);
    return 1;
  }
  int ShellOpen(const std::string& file, const std::string& folder) override {
    opened.push_back(file + "|" + folder);
    return shellResult;
  }
  // The fields here, in order, are read back by the memory queries as total physical, available
  // physical, total virtual and available virtual. The 8 GiB and 2^31 totals are above INT_MAX and
  // are clamped to it, and the -5 is read as 0.
  TQoMemoryStatus MemoryStatus() override { return TQoMemoryStatus{8LL << 30, 1000, 1LL << 31, -5}; }
  void* CreateFont(const TQoLogFont& f) override {
    lastFont = f;
    // The address of the stored record serves as the non-null font handle.
    return &lastFont;
  }
};

}  // namespace

TEST(FileIsExist, FilesYesFoldersAndMissingNo) {
  const test::TScratch scratch("quorvel");
  const std::string dir = scratch.Path();
  const std::string file = dir + "/A.DAT";
  std::ofstream(file) << "x";
  EXPECT_TRUE(FileIsExist(file.c_str()));
  // Only regular files count, so a folder, a missing name, an empty string and a null pointer are
  // all false.
  EXPECT_FALSE(FileIsExist(dir.c_str()));
  EXPECT_FALSE(FileIsExist((dir + "/missing").c_str()));
  EXPECT_FALSE(FileIsExist(""));
  EXPECT_FALSE(FileIsExist(nullptr));
  // Program paths with "\" separators are mapped.
  fs::create_directory(dir + "/dat");
  std::ofstream(dir + "/dat/INIT.DAT") << "x";
  EXPECT_TRUE(FileIsExist((dir + "\\dat\\INIT.DAT").c_str()));
}

TEST(Counter, WrapsAndClamps) {
  // Limit 10, step 3. From 8, IncVal gives 11, which wraps to 1 and returns true.
  TCounter c(10, 3);
  c.SetCount(8);
  EXPECT_TRUE(c.IncVal());
  EXPECT_EQ(c.GetCount(), 1);
  // 1 - 3 would be -2; DecVal clamps it to 0 and still returns true.
  EXPECT_TRUE(c.DecVal());
  EXPECT_EQ(c.GetCount(), 0);
  EXPECT_TRUE(c.IsZero());
  // 0 + 25 = 25, and a single subtraction of the limit gives 15, even though that is still above
  // the limit.
  EXPECT_TRUE(c.AddVal(25));  // one subtraction only
  EXPECT_EQ(c.GetCount(), 15);
  // AddVal does not clamp negatives: 15 - 20 leaves -5 and returns false.
  EXPECT_FALSE(c.AddVal(-20));
  EXPECT_EQ(c.GetCount(), -5);
  c.SetCount(4);
  // Landing exactly on 0 does not count as a wrap, so SubVal returns false.
  EXPECT_FALSE(c.SubVal(4));
  EXPECT_EQ(c.GetCount(), 0);

  TCounter d;
  EXPECT_EQ(d.GetMaxVal(), 9999);
  EXPECT_EQ(d.GetAddVal(), 1);
  // SetCount clamps values above the range to the limit minus one: 9999 - 1 = 9998.
  d.SetCount(20000);
  EXPECT_EQ(d.GetCount(), 9998);
  // A limit below 1 becomes 1, and the step and the count are pulled back into the new range.
  d.SetMaxVal(0);
  EXPECT_EQ(d.GetMaxVal(), 1);
  EXPECT_EQ(d.GetAddVal(), 1);
  EXPECT_EQ(d.GetCount(), 0);
  d.SetCount(-5);
  EXPECT_EQ(d.GetCount(), -5);
  // The step is clamped to [0, limit], so 7 becomes 1 and -3 becomes 0.
  d.SetAddVal(7);
  EXPECT_EQ(d.GetAddVal(), 1);
  d.SetAddVal(-3);
  EXPECT_EQ(d.GetAddVal(), 0);
  TCounter e(-4, 9);
  EXPECT_EQ(e.GetMaxVal(), 1);
  EXPECT_EQ(e.GetAddVal(), 1);
  TCounter big(INT_MAX);
  big.SetCount(INT_MAX - 1);
  EXPECT_FALSE(big.AddVal(0));
  // (INT_MAX - 1) + INT_MAX wraps once to INT_MAX - 1 without signed overflow.
  EXPECT_TRUE(big.AddVal(INT_MAX));  // no overflow: wraps once
  EXPECT_EQ(big.GetCount(), INT_MAX - 1);
  TCounter copy = c;
  EXPECT_EQ(copy.GetMaxVal(), 10);
  EXPECT_EQ(copy.GetAddVal(), 3);
}

TEST(Random, FixedSequenceAndRanges) {
  TRandom r;
  // A default-constructed generator always starts from the same seed, so fresh generators and
  // copies produce the same values in step.
  EXPECT_EQ(r.Rnd(), 41491);
  EXPECT_EQ(r.Rnd(), 65347);
  EXPECT_EQ(r.Rnd(), 55669);

  TRandom a, b;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Random(1000), b.Random(1000));
  TRandom c = a;
  EXPECT_EQ(c.Rnd(), a.Rnd());

  // Random(1) takes one step; Random(0) takes none.
  TRandom p, q;
  // Random(1) draws one value and returns 0. Random(0) and negative bounds return -1 without
  // drawing, which is why p and q stay in step afterwards.
  EXPECT_EQ(p.Random(1), 0);
  q.Rnd();
  EXPECT_EQ(p.Rnd(), q.Rnd());
  EXPECT_EQ(p.Random(0), -1);
  EXPECT_EQ(p.Random(-7), -1);
  EXPECT_EQ(p.Rnd(), q.Rnd());

  TRandom g;
  std::vector<int> seen(7);
  for (int i = 0; i < 2000; ++i) {
    const int v = g.Random(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    ++seen[static_cast<size_t>(v)];
    // NormalDistribution(n) stays within [-n, n]. Both 0 and 65537 give 0.
    const int n = g.NormalDistribution(3);
    ASSERT_GE(n, -3);
    ASSERT_LE(n, 3);
  }
  for (int s : seen) EXPECT_GT(s, 200);
  EXPECT_EQ(g.NormalDistribution(0), 0);
  EXPECT_EQ(g.NormalDistribution(65537), 0);
  const int wide = g.Random(100000);  // the mask is cut to 16 bits
  EXPECT_GE(wide, 0);
  EXPECT_LT(wide, 65536);
}

TEST(Rect, IntersectUnionSubtractAndContain) {
  TQoRect r = QoRect(1, 2, 3, 4);
  EXPECT_EQ(r.Left, 1);
  EXPECT_EQ(r.Bottom, 4);
  const TQoRect a = QoRect(0, 0, 10, 10);
  const TQoRect touching = QoRect(10, 0, 20, 10);
  // The right and bottom edges are exclusive, so rectangles that only touch do not intersect. On a
  // miss the result is emptied, which is why Right becomes 0.
  EXPECT_FALSE(r.IntersectRect(&a, &touching));
  EXPECT_TRUE(r.IsRectEmpty());
  EXPECT_EQ(r.Right, 0);
  const TQoRect over = QoRect(5, -5, 15, 5);
  EXPECT_TRUE(r.IntersectRect(&a, &over));
  EXPECT_TRUE(r.EqualRect(&(const TQoRect&)QoRect(5, 0, 10, 5)));

  const TQoRect empty = QoRect(3, 3, 3, 9);
  // UnionRect ignores an empty input. With two empty inputs it returns false and leaves an empty
  // result.
  EXPECT_TRUE(r.UnionRect(&a, &over));
  const TQoRect u = QoRect(0, -5, 15, 10);
  EXPECT_TRUE(r.EqualRect(&u));
  EXPECT_TRUE(r.UnionRect(&empty, &over));
  EXPECT_TRUE(r.EqualRect(&over));
  EXPECT_FALSE(r.UnionRect(&empty, &empty));
  EXPECT_TRUE(r.IsRectEmpty());

  TQoRect b1 = QoRect(-5, -5, 15, 4);
  // The result shrinks only when the second rectangle spans a whole side of the first. Here b1
  // covers the full width of a and its rows up to 4, leaving (0,4,10,10). A cut through the
  // middle, as with inside, or no overlap leaves a whole.
  EXPECT_TRUE(r.SubtractRect(&a, &b1));
  const TQoRect want1 = QoRect(0, 4, 10, 10);
  EXPECT_TRUE(r.EqualRect(&want1));
  TQoRect above = QoRect(-5, -20, 15, -10);
  r.SubtractRect(&a, &above);
  EXPECT_TRUE(r.EqualRect(&a));
  TQoRect inside = QoRect(2, -5, 8, 15);
  r.SubtractRect(&a, &inside);
  EXPECT_TRUE(r.EqualRect(&a));
  TQoRect bottom = QoRect(-1, 6, 11, 12);
  r.SubtractRect(&a, &bottom);
  const TQoRect want2 = QoRect(0, 0, 10, 6);
  EXPECT_TRUE(r.EqualRect(&want2));
  TQoRect right = QoRect(7, -1, 12, 11);
  r.SubtractRect(&a, &right);
  const TQoRect want3 = QoRect(0, 0, 7, 10);
  EXPECT_TRUE(r.EqualRect(&want3));
  TQoRect all = QoRect(-1, -1, 11, 11);
  r.SubtractRect(&a, &all);
  EXPECT_TRUE(r.IsRectEmpty());

  struct Pt {
    int x, y;
  };
  const Pt edge{10, 5}, in{9, 9};
  // A point on the right edge (x = 10) is outside. A rectangle whose Right equals 10 still counts
  // as inside.
  EXPECT_FALSE(a.InRect(&edge));
  EXPECT_TRUE(a.InRect(&in));
  const TQoRect in2 = QoRect(2, 2, 10, 10), out2 = QoRect(2, 2, 11, 10);
  EXPECT_TRUE(a.InRect(&in2));
  EXPECT_FALSE(a.InRect(&out2));

  TQoRect m = a;
  m.InflateRect(2, 3);
  const TQoRect infl = QoRect(-2, -3, 12, 13);
  EXPECT_TRUE(m.EqualRect(&infl));
  m.OffsetRect(2, 3);
  const TQoRect off = QoRect(0, 0, 14, 16);
  EXPECT_TRUE(m.EqualRect(&off));
  m.SetRectEmpty();
  EXPECT_TRUE(m.IsRectEmpty());
}

TEST(Platform, MemoryQueriesDocumentStarterAndFonts) {
  RecordingPlatform p;
  SetQoPlatform(&p);
  // A total of 8 GiB does not fit in int and is reported as INT_MAX.
  EXPECT_EQ(TotalPhysicalMemory(), INT_MAX);  // 8 GiB reads as the largest signed 32-bit value
  EXPECT_EQ(AvailPhysicalMemory(), 1000);
  EXPECT_EQ(TotalVirtualMemory(), INT_MAX);
  EXPECT_EQ(AvailVirtualMemory(), 0);

  // An empty path starts nothing. The folder passed on is the text before the last backslash,
  // keeping it for a drive root ("C:\") and empty for a bare name.
  QoFileExec("");
  EXPECT_TRUE(p.opened.empty());
  QoFileExec("C:\\doc\\readme.txt");
  QoFileExec("C:\\readme.txt");
  QoFileExec("readme.txt");
  EXPECT_EQ(p.opened, (std::vector<std::string>{"C:\\doc\\readme.txt|C:\\doc", "C:\\readme.txt|C:\\", "readme.txt|"}));
  EXPECT_TRUE(p.boxes.empty());
  // Each of results 2, 31 and 17 brings one error box: file not found, no application associated,
  // and an unknown error for 17.
  p.shellResult = 2;
  QoFileExec("x.txt");
  p.shellResult = 31;
  QoFileExec("x.txt");
  p.shellResult = 17;
  QoFileExec("x.txt");
  ASSERT_EQ(p.boxes.size(), 3u);
  EXPECT_EQ(p.boxes[0], SJS("エラー") + "|" + SJS("指定されたファイルが見つかりませんでした。"));
  EXPECT_EQ(p.boxes[1],
            SJS("エラー") + "|" + SJS("指定されたファイル名拡張子には､ アプリケーションが関連付けられていません。"));
  EXPECT_EQ(p.boxes[2], SJS("エラー") + "|" + SJS("不明なエラー"));

  TQoFontDesc f;
  f.Height = -12;
  f.Style = kQoFsBold | kQoFsUnderline;
  f.Charset = 128;
  f.Name = "DEFAULT";
  f.Pitch = TQoFontPitch::fpFixed;
  ASSERT_NE(GetAntiAliasedFont(&f), nullptr);
  // Anti-aliased requests ask for quality 4, others for quality 3. The name "DEFAULT" is replaced
  // by the face shown here, and bold maps to weight 700.
  EXPECT_EQ(p.lastFont.Quality, 4);
  EXPECT_EQ(p.lastFont.FaceName, "MS UI Gothic");
  EXPECT_EQ(p.lastFont.Weight, 700);
  EXPECT_TRUE(p.lastFont.Underline);
  EXPECT_FALSE(p.lastFont.Italic);
  EXPECT_EQ(p.lastFont.PitchAndFamily, 1);
  EXPECT_EQ(p.lastFont.CharSet, 128);
  f.Name = std::string(40, 'N');
  f.Style = 0;
  f.Pitch = TQoFontPitch::fpVariable;
  GetNonAntiAliasedFont(&f);
  EXPECT_EQ(p.lastFont.Quality, 3);
  // Longer face names are cut to 31 characters. A variable pitch becomes 2 and a fixed pitch 1.
  EXPECT_EQ(p.lastFont.FaceName.size(), 31u);
  EXPECT_EQ(p.lastFont.Weight, 400);
  EXPECT_EQ(p.lastFont.PitchAndFamily, 2);
  SetQoPlatform(nullptr);

  // Headless: no program is started; the failure shows (nowhere) and nothing crashes; no fonts.
  QoFileExec("x.txt");
  // With no platform set, no font is made and the memory figures come from the host.
  EXPECT_EQ(GetAntiAliasedFont(&f), nullptr);
  EXPECT_GT(TotalPhysicalMemory(), 0);
  EXPECT_GT(AvailVirtualMemory(), 0);
}

TEST(Component, OwnerFreesOwnedAndFreeNotificationTells) {
  struct Probe : TQoComponent {
    using TQoComponent::TQoComponent;
    std::vector<std::pair<TQoComponent*, TQoOperation>> seen;
    int* deaths = nullptr;
    ~Probe() override {
      if (deaths) ++*deaths;
    }
    void Notification(TQoComponent* c, TQoOperation op) override { seen.emplace_back(c, op); }
  };
  int deaths = 0;
  auto* owner = new Probe;
  auto* child = new Probe(owner);
  child->deaths = &deaths;
  // Constructing a component with an owner tells that owner with opInsert.
  EXPECT_EQ(child->Owner(), owner);
  ASSERT_EQ(owner->seen.size(), 1u);
  EXPECT_EQ(owner->seen[0].second, TQoOperation::opInsert);

  Probe watcher;
  auto* watched = new Probe;
  watched->FreeNotification(&watcher);
  // Deleting a watched component tells each registered watcher with opRemove.
  delete watched;
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].second, TQoOperation::opRemove);

  // A watcher that goes first is no longer told (and nothing dangles).
  auto* w2 = new Probe;
  auto* target = new Probe;
  target->FreeNotification(w2);
  delete w2;
  delete target;

  // The owner deletes its owned child, and the child's destructor runs exactly once.
  delete owner;
  EXPECT_EQ(deaths, 1);
}

TEST(Streams, MemoryStreamGrowsWithZeros) {
  TQoMemoryStream m;
  EXPECT_TRUE(m.SetSize(5));
  EXPECT_EQ(m.GetSize(), 5);
  EXPECT_EQ(m.Memory()[4], 0);
  // Seeking past the end is allowed, and the next write fills the gap with zeros: size 11, byte 7
  // zero.
  EXPECT_EQ(m.Seek(10, kSoFromBeginning), 10);
  const char x = 'x';
  EXPECT_EQ(m.Write(&x, 1), 1);
  EXPECT_EQ(m.GetSize(), 11);
  EXPECT_EQ(m.Memory()[7], 0);
  // A negative resulting position is refused with -1 and the position stays where it was.
  EXPECT_EQ(m.Seek(-1, kSoFromBeginning), -1);
  EXPECT_EQ(m.GetPosition(), 11);
  m.Seek(-1, kSoFromEnd);
  char c = 0;
  EXPECT_EQ(m.Read(&c, 5), 1);
  EXPECT_EQ(c, 'x');
  EXPECT_EQ(m.Read(&c, 1), 0);
  EXPECT_FALSE(m.SetSize(-1));
  // Shrinking the stream pulls the position back to the new end, so ReadAll has nothing left and
  // fails.
  m.SetSize(3);
  EXPECT_EQ(m.GetPosition(), 3);
  EXPECT_FALSE(m.ReadAll(&c, 1));
}

TEST(Streams, FileStreamModes) {
  const test::TScratch scratch("streams");
  const std::string dir = scratch.Path();
  const std::string p = dir + "/f.bin";
  EXPECT_EQ(TQoFileStream::Open(p, TQoFileMode::ReadDenyWrite), nullptr);
  {
    auto f = TQoFileStream::Open(p, TQoFileMode::Create);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->WriteAll("hello", 5));
    uint64_t t = 0;
    EXPECT_TRUE(f->GetLastWriteTime(t));
    EXPECT_GT(t, QoUnixToFileTime(1500000000, 0));
  }
  {
    auto f = TQoFileStream::Open(p, TQoFileMode::ReadDenyWrite);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetSize(), 5);
    // A stream opened for reading refuses writes and returns 0.
    EXPECT_EQ(f->Write("x", 1), 0);  // read only
    char b[8] = {};
    EXPECT_EQ(f->Read(b, 8), 5);
    EXPECT_STREQ(b, "hello");
  }
  {
    auto f = TQoFileStream::Open(p, TQoFileMode::ReadWriteDenyWrite);
    ASSERT_NE(f, nullptr);
    f->Seek(0, kSoFromEnd);
    EXPECT_TRUE(f->WriteAll("!", 1));
    EXPECT_EQ(f->GetSize(), 6);
  }
  // A folder opens as no stream.
  EXPECT_EQ(TQoFileStream::Open(dir, TQoFileMode::ReadDenyWrite), nullptr);
  EXPECT_EQ(QoUnixToFileTime(0, 0), 116444736000000000ULL);

  // Regular files only: a pipe is never waited on, and a created file never goes through a link.
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink(p.c_str(), (dir + "/link").c_str()), 0);
  struct TCase {
    const char* name;
    TQoFileMode mode;
    bool opens;
  } cases[] = {
      {"pipe", TQoFileMode::ReadDenyWrite, false}, {"pipe", TQoFileMode::ReadWriteDenyWrite, false},
      {"pipe", TQoFileMode::Create, false},        {"link", TQoFileMode::ReadDenyWrite, true},
      {"link", TQoFileMode::Create, false},        {"link", TQoFileMode::CreateNew, false},
      {"f.bin", TQoFileMode::CreateNew, false},    {"new.bin", TQoFileMode::CreateNew, true},
  };
  test::TNoWaitGuard guard;
  for (const TCase& c : cases) {
    // A pipe never opens in any mode. A link opens for reading, but Create and CreateNew refuse
    // it, and CreateNew also refuses an existing file. The guard confirms no open blocked.
    EXPECT_EQ(TQoFileStream::Open(dir + "/" + c.name, c.mode) != nullptr, c.opens) << c.name << " " << int(c.mode);
  }
  EXPECT_FALSE(guard.Waited());
  auto f = TQoFileStream::Open(p, TQoFileMode::ReadDenyWrite);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetSize(), 6) << "the link's target is untouched";
}
