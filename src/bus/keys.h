// The keys of the parameter bus, grouped by who provides them. Where several participants take turns at a key, it
// stands with the first. An event is fired and carries no value. A text travels as the address of its
// first UTF-16 character, and may be null.
#pragma once

#include <cstdint>

namespace dravix {

// Gives numbers to the settings, records and events that participants exchange on the bus, so that
// a layer can use a value without knowing who holds it. A participant gets the key in its get, set
// or changed handler; the key alone decides how the ParamValue word is read, since nothing in the
// word tells an integer from an address. The groups follow the providers and not the numbers, so
// keys with neighbouring numbers may stand far apart. Code that steps with keyAfter or relies on
// the first and last key depends on the numeric values, not on the order of the lines.
enum ParamKey : int32_t {
    // The analysis stages.
    kParamClick2SelectEnabled = 20001,
    kParamAutoSelectRect = 20002,
    kParamLastAutoSelectRect = 20003,
    kParamSelectAround = 20005,
    kParamAutoTypeRequest = 20006,  // event
    // This key carries a word, unlike the events kParamAutoTypeRequest and kParamAutoType, which
    // only ask for something to happen.
    kParamAutoTypeResult = 20007,
    kParamBrightness = 20008,
    kParamContrast = 20009,
    // The three print tones lie two numbers apart: 20025, 20027 and 20029. One step of keyAfter
    // lands on kParamToneSpare1 at 20026, which answers 0 and ignores a set, so step by two or
    // name the keys.
    kParamPrintHighlight = 20025,
    kParamPrintShadow = 20027,
    kParamPrintMidtone = 20029,
    kParamCrudeExposure = 20033,
    kParamMidtoneHueX = 20061,
    kParamMidtoneHueY = 20062,
    kParamAutoCropScanType = 20123,
    kParamAutoCropRect = 20235,
    kParamAutoCropRect2 = 20237,
    kParamAutoSkew = 20238,
    // Four consecutive numbers, 20249 to 20252. A fourth step from here leaves the family and
    // reaches kParamInterImageCoefs at 20253.
    kParamNegativeValue1 = 20249,
    kParamNegativeValue2 = 20250,
    kParamNegativeValue3 = 20251,
    kParamNegativeValue4 = 20252,
    kParamAnalysisLidLevel = 20351,
    kParamHighlight = 20454,
    kParamShadow = 20455,
    kParamMidtoneGamma = 20456,
    kParamAnalysisMode = 20593,
    // Holds a TemplateType. The word 0 reads as kTemplateNone, so a get that is answered with an
    // empty ParamValue looks the same as an adapter without a holder.
    kParamBrelTemplateType = 20594,

    // The spools.
    kParamSpoolReset = 20459,  // event
    kParamSpoolEnable = 20460,
    kParamCacheSpoolReset = 20461,   // event
    // The matching unzoom event is not the next number: 20463 to 20466 are keys with a value,
    // 20467 is kParamCacheUnlisten, and only 20468 is the unzoom.
    kParamCacheSpoolZoom = 20462,    // event
    kParamCacheSpoolUnzoom = 20468,  // event
    kParamCacheSpoolSelect = 20463,
    kParamCacheSpoolGate = 20464,
    kParamCacheSpoolCanUnzoom = 20465,
    kParamCacheSpoolAsk = 20466,

    // The image model.
    kParamTimeSlice = 20078,
    kParamScanRect = 20081,
    kParamScanOffset = 20082,
    kParamPreviewWidth = 20083,
    kParamPreviewHeight = 20084,
    kParamPreviewSizeChanged = 20085,  // event
    kParamScanExtentX = 20086,
    kParamScanExtentY = 20087,
    kParamDefaultResolution = 20092,
    kParamDefaultResolutionBilevel = 20093,
    kParamDefaultResolutionBrel = 20094,
    kParamFinalResolution = 20095,
    kParamImageSizeChanged = 20097,  // event
    kParamPercentDone = 20098,
    kParamModelValue1 = 20099,
    kParamModelValue2 = 20100,
    // Holds a RunState. A flag test is true for preview, output, rescan and reprocess alike,
    // because only kRunIdle is 0; compare with the named value to tell them apart. The states skip
    // 4, so they are no dense index.
    kParamRunState = 20103,
    kParamIsBusy = 20104,
    kParamCancelRun = 20105,  // event
    kParamJobsRefused = 20106,
    kParamPixelProbe = 20113,
    kParamPixelProbeValid = 20114,
    kParamAutoCropEnabled = 20115,
    kParamProgressTotal = 20116,
    kParamProgressDone = 20117,
    kParamRunLinesDone = 20118,
    kParamAutoStraightenEnabled = 20119,
    kParamAutoDeskewEnabled = 20120,
    kParamAutoPageEnabled = 20121,
    // From here to kParamAutoThreshold, four events are each followed by their switch one number
    // later, as 20124 is by 20125. The pattern stops at kParamAutoPalette: 20132 + 1 is
    // kParamEnhancedColorEnabled, a different setting.
    kParamAutoExpose = 20124,  // event
    kParamAutoExposureEnabled = 20125,
    kParamAutoColor = 20126,  // event
    kParamAutoColorEnabled = 20127,
    kParamAutoType = 20128,  // event
    kParamAutoTypeEnabled = 20129,
    kParamAutoThreshold = 20130,  // event
    kParamAutoThresholdEnabled = 20131,
    kParamAutoPalette = 20132,  // event
    kParamEnhancedColorEnabled = 20133,
    kParamAutoFadedColorEnabled = 20134,
    kParamProfileLoaded = 20136,
    kParamPreviewValid = 20138,
    kParamMultiPhotoEnabled = 20146,
    // Holds kRunKindAnalysis (20164) or kRunKindSized (20165). Both are nonzero, so asBool cannot
    // tell them apart, and a word of 0 is neither. The two values lie inside the range of key
    // numbers although no key has them; do not mistake them for keys.
    kParamRunKind = 20161,
    kParamHistogramAuto = 20162,
    kParamAutoResolutionEnabled = 20163,
    kParamThresholdAuto = 20497,

    // The session object.
    kParamFilePath = 20170,
    kParamJpegQuality = 20172,
    kParamJpegProgressive = 20174,
    kParamPrintRepeat = 20182,
    kParamRetinexPrescan = 20214,
    kParamTwain48bitEnabled = 20215,
    kParamDeviceNameRequest = 20412,
    kParamLastError = 20481,
    kParamCancel = 20485,
    kParamAllowedRect = 20511,
    kParamSelectionMade = 20528,
    kParamSynchronousRun = 20557,
    kParamSessionFlagB = 20560,
    kParamLockScannerSelectionRect = 20561,
    kParamAdfEndOfRun = 20573,
    kParamADFPrintScaleToFit = 20576,
    kParamCopyScanMode = 20578,
    kParamAutoRotateScanFromAPF = 20579,

    // The file view.
    kParamFileFormat = 20168,
    kParamImageInMemory = 20171,

    // The print view.
    kParamPrintPage = 20180,
    kParamPrintAdfPages = 20181,

    // The image cache.
    kParamCacheWidth = 20089,
    kParamCacheHeight = 20090,
    kParamCacheResolution = 20091,
    // PhotoSlot::current reads this key and kParamCurrentPhoto at the moment a record event
    // arrives. With a page of 0, PhotoTable stores nothing and recalls the defaults.
    kParamCurrentPage = 20139,
    kParamTotalPages = 20140,
    kParamCacheState = 20160,
    kParamCacheValid = 20475,
    kParamCacheValue4 = 20476,
    kParamCacheValue5 = 20477,
    kParamCachePointer = 20478,
    kParamCachedSelection = 20556,

    // The preview-window and image-acquisition destinations.
    kParamWiaHeader = 20223,
    kParamWiaBand = 20224,
    kParamWiaBandInfo = 20225,
    kParamWiaHeaderValid = 20226,
    kParamPreviewWindow = 20529,
    kParamDibHeader = 20536,
    kParamDibBuffer = 20537,
    kParamDibBandInfo = 20538,

    // The scanner model.
    kParamDeepPixelEnabled = 20185,
    kParamDeepPixelActive = 20186,
    kParamStreakModeBrel = 20205,
    kParamStreakMode = 20206,
    kParamHwLutCapsA = 20290,
    kParamHwLutCapsB = 20291,
    kParamYExtent = 20293,
    kParamXExtentPixel = 20294,
    kParamYExtentPixel = 20295,
    // The six keys from here to kParamHWBrelYExtentPixel run in pairs, X before Y, for flatbed,
    // ADF and Brel. With these counted as 0, 1 and 2, a key lies 2 * source + axis steps on: the Y
    // extent of the ADF is 20296 + 2 + 1 = 20299.
    kParamHWFlatbedXExtentPixel = 20296,
    kParamHWFlatbedYExtentPixel = 20297,
    kParamHWADFXExtentPixel = 20298,
    kParamHWADFYExtentPixel = 20299,
    kParamHWBrelXExtentPixel = 20300,
    kParamHWBrelYExtentPixel = 20301,
    kParamHwExtentSpare = 20302,
    kParamAdfEject = 20303,  // event
    kParamADFReady = 20304,
    kParamADFAvailable = 20305,
    kParamADFEnabled = 20306,
    kParamBrelReady = 20307,
    kParamHasADFDuplexSWControl = 20309,
    kParamUseADFDuplex = 20310,
    kParamLampReady = 20312,
    kParamHwValue256 = 20314,
    kParamHWMaxResolution = 20315,
    kParamHWOpticalResolution = 20316,
    kParamHwReserved1 = 20332,
    kParamHwReserved2 = 20333,
    kParamDeviceGuid = 20335,
    kParamDeviceRecordName = 20336,
    kParamDeviceConnection = 20337,
    kParamDeviceRecordId = 20338,
    kParamDeviceName = 20339,
    kParamHwLutEntries = 20340,
    kParamHwLutMaxValue = 20341,
    kParamHwLutEntryBytes = 20342,
    kParamBornOnDate = 20402,
    kParamScanCount = 20403,
    kParamHwLidFlag = 20409,
    kParamHWCompressionTypesAvailable = 20541,
    kParamHWCompressionType = 20542,
    kParamADFType = 20543,
    kParamLampTimeout = 20544,
    kParamHWLCDString = 20545,
    kParamHwRotation = 20546,
    kParamHwRotationMode = 20547,
    kParamHWDetectEndOfPage = 20548,
    kParamHwAdfFlag = 20550,
    kParamHWScannerType = 20551,
    kParamNetworkDeviceStatus = 20570,
    kParamHWModelString = 20571,
    kParamHwModelString2 = 20572,
    kParamADFDuplexAvailable = 20574,
    kParamADFDuplexEnabled = 20575,
    kParamBrelTemplateNumber = 20591,

    // The scanner attributes.
    kParamPrintWhiteTarget = 20034,
    kParamPrintBlackOffset = 20035,
    kParamDeviceSrgb = 20036,
    kParamEnhancedColorDefault = 20037,
    kParamSmoothRebuild = 20188,
    kParamSmoothGain = 20189,
    kParamSmoothThreshold = 20190,
    // Five gains and then five thresholds share one run of numbers, 20191 to 20200. The index must
    // stay within 0 to 4, because keyAfter checks nothing: a step of 5 from here is
    // kParamSharpThreshold0, and a gain would be written over a threshold.
    kParamSharpGain0 = 20191,
    kParamSharpGain1 = 20192,
    kParamSharpGain2 = 20193,
    kParamSharpGain3 = 20194,
    kParamSharpGain4 = 20195,
    kParamSharpThreshold0 = 20196,
    kParamSharpThreshold1 = 20197,
    kParamSharpThreshold2 = 20198,
    kParamSharpThreshold3 = 20199,
    kParamSharpThreshold4 = 20200,
    kParamToneChainVariant = 20202,
    kParamSharp5Smooth = 20203,
    kParamSharp5Limit = 20204,
    kParamInterImageCoefs = 20253,
    kParamInterImageCoefs2 = 20254,
    kParamNegativeAnalysisParam = 20255,
    kParamPhotoNegativeCapable = 20311,
    kParamSharpGreyOnly = 20319,
    kParamTemplateMirror = 20320,
    kParamLidLevel = 20350,
    // Nine consecutive keys: black, gain and gamma, each in the order red, green, blue. A key lies
    // 3 * quantity + channel steps from here, so the green gain is 20352 + 3 + 1 = 20356.
    kParamNegBlackRed = 20352,
    kParamNegBlackGreen = 20353,
    kParamNegBlackBlue = 20354,
    kParamNegGainRed = 20355,
    kParamNegGainGreen = 20356,
    kParamNegGainBlue = 20357,
    kParamNegGammaRed = 20358,
    kParamNegGammaGreen = 20359,
    kParamNegGammaBlue = 20360,
    // The same layout as the negative set, nine numbers later: kParamNegGainGreen at 20356 has its
    // counterpart at 20365. The kParamLinearSet3Value keys follow after nine more, from 20370 to
    // 20378. Inserting or renumbering a key in one set breaks this correspondence.
    kParamSlideBlackRed = 20361,
    kParamSlideBlackGreen = 20362,
    kParamSlideBlackBlue = 20363,
    kParamSlideGainRed = 20364,
    kParamSlideGainGreen = 20365,
    kParamSlideGainBlue = 20366,
    kParamSlideGammaRed = 20367,
    kParamSlideGammaGreen = 20368,
    kParamSlideGammaBlue = 20369,
    kParamLinearSet3Value1 = 20370,
    kParamLinearSet3Value2 = 20371,
    kParamLinearSet3Value3 = 20372,
    kParamLinearSet3Value4 = 20373,
    kParamLinearSet3Value5 = 20374,
    kParamLinearSet3Value6 = 20375,
    kParamLinearSet3Value7 = 20376,
    kParamLinearSet3Value8 = 20377,
    kParamLinearSet3Value9 = 20378,
    kParamSlideBlackCommon = 20379,
    kParamSlideDarkThreshold = 20380,
    kParamSlideMatrix = 20381,
    // The four shadow keys for slides repeat those for prints four numbers higher, in the same
    // order: kParamPrintCurveShadowLevel is 20383 and this is 20387.
    kParamSlideCurveShadowLevel = 20387,
    kParamSlideCurveShadowWidth = 20388,
    kParamSlideMatrixShadowLevel = 20389,
    kParamSlideMatrixShadowWidth = 20390,
    kParamHwMatrix = 20391,
    kParamSharpenCapsA = 20392,
    kParamSharpenCapsB = 20393,
    kParamDefaultBWChannel = 20394,
    kParamCapsSpare = 20396,
    kParamDefaultContoneResolution = 20399,
    kParamDefaultBrelResolution = 20400,
    kParamHWFirmwareVersion = 20405,
    kParamBedRegionCount = 20410,
    kParamBedRegions = 20411,
    kParamDeepPixelAutoExposure = 20549,
    kParamDeviceRect = 20566,
    kParamDeviceRect2 = 20567,
    kParamSoftenRed = 20580,
    kParamSoftenGreen = 20581,
    kParamSoftenBlue = 20582,
    kParamSoftenMarginLeft = 20583,
    kParamSoftenMarginRight = 20584,
    kParamStreakRuleCount = 20585,
    kParamStreakRules = 20586,
    kParamDustRuleCount = 20589,
    kParamDustRules = 20590,
    kParamNegLinearMode = 20595,
    kParamSlideLinearMode = 20596,
    kParamPrintLinearMode = 20597,

    // The device-side stages.
    kParamHwLutRed = 20346,
    kParamHwLutGreen = 20347,
    kParamHwLutBlue = 20348,
    kParamHwLutTables = 20349,

    // The scan-from-file sources.
    kParamSourceIsColor = 20286,
    kParamHwMatrixSupported = 20287,
    // By number this directly precedes kParamYExtent at 20293, which stands with the scanner
    // model. The pair is split only by the grouping, so a change to one calls for a look at the
    // other group.
    kParamXExtent = 20292,
    kParamDemoireEnabled = 20313,
    kParamHwBitDepth = 20317,
    kParamFileSourceValue = 20321,
    // The print set runs gamma, gain, black, whereas the negative and slide sets run black, gain,
    // gamma. An offset worked out for those sets therefore picks the wrong quantity here: 6 steps
    // from kParamNegBlackRed is a gamma, but 6 steps from this key is kParamPrintBlackRed.
    kParamPrintGammaRed = 20322,
    kParamPrintGammaGreen = 20323,
    kParamPrintGammaBlue = 20324,
    kParamPrintGainRed = 20325,
    kParamPrintGainGreen = 20326,
    kParamPrintGainBlue = 20327,
    kParamPrintBlackRed = 20328,
    kParamPrintBlackGreen = 20329,
    kParamPrintBlackBlue = 20330,
    kParamPrintMatrix = 20382,
    kParamPrintCurveShadowLevel = 20383,
    kParamPrintCurveShadowWidth = 20384,
    kParamPrintMatrixShadowLevel = 20385,
    kParamPrintMatrixShadowWidth = 20386,
    // Valid steps are 0 to 4. The next number after kParamSharpStrength4, 20454, is
    // kParamHighlight, so a sixth strength cannot be added at the end of the family without a
    // clash.
    kParamSharpStrength0 = 20449,
    kParamSharpStrength1 = 20450,
    kParamSharpStrength2 = 20451,
    kParamSharpStrength3 = 20452,
    kParamSharpStrength4 = 20453,
    kParamFromFileSource = 20483,
    kParamLumaWeights = 20562,
    // Grey is not a fourth channel of the colour families: keyAfter(kParamPrintBlackRed, 3) gives
    // 20331, which is no key. The three grey keys also run black, gain, gamma, the reverse of the
    // colour order above.
    kParamPrintBlackGrey = 20563,
    kParamPrintGainGrey = 20564,
    kParamPrintGammaGrey = 20565,

    // The colour-matrix stages.
    kParamSaturation = 20227,
    kParamMatrixMode = 20228,

    // The exposure switches and the clip display.
    kParamHighlightClipAlarm = 20010,
    kParamShadowClipAlarm = 20011,
    kParamAutoExposurePending = 20044,
    kParamStandardGammaTable = 20045,
    kParamHistogramEnabled = 20046,
    kParamStandardGammaEnabled = 20057,
    kParamGamma = 20058,
    kParamAutoColorPending = 20065,
    kParamPhotoNegativeEnabled = 20248,
    kParamBrelScanEnabled = 20308,

    // The histogram stage.
    kParamHistogramReady = 20047,  // event
    kParamHistogramSelect = 20048,
    kParamHistogramPixelCount = 20049,
    // Channels are steps 0 to 2. A third step gives 20053, the event kParamResetTone, so a loop
    // over channels that runs one too far would address an event.
    kParamHistogramRed = 20050,
    kParamHistogramGreen = 20051,
    kParamHistogramBlue = 20052,

    // The inversion stage.
    kParamInvertColors = 20230,
    kParamBlackIsZero = 20231,

    // The image-type stage.
    kParamImageType = 20183,

    // The threshold stage.
    kParamBlackWhiteThreshold = 20489,
    kParamThresholdBase = 20490,
    kParamThresholdPreset = 20491,
    kParamThresholdRequest = 20492,  // event
    kParamHistogramBW = 20493,
    kParamThresholdOption = 20494,
    kParamHistogramBWPixelCount = 20495,
    kParamThresholdCollect = 20496,
    kParamBlackWhiteScanChannel = 20498,

    // The selection map.
    kParamClickPoint = 20004,
    // PhotoTable files a record under the photo that this key names when the event arrives. That
    // is why kParamStoreRecord has to be fired before the change and kParamRecallRecord after it;
    // otherwise the old photo's settings would land in the new photo's record.
    kParamCurrentPhoto = 20147,
    kParamNumberOfPhotos = 20148,
    kParamPhotoRect = 20150,
    kParamPhotoSkew = 20151,
    kParamAddPhotoRect = 20152,
    kParamDeleteCurrentPhoto = 20153,  // event
    // Fire it while kParamCurrentPhoto still names the photo to be removed. With photos 1 to 3 and
    // photo 2 current, PhotoTable erases record 2 and the former record 3 answers as photo 2 from
    // then on.
    kParamDeleteRecord = 20154,        // event
    kParamPhotoIndex = 20158,
    kParamIndexedPhotoRect = 20159,
    kParamZoomDone = 20415,  // event
    kParamUnzoom = 20416,    // event
    kParamSelectionWidth = 20421,
    kParamSelectionHeight = 20422,
    kParamPercentScale = 20423,
    kParamOutputWidth = 20424,
    kParamOutputHeight = 20425,
    kParamImageBytes = 20426,
    kParamImageSizePart2 = 20427,
    kParamImageSizePart3 = 20428,
    kParamWidthLock = 20429,
    kParamHeightLock = 20430,
    kParamOutputUnits = 20431,
    kParamScaleLock = 20433,
    kParamSelectionAspectLock = 20434,
    kParamZoomedFlag = 20435,
    kParamScaleFactor1 = 20436,
    kParamScaleFactorX = 20437,
    kParamScaleFactorY = 20438,
    kParamSelectionSpare = 20439,
    kParamCachedScale = 20440,
    kParamCachedValue2 = 20441,
    kParamCachedValue3 = 20442,
    kParamCachedValue4 = 20443,
    kParamDrawRect = 20514,
    kParamSelectionRect = 20515,
    kParamSelectionBounds = 20516,
    kParamImageOrigin = 20517,
    kParamScannerSelectionRect = 20519,
    kParamSelectionIsAuto = 20520,
    kParamSelectionLimitsChanged = 20568,  // event
    kParamSelectionShown = 20569,          // event
    kParamPercentScaleDefault = 20577,

    // The geometry stage.
    kParamOutputPixelWidth = 20020,
    kParamOutputPixelHeight = 20021,
    kParamOutputResolution = 20022,
    kParamPreviewMode = 20023,
    kParamScanAreaRect = 20024,

    // The scaling stages.
    kParamScaleYFactor = 20184,
    // Events and values alternate here: 20552 and 20554 (kParamScaleXChanged2) are events, 20553
    // and 20555 hold words. The second value is thus two steps from the first.
    kParamScaleXChanged = 20552,  // event
    kParamScaleXValue1 = 20553,
    kParamScaleXValue2 = 20555,

    // The quarter-turn rotation and the mirror.
    kParamRotateValue = 20269,
    kParamRotateTo90 = 20270,
    kParamRotateClockwise = 20271,         // event
    kParamRotateCounterClockwise = 20272,  // event
    // The four turns are consecutive, so keyAfter(kParamRotateSet0, degrees / 90) finds the event:
    // 270 gives step 3, 20276. The angle must be below 360, since step 4 is kParamResetRotation.
    kParamRotateSet0 = 20273,              // event
    kParamRotateSet90 = 20274,             // event
    kParamRotateSet180 = 20275,            // event
    kParamRotateSet270 = 20276,            // event
    kParamResetRotation = 20277,           // event
    kParamResetMirror = 20278,             // event
    kParamMirrorState = 20279,
    kParamMirror = 20280,
    kParamRotateSpare = 20282,
    kParamRotateChanged = 20283,  // event

    // The small-angle rotation.
    kParamSkewAngle = 20267,
    kParamSkewEnabled = 20268,
    kParamSkewExtra = 20281,
    kParamSkewChanged = 20285,  // event

    // The sharpening stages.
    kParamSharpenLevel = 20444,
    kParamSharpenListenerOff = 20445,
    kParamAutoSharpenEnabled = 20446,
    kParamSharpenVariant = 20447,
    kParamSharpenForce = 20448,

    // The edge-selective smoothing.
    kParamNoiseReductionEnabled = 20187,

    // The descreening and line pre-filter.
    kParamDescreenEnabled = 20397,
    kParamConv2400Mode = 20398,

    // The dust-and-scratch removal.
    kParamDustAndScratchEnabled = 20587,
    kParamDustAndScratchLevel = 20588,

    // The error-diffusion stages.
    kParamDiffusionNoise = 20013,
    kParamDiffusionMode = 20014,
    kParamDiffusionPalette = 20015,
    kParamDiffusionMapPalette = 20016,
    kParamDiffusionIndexMap = 20017,
    kParamLogPalette = 20018,
    kParamDisplayPalette = 20019,

    // The palette stage.
    kParamCustomPalette = 20242,
    kParamOptimizedPalette = 20243,
    // Holds a PaletteKind. The kinds start at 1, so a word of 0 is none of them and needs its own
    // branch wherever the kind is switched on.
    kParamPaletteType = 20244,
    kParamPaletteChanged = 20245,  // event
    kParamPaletteReady = 20246,    // event
    kParamPaletteRequest = 20247,  // event

    // Events without a provider.
    kParamResetTone = 20053,
    kParamHighlightPixelPicked = 20054,
    kParamShadowPixelPicked = 20055,
    kParamResetHues = 20066,
    kParamHighlightHuePixelPicked = 20070,
    kParamStartup = 20075,
    kParamShutdown = 20076,
    kParamUnzoomed = 20079,
    kParamZoomed = 20080,
    kParamCacheGeometryRestored = 20088,
    kParamProgressBegin = 20101,
    kParamProgressEnd = 20102,
    kParamRunStarted = 20108,
    kParamRunFinished = 20109,
    kParamSuspendUpdates = 20110,
    kParamResumeUpdates = 20111,
    // listenToRecordEvents subscribes to this event, kParamRecallRecord, kParamClearRecords and
    // kParamDeleteRecord. kParamCacheStoreRecord lies between them by number but is not in that
    // list, and PhotoTable::handle ignores it.
    kParamStoreRecord = 20142,
    kParamCacheStoreRecord = 20143,
    kParamRecallRecord = 20144,
    // Empties a PhotoTable for all pages, not just the current one. Settings already in use stay
    // as they are until a recall, which then brings the defaults.
    kParamClearRecords = 20145,
    kParamPageAnalysisRequest = 20149,
    kParamDeleteAllPhotos = 20155,
    kParamNewPhoto = 20156,
    kParamPhotosDone = 20157,
    kParamSaveRequest = 20169,
    kParamWiaSave = 20216,
    kParamResetSaturation = 20229,
    kParamScanStarted = 20334,
    kParamPreview = 20413,
    kParamZoom = 20414,
    kParamPublishScanArea = 20417,
    kParamSelectionReset = 20418,
    kParamBrelScanChanged = 20419,
    kParamPhotoNegativeChanged = 20420,
    kParamCacheUnlisten = 20467,
    kParamIdleTick = 20487,
    kParamModelDirty = 20488,
    kParamDataInvalid = 20513,
    kParamCacheSpoolHint = 20522,
    kParamSelectionNotice = 20523,
    kParamAnalysisRectDirty = 20524,
    kParamDibEnd = 20539,
    kParamScaleXChanged2 = 20554,
    kParamRunUntilIdle = 20558,
    kParamProfileReplay = 20559,
    kParamEndSession = 20592,

    // Keys without a provider or a value: a get answers 0 and a set changes nothing.
    kParamToneSpare1 = 20026,
    kParamToneSpare2 = 20028,
    kParamToneSpare3 = 20030,
    kParamBlackLevel = 20031,
    kParamWhiteLevel = 20032,
    // The hue keys run from 20059 to 20064 as highlight, midtone and shadow, X before Y. Only the
    // midtone pair, 20061 and 20062, has a provider, so a loop over all six reads 0 for the other
    // four.
    kParamHighlightHueX = 20059,
    kParamHighlightHueY = 20060,
    kParamShadowHueX = 20063,
    kParamShadowHueY = 20064,
    kParamCurvesHandOff = 20112,
    kParamPageAnalysisHint = 20122,
    kParamRetinexEnabled = 20207,
    kParamRetinexLimit = 20209,
    kParamRetinexResolution = 20210,
    kParamRetinexMask = 20211,
    kParamCacheValueA = 20221,
    kParamSnappedResolution = 20259,
    kParamSlideAnalysisParam = 20395,
    kParamAutoSelectColorHint = 20499,
    kParamCacheValueB = 20506,
};

// With kLastParamKey this bounds the numbers, for instance for a table indexed by key -
// kFirstParamKey, from 0 to 596. The range has holes, such as 20012, so a number inside it need
// not be a key.
inline constexpr ParamKey kFirstParamKey = kParamClick2SelectEnabled;
// The highest number, 20597, and not the last name in the list, which is kParamCacheValueB at
// 20506. A key added above 20597 must be named here too, or it falls outside the range.
inline constexpr ParamKey kLastParamKey = kParamPrintLinearMode;

// The key `steps` further on in a numbered family, such as kParamSharpStrength0 to kParamSharpStrength4.
constexpr ParamKey keyAfter(ParamKey first, int steps) { return static_cast<ParamKey>(first + steps); }

}  // namespace dravix
