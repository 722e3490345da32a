#include "client/members.h"

#include <array>
#include <ostream>
#include <tuple>

#include "client/arguments.h"

namespace dravix::client {
namespace {

using platform::ComPtr;

template <class Interface, class... Parameters>
Member member(std::string_view name, Member::Kind kind, HRESULT (STDMETHODCALLTYPE Interface::*slot)(Parameters...))
{
    std::string inputs = (std::string() + ... + Argument<Parameters>::kSyntax);
    if (!inputs.empty())
        inputs.pop_back();

    const auto bind = [name, slot](std::string_view text) -> Call {
        ValueReader reader(text);
        const std::tuple<Argument<Parameters>...> parsed{Argument<Parameters>(reader)...};
        reader.expectEnd();

        return [name, slot, parsed](const ComPtr<IVortan>& session, std::ostream& out) {
            const auto call = [&](Argument<Parameters>... arguments) {
                const HRESULT result = (session.query<Interface>().get()->*slot)(arguments.pass()...);
                if (result == S_OK)
                    (arguments.print(name, out), ...);
                return result;
            };
            return std::apply(call, parsed);
        };
    };
    return {name, kind, inputs, bind};
}

// A member whose answer is an array, and so has a printer of its own.
Member query(std::string_view name, const Call& print)
{
    const auto bind = [print](std::string_view text) {
        ValueReader(text).expectEnd();
        return print;
    };
    return {name, Member::Kind::kGet, "", bind};
}

using Histogram = std::array<LONG, kHistogramBinCount>;

HRESULT printHistogramData(const ComPtr<IVortan>& session, std::ostream& out)
{
    std::vector<Histogram> channels(3);
    const HRESULT result = session->HistogramData(channels[0].data(), channels[1].data(), channels[2].data());
    for (const Histogram& channel : channels)
        out << "HistogramData=" << formatValue(channel) << '\n';
    return result;
}

HRESULT printHistogramDataBW(const ComPtr<IVortan>& session, std::ostream& out)
{
    Histogram counts{};
    const HRESULT result = session->HistogramDataBW(counts.data());
    out << "HistogramDataBW=" << formatValue(counts) << '\n';
    return result;
}

HRESULT printPaletteDataAlloc(const ComPtr<IVortan>& session, std::ostream& out)
{
    tagLOGPALETTE* palette = nullptr;
    const HRESULT result = session->PaletteDataAlloc(&palette);
    if (const platform::TaskPtr<tagLOGPALETTE> owner{palette}) {
        for (const tagPALETTEENTRY& entry : std::span(&palette->palPalEntry[0], palette->palNumEntries))
            out << formatValue(VN_COLOR_VAL{entry.peRed, entry.peGreen, entry.peBlue}) << '\n';
    }
    return result;
}

HRESULT printGetAllPhotos(const ComPtr<IVortan>& session, std::ostream& out)
{
    LONG count = 0;
    tagRECT* photos = nullptr;
    const HRESULT result = session.query<IMultiPhoto>()->GetAllPhotos(&count, &photos);
    const platform::TaskPtr<tagRECT> owner(photos);
    for (const tagRECT& photo : std::span(photos, count))
        out << formatValue(photo) << '\n';
    return result;
}

#define METHOD(Interface, Name) member(#Name, Member::Kind::kMethod, &Interface::Name)
#define GET(Interface, Name) member(#Name, Member::Kind::kGet, &Interface::get_##Name)
#define PUT(Interface, Name) member(#Name, Member::Kind::kPut, &Interface::put_##Name)
#define PROPERTY(Interface, Name) GET(Interface, Name), PUT(Interface, Name)
#define ARRAY(Interface, Name) query(#Name, print##Name)

const Member kMembers[] = {
#include "client/member_list.inc"
};

}  // namespace

std::span<const Member> members() { return kMembers; }

}  // namespace dravix::client
