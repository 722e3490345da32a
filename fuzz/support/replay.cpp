// Runs a fuzz target without libFuzzer, on the files given and on those in the folders given.
#include <filesystem>
#include <set>

#include "support/scratch_folder.h"
#include "support/target.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    std::set<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        dravix::fuzz::require(fs::exists(argv[i]), "the input exists");
        if (fs::is_directory(argv[i]))
            inputs.insert(fs::directory_iterator(argv[i]), fs::directory_iterator());
        else
            inputs.insert(argv[i]);
    }
    dravix::fuzz::require(!inputs.empty(), "there is something to replay");

    for (const fs::path& input : inputs) {
        std::fprintf(stderr, "%s\n", input.filename().string().c_str());
        const std::vector<uint8_t> bytes = dravix::test::readFile(input.string());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
}
