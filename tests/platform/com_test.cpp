/*
 * Exercises the COM helpers with a small class that has two interfaces: registration, creation
 * through a factory, interface queries and the count that keeps the module in use. The remaining
 * tests convert GUIDs and strings to text and back, and check that malformed input is refused or
 * replaced.
 */
#include <gtest/gtest.h>

#include "platform/com_object.h"
#include "platform/text.h"

namespace dravix::platform {

struct IFirst : IUnknown {
    static constexpr IID kIid{0x0123ABCD, 0x00EF, 0x4567, {0x89, 0x0A, 1, 2, 3, 4, 5, 0xFF}};
};

struct ISecond : IUnknown {
    static constexpr IID kIid{2, 0, 0, {}};
    virtual int STDMETHODCALLTYPE value() = 0;
};

namespace {

constexpr CLSID kClass{3, 0, 0, {}};

struct Thing : ComObject<IFirst, ISecond> {
    // A negative value makes construction fail as if memory had run out.
    explicit Thing(int value) : m_value(value)
    {
        if (value < 0)
            throw std::bad_alloc();
    }
    int STDMETHODCALLTYPE value() override { return m_value; }

    int m_value;
};

TEST(Com, RegisteredClassesAreMadeAndHoldTheModule)
{
    const ComApartment apartment;
    ComPtr<ISecond> second;
    {
        // The temporary factory pointer ends with this statement, so the registration has to keep
        // the factory alive.
        const ClassRegistration registration(kClass, classFactoryOf<Thing>(7).get());
        ASSERT_EQ(createInstance(kClass, second), S_OK);
    }
    EXPECT_EQ(second->value(), 7);
    // COM identity: asking for `IUnknown` through either interface must give the same pointer.
    EXPECT_EQ(second.query<IUnknown>().get(), second.query<IFirst>().query<IUnknown>().get());
    EXPECT_FALSE(second.query<IClassFactory>());
    EXPECT_TRUE(moduleInUse());
    EXPECT_EQ(createInstance(kClass, second), REGDB_E_CLASSNOTREG);
    // The failed creation must also have emptied `second`, the last reference to the object.
    EXPECT_FALSE(moduleInUse());
}

TEST(Com, AFactoryReportsFailuresAndLeaksNothing)
{
    ComPtr<IUnknown> made;
    EXPECT_EQ(classFactoryOf<Thing>(-1)->CreateInstance(nullptr, IFirst::kIid, made.putVoid()), E_OUTOFMEMORY);
    // A class ID serves as an interface the object lacks; the object made for the query must be
    // destroyed again.
    EXPECT_EQ(classFactoryOf<Thing>(1)->CreateInstance(nullptr, kClass, made.putVoid()), E_NOINTERFACE);
    EXPECT_FALSE(moduleInUse());
}

TEST(Com, GuidsHaveOneTextForm)
{
    EXPECT_EQ(formatGuid(IFirst::kIid), "{0123ABCD-00EF-4567-890A-0102030405FF}");
    EXPECT_TRUE(parseGuid("{0123abcd-00EF-4567-890A-0102030405ff}") == IFirst::kIid);
    for (const char* text : {"", "0123ABCD-00EF-4567-890A-0102030405FF", "{0123ABCD-00EF-4567-890A-0102030405FG}"})
        EXPECT_FALSE(parseGuid(text)) << text;
}

TEST(Text, SurvivesConversionOrIsRefused)
{
    EXPECT_TRUE(textOf(Bstr(u"caf\u00E9").get()) == u"caf\u00E9");
    EXPECT_TRUE(toWide(toNarrow(u"caf\u00E9 \u20AC").value()) == u"caf\u00E9 \u20AC");
    EXPECT_EQ(toNarrow(u""), "");
    // A high surrogate without its partner has no narrow form.
    EXPECT_FALSE(toNarrow(std::u16string{u'a', 0xD800}));
#ifndef _WIN32
    EXPECT_EQ(toNarrow(u"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
    // The overlong pair C0 AF and the cut-off E2 82 give two replacement characters in all.
    EXPECT_TRUE(toWide("\xF0\x9F\x98\x80\xC0\xAF\xE2\x82") == u"\U0001F600\uFFFD\uFFFD");
#endif
}

}  // namespace
}  // namespace dravix::platform
