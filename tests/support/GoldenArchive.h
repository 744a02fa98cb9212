#pragma once
// The screens' and the battle's golden pictures show the data set's picture archive (dat/BMP.PAK) as
// the generator writes it, pinned here by its hash. A build whose archive is not the pinned one fails
// the golden tests with what to do, rather than passing them unseen.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/GameFolder.h"

namespace vdmq::test {

inline constexpr std::uint64_t kGoldenArchive = 0x238aa7da57e27be6ull;

// The build's generated picture archive.
inline std::filesystem::path BuildArchive() { return TGameFolder::DataSet() / "dat/BMP.PAK"; }

// Whether `archive` is the archive the golden pictures were drawn from; the failure says what to do.
inline ::testing::AssertionResult IsGoldenArchive(const std::filesystem::path& archive = BuildArchive()) {
  std::ifstream in(archive, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << "cannot read the picture archive " << archive;
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it)
    h = (h ^ static_cast<unsigned char>(*it)) * 0x100000001b3ull;
  if (h == kGoldenArchive) return ::testing::AssertionSuccess();
  char hashes[80];
  std::snprintf(hashes, sizeof hashes, "0x%016llx, not to the golden pictures' 0x%016llx",
                static_cast<unsigned long long>(h), static_cast<unsigned long long>(kGoldenArchive));
  return ::testing::AssertionFailure()
         << "the picture archive " << archive << " hashes to " << hashes
         << ". The generator's pictures changed: look at them (make_sample_data --stage DIR, then the golden tests "
            "with VDMQ_UPDATE_GOLDEN=1 and every changed PNG under tests/*/golden) and, when they are right, update "
            "the pin kGoldenArchive in tests/support/GoldenArchive.h";
}

// For the start of a golden test: ends it with a failure when the build's archive is not the pinned
// one. A Clang build's generator draws the noise-based backgrounds a little differently, so there the
// test is skipped instead, saying so.
#if defined(__clang__)
#define VDMQ_REQUIRE_GOLDEN_ARCHIVE()                                                                         \
  if (!::vdmq::test::IsGoldenArchive())                                                                       \
  GTEST_SKIP() << "a Clang build's generator draws some backgrounds differently from the GCC build's, whose " \
                  "archive the golden pictures show"
#else
#define VDMQ_REQUIRE_GOLDEN_ARCHIVE() ASSERT_TRUE(::vdmq::test::IsGoldenArchive())
#endif

}  // namespace vdmq::test
