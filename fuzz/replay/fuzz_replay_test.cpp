// Every kept input of one fuzz target (regressions/<target>/, then its seed
// corpus) through the entry the fuzzer calls, in the normal and sanitizer
// builds. The entry checks its own rules and aborts on a breach, which fails
// the test like the crash it once was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Optional in a target, as for libFuzzer.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputsIn(const fs::path& dir)
{
    std::vector<fs::path> files;
    if (fs::is_directory(dir))
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().filename().string().front() != '.')
                files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class FuzzReplay : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (LLVMFuzzerInitialize) {
            static char name[] = LC_FUZZ_TARGET;
            static char* args[] = {name, nullptr};
            int argc = 1;
            char** argv = args;
            LLVMFuzzerInitialize(&argc, &argv);
        }
    }

    static void replay(const std::vector<fs::path>& files)
    {
        for (const fs::path& f : files) {
            SCOPED_TRACE(f.string());
            const std::string bytes = bytesOf(f);
            EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        }
    }

    const fs::path root = fs::path(LC_FUZZ_DIR);
};

} // namespace

// Named for the target, so that the targets' tests differ by name.
class LC_FUZZ_TARGET_ID : public FuzzReplay
{
};

TEST_F(LC_FUZZ_TARGET_ID, EveryKeptInputPasses)
{
    const auto seeds = inputsIn(root / "corpus" / LC_FUZZ_TARGET);
    // A target without seeds starts libFuzzer from nothing: keep at least one.
    ASSERT_FALSE(seeds.empty()) << "no seed corpus for " << LC_FUZZ_TARGET;
    replay(inputsIn(root / "regressions" / LC_FUZZ_TARGET));
    replay(seeds);
}
