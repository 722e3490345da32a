// PNG, GIF and JPEG through the Windows Imaging Component.
#include <algorithm>

#include "codecs/bytes.h"
#include "codecs/kit/converted_rows.h"
#include "codecs/kit/failure.h"
#include "codecs/kit/formats/encoders.h"
#include "platform/com_object.h"

// It needs the COM headers before it.
#include <wincodec.h>

template <>
const IID& iidOf<IStream>()
{
    return IID_IStream;
}

namespace dravix::kit {
namespace {

using platform::ComPtr;

constexpr size_t kBandBytes = 256 * 1024;

// The output file from `origin` on, as a stream that can be written and moved in.
class OutputStream final : public platform::ComObject<IStream> {
public:
    // Position 0 of the stream is `origin` in the file, so the encoder sees an empty stream of its
    // own even when other bytes come first.
    OutputStream(EncoderOutput& output, uint64_t origin) : m_output(output), m_origin(origin) {}

    STDMETHODIMP Write(const void* bytes, ULONG size, ULONG* written) override
    {
        const bool stored = m_output.writeAt(m_origin + m_position, {static_cast<const uint8_t*>(bytes), size});
        // All or nothing: after a failed write the position stays where it was and the count is 0.
        m_position += stored ? size : 0;
        if (written)
            *written = stored ? size : 0;
        return stored ? S_OK : STG_E_WRITEFAULT;
    }

    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD from, ULARGE_INTEGER* position) override
    {
        const int64_t base = from == STREAM_SEEK_SET ? 0 : from == STREAM_SEEK_CUR ? m_position : size();
        // From position 100, a move of -20 leads to 80. A target before the start is refused and
        // the position kept. Moving past the end is allowed.
        if (base + move.QuadPart < 0)
            return STG_E_INVALIDFUNCTION;
        m_position = base + move.QuadPart;
        if (position)
            position->QuadPart = m_position;
        return S_OK;
    }

    STDMETHODIMP Stat(STATSTG* status, DWORD) override
    {
        *status = {};
        status->type = STGTY_STREAM;
        status->cbSize.QuadPart = size();
        status->grfMode = STGM_WRITE;
        return S_OK;
    }

    // The file grows as it is written, and its owner commits it.
    STDMETHODIMP SetSize(ULARGE_INTEGER) override { return S_OK; }
    STDMETHODIMP Commit(DWORD) override { return S_OK; }

    // The stream is for writing only, as Stat reports too.
    STDMETHODIMP Read(void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP Revert() override { return E_NOTIMPL; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

private:
    uint64_t size() const { return m_output.size() - m_origin; }

    EncoderOutput& m_output;
    uint64_t m_origin;
    uint64_t m_position = 0;
};

// Has no case for kRgb24 and kBgr48, because inHostOrder() turns them into kBgr24 and kRgb48
// first. A kind without a case fails as a bad depth.
WICPixelFormatGUID pixelFormatOf(const RowFormat& format)
{
    switch (format.kind) {
    case PixelKind::kIndexed1:
        return format.isBlackAndWhite() ? GUID_WICPixelFormatBlackWhite : GUID_WICPixelFormat1bppIndexed;
    case PixelKind::kIndexed4: return GUID_WICPixelFormat4bppIndexed;
    case PixelKind::kIndexed8: return GUID_WICPixelFormat8bppIndexed;
    case PixelKind::kGrey8: return GUID_WICPixelFormat8bppGray;
    case PixelKind::kGrey16: return GUID_WICPixelFormat16bppGray;
    case PixelKind::kBgr24: return GUID_WICPixelFormat24bppBGR;
    case PixelKind::kRgb48: return GUID_WICPixelFormat48bppRGB;
    default: throw Failure{KitResult::kBadDepth};
    }
}

// The encoders take colour bytes as blue, green, red, but 16-bit colour the other way round.
PixelKind inHostOrder(PixelKind kind)
{
    return inRgbOrder(kind) == PixelKind::kRgb24 ? PixelKind::kBgr24 : inRgbOrder(kind);
}

// Writes one image at the end of the file.
class HostEncoder {
public:
    // The stream begins at the size that the file has now, so whatever is to precede the image
    // must be appended before this object is made. CreateNewFrame also hands out the property bag
    // that setOption() fills.
    HostEncoder(OutputFile& file, const GUID& container)
        : m_output(file), m_stream(platform::makeComObject<OutputStream>(m_output, file.size()))
    {
        check(platform::createInstance(CLSID_WICImagingFactory, IID_IWICImagingFactory, m_factory.putVoid()));
        check(m_factory->CreateEncoder(container, nullptr, m_encoder.put()));
        check(m_encoder->Initialize(m_stream.get(), WICBitmapEncoderNoCache));
        check(m_encoder->CreateNewFrame(m_frame.put(), m_options.put()));
    }

    // An encoder that does not know the option goes without it.
    void setOption(std::wstring name, VARIANT value)
    {
        PROPBAG2 option{};
        option.pstrName = name.data();
        m_options->Write(1, &option, &value);
    }

    // Good for one call, since it commits both the frame and the encoder.
    void encode(RowSource& source, PixelKind kind)
    {
        ConvertedRows rows(source, kind);
        describe(rows.format());
        const auto rowBytes = static_cast<UINT>(rows.format().rowBytes());
        // Holds at least one row, however wide. With less room readBand() would return 0, which
        // the loop takes for the end of the image.
        std::vector<uint8_t> band(std::max(rowBytes, kBandBytes));
        // Tests the depth first, so that the trial encoding is made only for 16-bit samples.
        const bool swapBytes = isDeep(kind) && !pngKeepsDeepSamples();
        while (const int32_t count = rows.readBand(band)) {
            for (size_t at = 0; swapBytes && at < rowBytes * count; at += 2)
                std::swap(band[at], band[at + 1]);
            check(m_frame->WritePixels(count, rowBytes, rowBytes * count, band.data()));
        }
        // The frame was promised its full height, so a short image is not committed.
        // writeWithTrueHeight catches this type and runs its writer again with the height that was
        // reached.
        if (rows.rowsRead() < rows.format().height)
            throw RowSource::EndedShort();
        // The frame has to be committed before the encoder that contains it.
        check(m_frame->Commit());
        check(m_encoder->Commit());
    }

private:
    void check(HRESULT result) const
    {
        m_output.check(SUCCEEDED(result), result == E_OUTOFMEMORY ? KitResult::kNoMemory : KitResult::kWriteFailed);
    }

    // Some versions of Wine store 16-bit samples without turning them big-endian. One pixel there and back tells.
    bool pngKeepsDeepSamples() const
    {
        // The two bytes differ, so a swap shows. In little-endian memory they are 34 12, and PNG
        // wants 12 34. If they are stored unturned, a decoder that turns them hands back 0x3412,
        // and encode() then swaps each sample beforehand to make up for it.
        uint16_t sent = 0x1234;
        ComPtr<IWICBitmap> pixel;
        ComPtr<IStream> memory;
        ComPtr<IWICBitmapEncoder> encoder;
        ComPtr<IWICBitmapFrameEncode> written;
        WICPixelFormatGUID format = GUID_WICPixelFormat16bppGray;
        check(m_factory->CreateBitmapFromMemory(1, 1, format, sizeof sent, sizeof sent, reinterpret_cast<BYTE*>(&sent),
                                                pixel.put()));
        // TRUE lets the stream free its memory when it is released.
        check(CreateStreamOnHGlobal(nullptr, TRUE, memory.put()));
        check(m_factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put()));
        check(encoder->Initialize(memory.get(), WICBitmapEncoderNoCache));
        check(encoder->CreateNewFrame(written.put(), nullptr));
        check(written->Initialize(nullptr));
        check(written->SetPixelFormat(&format));
        check(written->WriteSource(pixel.get(), nullptr));
        check(written->Commit());
        check(encoder->Commit());

        uint16_t received = 0;
        ComPtr<IWICBitmapDecoder> decoder;
        ComPtr<IWICBitmapFrameDecode> read;
        // Encoding has moved the position, and the decoder is to start at the first byte.
        check(memory->Seek({}, STREAM_SEEK_SET, nullptr));
        check(m_factory->CreateDecoderFromStream(memory.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put()));
        check(decoder->GetFrame(0, read.put()));
        check(read->CopyPixels(nullptr, sizeof received, sizeof received, reinterpret_cast<BYTE*>(&received)));
        return received == sent;
    }

    void describe(const RowFormat& format)
    {
        // Initialize comes before every other call on the frame, and reads the options at this
        // point.
        check(m_frame->Initialize(m_options.get()));
        check(m_frame->SetSize(format.width, format.height));
        check(m_frame->SetResolution(format.xResolution, format.yResolution));
        WICPixelFormatGUID accepted = pixelFormatOf(format);
        check(m_frame->SetPixelFormat(&accepted));
        // SetPixelFormat replaces the format by the closest one that the encoder supports. The
        // rows are not converted to that, so any change is a failure.
        require(accepted == pixelFormatOf(format), KitResult::kBadDepth);
        if (isIndexed(format.kind) && !format.isBlackAndWhite())
            setPalette(format.palette);
    }

    void setPalette(const Palette& colors)
    {
        // A WICColor has alpha in the top byte, then red, green and blue: the colour 1, 2, 3
        // becomes 0xFF010203.
        constexpr WICColor kOpaque = 0xFF000000;
        std::vector<WICColor> entries;
        for (const KitColor& color : colors)
            entries.push_back(kOpaque | color.red << 16 | color.green << 8 | color.blue);
        ComPtr<IWICPalette> palette;
        check(m_factory->CreatePalette(palette.put()));
        check(palette->InitializeCustom(entries.data(), static_cast<UINT>(entries.size())));
        check(m_frame->SetPalette(palette.get()));
    }

    // The order of these members matters. The apartment comes first, so that COM is ready before
    // the pointers are filled and is left only after they are released. The output precedes the
    // stream, which keeps a reference to it.
    platform::ComApartment m_apartment;
    EncoderOutput m_output;
    ComPtr<OutputStream> m_stream;
    ComPtr<IWICImagingFactory> m_factory;
    ComPtr<IWICBitmapEncoder> m_encoder;
    ComPtr<IWICBitmapFrameEncode> m_frame;
    ComPtr<IPropertyBag2> m_options;
};

void setJpegOptions(HostEncoder& encoder, const JpegSettings& settings)
{
    constexpr BYTE kSubsampling420 = 1, kSubsampling444 = 3;
    VARIANT value{};
    V_VT(&value) = VT_R4;
    // The encoder takes quality as a fraction from 0 to 1, so 85 percent is passed as 0.85.
    V_R4(&value) = static_cast<float>(settings.qualityPercent) / 100;
    encoder.setOption(L"ImageQuality", value);
    V_VT(&value) = VT_UI1;
    V_UI1(&value) = settings.subsampleColor ? kSubsampling420 : kSubsampling444;
    encoder.setOption(L"JpegYCrCbSubsampling", value);
}

// The file holds room for the segment, then the encoder's image. The start mark and the JFIF segment move to the front,
// and the new segment takes the gap they leave.
void insertSegment(OutputFile& file, std::span<const uint8_t> segment)
{
    constexpr uint16_t kJfifMarker = 0xFFE0;
    // Enough for the start mark, the next marker and its length, two bytes each.
    std::vector<uint8_t> head(6);
    file.readAt(segment.size(), head);
    const bool hasJfif = load16(&head[2], ByteOrder::kBigEndian) == kJfifMarker;
    // The stored length counts its own two bytes but not the marker, hence 4 for the start mark
    // and the marker.
    head.resize(hasJfif ? 4 + load16(&head[4], ByteOrder::kBigEndian) : 2);
    file.readAt(segment.size(), head);
    file.writeAt(0, head);
    file.writeAt(head.size(), segment);
}

}  // namespace

void encodePng(OutputFile& file, RowSource& source)
{
    HostEncoder(file, GUID_ContainerFormatPng).encode(source, inHostOrder(source.format().kind));
}

void encodeGif(OutputFile& file, RowSource& source)
{
    // Whatever the source holds, the frame gets 8-bit indices, so describe() sets a palette each
    // time.
    HostEncoder(file, GUID_ContainerFormatGif).encode(source, PixelKind::kIndexed8);
}

void encodeJpeg(OutputFile& file, RowSource& source, const JpegSettings& settings)
{
    constexpr uint16_t kExifMarker = 0xFFE1;
    ByteWriter exif(ByteOrder::kBigEndian);
    // Written here only to reserve room of the right size; insertSegment() puts it in its final
    // place. The length counts itself, so 10 bytes of Exif data give a length of 12 and a segment
    // of 14 bytes.
    if (!settings.exif.empty())
        file.append(exif.u16(kExifMarker).u16(2 + settings.exif.size()).append(settings.exif).bytes());

    HostEncoder encoder(file, GUID_ContainerFormatJpeg);
    setJpegOptions(encoder, settings);
    // JPEG has no palettes, so indexed rows go in as grey when every entry is neutral, else as
    // colour.
    encoder.encode(source, inHostOrder(source.format().directKind()));
    // Has to wait until encode() has committed, as it rewrites the first bytes of the finished
    // image.
    if (!settings.exif.empty())
        insertSegment(file, exif.bytes());
}

}  // namespace dravix::kit
