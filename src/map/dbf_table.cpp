/*
 * Turns the fixed-length records of a dBASE table into number columns, trimmed texts and lists of
 * deleted records. readDbfLayout checks the header against the file and yields the layout the
 * readers work from. Each reader hands a callback to visitRecords, which splits the first count
 * records into contiguous parts, one worker each. The workers take no lock: a callback writes to
 * its part's lists or to its own record's element, and the lists are joined in part order
 * afterwards. One failing part raises a shared stop flag, and results are handed out only when no
 * part failed.
 */
#include "map/dbf_table.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <thread>

#include "common/run_workers.h"
#include "map/number_parse.h"
#include "map/shapefile_data.h"
#include "map/vsi_file.h"

namespace tarvel::map::detail {

namespace {

constexpr long kHeaderSize = 32;
constexpr long kDescriptorSize = 32;
// Reads of about 64 KiB stay in the CPU cache between the copy and the parse;
// much larger ones measured several times slower here.
constexpr std::size_t kChunkBytes = 1 << 16;
// A part of the table worth its own thread, and at most this many threads.
constexpr long kRecordsPerPart = 1 << 17;
constexpr unsigned kMaxParts = 8;

// A cell ends at least 2 bytes into its record (flag byte, then a width of 1 or more), so the 16
// bytes ending with it begin at most 14 bytes before the record.
constexpr std::size_t kFrontSlack = 16;

// Low byte first: the bytes 0x41 0x01 give 0x0141 = 321.
unsigned le16(const unsigned char* p) { return p[0] | (p[1] << 8u); }

// Number of parts a table of `count` records is read in.
unsigned partsFor(long count) {
    // hardware_concurrency may return 0 when the number is not known; that counts as one core.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const long wanted = std::max(1L, count / kRecordsPerPart);
    // With eight or more cores, 300 000 records give 300 000 / 131 072 = 2 parts, and 2 000 000
    // would give 15 but stop at 8. Below 262 144 records one part does the work.
    return static_cast<unsigned>(std::min<long>({wanted, static_cast<long>(std::min(cores, kMaxParts))}));
}

// First record of part p of `parts`.
long partStart(long count, unsigned parts, unsigned p) {
    // Multiplying before dividing spreads the remainder: 10 records in 3 parts start at 0, 3 and
    // 6, and p = parts gives 10, the end of the last part. long long holds the product where long
    // has only 32 bits.
    return static_cast<long>(static_cast<long long>(count) * p / parts);
}

// Visits the records [first, last) chunk by chunk: visit(recordIndex, record).
template <class Visit>
bool visitRange(const DbfLayout& layout, long first, long last, const std::atomic<bool>& stop,
                Visit&& visit) {
    // An empty range succeeds without opening the file.
    if (first >= last) return true;
    // A handle of its own for each call, so that parts on other threads do not move this one's
    // read position.
    VsiFile file(layout.path);
    if (!file) return false;
    const auto recordLength = static_cast<std::size_t>(layout.recordLength);
    // Whole records only, so that no record is split between two reads: at 321 bytes a record, a
    // chunk holds 65 536 / 321 = 204 of them.
    const long perChunk = static_cast<long>(std::max<std::size_t>(1, kChunkBytes / recordLength));
    // kFrontSlack bytes before the records let a cell be loaded as the 16
    // bytes that end with it.
    std::vector<unsigned char> buffer(
        kFrontSlack + static_cast<std::size_t>(std::min(perChunk, last - first)) * recordLength);
    // One seek is enough: the chunks follow each other, and each read goes on where the last one
    // ended.
    if (!file.seek(static_cast<std::uint64_t>(layout.headerLength) +
                   static_cast<std::uint64_t>(first) * recordLength))
        return false;
    for (long begin = first; begin < last; begin += perChunk) {
        // The flag only cuts work short and guards no data, so relaxed order is enough. Giving up
        // here does not alter the outcome, as the flag is set only after some part has failed.
        if (stop.load(std::memory_order_relaxed)) return false;
        const long n = std::min(perChunk, last - begin);
        // Each chunk overwrites the one before it, so a pointer or view into a record holds only
        // until the visit returns.
        if (!file.read(buffer.data() + kFrontSlack, static_cast<std::size_t>(n) * recordLength)) return false;
        const unsigned char* record = buffer.data() + kFrontSlack;
        for (long i = 0; i < n; ++i, record += recordLength)
            if (!visit(begin + i, record)) return false;
    }
    return true;
}

// Visits the first `count` records, in parts on several threads for a large
// table: visit(part, recordIndex, record) must only touch what belongs to its
// part and to its record. False when any part fails.
template <class Visit>
bool visitRecords(const DbfLayout& layout, long count, unsigned parts, Visit&& visit) {
    // readDbfLayout compared the file's size with layout.records, so a count within it stays
    // inside the file as it was then.
    if (count < 0 || count > layout.records) return false;
    std::atomic<bool> stop{false};
    auto runPart = [&](unsigned p) {
        // A part ends where the next one starts, so the parts cover the records without gap or
        // overlap.
        const bool ok = visitRange(layout, partStart(count, parts, p), partStart(count, parts, p + 1), stop,
                                   [&](long i, const unsigned char* r) { return visit(p, i, r); });
        if (!ok) stop = true;
    };
    runWorkers(parts, runPart);
    return !stop;
}

// A cell's bytes as the table's own reader sees them: up to the first NUL.
std::string_view cellText(const unsigned char* record, const DbfField& f) {
    // The result is a view into the chunk buffer, not a copy; what has to outlast the visit must
    // be copied out of it.
    const char* p = reinterpret_cast<const char*>(record) + f.offset;
    const void* nul = std::memchr(p, 0, static_cast<std::size_t>(f.width));
    const std::size_t n =
        nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - p) : static_cast<std::size_t>(f.width);
    return {p, n};
}

// Each list ascends and the parts follow each other in the table, so joining them in part order
// gives ascending record numbers without a sort.
std::vector<long> joined(std::vector<std::vector<long>>& lists) {
    std::vector<long> all;
    for (auto& l : lists) all.insert(all.end(), l.begin(), l.end());
    return all;
}

}  // namespace

// What passes here is what the readers build on: a record length of at least 1, fields that lie
// inside the record, and a file long enough for the declared records. A layout made in another way
// would have to keep the same rules.
Outcome<DbfLayout> readDbfLayout(const std::string& path) {
    auto refuse = [](std::string what) { return Outcome<DbfLayout>::failure(std::move(what)); };
    const std::int64_t size = vsiFileSize(path);
    if (size < 0) return refuse("cannot be read.");
    if (size < kHeaderSize) return refuse("is too short to hold a table header.");
    VsiFile file(path);
    unsigned char header[kHeaderSize];
    if (!file.readAt(0, header, sizeof header)) return refuse("cannot be read.");
    // dBASE 7 tables have other descriptors.
    if (header[0] == 0x04 || header[0] == 0x8C) return refuse("is a dBASE 7 table, which is not read here.");

    DbfLayout layout;
    layout.path = path;
    // Four bytes, lowest first: 0x20 0x4E 0 0 is 0x4E20 = 20 000. Masking the top bit keeps the
    // count from turning negative where long has 32 bits.
    layout.records = static_cast<long>(header[4] | (header[5] << 8u) | (header[6] << 16u) |
                                       (static_cast<unsigned>(header[7] & 0x7F) << 24u));
    layout.headerLength = le16(header + 8);
    layout.recordLength = le16(header + 10);
    // The smallest header is its 32 fixed bytes and one byte that ends the descriptors. A record
    // length of 0 would later be a divisor.
    if (layout.recordLength < 1 || layout.headerLength < kHeaderSize + 1)
        return refuse("has a damaged header.");

    // The most descriptors the header has room for: a length of 129 gives (129 - 32) / 32 = 3, the
    // last byte being left for the end mark.
    const long slots = (layout.headerLength - kHeaderSize) / kDescriptorSize;
    std::vector<unsigned char> descriptors(static_cast<std::size_t>(slots * kDescriptorSize));
    if (!descriptors.empty() && !file.readAt(kHeaderSize, descriptors.data(), descriptors.size()))
        return refuse("has a damaged header.");
    int offset = 1;  // after the deletion flag
    for (long i = 0; i < slots; ++i) {
        const unsigned char* d = descriptors.data() + i * kDescriptorSize;
        // The end mark may come before the last slot, when the header is longer than its fields
        // need.
        if (d[0] == 0x0D) break;
        DbfField f;
        // A name that fills all 11 bytes has no NUL, so the search is bounded and the whole width
        // is then taken.
        const void* nul = std::memchr(d, 0, 11);
        f.name.assign(reinterpret_cast<const char*>(d),
                      nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - d) : 11);
        f.type = static_cast<char>(d[11]);
        f.width = d[16];
        f.decimals = (f.type == 'N' || f.type == 'F') ? d[17] : 0;
        // Offsets are the running sum of the widths, from 1 on: widths of 10 and 8 put the fields
        // at 1 and 11 and need a record of 19 bytes.
        f.offset = offset;
        if (f.width < 1) return refuse("has a damaged field description.");
        offset += f.width;
        layout.fields.push_back(std::move(f));
    }
    // Fields may end before the record does, and the bytes after them are then ignored. Fields
    // that reach beyond it would make cell reads run into the next record or past the buffer.
    if (offset > layout.recordLength) return refuse("has fields that do not fit its records.");
    // Computed in 64 bits, since records times record length can pass 32 bits. A file longer than
    // this is accepted.
    const std::int64_t needed = static_cast<std::int64_t>(layout.headerLength) +
                                static_cast<std::int64_t>(layout.records) * layout.recordLength;
    if (size < needed) {
        const std::int64_t whole =
            size < layout.headerLength ? 0 : (size - layout.headerLength) / layout.recordLength;
        return refuse("is shorter than its header declares: it holds " + std::to_string(whole) +
                      " whole records of " + std::to_string(layout.records) + ".");
    }
    return Outcome<DbfLayout>::success(std::move(layout));
}

namespace {

// One requested column while the table is read.
struct ColumnReader {
    // Points into the layout's field list, so the layout must outlive the reader.
    const DbfField* field;
    CellRule rule;
    FixedCellParser fast;
    bool fastUsable;
    int cellEnd;
    // Sized before the workers start, so each thread writes its own records' elements and nothing
    // is reallocated. A cell without a number keeps 0.0 here and is told apart by its mark.
    std::vector<double> values;
    std::vector<std::vector<long>> noNumber;  // by part
    // By part: the text of the part's first cell without a number, when that
    // cell is written but is not a number (empty for an empty cell).
    std::vector<std::string> firstText;

    ColumnReader(const DbfField& f, CellRule r, long count, unsigned parts)
        : field(&f),
          rule(r),
          fast(f.width, f.decimals, r == CellRule::Integer),
          fastUsable(r != CellRule::Text && fast.usable()),
          cellEnd(f.offset + f.width),
          values(static_cast<std::size_t>(count), 0.0),
          noNumber(parts),
          firstText(parts) {}

    // A part visits its records in ascending order, so an empty list means this is the part's
    // first cell without a number, the only one whose text is kept.
    void markNoNumber(unsigned p, long i, std::string_view text) {
        if (noNumber[p].empty()) firstText[p] = std::string(trimBlanks(text));
        noNumber[p].push_back(i);
    }

    void read(unsigned p, long i, const unsigned char* record) {
        double v = 0;
        // The 16 bytes ending with the cell start inside the buffer (kFrontSlack).
        if (fastUsable && fast.parse(record + cellEnd - 16, v)) {
            values[static_cast<std::size_t>(i)] = v;
            return;
        }
        // A refusal by the fast parser is no verdict on the cell: the same bytes are read again
        // here, and this reading tells an empty cell from a written one that is not a number.
        const std::string_view raw = cellText(record, *field);
        if (rule == CellRule::Text) {
            // The text itself is read through OGR when a message needs it.
            if (parseTextNumber(raw, v)) values[static_cast<std::size_t>(i)] = v;
            else markNoNumber(p, i, {});
            return;
        }
        switch (readNumericCell(raw, rule == CellRule::Integer, v)) {
            case NumericCell::Number:
                values[static_cast<std::size_t>(i)] = v;
                break;
            case NumericCell::Empty:
                markNoNumber(p, i, {});
                break;
            case NumericCell::NotANumber:
                markNoNumber(p, i, raw);
                break;
        }
    }

    // Moves the values out and leaves the reader spent, so it is called once, after all parts have
    // ended.
    NumericColumn take() {
        NumericColumn column;
        column.values = std::move(values);
        const std::vector<long> missing = joined(noNumber);
        if (!missing.empty()) {
            column.firstNonNumeric = missing.front();
            // The first part with an entry is the one that holds missing.front(), so its text
            // belongs to that record. Parts before it had numbers throughout.
            for (std::size_t p = 0; p < noNumber.size(); ++p) {
                if (noNumber[p].empty()) continue;
                column.firstNonNumericText = std::move(firstText[p]);
                break;
            }
            // Built only when a number is missing; a column full of numbers leaves the marks
            // empty.
            column.noNumber.assign(column.values.size(), false);
            for (long i : missing) column.noNumber[static_cast<std::size_t>(i)] = true;
        }
        return column;
    }
};

}  // namespace

// Checks the requests before any reading, since a field index outside the layout would reach past
// its list. On failure out and deleted are left as they were.
bool readDbfColumns(const DbfLayout& layout, const std::vector<ColumnRequest>& requests, long count,
                    std::vector<NumericColumn>& out, std::vector<long>& deleted, unsigned parts) {
    if (count < 0) return false;
    for (const ColumnRequest& r : requests)
        if (r.field < 0 || r.field >= static_cast<int>(layout.fields.size())) return false;
    if (parts == 0) parts = partsFor(count);
    // No more parts than records, and at least one: 5 parts asked for 3 records become 3, and a
    // count of 0 gives 1.
    parts = static_cast<unsigned>(std::clamp<long>(parts, 1, std::max(1L, count)));
    std::vector<ColumnReader> readers;
    readers.reserve(requests.size());
    for (const ColumnRequest& r : requests)
        readers.emplace_back(layout.fields[static_cast<std::size_t>(r.field)], r.rule, count, parts);
    std::vector<std::vector<long>> deletedByPart(parts);
    const bool ok = visitRecords(layout, count, parts, [&](unsigned p, long i, const unsigned char* record) {
        // Tested before any cell is parsed, because a deleted record's cells may still hold
        // digits. It is marked in each requested column, with no text for a message.
        if (record[0] == '*') {  // a deleted record: no numbers
            deletedByPart[p].push_back(i);
            for (ColumnReader& c : readers) c.markNoNumber(p, i, {});
            return true;
        }
        for (ColumnReader& c : readers) c.read(p, i, record);
        return true;
    });
    if (!ok) return false;
    out.clear();
    for (ColumnReader& c : readers) out.push_back(c.take());
    deleted = joined(deletedByPart);
    return true;
}

bool readDbfNumbers(const DbfLayout& layout, int field, CellRule rule, long count, NumericColumn& out,
                    std::vector<long>& deleted) {
    std::vector<NumericColumn> columns;
    if (!readDbfColumns(layout, {{field, rule}}, count, columns, deleted)) return false;
    out = std::move(columns[0]);
    return true;
}

bool readDbfTexts(const DbfLayout& layout, int field, long count, TextColumn& out) {
    if (count < 0 || field < 0 || field >= static_cast<int>(layout.fields.size())) return false;
    const DbfField& f = layout.fields[static_cast<std::size_t>(field)];
    if (f.type != 'C') return false;
    const unsigned parts = static_cast<unsigned>(std::clamp<long>(partsFor(count), 1, std::max(1L, count)));
    // Each part's texts and their ends within the part, joined in order.
    std::vector<TextColumn> byPart(parts);
    // One end is pushed for each record, deleted ones too, so the part's size is known beforehand.
    for (unsigned p = 0; p < parts; ++p)
        byPart[p].ends.reserve(
            static_cast<std::size_t>(partStart(count, parts, p + 1) - partStart(count, parts, p)));
    const bool ok = visitRecords(layout, count, parts, [&](unsigned p, long, const unsigned char* record) {
        TextColumn& part = byPart[p];
        if (record[0] != '*') {
            std::string_view text = cellText(record, f);
            // The bytes are merged with OR, so the top bit of the result is set exactly when some
            // byte is outside ASCII; one test after the loop settles the cell. Returning false
            // ends the whole read, not just this part.
            unsigned char any = 0;
            for (const char c : text) any |= static_cast<unsigned char>(c);
            if (any & 0x80) return false;  // not plain ASCII: OGR's reading decides
            const std::size_t first = text.find_first_not_of(' ');
            text = first == std::string_view::npos ? std::string_view() : text.substr(first);
            // For "  ab " the leading cut leaves "ab ", whose last non-blank is at 1, so 2
            // characters stay. On an empty text the search gives npos, and npos + 1 wraps to 0,
            // which leaves it empty.
            text = text.substr(0, text.find_last_not_of(' ') + 1);
            part.chars.append(text);
        }
        // Also for a deleted or empty cell, whose end equals the one before it; without it the
        // later texts would slip to other records.
        part.ends.push_back(part.chars.size());
        return true;
    });
    if (!ok) return false;
    TextColumn all;
    std::size_t total = 0;
    for (const TextColumn& part : byPart) total += part.chars.size();
    all.chars.reserve(total);
    all.ends.reserve(static_cast<std::size_t>(count));
    for (TextColumn& part : byPart) {
        // Ends count from the start of their own part, so they move by the characters already
        // joined: after a part of 4 characters, ends of 1 and 3 become 5 and 7.
        const std::size_t base = all.chars.size();
        all.chars += part.chars;
        for (const std::size_t end : part.ends) all.ends.push_back(base + end);
        part = {};
    }
    out = std::move(all);
    return true;
}

// Looks at the flag byte alone, but goes through the same chunked pass over whole records as the
// column readers.
bool readDbfDeleted(const DbfLayout& layout, long count, std::vector<long>& deleted) {
    const unsigned parts = partsFor(count);
    std::vector<std::vector<long>> byPart(parts);
    const bool ok = visitRecords(layout, count, parts, [&](unsigned p, long i, const unsigned char* record) {
        if (record[0] == '*') byPart[p].push_back(i);
        return true;
    });
    if (!ok) return false;
    deleted = joined(byPart);
    return true;
}

}  // namespace tarvel::map::detail
