#pragma once

#include <string>

#include "dravix/enums.h"
#include "model/scan_model.h"
#include "pipeline/output_buffer.h"
#include "pipeline/output_converter.h"
#include "platform/file.h"

namespace dravix {

// On kParamSaveRequest, writes the final image to the file of kParamFilePath: BMP by our own writer, every other format
// through the imaging kit. It also answers kParamImageInMemory, the format that the final image would have.
class TIMfile : public virtual TimageModel {
protected:
    TIMfile();

private:
    ParamValue get(ParamKey key);
    void set(ParamKey key, ParamValue value);
    void changed(ParamKey key);

    void save();
    Status checkRequest(const std::optional<std::string>& path) const;
    bool checkDiskSpace(const std::string& path) const;
    Status saveBmp();
    Status saveWithKit(const std::string& path);
    Status runKit(const std::string& path, platform::TemporaryFile& written);
    const TimageFormat* describeFinalImage();

    UI_FILE_FORMAT m_fileFormat = UI_TIFF;
    Tconv8 m_conv8{m_root};
    ToutpBuf m_outpBuf{m_root};
    std::unique_ptr<Tdest> m_dest;
    TimageFormat m_imageInMemory;
    Neuron<TIMfile> m_fileNeuron{m_root, *this, &TIMfile::changed, &TIMfile::get, &TIMfile::set};
};

}  // namespace dravix
