/*
 * Writes a cleaned copy of a shapefile: the geometry parts copied whole or cut down to the kept
 * records, and the dBASE table rewritten with three columns added to each record.
 * writeCleanedShapefile checks the names, builds the parts under temporary names and commits them
 * as one set at the end, so a failure on the way throws while the old output is still in place.
 * Failures surface as exceptions whose text names the output. The cleaning result must hold one
 * entry per table record, in table order. writeTextFile follows the same temporary-then-commit
 * path for a single file.
 */
#include "app/clean_shapefile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <iterator>
#include <system_error>
#include <vector>

#include "app/kept_geometry.h"
#include "common/file_set_replace.h"

namespace tarvel::app {
namespace {

namespace fs = std::filesystem;

// The same list serves the collision checks and the replacement, so a part added here is checked
// and replaced too; how it gets its content is decided in writeCleanedShapefile.
constexpr const char* kParts[] = {".shp", ".shx", ".dbf", ".prj", ".cpg"};

[[noreturn]] void fail(const std::string& path, const std::string& why) {
    throw std::runtime_error("Cannot write \"" + path + "\": " + why);
}

// The system's reason for the last failed read or write ("No space left on
// device"), else `otherwise`.
std::string systemReason(const std::string& otherwise) {
    // errno is not reset by calls that succeed, so callers set it to 0 before the work; otherwise
    // an older, unrelated error could be reported as the reason.
    return errno ? std::generic_category().message(errno) + "." : otherwise;
}

// Copies a file byte for byte; throws naming `shown` with the system's
// reason when it cannot.
void copyBytes(const fs::path& from, const fs::path& to, const std::string& shown) {
    errno = 0;
    std::ifstream in(from, std::ios::binary);
    if (!in) fail(shown, "\"" + from.string() + "\" cannot be read: " + systemReason("unknown reason."));
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!out) fail(shown, systemReason("it cannot be created."));
    std::vector<char> block(1 << 16);
    // The last read usually fails at the end of the file yet still delivers bytes, hence the
    // gcount test. A file of 70000 bytes gives one full block of 65536 and then 4464 bytes, which
    // are written before the eof test leaves the loop.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        if (!out.write(block.data(), in.gcount())) break;
        if (in.eof()) break;
    }
    // Closing flushes what is still buffered, so a disk that fills up at the very end is noticed
    // by the test that follows.
    out.close();
    if (!out) fail(shown, systemReason("it could not be written in full."));
    if (in.bad()) fail(shown, "\"" + from.string() + "\" cannot be read: " + systemReason("unknown reason."));
}

// The cast to unsigned char matters: tolower has undefined behaviour for negative values, which
// bytes above 127 would be where char is signed.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The part of a shapefile with the extension in lower, else upper case:
// the one that exists, else the lower-case name.
fs::path partOf(const fs::path& shp, const char* ext) {
    // Only the extension's case is varied, never the stem's. The path returned may not exist, so
    // callers that need the file have to test for it.
    fs::path lowerName = fs::path(shp).replace_extension(ext);
    std::string upperExt = ext;
    for (char& c : upperExt) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    fs::path upperName = fs::path(shp).replace_extension(upperExt);
    std::error_code ec;
    if (fs::exists(lowerName, ec)) return lowerName;
    if (fs::exists(upperName, ec)) return upperName;
    return lowerName;
}

// Existing files are compared by identity, which sees through links. Otherwise the resolved paths
// are compared without regard to ASCII case, so "A.shp" and "a.shp" count as one file even where
// the system would keep them apart; that errs towards refusing a name.
bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec)) return true;
    // Not there yet, or on a file system that ignores letter case.
    const fs::path ca = fs::weakly_canonical(fs::absolute(a), ec);
    const fs::path cb = fs::weakly_canonical(fs::absolute(b), ec);
    return lower(ca.string()) == lower(cb.string());
}

// Reads byte by byte, so the result does not depend on the machine's byte order: 0x10 0x27 0x00
// 0x00 gives 10000.
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Bits above the sixteenth are dropped silently; writeTable checks both lengths against 65535
// before it calls this.
void put16(unsigned char* p, std::size_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>(v >> 8 & 0xFF);
}

// A field descriptor of a dBASE table.
std::array<unsigned char, 32> descriptor(const char* name, char type, int width, int decimals) {
    // The array starts as zeros, which also ends the name. A name may have at most 10 characters:
    // an eleventh would take the closing zero, and more would run into the type byte at 11.
    std::array<unsigned char, 32> d{};
    std::memcpy(d.data(), name, std::strlen(name));
    d[11] = static_cast<unsigned char>(type);
    d[16] = static_cast<unsigned char>(width);
    d[17] = static_cast<unsigned char>(decimals);
    return d;
}

// A number right-aligned in width with the given decimals; blanks for NaN.
void putNumber(char* out, int width, int decimals, double v) {
    // Blanks are laid down first, so the early returns for a non-finite value and for a number too
    // wide for the field leave it empty instead of cut off.
    std::memset(out, ' ', static_cast<std::size_t>(width));
    if (!std::isfinite(v)) return;
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    // Falls back to the shortest form when the fixed one does not fit. At width 12 with 2
    // decimals, 1e12 would need 16 characters and is written as "1e+12"; 123.456 fits as "123.46"
    // behind six blanks.
    if (r.ec != std::errc() || r.ptr - text > width) r = std::to_chars(text, text + sizeof text, v);
    const auto length = static_cast<int>(r.ptr - text);
    if (length > width) return;
    std::memcpy(out + (width - length), text, static_cast<std::size_t>(length));
}

void writeTable(const fs::path& in, const fs::path& out, const map::Field& yieldField,
                const cleaning::CleanResult& result, bool keptOnly, const std::string& shown) {
    std::ifstream src(in, std::ios::binary);
    if (!src) fail(shown, "the table " + in.string() + " cannot be read.");
    unsigned char head[32];
    if (!src.read(reinterpret_cast<char*>(head), 32))
        fail(shown, "the table " + in.string() + " is damaged.");
    // The header holds the record count at byte 4, the header length at 8 and the record length at
    // 10, all low byte first.
    const std::uint32_t records = le32(head + 4);
    const std::uint16_t headerLength = le16(head + 8);
    const std::uint16_t recordLength = le16(head + 10);
    // Records are matched to the result by position alone, so with differing counts flags and
    // yields would land on the wrong rows or be read past the end.
    if (records != result.keep.size())
        fail(shown, "the table " + in.string() + " does not hold one record per shape.");
    // 33 is the 32 bytes already read plus the terminator; the test also keeps the subtraction
    // below from wrapping round.
    if (headerLength < 33) fail(shown, "the table " + in.string() + " is damaged.");
    std::vector<unsigned char> rest(headerLength - 32u);
    if (!src.read(reinterpret_cast<char*>(rest.data()), static_cast<std::streamsize>(rest.size())))
        fail(shown, "the table " + in.string() + " is damaged.");
    // The descriptors end at the 0x0D terminator.
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != 0x0D) end += 32;
    if (end >= rest.size()) fail(shown, "the table " + in.string() + " is damaged.");
    // The names are compared in any letter case, so a table that already went through this
    // function is refused instead of getting the columns twice. The twelfth byte of `name` stays
    // zero and ends names that fill all 11.
    for (std::size_t d = 0; d < end; d += 32) {
        char name[12] = {};
        std::memcpy(name, rest.data() + d, 11);
        for (const char* ours : {"TV_KEEP", "TV_REASON", "TV_YIELD"})
            if (lower(name) == lower(ours))
                fail(shown, "the input already has a column " + std::string(ours) + ".");
    }

    const int yieldDecimals = std::clamp(yieldField.precision, 0, 15);
    // The three extra places are for a sign, one digit and the point. A column of width 8 with 2
    // decimals asks for 8 and gets the minimum of 12.
    const int yieldWidth = std::clamp(std::max(yieldField.width, yieldDecimals + 3), 12, 30);
    constexpr int kReasonWidth = 10;
    // With a yield width of 12 each record grows by 23 bytes: 1 for the flag, 10 for the reason,
    // 12 for the yield.
    const std::size_t added = 1 + kReasonWidth + static_cast<std::size_t>(yieldWidth);
    const std::size_t newRecord = recordLength + added;
    const std::size_t newHeader = headerLength + 3u * 32u;
    // Both lengths are stored in 16 bits, so a larger value would be cut to a wrong one in the
    // header.
    if (newRecord > 65535 || newHeader > 65535)
        fail(shown, "the table would have records too long for a .dbf.");

    errno = 0;  // a failed write below leaves the system's reason here
    std::ofstream dst(out, std::ios::binary | std::ios::trunc);
    if (!dst) fail(shown, systemReason("it cannot be created."));
    put16(head + 8, newHeader);
    put16(head + 10, newRecord);
    if (keptOnly) {
        const auto kept = static_cast<std::uint32_t>(
            std::count_if(result.keep.begin(), result.keep.end(), [](auto k) { return k != 0; }));
        // Without keptOnly the count from the input stands, since every record is written again.
        for (int k = 0; k < 4; ++k) head[4 + k] = static_cast<unsigned char>(kept >> (8 * k) & 0xFF);
    }
    dst.write(reinterpret_cast<const char*>(head), 32);
    dst.write(reinterpret_cast<const char*>(rest.data()), static_cast<std::streamsize>(end));
    // The new descriptors go between the old ones and the terminator, in the same order as the
    // values appended to each record below.
    for (const auto& d : {descriptor("TV_KEEP", 'N', 1, 0), descriptor("TV_REASON", 'C', kReasonWidth, 0),
                          descriptor("TV_YIELD", 'N', yieldWidth, yieldDecimals)})
        dst.write(reinterpret_cast<const char*>(d.data()), 32);
    // Starts at the terminator, so that byte and whatever the header held after it follow the new
    // descriptors.
    dst.write(reinterpret_cast<const char*>(rest.data() + end),
              static_cast<std::streamsize>(rest.size() - end));

    // Records in blocks.
    constexpr std::size_t kBlock = 8192;
    std::vector<char> inBlock(kBlock * recordLength), outBlock(kBlock * newRecord);
    for (std::size_t first = 0; first < records; first += kBlock) {
        const std::size_t count = std::min<std::size_t>(kBlock, records - first);
        // Exactly `count` records are asked for, so the shorter last block reads in full and a
        // failure here means missing data.
        if (!src.read(inBlock.data(), static_cast<std::streamsize>(count * recordLength)))
            fail(shown, "the table " + in.string() + " is shorter than its header says.");
        // Inside this loop `out` counts the records placed in outBlock and hides the path
        // parameter. Under keptOnly it lags behind `k`, which closes the gaps left by removed
        // records.
        std::size_t out = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t i = first + k;
            if (keptOnly && !result.keep[i]) continue;
            char* o = outBlock.data() + out++ * newRecord;
            // The old record is taken over unchanged, its leading deletion mark included.
            std::memcpy(o, inBlock.data() + k * recordLength, recordLength);
            o += recordLength;
            *o++ = result.keep[i] ? '1' : '0';
            std::memset(o, ' ', kReasonWidth);
            const std::string reason = result.reasonName(i);
            // Longer reasons are cut at 10 characters; shorter ones keep the blanks set before.
            std::memcpy(o, reason.data(), std::min<std::size_t>(reason.size(), kReasonWidth));
            o += kReasonWidth;
            putNumber(o, yieldWidth, yieldDecimals, result.correctedYield[i]);
        }
        dst.write(outBlock.data(), static_cast<std::streamsize>(out * newRecord));
    }
    // 0x1A is the dBASE end-of-file mark; the loop copies records only, so it has to be added
    // here.
    dst.put(0x1A);
    dst.close();
    if (!dst) fail(shown, systemReason("the table could not be written in full."));
}

// Puts the finished parts in place as one set; an old output part the new
// one lacks is removed, and the old parts in either letter case are
// replaced. Should a rename fail, the old output is left whole.
void placeParts(FileSetReplacement& files, const fs::path& dest, const std::string& shown) {
    // partOf returns the name found on disk, so an old "OUT.DBF"-style extension is replaced and
    // does not stay beside the new lower-case part.
    std::vector<fs::path> oldNames;
    for (const char* ext : kParts) oldNames.push_back(partOf(dest, ext));
    try {
        files.commit(oldNames);
    } catch (const FileSetError& e) {
        fail(shown, e.what());
    }
}

}  // namespace

std::string outputProblem(const std::string& input, const std::string& output) {
    const fs::path in(input), out(output);
    for (const char* a : kParts)
        for (const char* b : kParts) {
            // Every input part is held against every output part, both under the lower-case name
            // about to be created and under the name found on disk.
            const fs::path inPart = partOf(in, a), outPart = fs::path(out).replace_extension(b);
            if (sameFile(inPart, outPart) || sameFile(inPart, partOf(out, b)))
                return "The output \"" + output + "\" names the input \"" + input +
                       "\" (its files would be written over); choose another name.";
        }
    for (const char* b : kParts) {
        std::error_code ec;
        const fs::path part = fs::path(out).replace_extension(b);
        const fs::file_status st = fs::status(part, ec);
        // A directory or device under a part's name is refused here; a part that does not exist
        // yet passes.
        if (!ec && fs::exists(st) && !fs::is_regular_file(st))
            return "Cannot write \"" + output + "\": \"" + part.string() + "\" is not a regular file.";
    }
    return {};
}

bool isFileOfShapefile(const std::string& shp, const std::string& path) {
    for (const char* ext : kParts) {
        const fs::path part = partOf(fs::path(shp), ext);
        // Tests the lower-case name as well, since that is the one an output not yet written will
        // get.
        if (sameFile(part, path) || sameFile(fs::path(shp).replace_extension(ext), path)) return true;
    }
    return false;
}

void writeCleanedShapefile(const std::string& input, const std::string& output, const map::Field& yieldField,
                           const cleaning::CleanResult& result, bool keptOnly) {
    // runClean has asked this already; asking again makes the rule hold for any other caller.
    if (const std::string why = outputProblem(input, output); !why.empty()) throw std::runtime_error(why);
    const fs::path in(input), dest = fs::path(output).replace_extension(".shp");
    FileSetReplacement files{dest, {std::begin(kParts), std::end(kParts)}};
    if (keptOnly) {
        std::error_code ec;
        // Tested before writeKeptGeometry runs, so a missing part gets a plain message.
        if (!fs::exists(partOf(in, ".shp"), ec) || !fs::exists(partOf(in, ".shx"), ec))
            fail(output, "the input has no .shp or no .shx file.");
        writeKeptGeometry(partOf(in, ".shp"), partOf(in, ".shx"), files.temporaryPart(".shp"),
                          files.temporaryPart(".shx"), result.keep, output);
    }
    for (const char* ext : {".shp", ".shx", ".prj", ".cpg"}) {
        if (keptOnly && (std::string(ext) == ".shp" || std::string(ext) == ".shx")) continue;
        const fs::path from = partOf(in, ext);
        std::error_code ec;
        if (!fs::exists(from, ec)) {
            // The .shp and .shx parts are required, while .prj and .cpg may be absent. An old
            // output's .prj then goes too when the set is committed, so it cannot describe the new
            // geometry wrongly.
            if (std::string(ext) == ".shp" || std::string(ext) == ".shx")
                fail(output, "the input has no " + std::string(ext) + " file.");
            continue;
        }
        copyBytes(from, files.temporaryPart(ext), output);
    }
    writeTable(partOf(in, ".dbf"), files.temporaryPart(".dbf"), yieldField, result, keptOnly, output);
    // Must stay the last step: until it runs, all the new content sits in temporary files.
    placeParts(files, dest, output);
}

void writeTextFile(const std::string& path, const std::string& text) {
    const fs::path dest(path);
    std::error_code ec;
    if (fs::exists(dest, ec) && !fs::is_regular_file(dest, ec)) fail(path, "it is not a regular file.");
    FileSetReplacement file{dest};
    {
        errno = 0;  // a failed write below leaves the system's reason here
        std::ofstream o(file.temporary(), std::ios::binary | std::ios::trunc);
        if (!o) fail(path, "it cannot be created.");
        o << text;
        // Closed and tested before the commit, so a text cut short never replaces the old file.
        o.close();
        if (!o) fail(path, systemReason("it could not be written in full."));
    }
    try {
        file.commit();
    } catch (const FileSetError& e) {
        fail(path, e.what());
    }
}

}  // namespace tarvel::app
