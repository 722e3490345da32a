// Any file in the scanner's place: a preview and a save by the whole engine. It is slow beside the readers' own
// targets, but it takes odd sizes and resolutions through all the stages.
#include "codecs/image_reader.h"
#include "support/picture_file.h"
#include "support/target.h"
#include "system/support/session_test.h"

using namespace dravix;
using namespace dravix::fuzz;

namespace {

// At an absurd resolution even the least selection is a huge picture.
constexpr uint64_t kDiskBytes = 16 << 20;

// A header can claim hours of work.
bool isSmall(const std::string& path)
{
    constexpr uint64_t kWorkingBytesPerPixel = 6;
    try {
        const ImageReader picture(path);
        return int64_t{picture.width()} * picture.height() <= int64_t{kMostPictureBytes / kWorkingBytesPerPixel};
    } catch (const std::runtime_error&) {
        return false;
    }
}

class FileScan : public test::SessionTest {
public:
    explicit FileScan(const std::string& path) { scanFromFile(path); }

    void TestBody() override
    {
        const platform::DiskLimit disk(kDiskBytes);
        create();
        vortan->Startup();
        preview();
        sink->events.clear();
        const bool failed = FAILED(saveAs("saved.bmp")) || !errors().empty();
        require(folder.list().empty() == failed, "a save leaves a file or reports an error");
        release();
        require(environment.temporary.list().empty(), "no temporary file is left");
        require(!HasFailure(), "the engine comes to rest");
    }
};

}  // namespace

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fileWith(data, size, "input.tif");
    if (isSmall(path))
        FileScan(path).TestBody();
    return 0;
}
