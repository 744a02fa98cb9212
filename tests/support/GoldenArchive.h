#pragma once
// The screens' and the battle's golden pictures show the data set's picture archive (dat/BMP.PAK),
// pinned here by its hash. The generator writes the same archive in every build, whichever compiler
// made it, so every golden test starts with ASSERT_TRUE(IsGoldenArchive()): an archive that is not
// the pinned one fails them with what to do, rather than leaving them nothing to compare.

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

}  // namespace vdmq::test
