// Dust and scratch removal for the final scan. It needs the whole image: the first pull reads all of it, ends the
// scan, and repairs it; the lines are then served from memory.
//
// The scanner's rules and the caller's level tune it, unless "dustnscratch.ini" beside the module does. When the
// registry names a folder, the image is dumped there at each step.
#pragma once

#include <optional>
#include <string>

#include "bus/photo_table.h"
#include "codecs/tiff/tiff_dump.h"
#include "dravix/enums.h"
#include "pipeline/transform.h"
#include "stages/filters/dust/plane.h"
#include "stages/filters/dust/settings.h"

namespace dravix {

class Tdustnscratch : public TransformSW {
public:
    explicit Tdustnscratch(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

    Status pull(int& lines, TstripBuf& strip) override;
    Status close() override;

protected:
    Status preInit() override;
    Status postInit() override;

private:
    struct Choice {
        bool enabled = false;
        int32_t level = VN_DUSTNSCRATCH_MEDIUM;
    };

    void readIniFile();
    std::optional<DustSettings> settingsForScan() const;

    Status load();
    Status readImage();
    void repair();
    bool detect(MarkPlane& marks, const GreyPlane& luminance, GreyPlane& median);

    RowObserver phase(int fromPercent, int toPercent) const;
    void reportProgress(int32_t done) const;
    void openDump(TiffDump& dump, std::string_view name, int channels) const;
    void dump(std::string_view name, std::span<const uint16_t> samples, int channels) const;

    Choice m_choice;
    PhotoTable<Choice> m_records;
    std::optional<DustSettings> m_iniParameters;
    std::string m_dumpFolder;

    DustSettings m_settings;
    TstripBuf m_image{m_inFormat};
    int m_linesRead = 0;
    int32_t m_progressTotal = 0;
    std::optional<Status> m_pullStatus;   // once the image has been read and repaired
    std::optional<Status> m_closeStatus;  // once upstream has been closed in this pass
    TiffDump m_outputDump;
};

}  // namespace dravix
