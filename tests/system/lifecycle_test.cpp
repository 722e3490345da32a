// The session as a COM object: its interfaces, its sinks, its start and its end.
#include "com/server.h"
#include "platform/fault_report.h"
#include "platform/text.h"
#include "system/support/outer_object.h"
#include "system/support/session_test.h"

namespace dravix::test {
namespace {

using platform::ComPtr;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

using Lifecycle = SessionTest;

// Checks COM's rule of identity: whichever interface a client holds, asking it for IUnknown must
// give the same address as object, since clients compare that address to tell whether two pointers
// mean one object.
template <class... Interfaces>
void expectOneIdentity(const ComPtr<IUnknown>& object)
{
    // The pointers are only compared and not called through, so it does no harm that the temporary
    // references behind them may already be gone.
    for (IUnknown* identity : {object.query<Interfaces>().template query<IUnknown>().get()...})
        EXPECT_EQ(identity, object.get());
}

TEST_F(Lifecycle, SevenInterfacesShareOneIdentityAndThereIsNoDispatch)
{
    create();
    expectOneIdentity<IVortan, IVortan2, IVortan3, IVortan4, IVortan5, IADFDuplexSWControl, IMultiPhoto>(
        vortan.query<IUnknown>());
    // The address itself must match, so an IVortan3 pointer got by way of IVortan5 is the very
    // pointer the fixture holds.
    EXPECT_EQ(vortan5.query<IVortan3>().get(), vortan.get());

    // The well-known identifier of IDispatch.
    constexpr IID kDispatch{0x00020400, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    // Starts as something other than null, so that the check below proves that a refused query
    // clears the pointer.
    void* dispatch = this;
    EXPECT_EQ(vortan->QueryInterface(kDispatch, &dispatch), E_NOINTERFACE);
    EXPECT_EQ(dispatch, nullptr);
}

TEST(Aggregation, TheSessionAnswersToItsOuterObjectAndEndsWithIt)
{
    // Stands outside the block so that it outlives the factory, the outer object and the session
    // within it.
    const PrivateEnvironment environment;
    {
        const ComPtr<IClassFactory> factory = makeVortanFactory();
        const ComPtr<Outer> outer = platform::makeComObject<Outer>();
        // An aggregated object may only be created through IUnknown, as the outer object needs the
        // inner one's own IUnknown to control its lifetime. Asking for IVortan at once is
        // therefore refused, and the same call with IID_IUnknown succeeds.
        EXPECT_EQ(factory->CreateInstance(outer.get(), IVortan::kIid, outer->inner.putVoid()), CLASS_E_NOAGGREGATION);
        ASSERT_EQ(factory->CreateInstance(outer.get(), IID_IUnknown, outer->inner.putVoid()), S_OK);

        // Seen from outside, the session's interfaces lead back to the outer object and not to the
        // session.
        expectOneIdentity<IVortan, IVortan5, IMultiPhoto>(ComPtr<IUnknown>(outer.get()));
        // The inner pointer is the exception: its IUnknown is its own. If it led to the outer
        // object, the outer object could not let go of the session.
        EXPECT_EQ(outer->inner.query<IUnknown>().get(), outer->inner.get());
        LONG resolution = 0;
        EXPECT_EQ(outer.query<IVortan>()->get_FinalResolution(&resolution), S_OK);
        // 200 is what a new session answers, so the call did reach the session through the outer
        // object.
        EXPECT_EQ(resolution, 200);
    }
    // The block has dropped its references, so a session or factory that is still counted here has
    // leaked.
    EXPECT_FALSE(platform::moduleInUse());
}

TEST_F(Lifecycle, CookiesCountUpAndAreNeverReused)
{
    create();  // has taken the first
    LONG cookie = 0;
    // Neither of the two refused calls may use up a cookie; the last check of this test would show
    // it.
    EXPECT_EQ(vortan->ConnectEvents(nullptr, &cookie), E_POINTER);
    EXPECT_EQ(vortan->ConnectEvents(sink.get(), nullptr), E_POINTER);
    EXPECT_EQ(vortan->DisconnectEvents(0), E_INVALIDARG);
    // Cookie 7 was not handed out, yet this succeeds: 0 is refused, but an unknown cookie is not
    // an error.
    EXPECT_EQ(vortan->DisconnectEvents(7), S_OK);
    EXPECT_EQ(vortan->DisconnectEvents(1), S_OK);
    // With cookie 1 disconnected no sink is left, so even the messages of the start reach nobody.
    vortan->Startup();
    EXPECT_THAT(sink->events, IsEmpty());

    EXPECT_EQ(vortan->ConnectEvents(sink.get(), &cookie), S_OK);
    // Cookie 1 is free again, but the next one is 2, so a client with an old cookie cannot
    // disconnect a newer sink.
    EXPECT_EQ(cookie, 2);
}

TEST_F(Lifecycle, TheFirstGuardedCallStartsTheSessionOnce)
{
    create();
    // Neither the passing of time, nor asking whether it is busy, nor a call refused for its null
    // pointer starts the session, so no driver has been made yet.
    tick();
    get(&IVortan::get_IsBusy);
    EXPECT_EQ(vortan->get_ImageType(nullptr), E_POINTER);
    EXPECT_EQ(scanner.device().driversMade, 0);

    get(&IVortan::get_ImageType);
    get(&IVortan::get_ImageType);
    // Two reads, but one message: the first started the session and the second found it started.
    // The explicit Startup below adds no second driver either.
    EXPECT_THAT(sink->codes(Event::kMessage), ElementsAre(VN_MESSAGE_SETPREFERENCES));
    vortan->Startup();
    EXPECT_EQ(scanner.device().driversMade, 1);
}

TEST_F(Lifecycle, AfterShutdownItStillAnswersButSendsNoPreview)
{
    startWithFile();
    startSlowPreview();
    sink->events.clear();
    EXPECT_EQ(vortan->Shutdown(), S_OK);
    // Gives events that were still under way the chance to arrive, as their absence would
    // otherwise prove little.
    settle();
    EXPECT_THAT(sink->codes(Event::kImage), Not(Contains(VN_IMAGECALLBACK_DIB_BUFFER)));
    EXPECT_FALSE(get(&IVortan::get_IsBusy));
    preview();
    // The events were last cleared before the shutdown, so this covers the rest of the interrupted
    // preview as well as the new one.
    EXPECT_THAT(sink->codes(Event::kImage), Not(Contains(VN_IMAGECALLBACK_DIB_HEADER)));
}

TEST_F(Lifecycle, ReleaseInMidPreviewIsSilentAndLetsGoOfEverything)
{
    start();
    startSlowPreview();
    sink->events.clear();
    release();
    tick();
    EXPECT_THAT(sink->events, IsEmpty());
    EXPECT_EQ(scanner.device().references, 0);
    // Release returns the count that remains, so this pair reads it without changing it. 1 is the
    // test's own reference; had the session kept one, the result would be 2.
    sink->AddRef();
    EXPECT_EQ(sink->Release(), 1u);
}

TEST_F(Lifecycle, ASinkMayDisconnectItselfAndReleaseTheSessionInMidEvent)
{
    startWithFile();
    const auto second = platform::makeComObject<RecordingSink>(vortan.get());
    LONG cookie = 0;
    vortan->ConnectEvents(second.get(), &cookie);
    // The first sink drops its own connection, cookie 1, and the test's reference to the session
    // while the session is still calling it. The session must last until that call has returned
    // and the second sink has had the event too.
    sink->react = [&](const Event& event) {
        if (event.isImage(VN_IMAGECALLBACK_DIB_BUFFER)) {
            vortan->DisconnectEvents(1);
            release();
        }
        return S_OK;
    };
    vortan->Preview();
    tick();

    // Nothing reaches the first sink after the event in which it disconnected.
    EXPECT_TRUE(sink->events.back().isImage(VN_IMAGECALLBACK_DIB_BUFFER));
    // The second sink still got the whole image, although the session was released before its
    // turn.
    EXPECT_EQ(quarterColors(decodeBitmap(second->lastImageFile())), "rgby");
    second->AddRef();
    EXPECT_EQ(second->Release(), 1u);
}

TEST_F(Lifecycle, TwoSessionsAreIndependent)
{
    startWithFile();
    // Keeps the first session alive while start() puts another one into vortan.
    const ComPtr<IVortan4> first = vortan;
    first->put_ImageType(VN_GRAYSCALE);
    start();
    EXPECT_EQ(get(&IVortan::get_ImageType), VN_COLOR);
}

TEST_F(Lifecycle, WithoutAScannerTheErrorIsRepeatedUntilClearedAndThenItTriesAgain)
{
    scanner->identity.connected = false;
    create();
    vortan->Startup();
    preview();
    vortan->Zoom();
    // One error for each of Startup, preview and Zoom: later calls report the failed start again
    // instead of passing in silence.
    EXPECT_THAT(errors(), ElementsAre(kMissingScannerError, kMissingScannerError, kMissingScannerError));

    scanner->identity.connected = true;
    vortan->ClearError();
    preview();
    EXPECT_EQ(get(&IVortan::get_LastError), kNoError);
    EXPECT_THAT(sink->codes(Event::kImage), Contains(VN_IMAGECALLBACK_DIB_BUFFER));
}

class FaultReporter : public platform::ComObject<IFaultReport> {
public:
    // The list is not owned and must outlive the reporter.
    explicit FaultReporter(std::vector<std::string>* reports) : m_reports(reports) {}

    // The late-bound calls are not implemented, so a report can only arrive through a direct call
    // of Report.
    STDMETHODIMP GetTypeInfoCount(ULONG*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(ULONG, ULONG, void**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(const IID&, OLECHAR**, ULONG, ULONG, LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(LONG, const IID&, ULONG, uint16_t, void*, VARIANT*, void*, ULONG*) override
    {
        return E_NOTIMPL;
    }

    STDMETHODIMP Report(LONG code, BSTR source, LONG category, BSTR message, LONG options, LONG count, VARIANT,
                        int16_t*) override
    {
        // Runs the arguments together without separators, so that one string shows them all and
        // whether the message was null.
        m_reports->push_back((::testing::Message() << code << *platform::toNarrow(platform::textOf(source)) << category
                                                   << (message ? "text" : "null") << options << count)
                                 .GetString());
        return S_OK;
    }

private:
    std::vector<std::string>* m_reports;
};

TEST_F(Lifecycle, AComponentFaultIsReportedWhereThereIsAReporter)
{
    // Without a registered reporter the caller gets the registry's error back.
    EXPECT_EQ(ReportComponentFault(kFaultKitFileWrite), REGDB_E_CLASSNOTREG);

    // Declared before the registration, and so destroyed after it.
    std::vector<std::string> reports;
    const platform::ClassRegistration reporter(CLSID_FaultReport,
                                               platform::classFactoryOf<FaultReporter>(&reports).get());
    EXPECT_EQ(ReportComponentFault(kFaultKitFileWrite), S_OK);
    // Read in the order of Report: code 3, the session's class as source, category 31, no message,
    // options 0 and count 1.
    EXPECT_THAT(reports, ElementsAre("3" + platform::formatGuid(CLSID_Vortan) + "31null01"));
}

}  // namespace
}  // namespace dravix::test
