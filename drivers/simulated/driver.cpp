// The simulated scanner's driver: the course of a scan, and the state of the device.
#include "simulated/calibrated_driver.h"
#include "simulated/paper_path.h"
#include "simulated/scan.h"

namespace dravix::simulated {
namespace {

// Resolutions beyond kCapacity are dropped from the end, and unused entries stay 0.
TresolutionList listOf(const std::vector<int32_t>& resolutions)
{
    TresolutionList list{std::min(static_cast<int32_t>(resolutions.size()), TresolutionList::kCapacity), {}};
    std::copy_n(resolutions.begin(), list.m_count, list.m_dpi);
    return list;
}

// Only the pointer's type changes. Null stays null, and nothing is copied, so the result lives no
// longer than the BSTR.
const char16_t* utf16(BSTR text) { return reinterpret_cast<const char16_t*>(text); }

// Defines a getter with one out pointer. The method's name is turned into the request's text, so
// the script knows the call by the name it has here, and `version` tells overloads of one name
// apart.
#define DRAVIX_VALUE(name, version, Type, value) \
    HRESULT STDMETHODCALLTYPE name(Type* out) override { return answer({#name, version}, out, value); }

// Runs one scan at a time. Open must succeed before StartScan, which picks the source and creates
// m_scan; geometry, data type, tables and reading then work on that scan until EndScan, Close or
// the next StartScan drops it. Nearly every call passes through perform, so the script can fail it
// before its work is done. What the device is comes afresh from the shared Description at each
// call, while the course of the scan is kept in the members below.
class Driver final : public CalibratedDriver {
public:
    // Counts through device(), since `shared` has already been moved into the base class.
    explicit Driver(std::shared_ptr<Device> shared) : CalibratedDriver(std::move(shared)) { ++device().driversMade; }

    HRESULT STDMETHODCALLTYPE Open(GUID deviceClass, const char16_t* name, uint16_t connection,
                                   const char16_t* model) override
    {
        // The script sees the connection and the name, but only the device class and the connected
        // flag decide. A refusal by the device also clears m_open, so a second Open that fails
        // undoes an earlier one; a failure staged by the script leaves m_open as it was.
        return performOn(name && model, {"Open", 1, {connection}, name}, [&] {
            m_open = description().identity.connected && deviceClass == description().identity.deviceClass;
            return m_open ? S_OK : PELLAM_E_NO_SCANNER;
        });
    }

    HRESULT STDMETHODCALLTYPE Close() override
    {
        // Done outside perform, so that the driver is closed even when the script fails the call.
        endScan();
        m_open = false;
        return perform({"Close"}, [] {});
    }

    // ---- A scan ----

    HRESULT STDMETHODCALLTYPE StartScan(const TscanStartRecord* start) override
    {
        // Older records are widened to the newest one, with zeros for what they lack: here no
        // duplex and template 0. That way a single beginScan serves all three versions.
        return start ? startScan(1, {{*start, 0}, 0}) : E_POINTER;
    }

    HRESULT STDMETHODCALLTYPE StartScan(const TscanStartRecord5* start) override
    {
        return start ? startScan(5, {*start, 0}) : E_POINTER;
    }

    HRESULT STDMETHODCALLTYPE StartScan(const TscanStartRecord10* start) override
    {
        return start ? startScan(10, *start) : E_POINTER;
    }

    HRESULT STDMETHODCALLTYPE GetGeometry(TgeomRecord* geometry) override
    {
        return performOn(geometry, {"GetGeometry"}, [&] {
            const Optics& optics = description().optics;
            geometry->m_lowestXResolution = geometry->m_lowestYResolution = optics.lowestResolution;
            geometry->m_highestXResolution = geometry->m_highestYResolution = optics.highestResolution;
            geometry->m_listsResolutions = !optics.resolutions.empty();
            geometry->m_xResolutions = geometry->m_yResolutions = listOf(optics.resolutions);
            geometry->m_aboveOptical = optics.aboveOptical;
        });
    }

    HRESULT STDMETHODCALLTYPE SetGeometry(TgeomRecord* geometry, uint8_t demoire, uint8_t* descreen,
                                          uint8_t* convert) override
    {
        // The first version takes a byte where version 3 takes the enumeration; both receive the
        // same value, cast to their type.
        return setGeometry(1, geometry, demoire, descreen, convert);
    }

    HRESULT STDMETHODCALLTYPE SetGeometry(TgeomRecord* geometry, uint8_t demoire, uint8_t* descreen,
                                          TconversionMode* conversion) override
    {
        return setGeometry(3, geometry, demoire, descreen, conversion);
    }

    HRESULT STDMETHODCALLTYPE SetColorMatrix(const TcolorMatrixCaps* matrix) override
    {
        return duringScan(matrix, {"SetColorMatrix", 3}, [&](Scan& scan) {
            if (!electronics().hasMatrix)
                return PELLAM_E_NOT_IMPLEMENTED;
            scan.setMatrix(*matrix);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE NegotiateDataType(TdataTypeRecord* type) override
    {
        // Needed ahead of duringScan, because building the request already reads the record.
        if (!type)
            return E_POINTER;
        // The record is both question and answer: the caller must read back what it got. With the
        // default depths, a request for 14 bits comes back as 8.
        return duringScan(type, {"NegotiateDataType", 1, {type->m_channel, type->m_bits, type->m_threshold}},
                          [&](Scan& scan) {
                              *type = nearestType(electronics(), *type);
                              scan.setType(*type);
                              return S_OK;
                          });
    }

    // This device has no sharpening of its own.
    HRESULT STDMETHODCALLTYPE SetSharpenLevel(int32_t level, uint8_t* applied) override
    {
        return answer({"SetSharpenLevel", 3, {level}}, applied, false);
    }

    HRESULT STDMETHODCALLTYPE GetScanSize(int32_t* pixelsPerLine, int32_t* lines) override
    {
        return duringScan(pixelsPerLine && lines, {"GetScanSize"},
                          [&](Scan& scan) { return scan.size(*pixelsPerLine, *lines); });
    }

    HRESULT STDMETHODCALLTYPE SetDeviceLut(int32_t size, const void* red, const void* green, const void* blue) override
    {
        // Only `red` is checked here. Green and blue reach setTables as they come, null or not.
        return duringScan(red, {"SetDeviceLut", 1, {size}}, [&](Scan& scan) {
            return electronics().hasTables ? scan.setTables(size, {red, green, blue}) : PELLAM_E_NOT_IMPLEMENTED;
        });
    }

    HRESULT STDMETHODCALLTYPE SetLcdString(BSTR text) override
    {
        return perform({"SetLcdString", 1, {}, utf16(text)}, [] {});
    }

    HRESULT STDMETHODCALLTYPE BeginRead() override
    {
        // Has no pointers to check, so it goes to perform directly, yet answers PELLAM_E_BAD_CALL
        // without a scan just as duringScan does.
        return perform({"BeginRead"}, [&] { return m_scan ? m_scan->beginRead() : PELLAM_E_BAD_CALL; });
    }

    HRESULT STDMETHODCALLTYPE ReadData(uint16_t state, uint8_t* buffer, uint32_t bytesWanted, uint32_t* bytesRead,
                                       uint32_t bytesPerLine) override
    {
        // `state` is shown to the script and has no other effect. The buffer and its size travel
        // together as one span, which bounds what the scan may write.
        return duringScan(buffer && bytesRead, {"ReadData", 1, {state, bytesWanted, bytesPerLine}}, [&](Scan& scan) {
            return scan.read({buffer, bytesWanted}, bytesPerLine, *bytesRead);
        });
    }

    // The scan is over whatever the script makes of the call.
    HRESULT STDMETHODCALLTYPE EndScan() override
    {
        endScan();
        return perform({"EndScan"}, [] {});
    }

    // ---- The device ----

    DRAVIX_VALUE(GetScannerType, 1, int32_t, description().scannerType)
    DRAVIX_VALUE(GetSourceIsColor, 1, uint8_t, electronics().color)
    DRAVIX_VALUE(GetHwMatrixSupported, 3, uint8_t, electronics().hasMatrix)
    DRAVIX_VALUE(HasDeviceLut, 1, uint8_t, electronics().hasTables)
    DRAVIX_VALUE(GetLutEntries, 1, int32_t, electronics().tableEntries)
    DRAVIX_VALUE(GetLutMaxValue, 1, int32_t, electronics().tableMaxValue)
    DRAVIX_VALUE(GetLutEntryBytes, 1, int32_t, electronics().tableEntryBytes)
    DRAVIX_VALUE(GetBornOnDate, 1, int32_t, description().identity.bornOnDate)
    DRAVIX_VALUE(GetScanCount, 1, int32_t, device().scanCount)
    DRAVIX_VALUE(GetCompressionTypes, 1, int32_t, description().compressionTypes)
    DRAVIX_VALUE(GetCompressionType, 1, int32_t, m_compression)
    DRAVIX_VALUE(QueryIdleAction, 1, uint8_t, description().wantsIdleAction)
    DRAVIX_VALUE(GetNetworkDeviceStatus, 3, int32_t, description().networkStatus)

    HRESULT STDMETHODCALLTYPE GetFirmwareVersion(BSTR* version) override
    {
        return answerText({"GetFirmwareVersion", 3}, version, description().identity.firmware);
    }

    HRESULT STDMETHODCALLTYPE GetModelString(BSTR* variant) override
    {
        return answerText({"GetModelString", 8}, variant, description().identity.variant);
    }

    HRESULT STDMETHODCALLTYPE GetBedWidth(uint8_t adapter, uint8_t feeder, int32_t* width) override
    {
        // Without a template number, template 0 is meant, which falls back to the common holder
        // unless the description has an entry for 0.
        return answer({"GetBedWidth", 1, {adapter, feeder}}, width, bedSize(adapter, 0, feeder).first);
    }

    HRESULT STDMETHODCALLTYPE GetBedWidth(uint8_t adapter, uint16_t number, uint8_t feeder, int32_t* width) override
    {
        return answer({"GetBedWidth", 8, {adapter, number, feeder}}, width, bedSize(adapter, number, feeder).first);
    }

    HRESULT STDMETHODCALLTYPE GetBedHeight(uint8_t adapter, uint8_t feeder, int32_t* height) override
    {
        return answer({"GetBedHeight", 1, {adapter, feeder}}, height, bedSize(adapter, 0, feeder).second);
    }

    HRESULT STDMETHODCALLTYPE GetBedHeight(uint8_t adapter, uint16_t number, uint8_t feeder, int32_t* height) override
    {
        return answer({"GetBedHeight", 8, {adapter, number, feeder}}, height, bedSize(adapter, number, feeder).second);
    }

    HRESULT STDMETHODCALLTYPE GetBitDepth(uint8_t adapter, uint8_t feeder, int32_t* bits) override
    {
        // Adapter and feeder are passed on for the script's sake; the depth is the same for every
        // source.
        return answer({"GetBitDepth", 1, {adapter, feeder}}, bits, electronics().bitDepth);
    }

    HRESULT STDMETHODCALLTYPE GetResolutions(int32_t* maximum, int32_t* optical) override
    {
        return performOn(maximum && optical, {"GetResolutions"}, [&] {
            *maximum = description().optics.highestResolution;
            *optical = description().optics.opticalResolution;
        });
    }

    HRESULT STDMETHODCALLTYPE GetLampReady(uint8_t* ready, uint8_t adapter) override
    {
        return answer({"GetLampReady", 1, {adapter}}, ready, description().lampReady);
    }

    HRESULT STDMETHODCALLTYPE SetLampTimeout(int32_t timeout) override
    {
        return perform({"SetLampTimeout", 1, {timeout}}, [] {});
    }

    HRESULT STDMETHODCALLTYPE SetCompressionType(int32_t type) override
    {
        return perform({"SetCompressionType", 1, {type}}, [&] { m_compression = type; });
    }

    HRESULT STDMETHODCALLTYPE PerformIdleAction() override
    {
        return perform({"PerformIdleAction"}, [&] { description().wantsIdleAction = false; });
    }

    HRESULT STDMETHODCALLTYPE SetNetworkDeviceStatus(int32_t status) override
    {
        return perform({"SetNetworkDeviceStatus", 3, {status}}, [&] { description().networkStatus = status; });
    }

    // ---- The feeder ----

    DRAVIX_VALUE(GetAdfAvailable, 1, uint8_t, feeder().available)
    DRAVIX_VALUE(GetAdfReady, 1, uint8_t, m_paper.pageWaits(feeder()))
    DRAVIX_VALUE(GetAdfType, 1, int32_t, feeder().type)
    DRAVIX_VALUE(GetAdfFlag, 1, uint8_t, feeder().holdsSheet)
    DRAVIX_VALUE(GetDetectEndOfPage, 1, uint8_t, feeder().detectsEndOfPage)
    DRAVIX_VALUE(GetLidFlag, 1, uint8_t, feeder().lidFlag)
    DRAVIX_VALUE(GetRotationMode, 3, int32_t, feeder().rotation)
    DRAVIX_VALUE(GetAdfDuplexAvailable, 3, uint8_t, feeder().duplexAvailable)
    DRAVIX_VALUE(GetAdfDuplexEnabled, 3, uint8_t, duplexOn())
    DRAVIX_VALUE(GetHasAdfDuplexSWControl, 5, uint8_t, feeder().duplexSoftwareControl)

    HRESULT STDMETHODCALLTYPE GetAdfFlag(uint8_t* canRescan, uint8_t feederOn) override
    {
        // With the feeder off, the original stays in place and can be scanned again, so only a
        // feeder that lets go of its sheet gives 0.
        return answer({"GetAdfFlag", 3, {feederOn}}, canRescan, !feederOn || feeder().holdsSheet);
    }

    HRESULT STDMETHODCALLTYPE AdfEject() override
    {
        return perform({"AdfEject"}, [&] { m_paper.eject(feeder()); });
    }

    // ---- The adapter ----

    DRAVIX_VALUE(GetBrelReady, 1, uint8_t, description().adapter.ready)
    DRAVIX_VALUE(GetRotation, 1, int32_t, holder(0).rotation)

    HRESULT STDMETHODCALLTYPE GetRotation(uint16_t number, int32_t* degrees) override
    {
        return answer({"GetRotation", 8, {number}}, degrees, holder(number).rotation);
    }

    HRESULT STDMETHODCALLTYPE GetTemplateMirror(uint16_t number, uint8_t* mirrored) override
    {
        return answer({"GetTemplateMirror", 10, {number}}, mirrored, holder(number).mirrored);
    }

    HRESULT STDMETHODCALLTYPE SetBrelEnabled(uint8_t enabled) override
    {
        // Nothing is remembered here. Which source a scan uses is decided by the record given to
        // StartScan, and beginScan tests the adapter again. Switching off succeeds even when the
        // adapter is not ready.
        return perform({"SetBrelEnabled", 1, {enabled}},
                       [&] { return enabled && !description().adapter.ready ? PELLAM_E_BREL : S_OK; });
    }

private:
    // Offers the interfaces up to the described version: with version 5, the IIDs of 1 to 5 are
    // answered and that of 6 gives null. One pointer serves them all, which requires each
    // interface to extend the one before it.
    void* findInterface(const IID& iid) override
    {
        for (int version = 1; version <= std::min(description().version, kNewestVersion); ++version) {
            if (iid == pellamIid(version))
                return static_cast<IPellamScanner10*>(this);
        }
        return nullptr;
    }

    const Electronics& electronics() const { return description().electronics; }
    Feeder& feeder() const { return description().feeder; }

    // The reference points into the description, so it must not be kept across a change to the
    // templates.
    const FilmHolder& holder(uint16_t number) const
    {
        const Adapter& adapter = description().adapter;
        const auto own = adapter.templates.find(number);
        return own != adapter.templates.end() ? own->second : adapter.holder;
    }

    // The adapter takes precedence when both flags are set. Width and height are compared
    // separately, so slides of 1000 by 3000 and negatives of 1200 by 2000 give a bed of 1200 by
    // 3000.
    std::pair<int32_t, int32_t> bedSize(bool adapterOn, uint16_t number, bool feederOn) const
    {
        if (adapterOn) {
            const FilmHolder& film = holder(number);
            return {std::max(film.slides.width, film.negatives.width),
                    std::max(film.slides.height, film.negatives.height)};
        }
        // The height is asked of the paper path, because it can depend on the sheet when the
        // feeder measures its sheets.
        if (feederOn)
            return {feeder().width, m_paper.bedHeight(feeder())};
        return {description().bed.width, description().bed.height};
    }

    // Software has its say only from version 5 on, where the start record gains its duplex field.
    // The switch is then ignored: if a client of such a device uses the oldest StartScan, the
    // missing field counts as 0 and one side is scanned, even with the switch on.
    bool duplexOn() const
    {
        const bool bySoftware = feeder().duplexSoftwareControl && description().version >= 5;
        return feeder().duplexAvailable && (bySoftware ? m_duplexAsked : feeder().duplexSwitchOn);
    }

    // The request lists just the fields that the caller's version has, so that a script sees the
    // call as it was made and not the zeros filled in for older records.
    HRESULT startScan(int version, const TscanStartRecord10& start)
    {
        const auto begin = [&] { return beginScan(start); };
        const auto& [analysis, adapter, feeder, negative, deep] = static_cast<const TscanStartRecord&>(start);
        if (version == 1)
            return perform({"StartScan", version, {analysis, adapter, feeder, negative, deep}}, begin);
        if (version == 5)
            return perform({"StartScan", version, {analysis, adapter, feeder, negative, deep, start.m_duplex}}, begin);
        return perform(
            {"StartScan", version, {analysis, adapter, feeder, negative, deep, start.m_duplex, start.m_templateNumber}},
            begin);
    }

    HRESULT beginScan(const TscanStartRecord10& start)
    {
        // The previous scan ends before anything is checked, so a start refused below leaves no
        // scan at all. A start that the script fails does not get this far and leaves the old scan
        // running.
        endScan();
        if (!m_open || !description().identity.connected)
            return PELLAM_E_NO_SCANNER;
        if (start.m_adapter) {
            if (!description().adapter.ready)
                return PELLAM_E_BREL;
            const FilmHolder& film = holder(start.m_templateNumber);
            m_scan.emplace(start.m_negative ? film.negatives : film.slides, description(), false);
        } else if (start.m_feeder) {
            // Must be stored before duplexOn() is called below, which reads it. Scans from the bed
            // or the adapter leave it alone, so GetAdfDuplexEnabled goes on reporting the last
            // feeder scan's wish.
            m_duplexAsked = start.m_duplex;
            std::optional<Scene> page = m_paper.feed(feeder(), duplexOn(), start.m_analysis);
            // An empty feeder and a scroll-fed scanner without paper are the same state here, but
            // callers are told of them by different codes.
            if (!page)
                return description().scannerType == VN_SCROLL_FED ? PELLAM_E_NEEDS_PAPER : PELLAM_E_ADF_EMPTY;
            m_scan.emplace(std::move(*page), description(), feeder().detectsEndOfPage);
        } else {
            m_scan.emplace(description().bed, description(), false);
        }
        // Reached only when a scan has been created, so refused starts do not count.
        ++device().scanCount;
        return S_OK;
    }

    // Also called when no scan is running, by Close and by every start, so PaperPath::endScan has
    // to bear calls without a sheet.
    void endScan()
    {
        m_scan.reset();
        m_paper.endScan();
    }

    template <class Conversion>
    HRESULT setGeometry(int version, TgeomRecord* geometry, uint8_t demoire, uint8_t* descreen, Conversion* conversion)
    {
        // Tested here because the request reads the geometry. `conversion` is left to duringScan,
        // so a null in any of the three gives E_POINTER.
        if (!geometry || !descreen)
            return E_POINTER;
        return duringScan(conversion,
                          {"SetGeometry",
                           version,
                           {geometry->m_left, geometry->m_top, geometry->m_width, geometry->m_height,
                            geometry->m_pixelsPerLine, geometry->m_lines, demoire}},
                          [&](Scan& scan) {
                              *descreen = description().optics.descreen || demoire;
                              *conversion = static_cast<Conversion>(description().optics.conversion);
                              // The scan works with the real resolution first; only then is the
                              // caller's copy set to 0, so that the scan itself is not affected.
                              const HRESULT result = scan.setGeometry(*geometry);
                              if (!description().optics.reportsResolution)
                                  geometry->m_xResolution = geometry->m_yResolution = 0;
                              return result;
                          });
    }

    // The order of checks is fixed: null pointers give E_POINTER, then the script may fail the
    // call, and only then does a missing scan give PELLAM_E_BAD_CALL. `work` must return an
    // HRESULT.
    template <class Work>
    HRESULT duringScan(bool hasPointers, const Request& request, Work work)
    {
        return performOn(hasPointers, request, [&] { return m_scan ? work(*m_scan) : PELLAM_E_BAD_CALL; });
    }

    HRESULT answerText(const Request& request, BSTR* out, std::u16string_view text)
    {
        // The string passes to the caller, who has to free it as usual for a BSTR. If memory runs
        // out, perform turns the exception into E_OUTOFMEMORY and `*out` stays unwritten.
        return performOn(out, request, [&] { *out = platform::Bstr(text).detach(); });
    }

    bool m_open = false;
    bool m_duplexAsked = false;
    // Only stored and reported back; no scan here looks at it.
    int32_t m_compression = 0;
    PaperPath m_paper;
    // Holds a value from a successful start until endScan, and its presence is the sole test for
    // whether a scan is running.
    std::optional<Scan> m_scan;
};

}  // namespace

// Drivers made by this factory share one Device, so they see the same description, script and
// counters, but each has its own scan and paper path.
platform::ComPtr<IClassFactory> driverFactory(const std::shared_ptr<Device>& device)
{
    return platform::classFactoryOf<Driver>(device);
}

}  // namespace dravix::simulated
