/*
 * Builds small shapefiles through GDAL and then changes single bytes of them on disk. A test
 * usually makes a TempDir, has writeShapefile create a file in it from rows given directly or made
 * by pointRows, and gets the table's path from dbfOf. The two patch functions read that table's
 * header to find a record or cell, and overwriteBytes then replaces the bytes without changing the
 * file's length. Nothing is remembered between patches, so the header is read anew each time.
 */
#include "fixture_files.h"

#include <gdal.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tarvel::map::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id separates test programs that run at once, and the counter separates the
    // folders of one program.
    path_ = std::filesystem::temp_directory_path() /
            ("tarvel_map_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Process ids come round again, so a folder of this name may remain from an earlier run.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failure instead of throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string writeShapefile(const std::string& shpPath, OGRwkbGeometryType geometry,
                           const std::vector<ColumnSpec>& columns, const std::vector<Row>& rows) {
    GDALAllRegister();
    GDALDriverH driver = GDALGetDriverByName("ESRI Shapefile");
    GDALDatasetH ds = GDALCreate(driver, shpPath.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!ds) throw std::runtime_error("cannot create " + shpPath);
    OGRLayerH layer = GDALDatasetCreateLayer(ds, std::filesystem::path(shpPath).stem().c_str(), nullptr,
                                             geometry, nullptr);
    for (const ColumnSpec& c : columns) {
        OGRFieldDefnH fd = OGR_Fld_Create(c.name.c_str(), c.type);
        OGR_Fld_SetWidth(fd, c.width);
        OGR_Fld_SetPrecision(fd, c.precision);
        // The layer takes its own copy of the definition, which is why fd is destroyed right
        // after.
        OGR_L_CreateField(layer, fd, TRUE);
        OGR_Fld_Destroy(fd);
    }
    for (const Row& r : rows) {
        OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        for (std::size_t i = 0; i < r.cells.size(); ++i)
            if (r.cells[i]) OGR_F_SetFieldString(f, static_cast<int>(i), r.cells[i]->c_str());
        if (!r.wkt.empty()) {
            OGRGeometryH g = nullptr;
            // The WKT reader moves the pointer it is given past the text it has read, so it gets a
            // local one.
            char* text = const_cast<char*>(r.wkt.c_str());
            OGR_G_CreateFromWkt(&text, nullptr, &g);
            // The feature now owns g and frees it in OGR_F_Destroy.
            OGR_F_SetGeometryDirectly(f, g);
        }
        const OGRErr err = OGR_L_CreateFeature(layer, f);
        OGR_F_Destroy(f);
        if (err != OGRERR_NONE) throw std::runtime_error("cannot write a feature to " + shpPath);
    }
    // Closing writes out what the driver still holds, so the bytes can be patched once this
    // function returns.
    GDALClose(ds);
    return shpPath;
}

std::vector<Row> pointRows(const std::vector<std::vector<std::optional<std::string>>>& cells) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < cells.size(); ++i)
        rows.push_back({"POINT (" + std::to_string(i) + " " + std::to_string(2 * i) + ")", cells[i]});
    return rows;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void overwriteBytes(const std::string& path, std::size_t offset, const std::string& bytes) {
    std::string all = readBytes(path);
    // A patch may not lengthen the file: 4 bytes at offset 98 of a 100-byte file throw before
    // anything is written.
    if (offset + bytes.size() > all.size()) throw std::runtime_error("patch beyond the end of " + path);
    all.replace(offset, bytes.size(), bytes);
    writeBytes(path, all);
}

std::string dbfOf(const std::string& shpPath) {
    return std::filesystem::path(shpPath).replace_extension(".dbf").string();
}

namespace {

struct DbfGeometry {
    std::size_t headerLength = 0, recordLength = 0;
    std::vector<std::size_t> offsets, widths;
};

DbfGeometry dbfGeometry(const std::string& bytes) {
    // The cast to unsigned keeps a byte such as 0xE1 at 225 instead of a negative number, and at()
    // throws when the file is too short.
    auto u8 = [&](std::size_t i) { return static_cast<unsigned char>(bytes.at(i)); };
    DbfGeometry g;
    // Both lengths are stored low byte first: 0x61 0x00 is 97, the header of a table with two
    // fields (32 + 2 * 32 + 1).
    g.headerLength = u8(8) | (u8(9) << 8);
    g.recordLength = u8(10) | (u8(11) << 8);
    // Byte 0 of a record is its deletion flag, so fields of widths 10 and 8 start at 1 and 11.
    std::size_t offset = 1;
    // Field descriptors take 32 bytes each after the first 32, and the byte 0x0D ends the list.
    for (std::size_t d = 32; d + 32 <= g.headerLength && u8(d) != 0x0D; d += 32) {
        g.offsets.push_back(offset);
        g.widths.push_back(u8(d + 16));
        offset += u8(d + 16);
    }
    return g;
}

}  // namespace

void patchDbfCell(const std::string& dbfPath, long record, int field, const std::string& text) {
    const DbfGeometry g = dbfGeometry(readBytes(dbfPath));
    // at() throws for a field that does not exist, a negative one included, which also covers the
    // plain index into offsets below, as both lists have the same length.
    const std::size_t width = g.widths.at(static_cast<std::size_t>(field));
    // The text is cut or padded to exactly the field's width, so the neighbouring cells stay as
    // they are.
    std::string cell = text.substr(0, width);
    cell.resize(width, ' ');
    // With a header of 97 bytes, records of 19 and a field offset of 11, record 2 has its cell at
    // 97 + 38 + 11 = 146. Records count from 0.
    overwriteBytes(dbfPath, g.headerLength + static_cast<std::size_t>(record) * g.recordLength +
                                g.offsets[static_cast<std::size_t>(field)],
                   cell);
}

void patchDbfDeletionFlag(const std::string& dbfPath, long record, char flag) {
    const DbfGeometry g = dbfGeometry(readBytes(dbfPath));
    overwriteBytes(dbfPath, g.headerLength + static_cast<std::size_t>(record) * g.recordLength,
                   std::string(1, flag));
}

}  // namespace tarvel::map::test
