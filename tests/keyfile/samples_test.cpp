// The committed samples: each loads as the kind the generator wrote, the damaged ones fail with
// the check that caught them, and regenerating gives the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "key_fixture.h"
#include "keyfile/key_file.h"
#include "sample_set.h"

namespace {

// Reads CLAVORA_SOURCE_DIR and falls back to the current directory when it is unset; the samples
// always live in its "samples" subfolder.
std::filesystem::path SamplesFolder()
{
    const char* source = std::getenv("CLAVORA_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "samples";
}

// Reads the whole file as bytes. A missing or empty file gives an empty string, which
// GivesIdenticalBytes reports as missing.
std::string Contents(const std::filesystem::path& path)
{
    std::ostringstream s;
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
}

TEST(Samples, EachKeyLoadsAsTheKindItWasWrittenAs)
{
    for (const SampleFile& f : SampleFiles()) {
        // A sample with neither kind nor refusal is not a key. One with kind must load as that
        // container name; one with refusal must fail with that text in its reason.
        if (f.kind == nullptr && f.refusal == nullptr)
            continue;  // not a key
        const std::string path = (SamplesFolder() / f.name).string();
        KeyLoadError error;
        const auto key = LoadKeyFile(path.c_str(), &error);
        if (f.kind) {
            ASSERT_TRUE(key) << f.name << ": " << error.reason;
            EXPECT_STREQ(KeyContainerName(key->kind), f.kind) << f.name;
        } else {
            EXPECT_FALSE(key) << f.name;
            EXPECT_NE(error.reason.find(f.refusal), std::string::npos)
                << f.name << ": " << error.reason;
        }
    }
}

class SampleRegeneration : public KeyFileTest { };

TEST_F(SampleRegeneration, GivesIdenticalBytes)
{
    // Writes a fresh sample set into this test's folder; every committed sample must match its
    // regenerated copy byte for byte.
    WriteSampleSet(folder_);
    for (const SampleFile& f : SampleFiles()) {
        const std::string committed = Contents(SamplesFolder() / f.name);
        ASSERT_FALSE(committed.empty()) << f.name << " is missing from samples/";
        EXPECT_TRUE(Contents(folder_ / f.name) == committed)
            << f.name << " differs when regenerated";
    }
}

}  // namespace
