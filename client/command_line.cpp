#include "client/command_line.h"

#include <algorithm>
#include <map>
#include <ostream>

#include "client/constants.h"
#include "client/failure.h"
#include "client/members.h"
#include "platform/text.h"

namespace dravix::client {
namespace {

constexpr char kUsage[] = R"(usage: vortan-scan [SOURCE] STEP...

SOURCE   --file IMAGE     a TIFF or BMP file stands in for the scanner
         --bed IMAGE      the simulated scanner, with that picture on its glass
         --device INI     the simulated scanner as that file describes it
         (none)           the default device

STEP     Name             call a method:     Preview  AutoExpose  RotateClockwise
         Name=V[,V...]    put a property, or call with arguments:
                          ImageType=VN_GRAYSCALE  SelectionRect=10,10,200,150  Click2Select=40,60
         Name?            print "Name=value"; GetAllPhotos? prints one rectangle a line
         --save FILE      SaveToFile, the format by extension: tif, lzw.tif, pct, bmp, jpg, pcx, gif, fpx, png
         --save-each FILE every photo or feeder page, "%d" in the name counting from 1
         --save-preview FILE.bmp   the preview, as the sink received it
         --wia FILE.bmp   SaveToWIA, and what the sink received
         --print FILE     print to page rasters, as BMP files ("%d" as above); not on Windows

Steps run in order, and each waits until the engine is quiet. Ctrl-C cancels. ConnectEvents, Startup, Shutdown and
DisconnectEvents are called for you. Exit status: 0, 1 when a step fails, 2 for bad usage.
)";

// The first that fits decides.
constexpr std::pair<std::string_view, UI_FILE_FORMAT> kExtensions[] = {
    {".lzw.tif", UI_TIFFLZW}, {".tif", UI_TIFF}, {".tiff", UI_TIFF}, {".pct", UI_PICT},
    {".bmp", UI_BMP},         {".jpg", UI_JPEG}, {".jpeg", UI_JPEG}, {".pcx", UI_PCX},
    {".gif", UI_GIF},         {".fpx", UI_FPX},  {".png", UI_PNG}};

const std::map<std::string_view, Source::Kind> kSourceOptions = {
    {"--file", Source::Kind::kFile}, {"--bed", Source::Kind::kBed}, {"--device", Source::Kind::kDevice}};

UI_FILE_FORMAT formatOf(std::string_view path)
{
    const std::string name = platform::lowerCase(path);
    for (const auto& [extension, format] : kExtensions) {
        if (name.ends_with(extension))
            return format;
    }
    throw UsageError("the extension names no file format");
}

std::function<void(Scanner&)> parseOutputStep(std::string_view option, const std::string& path)
{
    if (option == "--save")
        return [path, format = formatOf(path)](Scanner& scanner) { scanner.save(format, path); };
    if (option == "--save-each") {
        if (path.find(kCounter) == std::string::npos)
            throw UsageError("the name needs a \"%d\"");
        return [path, format = formatOf(path)](Scanner& scanner) { scanner.saveEach(format, path); };
    }

    static const std::map<std::string_view, void (Scanner::*)(const std::string&)> kBitmapSteps = {
        {"--save-preview", &Scanner::savePreview}, {"--wia", &Scanner::saveTransfer}, {"--print", &Scanner::print}};
    const auto found = kBitmapSteps.find(option);
    if (found == kBitmapSteps.end())
        throw UsageError("no such option");
    if (formatOf(path) != UI_BMP)
        throw UsageError("this step writes BMP files only");
    return [path, write = found->second](Scanner& scanner) { (scanner.*write)(path); };
}

char operatorOf(const Member& member)
{
    if (member.kind == Member::Kind::kGet)
        return '?';
    return member.inputs.empty() ? '\0' : '=';
}

std::string syntaxOf(const Member& member)
{
    const char sign = operatorOf(member);
    return sign ? std::string(member.name) + sign + member.inputs : std::string(member.name);
}

Call parseCall(std::string_view text)
{
    const std::string_view name = text.substr(0, text.find_first_of("=?"));
    const std::string_view rest = text.substr(name.size());

    std::string forms;
    for (const Member& member : members()) {
        if (member.name != name)
            continue;
        if (operatorOf(member) == (rest.empty() ? '\0' : rest.front()))
            return member.bind(rest.empty() ? rest : rest.substr(1));
        forms += (forms.empty() ? "" : " or ") + syntaxOf(member);
    }
    throw UsageError(forms.empty() ? "no such member" : "expected " + forms);
}

void addMemberStep(CommandLine& commandLine, const std::string& text)
{
    // These two steer `Startup`, so they must be able to come before it.
    const bool precedesStartup = text.starts_with("DeviceName=") || text.starts_with("WIAScan=");
    const auto run = [call = parseCall(text), previews = text.starts_with("Preview")](Scanner& scanner) {
        if (previews)
            scanner.offerRoomForPreview();
        scanner.call(call);
    };
    commandLine.steps.push_back({text, run, !precedesStartup});
}

void addOption(CommandLine& commandLine, const std::string& option, const std::string& path)
{
    const auto source = kSourceOptions.find(option);
    if (source == kSourceOptions.end())
        commandLine.steps.push_back({option + " " + path, parseOutputStep(option, path)});
    else if (commandLine.source.kind == Source::Kind::kDefault && commandLine.steps.empty())
        commandLine.source = {source->second, path};
    else
        throw UsageError("there is one source, and it comes before the steps");
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string> arguments)
{
    CommandLine commandLine;
    commandLine.wantsHelp = std::ranges::count(arguments, "--help") > 0;
    if (commandLine.wantsHelp)
        return commandLine;

    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        const std::string& text = *argument;
        try {
            if (!text.starts_with("--"))
                addMemberStep(commandLine, text);
            else if (++argument != arguments.end())
                addOption(commandLine, text, *argument);
            else
                throw UsageError("not an option with its file name");
        } catch (const UsageError& error) {
            throw UsageError(text + ": " + error.what());
        }
    }
    if (commandLine.steps.empty())
        throw UsageError("no steps");
    return commandLine;
}

void printHelp(std::ostream& out)
{
    out << kUsage << "\nMembers:";
    std::string_view previous;
    for (const Member& member : members()) {
        out << (member.name == previous ? "  " : "\n  ") << syntaxOf(member);
        previous = member.name;
    }

    out << "\n\nConstants, which stand for any N:\n";
    for (const Enumeration& enumeration : enumerations()) {
        out << "  " << enumeration.name << ':';
        for (const Constant& constant : enumeration.constants)
            out << ' ' << constant.name;
        out << '\n';
    }
}

}  // namespace dravix::client
