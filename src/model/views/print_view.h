#pragma once

#include "model/scan_model.h"
#include "pipeline/output_converter.h"

namespace dravix {

class TfaxPrinter;

// Prints the final image on the printer whose handle is set on kParamPrintPage; or, set on kParamPrintAdfPages, one
// document with a page for every sheet in the feeder.
class TIMprint : public virtual TimageModel {
protected:
    TIMprint();
    ~TIMprint() override;

private:
    void set(ParamKey key, ParamValue value);
    void print(int32_t printer);
    void printPages(int32_t printer);
    Status faxPage(int32_t printer);
    void scaleToFit(int32_t printer);

    Tconv8 m_conv8{m_root};
    std::unique_ptr<Tdest> m_onePage;
    std::unique_ptr<TfaxPrinter> m_pages;
    bool m_documentStarted = false;
    Neuron<TIMprint> m_printNeuron{m_root, *this, nullptr, nullptr, &TIMprint::set};
};

}  // namespace dravix
