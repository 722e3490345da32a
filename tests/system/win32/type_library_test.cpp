// Holds the type library in dravix.dll against the public headers, by writing the one out in the words of the other.
#include <gmock/gmock.h>

#include <map>
#include <regex>

#include "dravix/vortan.h"
#include "platform/com.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "support/scratch_folder.h"

namespace dravix::test {
namespace {

using platform::ComPtr;
using Lines = std::vector<std::string>;
using Declarations = std::map<std::string, Lines>;  // members by the name of their type

// A text that cannot be converted makes value() throw, which fails the test instead of comparing
// as an empty string.
std::string narrow(const platform::Bstr& text) { return platform::toNarrow(platform::textOf(text.get())).value(); }

// The statements of each struct and enum, without comments, line breaks and the names of parameters.
Declarations readHeaders()
{
    Declarations declared;
    for (const char* header : {"/vortan.h", "/enums.h", "/errors.h"}) {
        const std::vector<uint8_t> bytes = readFile(std::string(DRAVIX_HEADERS) + header);
        std::istringstream file(std::string(bytes.begin(), bytes.end()));
        std::string type, statement;
        // Reads line by line with two pieces of state: type names the struct or enum that is open
        // and is empty outside one, and statement collects a declaration that may run over several
        // lines.
        for (std::string line; std::getline(file, line);) {
            // kOpening has to match the whole line, so the brace must end it. kNoise strips the
            // indent, a comment, and everything from "virtual" to the calling convention, return
            // type included. A line such as "virtual HRESULT STDMETHODCALLTYPE get_IsBusy(LONG*
            // busy) = 0;" thus ends up as "get_IsBusy(LONG*)".
            static const std::regex kOpening(R"((?:struct|enum) (\w+).*\{)"), kNoise(R"(^ +|//.*|virtual .*CALLTYPE )");
            static const std::regex kParameterName(R"( \w+([,)]))"), kEnding(R"(( = 0;|[;,]) *$)");
            if (std::smatch opening; std::regex_match(line, opening, kOpening)) {
                type = opening[1];
            } else if (line == "};") {
                // Until the next opening, lines are ignored. Those with kIid are skipped inside a
                // struct too, since the library keeps the identifier in the attributes of a type
                // and not among its members.
                type.clear();
            } else if (!type.empty() && line.find("kIid") == std::string::npos) {
                statement += std::regex_replace(line, kNoise, "");
                const bool isCall = statement.find('(') != std::string::npos;
                // A line that was blank or only a comment adds nothing. A call goes on until its
                // semicolon, its lines joined by one space: "(LONG a," and "LONG b) = 0;" give
                // "(LONG, LONG)" in the end. Fields and constants are complete after one line.
                if (statement.empty() || (isCall && !statement.ends_with(';'))) {
                    statement += statement.empty() ? "" : " ";
                    continue;
                }
                statement = std::regex_replace(statement, kEnding, "");
                declared[type].push_back(isCall ? std::regex_replace(statement, kParameterName, "$1") : statement);
                statement.clear();
            }
        }
    }
    return declared;
}

// One entry of the library.
class Type {
public:
    explicit Type(ComPtr<ITypeInfo> info) : m_info(std::move(info))
    {
        // The block belongs to the type info and has to be handed back, so the counts, flags and
        // identifier are copied out first.
        TYPEATTR* loaded = nullptr;
        m_info->GetTypeAttr(&loaded);
        attributes = *loaded;
        m_info->ReleaseTypeAttr(loaded);
    }

    TYPEATTR attributes;

    // MEMBERID_NIL asks for the name of the type itself, a member's identifier for the name of
    // that member.
    std::string name(MEMBERID member = MEMBERID_NIL) const
    {
        platform::Bstr text;
        m_info->GetDocumentation(member, text.put(), nullptr, nullptr, nullptr);
        return narrow(text);
    }

    std::string help(MEMBERID member) const
    {
        platform::Bstr text;
        m_info->GetDocumentation(member, nullptr, text.put(), nullptr, nullptr);
        return narrow(text);
    }

    // For an interface, index 0 is the one it derives from. For a class, the indices run through
    // the interfaces it offers.
    Type implemented(UINT index) const
    {
        HREFTYPE reference = 0;
        m_info->GetRefTypeOfImplType(index, &reference);
        return referenced(reference);
    }

    // Visits in the order of declaration. Each description is released as soon as the visitor
    // returns, so the visitor must copy what it wants to keep.
    template <class Visit>
    void forEachFunction(const Visit& visit) const
    {
        for (UINT index = 0; index < attributes.cFuncs; ++index) {
            FUNCDESC* function = nullptr;
            m_info->GetFuncDesc(index, &function);
            visit(index, *function);
            m_info->ReleaseFuncDesc(function);
        }
    }

    // Writes functions first, then variables, in the form that readHeaders produces. An enum's
    // constant becomes "NAME = 1", its value taken as a LONG and written in decimal, and a
    // struct's field becomes its type and name.
    Lines members() const
    {
        Lines lines;
        forEachFunction([&](UINT, const FUNCDESC& function) { lines.push_back(signature(function)); });
        for (UINT index = 0; index < attributes.cVars; ++index) {
            VARDESC* variable = nullptr;
            m_info->GetVarDesc(index, &variable);
            lines.push_back(variable->varkind == VAR_CONST
                                ? name(variable->memid) + " = " + std::to_string(variable->lpvarValue->lVal)
                                : spelling(variable->elemdescVar.tdesc) + " " + name(variable->memid));
            m_info->ReleaseVarDesc(variable);
        }
        return lines;
    }

private:
    // The reference is a handle that means something only to the type info that issued it, hence
    // the lookup through m_info.
    Type referenced(HREFTYPE reference) const
    {
        ComPtr<ITypeInfo> other;
        m_info->GetRefTypeInfo(reference, other.put());
        return Type(other);
    }

    // Works from the outside in: a pointer to a pointer to IVortan gives "IVortan**". An array is
    // spelled as a pointer to its element. A type not listed gives "?" and its number, which
    // matches no C++ spelling and so shows up in the failed comparison.
    std::string spelling(const TYPEDESC& type) const
    {
        switch (type.vt) {
        case VT_I4: return "LONG";
        case VT_R8: return "double";
        case VT_UI1: return "unsigned char";
        case VT_BSTR: return "BSTR";
        case VT_VARIANT: return "VARIANT";
        case VT_PTR: return spelling(*type.lptdesc) + "*";
        case VT_CARRAY: return spelling(type.lpadesc->tdescElem) + "*";
        case VT_USERDEFINED: return referenced(type.hreftype).name();
        default: return "?" + std::to_string(type.vt);
        }
    }

    // The library stores a property's get and put under one name, so the prefix of the C++ method
    // is put back here. The return type is left out, as readHeaders drops it too.
    std::string signature(const FUNCDESC& function) const
    {
        std::string text = function.invkind == INVOKE_FUNC          ? ""
                           : function.invkind == INVOKE_PROPERTYGET ? "get_"
                                                                    : "put_";
        text += name(function.memid) + "(";
        for (int parameter = 0; parameter < function.cParams; ++parameter)
            text += (parameter ? ", " : "") + spelling(function.lprgelemdescParam[parameter].tdesc);
        return text + ")";
    }

    ComPtr<ITypeInfo> m_info;
};

class TypeLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        const platform::Bstr path(platform::toWide(platform::joinPath(platform::hostFolder(), "dravix.dll")));
        ComPtr<ITypeLib> library;
        // REGKIND_NONE loads the library straight from the DLL without registering it, so this
        // fixture needs no registration and leaves the registry alone.
        ASSERT_EQ(LoadTypeLibEx(path.get(), REGKIND_NONE, library.put()), S_OK);
        for (UINT index = 0; index < library->GetTypeInfoCount(); ++index) {
            ComPtr<ITypeInfo> info;
            library->GetTypeInfo(index, info.put());
            types.emplace(Type(info).name(), info);
        }
    }

    std::map<std::string, Type> types;
};

TEST_F(TypeLibrary, DeclaresEveryMemberFieldAndConstantAsTheHeadersDo)
{
    const Declarations declared = readHeaders();
    // Guards the parser: if it stopped recognising some openings, the loop below would pass with
    // fewer types to compare. A struct or enum added to these headers changes the number.
    EXPECT_EQ(declared.size(), 26u);
    for (const auto& [name, members] : declared) {
        ASSERT_TRUE(types.contains(name)) << name;
        // The order counts as well, since the order of an interface's methods decides their slots.
        EXPECT_THAT(types.at(name).members(), ::testing::ElementsAreArray(members)) << name;
    }
}

TEST_F(TypeLibrary, HasTheSlotsIdentifiersAndHelpOfEachInterface)
{
    struct Interface {
        const char* name;
        IID iid;
        const char* base;
        MEMBERID firstId;
    };
    // The identifiers start at 0x60010000 for an interface directly on IUnknown, and 0x10000
    // higher with each further step of inheritance. The first seven rows stand in the order in
    // which the class lists its interfaces, and the check at the end indexes them, so
    // IVortanEvents must stay last.
    const Interface interfaces[] = {
        {"IVortan", IVortan::kIid, "IUnknown", 0x60010000},
        {"IVortan2", IVortan2::kIid, "IVortan", 0x60020000},
        {"IVortan3", IVortan3::kIid, "IVortan2", 0x60030000},
        {"IVortan4", IVortan4::kIid, "IVortan3", 0x60040000},
        {"IVortan5", IVortan5::kIid, "IUnknown", 0x60010000},
        {"IADFDuplexSWControl", IADFDuplexSWControl::kIid, "IUnknown", 0x60010000},
        {"IMultiPhoto", IMultiPhoto::kIid, "IUnknown", 0x60010000},
        {"IVortanEvents", IVortanEvents::kIid, "IUnknown", 0x60010000},
    };
    for (const Interface& expected : interfaces) {
        SCOPED_TRACE(expected.name);
        const Type& type = types.at(expected.name);
        const Type base = type.implemented(0);
        EXPECT_TRUE(type.attributes.guid == expected.iid);
        EXPECT_EQ(base.name(), expected.base);

        INVOKEKIND previous = INVOKE_FUNC;
        MEMBERID previousId = 0;
        type.forEachFunction([&](UINT index, const FUNCDESC& function) {
            // A put directly after the get of the same property shares its identifier, yet still
            // uses up an index. A get, its put and another method therefore have the offsets 0, 0
            // and 2.
            const bool followsItsGet = previous == INVOKE_PROPERTYGET && function.invkind == INVOKE_PROPERTYPUT &&
                                       type.name(previousId) == type.name(function.memid);
            EXPECT_EQ(function.memid, expected.firstId + MEMBERID(index) - followsItsGet);
            // The slots continue after those of the base. On IUnknown, with three methods of four
            // bytes each in a 32-bit build, the method at index 2 lies at 12 + 8 = 20.
            EXPECT_EQ(function.oVft, int(base.attributes.cbSizeVft + index * sizeof(void*)));
            EXPECT_NE(type.help(function.memid), "");
            previous = function.invkind;
            previousId = function.memid;
        });
    }

    const Type& vortan = types.at("Vortan");
    EXPECT_TRUE(vortan.attributes.guid == CLSID_Vortan);
    EXPECT_TRUE(vortan.attributes.wTypeFlags & TYPEFLAG_FCANCREATE);
    // Fatal, because the loop below asks for seven entries.
    ASSERT_EQ(vortan.attributes.cImplTypes, 7);
    for (UINT index = 0; index < 7; ++index)
        EXPECT_EQ(vortan.implemented(index).name(), interfaces[index].name);
}

}  // namespace
}  // namespace dravix::test
