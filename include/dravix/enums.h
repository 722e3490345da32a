// The enumerations of the Vortan interfaces. Their values are fixed: callers store them.
#pragma once

#include <cstdint>

enum VN_SCANNER_TYPE : int32_t {
    VN_FLATBED = 0,
    VN_SCROLL_FED = 1,
};

// What a page mainly holds.
enum IMAGE_CLASS : int32_t {
    kIMphoto = 0,
    kIMimageText = 1,
    kIMmixedImage = 2,
    kIMeditText = 3,
};

enum VN_LAMP_STATE : int32_t {
    VN_LAMP_OFF = 0,
    VN_LAMP_ENERGY_STAR = 1,
    VN_LAMP_ON = 2,
};

enum IM_CRUDE_EXPOSURE : int32_t {
    CE_DARKEST = 1,
    CE_DARKER = 2,
    CE_NORMAL = 3,
    CE_LIGHTER = 4,
    CE_LIGHTEST = 5,
};

enum VN_IMAGE_TYPE : int32_t {
    VN_COLOR = 0,
    VN_PALETTE_OPT = 1,
    VN_PALETTE_WEB = 2,
    VN_PALETTE_SYS = 3,
    VN_PALETTE_SPOT = 4,
    VN_GRAYSCALE = 5,
    VN_BWBITMAP = 6,
    VN_BWHALFTONE = 7,
};

// How grey is made from colour.
enum VN_MATRIX_CHANNEL : int32_t {
    VN_RGB_CHANNEL = 0,
    VN_NTSC_GRAY_CHANNEL = 1,
    VN_RED_CHANNEL = 2,
    VN_GREEN_CHANNEL = 3,
    VN_BLUE_CHANNEL = 4,
    VN_PASSTHRU_CHANNEL = 5,
};

enum VN_SHARPEN_LEVEL : int32_t {
    VN_SHARPEN_NONE = 0,
    VN_SHARPEN_LOW = 1,
    VN_SHARPEN_MEDIUM = 2,
    VN_SHARPEN_HIGH = 3,
    VN_SHARPEN_EXTREME = 4,
};

// The messages of `IVortanEvents::ImageCallback`. The THERM ones open, close and move a progress indicator.
enum VN_IMAGECALLBACK : int32_t {
    VN_IMAGECALLBACK_DIB_HEADER = 1,
    VN_IMAGECALLBACK_DIB_BUFFER = 2,
    VN_IMAGECALLBACK_TERM = 3,
    VN_IMAGECALLBACK_DATA_INVALID = 4,
    VN_IMAGECALLBACK_WARMUP = 5,
    VN_IMAGECALLBACK_SCAN_STARTED = 6,
    VN_IMAGECALLBACK_LAMP_WARMUP = 7,
    VN_IMAGECALLBACK_CREATE_THERM = 8,
    VN_IMAGECALLBACK_DISPOSE_THERM = 9,
    VN_IMAGECALLBACK_PERCENT_THERM = 10,
};

// The requests of `IVortanEvents::MessageCallback`.
enum VN_MESSAGECALLBACK : int32_t {
    VN_MESSAGE_LOADPROFILE = 1,
    VN_MESSAGE_SETPREFERENCES = 2,
    VN_MESSAGE_SHOW_NETWORK_DLG = 3,
    VN_MESSAGE_SET_AUTO_ROTATE_PREF = 4,
};

// The states of a network scanner, and a sink's answers to VN_MESSAGE_SHOW_NETWORK_DLG.
enum VN_NETWORK_CODES : int32_t {
    VN_S_NETWORK_SCAN_READY = 1,
    VN_S_NETWORK_SCAN_WAITING = 2,
    VN_S_NETWORK_SCAN = 3,
    VN_S_NETWORK_CANCEL = 4,
    VN_E_NETWORK_ERROR = 5,
};

enum VN_ROTATE90 : int32_t {
    VN_ROTATETO_0 = 0,
    VN_ROTATETO_90 = 1,
    VN_ROTATETO_180 = 2,
    VN_ROTATETO_270 = 3,
};

enum UI_FILE_FORMAT : int32_t {
    UI_TIFF = 0,
    UI_TIFFLZW = 1,
    UI_PICT = 2,
    UI_BMP = 3,
    UI_JPEG = 4,
    UI_PCX = 5,
    UI_GIF = 6,
    UI_FPX = 7,
    UI_PNG = 8,
};

enum VN_DUSTNSCRATCH_LEVEL : int32_t {
    VN_DUSTNSCRATCH_LOW = 1,
    VN_DUSTNSCRATCH_MEDIUM = 2,
    VN_DUSTNSCRATCH_HIGH = 3,
};

enum UNITS : int32_t {
    kUnitsInches = 1,
    kUnitsCentimeters = 2,
    kUnitsPoints = 3,
    kUnitsPixels = 4,
};

enum VN_ANALYSIS_MODE : int32_t {
    VN_ANALYSIS_MODE_SINGLE_REGION = 0,
    VN_ANALYSIS_MODE_MULTIPLE_REGIONS = 1,
    VN_ANALYSIS_MODE_BOUNDING_BOX = 2,
    VN_ANALYSIS_MODE_FULL_SCAN_AREA = 3,
};
