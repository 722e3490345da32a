// The controls through which software stages hand their work to the device (see negotiateControls). A stage knows
// the kind it understands by dynamic_cast, fills it in, and leaves that work undone for the pass.
#pragma once

#include <array>
#include <vector>

#include "pipeline/image_format.h"
#include "pipeline/matrix3.h"
#include "pipeline/tonemap.h"

namespace dravix {

struct TscanControl {
    virtual ~TscanControl() = default;
};

// The area to scan and the pixels to make of it.
struct TgeomControl : TscanControl {
    // Lengths are in 1/300 inch, resolutions in dots per inch.
    struct Axis {
        int32_t origin = 0;
        int32_t extent = 0;
        int32_t secondExtent = 0;  // the driver's own; passed back unchanged
        int32_t pixels = 0;
        int32_t resolution = 72;
        int32_t lowestResolution = 72;
        int32_t highestResolution = 72;
        std::vector<int32_t> resolutions{};  // the only ones possible, when m_listsResolutions
    };

    Axis m_x{.extent = 612, .secondExtent = 612, .pixels = 147};
    Axis m_y{.extent = 792, .secondExtent = 792, .pixels = 191};
    bool m_listsResolutions = false;
    bool m_aboveOptical = false;  // the device can deliver more than its optical resolution
};

struct TmatrixControl : TscanControl {
    Tmatrix3 m_matrix;
};

// The pixel type that the device is asked to deliver.
struct TimtypControl : TscanControl {
    PixelType m_pixelType = kPixelRgb8;
};

// The device's lookup tables.
struct TlutControl : TscanControl {
    std::array<Ttonemap, 3> m_tables;  // red, green, blue
    int m_mode = 1;                    // the number of tables in use
};

// The levels at which the device thresholds; all zero until a stage fills them.
struct ThalfControl : TscanControl {
    std::array<uint8_t, 64> m_matrix{};
};

struct TsharpControl : TscanControl {
    int32_t m_level = 0;
};

// The curve through which the device squeezes its samples into 8 bits.
struct TcompressionControl : TscanControl {
    PixelType m_requestedType = kPixelRgb8Coded;
    Ttonemap m_curve;         // from linear values to coded ones, of which the device sends the high byte
    bool m_accepted = false;  // a stage needs the data without the curve
};

}  // namespace dravix
