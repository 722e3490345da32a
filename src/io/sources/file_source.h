// An image file in the scanner's place. It reads rows on demand and answers, with built-in values, the keys that the
// stages expect of a scanner.
#pragma once

#include <array>
#include <span>

#include "pipeline/matrix3.h"
#include "pipeline/transform.h"

namespace dravix {

class FileSource : public Tsource {
public:
    // How the stages are to linearise the file's values; the arrays run red, green, blue.
    struct Calibration {
        Tmatrix3::Elements matrix = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::array<double, 3> gamma = {1, 1, 1};
        std::array<double, 3> black = {0, 0, 0};
    };

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;

    Status pull(int& lines, TstripBuf& strip) override;

protected:
    struct Picture {
        PixelType type;
        int32_t width, height;
        int32_t xResolution, yResolution;
    };

    FileSource(cParamRoot* root, const Calibration& calibration) : Tsource(root), m_calibration(calibration) {}

    // For the constructor to call once the file is open: takes over the scanner's keys.
    void announce(const Picture& picture);
    // Keeps the caller's windows alive, without letting a flood of messages stall the work.
    static void pumpSomeMessages();

    // Rows count from the top. False when they cannot be read.
    virtual bool readRows(std::span<uint8_t> rows, int32_t first, int32_t count) = 0;
    // The length of so many pixels in inches, as a 16.16 number.
    virtual int32_t extentOf(int32_t pixels, int32_t resolution) const = 0;

    Status preInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;

private:
    Calibration m_calibration;
    int32_t m_rowsRead = 0;
    bool m_demoire = false;
};

}  // namespace dravix
