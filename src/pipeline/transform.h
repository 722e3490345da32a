// The stage framework. Stages are linked into a chain from a source to a destination, and the chain is driven from
// its tail: open, pull until no line comes, close. Each call climbs to the head, and the lines come back down.
//
// A simple stage overrides the hooks only: postInit() to look at its input format and make its tables, and
// onLinesAfter() to edit the lines in place. One that changes the format or needs other lines than those asked for
// overrides pull() and calls Transform::pull() to read into a strip of its own.
#pragma once

#include <array>

#include "bus/collaborator.h"
#include "pipeline/image_format.h"
#include "pipeline/status.h"
#include "pipeline/strip.h"

namespace dravix {

struct TscanControl;
struct TcompressionControl;

// A query for one pixel's colour, answered by the stage that holds the image.
struct TpixelSample {
    int32_t x = 0;  // in the coordinates of the stage being asked
    int32_t y = 0;
    std::array<uint16_t, 3> raw{};    // red, green and blue as they are held
    std::array<uint16_t, 3> toned{};  // the same, after the tone stages on the way back

    // Answers from a line of 16-bit samples; one channel gives three equal values.
    void take(const uint16_t* line, int channels);
};

// Colours on their way through the tone stages of a chain.
struct TcolorTable {
    static constexpr int kCapacity = 256;

    int16_t count = 0;
    std::array<std::array<uint16_t, kCapacity>, 3> planes{};  // red, green, blue

    void clear() { *this = {}; }
};

// A software stage's answer when it is offered a control of the device.
enum class Offer {
    kBlocked = 1,  // work behind this stage must not move ahead of it: go on with the next control
    kPassOn = 2,   // of no concern, or folded in: offer it to the next stage
    kStop = 3,     // negotiate no further
};

class Transform : public cCollaborator {
public:
    Transform(cParamRoot* root, bool isHardware);
    ~Transform() override;

    // Links this stage behind another. Links are borrowed, and a stage left out of the next chain keeps its own.
    void connect(Transform* upstream);
    Transform* upstream() const { return m_upstream; }
    Transform* downstream() const { return m_downstream; }
    bool isHardware() const { return m_isHardware; }
    const TimageFormat& getOutputFormat() const { return m_outFormat; }

    // Runs preInit() from the tail to the head, then postInit() from the head to the tail. Like pull() and close(),
    // it turns std::bad_alloc from a hook or from upstream into kMemoryError.
    virtual Status open();

    // `lines` is the count wanted on entry and the count delivered on return; none delivered is the end of the image.
    virtual Status pull(int& lines, TstripBuf& strip);

    // Closes every stage up to the head, whatever fails, and returns the first failure. An image that ended early
    // has its true height afterwards. Chains are closed unopened and closed twice: every stage must bear that.
    virtual Status close();

    // Passes a new format of the upstream stage on to the tail.
    virtual Status formatChanged();

    virtual Offer offerControl(TscanControl&) { return Offer::kPassOn; }
    virtual Offer offerCompression(TcompressionControl&) { return Offer::kPassOn; }

    // Asks upstream. False when no stage holds that pixel.
    virtual bool probePixel(TpixelSample& sample);

    // Forward through the tone tables from here to the tail; and from the tail back through their inverses.
    virtual Status mapColorTable(TcolorTable& table);
    virtual Status unmapColorTable(TcolorTable*& table);

protected:
    // Before anything upstream is open: start a pass.
    virtual Status preInit() { return kNoError; }
    // The input format is known, and the output format is a copy of it.
    virtual Status postInit() { return kNoError; }
    // Where a source without an upstream stage makes its lines.
    virtual Status onLinesBefore(int& /*lines*/, TstripBuf& /*strip*/) { return kNoError; }
    // Edits the lines that upstream has delivered.
    virtual Status onLinesAfter(int& /*lines*/, TstripBuf& /*strip*/) { return kNoError; }
    virtual Status preClose() { return kNoError; }
    virtual Status postClose() { return kNoError; }

    // Transform::pull() into a strip of the stage's own, which is first made long enough.
    Status pullInto(int& lines, TstripBuf& strip);

    // Transform::pull() again and again, until all the lines have come or the image ends. A source may deliver fewer
    // lines than asked at any time.
    Status pullFully(int& lines, TstripBuf& strip, int linesPerPull);

    TimageFormat m_inFormat;
    TimageFormat m_outFormat;
    Transform* m_upstream = nullptr;
    Transform* m_downstream = nullptr;
    bool m_enabled = false;  // the work is done here and has not been handed to the device

private:
    bool m_isHardware;
};

// A stage that runs in software.
class TransformSW : public Transform {
public:
    explicit TransformSW(cParamRoot* root) : Transform(root, false) {}

protected:
    bool m_bypass = false;  // with these settings and this format, lines pass unchanged
    int m_linesDone = 0;    // in this pass
};

// A stage on the device's side.
class TransformHW : public Transform {
public:
    explicit TransformHW(cParamRoot* root) : Transform(root, true) {}

    // The control through which software stages may hand their work to this stage; asked for once per negotiation.
    virtual TscanControl* getScanControl() { return nullptr; }
};

// The head of a chain.
class Tsource : public TransformHW {
public:
    using TransformHW::TransformHW;

    // Called while the model has nothing else to do.
    virtual Status idlePoll() { return kNoError; }
    // The kind of data that the image type calls for.
    virtual void setDataType(PixelType) {}
    // How many scans have taken a sheet from a feeder so far.
    virtual int64_t sheetsFed() const { return 0; }
};

// The tail of a chain.
class Tdest : public TransformSW {
public:
    using TransformSW::TransformSW;

    // The layout in which the destination wants its lines.
    virtual void setOutputMode(LayoutMode mode) { m_outputMode = mode; }
    virtual LayoutMode getOutputMode() { return m_outputMode; }

protected:
    LayoutMode m_outputMode = kLayoutWorking;
};

// Decides which work the device takes over. The control of each device-side stage, from `firstDeviceStage`
// downstream, is offered to the software stages behind `source` in chain order. To be run between the software
// stages' preInit() and their postInit().
void negotiateControls(TransformHW& firstDeviceStage, const Transform& source);

}  // namespace dravix
