// pyrelab-render's command line: strict parsing (a number is a number to its
// last character, whatever the locale) and the manual page.
#include "renderoptions.h"

#include "gifwriter.h"

#include <algorithm>

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "tools/kvsafetext.h"

namespace Korvane {

namespace {

// A whole number from min to max, the whole text and nothing else.
bool ParseInteger(const std::string &text, std::int64_t min, std::int64_t max, std::int64_t &out)
{
    // A leading '+' is refused here, and from_chars itself refuses leading spaces, so " 5" and
    // "+5" both fail while "-3" is read when min allows it.
    if (text.empty() || text.front() == '+')
        return false;
    // `out` is written only once every check has passed, so on any failure the caller's value
    // stays as it was.
    std::int64_t value = 0;
    const char *end = text.data() + text.size();
    // from_chars stops at the first character that cannot belong to the number, and it reports
    // result_out_of_range for values beyond int64. "60" gives 60; "6 0" stops at the space, so ptr
    // is not end and the text is refused.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The range check runs on the full int64, so a value such as 300 given for a 0..255 option is
    // refused here, not wrapped when it is later narrowed to int.
    if (ec != std::errc() || ptr != end || value < min || value > max)
        return false;
    out = value;
    return true;
}

// A finite decimal number; from_chars ignores the locale, so "1.5" is read
// the same under a decimal-comma locale.
bool ParseReal(const std::string &text, float &out)
{
    // An empty text would make from_chars fail anyway; checking it first keeps the rule plain.
    if (text.empty())
        return false;
    // from_chars takes no leading '+'; a leading '-' it handles itself.
    double value = 0.0;
    const char *end = text.data() + text.size();
    // from_chars for double also accepts forms such as "1e3", "inf" and "nan". The finiteness test
    // below refuses the last two.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The float-max bound refuses values like "1e39", which are finite as a double but would
    // become infinity when cast to float.
    if (ec != std::errc() || ptr != end || !std::isfinite(value) ||
        std::fabs(value) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(value);
    return true;
}

// "AxB" with both numbers from 1 to max.
bool ParsePair(const std::string &text, int max, int &a, int &b)
{
    // The split is at the first 'x' or 'X'. "320x240" gives 320 and 240. "3x4x5" leaves "4x5" as
    // the second number, and ParseInteger refuses it.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    std::int64_t first = 0, second = 0;
    // Both sides are held to 1..max, so the casts to int below cannot overflow, and neither side
    // may be empty or zero.
    if (!ParseInteger(text.substr(0, x), 1, max, first) ||
        !ParseInteger(text.substr(x + 1), 1, max, second))
        return false;
    // a and b are assigned only after both halves parse, so a refused pair leaves the options'
    // previous size untouched.
    a = static_cast<int>(first);
    b = static_cast<int>(second);
    return true;
}

// A size in bytes: a whole number with an optional binary unit, K, M, G or T
// (KiB ... TiB also read), from 1 byte to RenderMaxMemory.
bool ParseSize(const std::string &text, std::uint64_t &out)
{
    // The leading run of ASCII digits is the number; whatever follows it must be exactly one of
    // the unit names in the table.
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    // With at most 15 digits the number stays below 10^15, well inside uint64. That is why the
    // from_chars result below needs no error check: its input is digits only and cannot overflow.
    if (digits == 0 || digits > 15)
        return false;
    std::uint64_t number = 0;
    std::from_chars(text.data(), text.data() + digits, number);
    // The unit match is exact and case-sensitive apart from the listed forms. "512M", "512m" and
    // "512MiB" are read, but "512MB", "512 M" and "1.5G" (unit ".5G") match nothing and fall
    // through to false.
    const std::string unit = text.substr(digits);
    const struct {
        const char *names[3];
        int shift;
    } units[] = {{{"", "", ""}, 0},
                 {{"K", "k", "KiB"}, 10},
                 {{"M", "m", "MiB"}, 20},
                 {{"G", "g", "GiB"}, 30},
                 {{"T", "t", "TiB"}, 40}};
    for (const auto &u : units) {
        for (const char *name : u.names) {
            if (unit != name)
                continue;
            // Comparing against the limit shifted right, rather than the number shifted left,
            // keeps the shift from overflowing. number <= (max >> s) implies number << s <= max.
            // Zero is refused in every unit.
            if (number == 0 || number > (RenderMaxMemory >> u.shift))
                return false;
            // For example "512M" gives 512 << 20 = 536870912 bytes, and "2G" gives 2 << 30 =
            // 2147483648.
            out = number << u.shift;
            return true;
        }
    }
    // This is reached when the suffix names no unit; digits with an unknown suffix are refused
    // whatever their value.
    return false;
}

}  // namespace

bool RenderOptions::IsGif() const
{
    // A name shorter than ".gif" cannot end in it; this also keeps the substr below from starting
    // before the beginning of the string.
    if (outPath.size() < 4)
        return false;
    std::string end = outPath.substr(outPath.size() - 4);
    // Only the last four characters are lowered, so "ANIM.GIF" counts as a GIF. The cast to
    // unsigned char keeps tolower defined for bytes above 127.
    for (char &c : end)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ".gif";
}

RenderParseResult ParseRenderOptions(const std::vector<std::string> &args)
{
    // `result` starts from RenderOptions' defaults. Each option met overwrites its field, so for a
    // repeated option the last one given wins; the effect file is the exception.
    RenderParseResult result;
    RenderOptions &o = result.options;
    // fail stores the message and returns a copy of the whole result. The options parsed so far
    // travel with it, but the caller is expected to look at `error` first.
    auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };

    // Help is looked for in every argument before anything is parsed, so it wins over --version
    // and over any error elsewhere on the line.
    for (const std::string &arg : args)
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            return result;
        }
    // --version is looked for second, so it too is honoured even when other arguments would be
    // refused.
    for (const std::string &arg : args)
        if (arg == "--version") {
            o.version = true;
            return result;
        }

    // These record what the user gave explicitly, as opposed to defaults. The checks after the
    // loop refuse an option that makes no sense without another one.
    bool everyGiven = false;
    bool ticksGiven = false;
    bool toleranceGiven = false;
    bool diffGiven = false;
    // This holds the name of the last of --frames or --fps given, so the error after the loop can
    // name it; empty means neither was given.
    std::string gifOptionGiven;
    bool effectGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // After "--", or for any argument shorter than two characters or not starting with '-',
        // the argument is the effect file. So "-" alone is taken as a file name.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (effectGiven)
                return fail("more than one effect file given: " + SafeText(o.effectPath) + " and " +
                            SafeText(arg));
            // An empty argument reaches this branch through the size test, so it is refused here
            // rather than as an unknown option.
            if (arg.empty())
                return fail("the effect file name is empty");
            o.effectPath = arg;
            effectGiven = true;
            continue;
        }
        // Only the first "--" ends the options; any later "--" is then a file name.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // "--name=value" or "--name value".
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        // Splitting at the first '=' happens only for "--" options, so the value may itself hold
        // '='. A single-dash argument such as "-h=1" keeps its whole text as the name and is
        // reported as unknown. "--out=" yields an empty value, which --out refuses below.
        if (const std::size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        // A flag given as "--grid=yes" has hasValue set and is refused; a flag takes no value,
        // neither attached nor as the next argument.
        auto flag = [&](bool &target) -> bool {
            if (hasValue)
                return false;
            target = true;
            return true;
        };
        if (name == "--grid") {
            if (!flag(o.grid))
                return fail("--grid takes no value");
            continue;
        }
        if (name == "--no-floor") {
            // The flag's own variable is a local because the option clears o.floor rather than
            // setting a field.
            bool noFloor = false;
            if (!flag(noFloor))
                return fail("--no-floor takes no value");
            o.floor = false;
            continue;
        }
        if (name == "--bench") {
            if (!flag(o.bench))
                return fail("--bench takes no value");
            continue;
        }
        // The regression check and the animated GIF.
        if (name == "--compare" || name == "--tolerance" || name == "--diff" ||
            name == "--frames" || name == "--fps") {
            // Without "=", the next argument is taken as the value whatever it looks like, so
            // "--compare --grid" names a file called "--grid". The ++i also keeps that argument
            // from being parsed again.
            if (!hasValue) {
                if (i + 1 >= args.size())
                    return fail(name + " needs a value");
                value = args[++i];
            }
            std::int64_t number = 0;
            // --compare and --diff share a branch: both just store a non-empty path. Only --diff
            // is recorded, because --compare is checked through comparePath itself.
            if (name == "--compare" || name == "--diff") {
                if (value.empty())
                    return fail(name + " wants a file name");
                (name == "--compare" ? o.comparePath : o.diffPath) = value;
                if (name == "--diff")
                    diffGiven = true;
            } else if (name == "--tolerance") {
                if (!ParseInteger(value, 0, 255, number))
                    return fail("--tolerance wants a whole number from 0 to 255, not \"" + value + "\"");
                o.tolerance = static_cast<int>(number);
                toleranceGiven = true;
            } else if (name == "--frames") {
                if (!ParseInteger(value, 1, RenderMaxGifFrames, number))
                    return fail("--frames wants a whole number from 1 to " +
                                std::to_string(RenderMaxGifFrames) + ", not \"" + value + "\"");
                o.gifFrames = static_cast<int>(number);
                // The latest of --frames and --fps overwrites this, so the later GIF-only error
                // names the one given last.
                gifOptionGiven = "--frames";
            } else {
                if (!ParseInteger(value, 1, RenderMaxFps, number))
                    return fail("--fps wants a whole number from 1 to " +
                                std::to_string(RenderMaxFps) + ", not \"" + value + "\"");
                o.fps = static_cast<int>(number);
                gifOptionGiven = "--fps";
            }
            continue;
        }
        // Being listed here is checked before a value is fetched, so a misspelt option is reported
        // as unknown rather than as missing its value.
        static const char *const withValue[] = {"--ticks", "--size",     "--out",   "--sheet",
                                                "--every", "--seed",     "--distance",
                                                "--rot-x", "--rot-y",    "--data",
                                                "--max-memory", "--background", "--emitter"};
        bool known = false;
        for (const char *candidate : withValue)
            known = known || name == candidate;
        if (!known)
            return fail("unknown option " + SafeText(name));
        if (!hasValue) {
            if (i + 1 >= args.size())
                return fail(name + " needs a value");
            value = args[++i];
        }

        std::int64_t number = 0;
        if (name == "--ticks") {
            if (!ParseInteger(value, 1, RenderMaxTicks, number))
                return fail("--ticks wants a whole number from 1 to " +
                            std::to_string(RenderMaxTicks) + ", not \"" + SafeText(value) + "\"");
            o.ticks = number;
            ticksGiven = true;
        } else if (name == "--every") {
            // "auto" stores 1 as a placeholder step and marks everyAuto; the checks after the loop
            // require a sheet for it.
            o.everyAuto = value == "auto";
            if (o.everyAuto)
                number = 1;
            else if (!ParseInteger(value, 1, RenderMaxTicks, number))
                return fail("--every wants a whole number from 1 to " +
                            std::to_string(RenderMaxTicks) + " or auto, not \"" + SafeText(value) + "\"");
            o.every = number;
            everyGiven = true;
        } else if (name == "--seed") {
            // The seed's full uint32 range fits in int64, so ParseInteger can bound it exactly
            // before the narrowing cast.
            if (!ParseInteger(value, 0, std::numeric_limits<std::uint32_t>::max(), number))
                return fail("--seed wants a whole number from 0 to 4294967295, not \"" + SafeText(value) +
                            "\"");
            o.seed = static_cast<std::uint32_t>(number);
        } else if (name == "--size") {
            if (!ParsePair(value, RenderMaxSide, o.width, o.height))
                return fail("--size wants WIDTHxHEIGHT, each from 1 to " +
                            std::to_string(RenderMaxSide) + ", not \"" + SafeText(value) + "\"");
        } else if (name == "--sheet") {
            if (!ParsePair(value, RenderMaxSheetCells, o.sheetColumns, o.sheetRows))
                return fail("--sheet wants COLUMNSxROWS, each from 1 to " +
                            std::to_string(RenderMaxSheetCells) + ", not \"" + SafeText(value) + "\"");
        } else if (name == "--distance" || name == "--rot-x" || name == "--rot-y") {
            // The three camera numbers share one parser; the reference selects the field, and
            // ParseReal writes it only on success.
            float &target = name == "--distance" ? o.distance : name == "--rot-x" ? o.rotX : o.rotY;
            if (!ParseReal(value, target))
                return fail(name + " wants a number, not \"" + SafeText(value) + "\"");
        } else if (name == "--background") {
            // "transparent" and a colour each set the transparency flag, so the last --background
            // given decides it. A colour given after "transparent" turns transparency back off but
            // keeps the new colour.
            if (value == "transparent") {
                o.transparent = true;
            } else if (ParseRenderColour(value, o.background)) {
                o.transparent = false;
            } else {
                return fail("--background wants transparent, #rrggbb or r,g,b (each 0 to 255), not \"" +
                            SafeText(value) + "\"");
            }
        } else if (name == "--out") {
            if (value.empty())
                return fail("--out wants a file name");
            o.outPath = value;
        } else if (name == "--data") {
            if (value.empty())
                return fail("--data wants a folder");
            o.dataDir = value;
        } else if (name == "--emitter") {
            if (value.empty())
                return fail("--emitter wants the name of one of the effect's emitters");
            o.emitter = value;
        } else if (name == "--max-memory") {
            std::uint64_t bytes = 0;
            // ParseSize enforces the 1-byte lower bound and the RenderMaxMemory upper bound, so
            // any value stored here lies in that range.
            if (!ParseSize(value, bytes))
                return fail("--max-memory wants a size from 1 byte to 1T, such as 512M or 2G, not \"" +
                            SafeText(value) + "\"");
            o.maxMemory = bytes;
        }
    }

    // The checks after the loop see every option at once, so they do not depend on argument order.
    // --bench forbids both kinds of picture output, and without --bench either --out or --compare
    // must be given; a check alone, with no picture written, is allowed.
    if (o.bench) {
        if (!o.outPath.empty())
            return fail("--bench writes no picture; leave out --out");
        if (o.IsSheet())
            return fail("--bench writes no picture; leave out --sheet");
    } else if (o.outPath.empty() && o.comparePath.empty()) {
        return fail("no output file: give --out FILE.png (or --bench)");
    }
    // A sheet that spans the effect's life starts at its first tick unless
    // told otherwise.
    if (o.everyAuto) {
        // everyAuto implies everyGiven, so once this passes, the general --every test below also
        // holds for it.
        if (!o.IsSheet())
            return fail("--every auto only applies to a sprite sheet (--sheet COLUMNSxROWS)");
        if (!ticksGiven)
            o.ticks = 1;
    }
    // A GIF counts as taking --every even without --sheet, because it takes one frame every K
    // ticks.
    if (everyGiven && !o.IsSheet() && !o.IsGif())
        return fail("--every only applies to a sprite sheet (--sheet COLUMNSxROWS) or a GIF (--out NAME.gif)");
    // The regression check and the animated GIF.
    if (o.bench && !o.comparePath.empty())
        return fail("--bench writes no picture; leave out --compare");
    // When both were given without --compare, the message names --tolerance.
    if ((toleranceGiven || diffGiven) && o.comparePath.empty())
        return fail(std::string(toleranceGiven ? "--tolerance" : "--diff") +
                    " only applies to a check (--compare GOLDEN.png)");
    // gifOptionGiven is non-empty only when --frames or --fps appeared, so their defaults never
    // trigger this.
    if (!gifOptionGiven.empty() && !o.IsGif())
        return fail(gifOptionGiven + " only applies to a GIF (--out NAME.gif)");
    // Worked example of the rate test below, with the two-hundredth minimum: --fps 30 and --every
    // 1 gives 100 against 60 and passes. --fps 100 and --every 1 gives 100 against 200 and fails;
    // the message then asks for --every (200+99)/100 = 2. everyAuto cannot reach this test with
    // its placeholder 1, because a GIF refuses --sheet.
    if (o.IsGif()) {
        if (o.IsSheet())
            return fail("a GIF holds the frames one after another; leave out --sheet");
        if (!o.comparePath.empty())
            return fail("--compare checks a PNG picture, not a GIF; give --out FILE.png");
        // GIF delays are hundredths of a second, and viewers slow down the
        // shortest ones: a frame must stay at least two of them.
        if (o.every * 100 < static_cast<std::int64_t>(o.fps) * GifMinDelay)
            return fail("a GIF shows at most 50 frames a second; with --fps " +
                        std::to_string(o.fps) + " give --every " +
                        std::to_string((o.fps * GifMinDelay + 99) / 100) + " or more");
    }
    // The products are formed in int64 so a large grid cannot overflow int before the comparison.
    // For example, 64 columns of 4096 pixels is 262144 wide and is refused. The message's int
    // products stay small because each factor was already bounded by ParsePair.
    if (o.IsSheet()) {
        if (static_cast<std::int64_t>(o.sheetColumns) * o.width > RenderMaxSheetSide ||
            static_cast<std::int64_t>(o.sheetRows) * o.height > RenderMaxSheetSide)
            return fail("the sheet would be " + std::to_string(o.sheetColumns * o.width) + "x" +
                        std::to_string(o.sheetRows * o.height) + " pixels; at most " +
                        std::to_string(RenderMaxSheetSide) + " a side");
    }
    // This runs last, after --every auto may have set ticks to 1, so the total reflects the
    // options as they will be used.
    if (o.TotalTicks() > RenderMaxTicks)
        return fail("the run would take " + std::to_string(o.TotalTicks()) + " ticks; at most " +
                    std::to_string(RenderMaxTicks));
    return result;
}

// rgb is written only after all three parts parse, through the local `out`, so on any failure the
// caller's colour is unchanged.
bool ParseRenderColour(const std::string &text, std::uint8_t rgb[3])
{
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // The hex form must be exactly "#" and six hex digits, in either case. "#ff8000" gives 255,
    // 128, 0. A 7-character text starting with '#' that fails here returns false rather than
    // trying the decimal form.
    if (text.size() == 7 && text[0] == '#') {
        std::uint8_t out[3];
        for (int k = 0; k < 3; ++k) {
            const int high = hex(text[1 + 2 * k]);
            const int low = hex(text[2 + 2 * k]);
            if (high < 0 || low < 0)
                return false;
            out[k] = static_cast<std::uint8_t>(high * 16 + low);
        }
        std::copy(out, out + 3, rgb);
        return true;
    }
    std::uint8_t out[3];
    std::size_t at = 0;
    // The decimal form is three groups of one to three ASCII digits, separated by single commas,
    // with no spaces and nothing after the third group. "255,128,0" is read; "256,0,0", "1,2" and
    // "1,2,3," are refused.
    for (int k = 0; k < 3; ++k) {
        std::size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        if (end == at || end - at > 3)
            return false;
        // stoi cannot throw here, because the text is one to three digits, so the value lies in
        // 0..999 before the 255 test.
        const int value = std::stoi(text.substr(at, end - at));
        if (value > 255)
            return false;
        out[k] = static_cast<std::uint8_t>(value);
        // The first two groups must be followed by a comma, which is skipped. The third must end
        // the text exactly.
        if (k < 2) {
            if (end >= text.size() || text[end] != ',')
                return false;
            ++end;
        } else if (end != text.size()) {
            return false;
        }
        at = end;
    }
    std::copy(out, out + 3, rgb);
    return true;
}

// The limits and defaults in this text are written out literally and are not read from the
// RenderMax constants or from RenderOptions. A change to any of those needs the matching change
// here.
std::string RenderHelpText()
{
    // Laid out as GNU programs lay out their help, which help2man turns into
    // the installed manual page: usage lines, a one-line summary, then
    // "Heading:" paragraphs.
    return R"(Usage: pyrelab-render [EFFECT.part] --out FILE.png [OPTION]...
  or:  pyrelab-render [EFFECT.part] --sheet COLSxROWS --out FILE.png [OPTION]...
  or:  pyrelab-render [EFFECT.part] --bench [OPTION]...
Render a particle effect without a window.

Draws a particle effect exactly as the Pyrelab editor's preview draws it
(same scene, camera, floor square and grid) into an off-screen OpenGL
context, with no display and no window, and writes the picture as PNG.

EFFECT.part is a particle-system file saved by the editor, from any
folder. Without it the effect has the editor's start values (the values
its "Reset" button sets): ten sprites a tick in random colours shoot
straight up from the origin, each living at most 10 ticks and shrinking
to a tenth of its size, drawn additively with the "twirl" texture.
A file larger than 16 MiB, or with a NUL byte in a value, is refused.
An effect of several emitters (<Emitter> blocks in the file) is drawn
whole, every emitter in file order, each with its own texture and
blending.

The effect is frame-based, as in the editor: every frame drawn advances
it by one tick. The picture written is the last frame of the run.

Options:
    --ticks N
        Frames drawn before the picture is taken; the picture is frame N,
        what the editor shows at its N-th timer tick. Default 60.

    --size WIDTHxHEIGHT
        Size of one frame in pixels, each side 1 to 4096. Default 256x256.

    --out FILE.png
        Where the picture goes. The file is replaced only once the new one
        is completely written, and keeps its permissions. A file you may
        not write (by its mode bits; for root, a file nobody may write) is
        refused and left as it is. A symbolic link named FILE.png is
        replaced itself; the file it leads to is never written.

    --sheet COLUMNSxROWS
        Write a sprite sheet of COLUMNS x ROWS frames instead of one frame:
        the first is frame N of --ticks, each next one K ticks later, laid
        out left to right, then top to bottom. At most 64 columns and rows
        and 8192 pixels a side for the whole sheet.

    --every K
        Ticks between the frames of a sheet. Default 1.

    --every auto
        Spread the sheet's frames over the effect's life: from tick N of
        --ticks (tick 1 when --ticks is not given) to the death of its
        last particle, so a whole explosion lands on one sheet. For an
        effect that never ends (one whose cycle loops or is endless) the
        sheet spans one cycle, its start delay and its longest particle
        life.

    --emitter NAME
        Draw only the emitter of that name (its <Name>), or, for one without
        a name, of its label "Emitter N" (N counted from 1 in file order). An
        effect without such an emitter is refused with a list of the names
        it has.

    --seed S
        Seed of the particle engine's random numbers (0 to 4294967295). The
        same effect, seed and options give the same picture. Without it the
        engine seeds itself from the clock, as the editor does.

    --distance D
        Camera distance along z, as the editor's mouse wheel sets it.
        Default -10 (the scene's origin 10 units in front of the camera).

    --rot-x DEGREES, --rot-y DEGREES
        Camera tilt about the screen's x axis and turn about the scene's y
        axis, as a right-button drag in the editor sets them. Default 45, 45.

    --grid
        Draw the red, green and blue reference grids.

    --no-floor
        Leave out the grey floor square.

    --background COLOUR|transparent
        What the effect is drawn over: a colour, as #rrggbb or r,g,b with
        each part 0 to 255 (default black, as in the editor's preview), or
        transparent, which writes an RGBA picture whose alpha lets the
        effect be placed over any dark background with normal alpha
        blending. Use it with --no-floor for a sprite sheet of the effect
        alone. The rule for transparency: each frame is drawn twice, over
        black and over white. What the effect lets through of a white
        background is its coverage (alpha-blended smoke covers, additive
        sparks do not); the alpha written is the larger of that coverage and
        the brightest of the red, green and blue drawn over black, and the
        colour written is the colour over black divided by that alpha.
        Placed over black with normal blending the picture is exactly the
        preview's; over a dark background additive effects come out as
        bright as in the preview, while darkening what lies behind them a
        little in proportion to their brightness where the preview would
        only add to it.

    --bench
        Draw the frames without writing any picture and print ticks per
        second, milliseconds per frame and nanoseconds per live particle
        (averaged over the run). Each frame is finished before the next.

    --compare GOLDEN.png
        Check the picture against a golden one instead of (or besides, with
        --out) writing it: exit 0 when every pixel is within the tolerance,
        1 when not, printing how many pixels differ and by how much, 2 when
        GOLDEN.png is missing or unreadable. With --background transparent
        the alpha channel is compared too.

    --tolerance N
        The largest difference of one channel (0 to 255) a pixel may show
        for the check to pass. Default 0: the very same picture.

    --diff OUT.png
        When the check fails, write a picture of where: pixels beyond the
        tolerance red (brighter the larger the difference), pixels that
        differ within it dark yellow, the rest the rendering dimmed.

    --out NAME.gif
        A name ending in .gif writes an animated GIF that loops for ever:
        --frames frames, the first at tick N of --ticks, one every --every
        ticks, each with a palette of its own. With --background
        transparent, pixels the effect covers nothing of are transparent.

    --frames N
        Frames of a GIF, 1 to 10000. Default 60.

    --fps F
        Ticks a second the GIF plays at, as the effect would run at F
        frames a second. Default 30. A GIF shows at most 50 frames a
        second, so F / K (K of --every) must be 50 or less.

    --data DIR
        The data folder that holds Textures/ (the particle textures, such
        as DIR/Textures/NAME.bmp). Without it the renderer takes the first
        of: the folder KORVANE_DATA names; ../Data from the working folder
        (where the editor looks); a Data folder beside the program or up to
        three folders above it (a build tree); share/korvane/Data of the
        installation the program belongs to. A folder found that way counts
        only when it holds Textures/; a folder that --data or KORVANE_DATA
        names must exist.

    --max-memory SIZE
        The most memory an effect's particles may need. An effect file that
        could need more, at the worst its parameters allow (the particle
        limit, or without one the emission rate times the longest life), is
        refused before it plays. SIZE is a number of bytes, or of KiB, MiB,
        GiB or TiB with the suffix K, M, G or T: 64M, 2G. Default 256M,
        which holds every effect the Pyrelab editor can make many times over.
        A size below 256M also lowers the limit on the effect's texture
        (see Textures); a larger one leaves that limit at 256M.

    -h, --help
        Print this page and exit.

    --version
        Print the program's version and exit.

    --
        Everything after it is the effect file, even when it starts with -.

    Every option that takes a value also accepts --option=VALUE.

Textures:
    Sprites of particle type 3 are drawn with the texture the effect names
    ("twirl" for the start values), found as the engine finds it: the name
    up to its first "." with .bmp, .pcx, .tga, .ppm or .png (tried in this
    order), first in the Textures folder beside the effect's folder, then in
    DIR/Textures. A name holding "/" or "\" is refused. A picture may be
    at most 16384 pixels a side and 256 MiB decoded (width x height x 3
    bytes, or x 4 for PNG, PCX and 32-bit TGA; 8192x8192 with alpha fits),
    or --max-memory when that is lower; a larger one is refused from its
    header, before it is decoded, with the size it declares. When the
    texture cannot be found or read, the renderer says so on standard
    error and draws the sprites untextured.

Exit status:
    0   the picture was written (or the benchmark printed, or the check
        passed)
    1   the check (--compare) failed; the effect file is missing,
        unreadable or could need more memory
        than --max-memory allows, the data folder is missing, no OpenGL
        context could be made, or the picture could not be written
    2   the command line is wrong

Environment:
    KORVANE_DATA
        The data folder, when --data is not given (see --data).

Examples:
    $ pyrelab-render --seed 1 --ticks 30 --size 320x240 --out fountain.png
    $ pyrelab-render fire.part --sheet 8x4 --every 2 --out fire.png
    $ pyrelab-render fire.part --bench --ticks 2000 --size 640x480
    $ pyrelab-render fire.part --no-floor --background transparent --out f.png
    $ pyrelab-render fire.part --seed 1 --compare fire-golden.png --tolerance 2
    $ pyrelab-render fire.part --out fire.gif --frames 90 --every 2
)";
}

}  // namespace Korvane
