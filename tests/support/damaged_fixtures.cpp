/*
 * Builds a table of broken shapefiles together with the message expected for each. The constructor
 * writes a new sound copy of one small table for nearly every case, damages one thing in it and
 * records the path, message and flags in cases_, so no damage reaches another case. Folders that
 * lose their permissions are noted in locked_, which the destructor uses to unlock them. The
 * messages quote file names, record numbers and counts, so they have to change together with the
 * data.
 */
#include "damaged_fixtures.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tarvel::test {

namespace fs = std::filesystem;

namespace {

// The 12 records matter to the cases below: the bad cells go into record 3, and the cut table's
// message says "of 12". The yields stay within 100 to 122, as % binds before +: record 4 gives 100
// + 28 % 23 = 105.
PointTable fieldTable() {
    std::vector<double> yield, elev;
    for (int i = 0; i < 12; ++i) {
        yield.push_back(100 + 7 * i % 23);
        elev.push_back(300 + i);
    }
    return tableOf({{"YIELD", yield}, {"ELEV", elev}});
}

std::string sibling(const std::string& shp, const char* ext) {
    return fs::path(shp).replace_extension(ext).string();
}

// Writes text right-aligned into cell (record, 0) of a table written by
// TempShapefiles (its real columns are 24 bytes wide).
void patchYieldCell(const std::string& dbf, long record, const std::string& text) {
    // Opening for both reading and writing keeps the contents; writing alone would empty the
    // table.
    std::fstream f(dbf, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char h[12];
    f.read(reinterpret_cast<char*>(h), sizeof h);
    // Bytes 8-9 of a .dbf header hold the header's length and bytes 10-11 the length of a record,
    // low byte first.
    const long headerLength = h[8] | (h[9] << 8), recordLength = h[10] | (h[11] << 8);
    // The text may have at most 24 characters, because the unsigned subtraction would wrap for a
    // longer one.
    const std::string cell = std::string(24 - text.size(), ' ') + text;
    // The extra 1 steps over the deletion flag that starts each record; column 0 follows it
    // directly.
    f.seekp(headerLength + record * recordLength + 1);
    f.write(cell.data(), static_cast<std::streamsize>(cell.size()));
}

void makeFifo(const std::string& path) {
    // mkfifo fails if the name is taken. Removing a file that does not exist is no error, so this
    // also serves companions that were never written.
    fs::remove(path);
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make a pipe at " + path);
}

void makeSocket(const std::string& path) {
    fs::remove(path);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // A path exactly as long as sun_path is refused too, because the copy below includes the
    // closing zero byte.
    if (path.size() >= sizeof addr.sun_path) throw std::runtime_error("socket path too long: " + path);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // It is bind that creates the file. The result is kept so that the descriptor is closed before
    // a failure is thrown.
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    if (fd >= 0) ::close(fd);  // the socket's file stays
    if (!bound) throw std::runtime_error("cannot make a socket at " + path);
}

std::string cannotOpen(const std::string& shp, const std::string& why) {
    return "the shapefile \"" + shp + "\" cannot be opened: " + why;
}

}  // namespace

DamagedFiles::DamagedFiles() {
    const PointTable table = fieldTable();
    good_ = files_.write("good", table);

    auto add = [&](DamagedFile c) { cases_.push_back(std::move(c)); };
    auto fresh = [&](const std::string& name) { return files_.write(name, table); };

    // Cells of the yield column that are not numbers, and empty ones.
    int n = 0;
    // Such a cell leaves the table well formed, so these cases set atRun: the file is accepted
    // when chosen, and the message comes when the column is used.
    for (const char* cell :
         {"NA", "N/A", "-", "?", "abc", "1,5", "12,345.6", "0x1A", "1.2.3", "nan", "inf"}) {
        const std::string shp = fresh("cell" + std::to_string(n++));
        patchYieldCell(sibling(shp, ".dbf"), 3, cell);
        add({std::string("cell \"") + cell + "\"", shp,
             std::string("column 0 - YIELD holds \"") + cell + "\" at shape 3, which is not a number.",
             true});
    }
    // A cell of asterisks is expected to count as empty, not as a bad number. The counter runs on
    // from the 11 cases above, so these files are empty11 and empty12.
    for (const char* cell : {"", "*****"}) {
        const std::string shp = fresh("empty" + std::to_string(n++));
        patchYieldCell(sibling(shp, ".dbf"), 3, cell);
        add({std::string("cell \"") + cell + "\"", shp, "column 0 - YIELD is empty at shape 3.", true});
    }

    // Pipes, a device, a socket and a folder where a file belongs.
    {
        const std::string shp = fresh("pipe_dbf");
        makeFifo(sibling(shp, ".dbf"));
        // Each pipe case lists its pipe, so that allFifos() can hand it to a watchdog; the {}
        // before the list leaves byPermissions false.
        add({".dbf is a pipe",
             shp,
             cannotOpen(shp, "its attribute table \"pipe_dbf.dbf\" is a named pipe, not a file."),
             false,
             {},
             {sibling(shp, ".dbf")}});
    }
    {
        const std::string shp = fresh("pipe_cpg");
        makeFifo(sibling(shp, ".cpg"));
        add({".cpg is a pipe",
             shp,
             cannotOpen(shp, "its code page file \"pipe_cpg.cpg\" is a named pipe, not a file."),
             false,
             {},
             {sibling(shp, ".cpg")}});
    }
    {
        const std::string shp = fresh("pipe_shx");
        makeFifo(sibling(shp, ".shx"));
        add({".shx is a pipe",
             shp,
             cannotOpen(shp, "its index file \"pipe_shx.shx\" is a named pipe, not a file."),
             false,
             {},
             {sibling(shp, ".shx")}});
    }
    {
        const std::string shp = fresh("pipe_shp");
        makeFifo(shp);
        add({".shp is a pipe",
             shp,
             cannotOpen(shp, "it is a named pipe, not a shapefile."),
             false,
             {},
             {shp}});
    }
    {
        const std::string shp = fresh("device_dbf");
        fs::remove(sibling(shp, ".dbf"));
        // The link exists and can be opened, but reading it never reaches an end, so the kind of
        // file has to be found out by following the link before anything is read.
        fs::create_symlink("/dev/zero", sibling(shp, ".dbf"));
        add({".dbf is /dev/zero", shp,
             cannotOpen(shp, "its attribute table \"device_dbf.dbf\" is a device, not a file.")});
    }
    {
        const std::string shp = fresh("socket_dbf");
        makeSocket(sibling(shp, ".dbf"));
        add({".dbf is a socket", shp,
             cannotOpen(shp, "its attribute table \"socket_dbf.dbf\" is a socket, not a file.")});
    }
    {
        const std::string shp = fresh("folder_dbf");
        // The table has to go first, as a folder cannot be created over an existing file.
        fs::remove(sibling(shp, ".dbf"));
        fs::create_directory(sibling(shp, ".dbf"));
        add({".dbf is a folder", shp,
             cannotOpen(shp, "its attribute table \"folder_dbf.dbf\" is a folder, not a file.")});
    }
    {
        const std::string shp = (files_.dir() / "folder.shp").string();
        fs::create_directory(shp);
        add({".shp is a folder", shp, cannotOpen(shp, "it is a folder, not a shapefile.")});
    }

    // Missing and unreadable files.
    {
        const std::string shp = (files_.dir() / "absent.shp").string();
        add({"no such file", shp, cannotOpen(shp, "the file was not found.")});
    }
    {
        const std::string shp = fresh("no_dbf");
        fs::remove(sibling(shp, ".dbf"));
        add({"no .dbf", shp, cannotOpen(shp, "its attribute table \"no_dbf.dbf\" is missing.")});
    }
    {
        const std::string shp = fresh("no_shx");
        fs::remove(sibling(shp, ".shx"));
        add({"no .shx", shp, cannotOpen(shp, "its index file (.shx) is missing.")});
    }
    {
        // A link to itself: no one can read it, root included.
        const std::string shp = fresh("loop_dbf");
        fs::remove(sibling(shp, ".dbf"));
        // The relative target is resolved from the link's own folder, which leads straight back to
        // the link.
        fs::create_symlink("loop_dbf.dbf", sibling(shp, ".dbf"));
        add({".dbf links to itself", shp,
             cannotOpen(shp,
                        "its attribute table \"loop_dbf.dbf\" cannot be read (its path loops through "
                        "symbolic links).")});
    }
    {
        const std::string shp = fresh("locked_dbf");
        ::chmod(sibling(shp, ".dbf").c_str(), 0);
        // This file is not noted in locked_: deleting a file needs permissions on its folder, not
        // on the file.
        add({".dbf without read permission", shp,
             cannotOpen(shp, "its attribute table \"locked_dbf.dbf\" cannot be read (permission denied)."),
             false, true});
    }
    {
        // The files are written and moved in while the folder is still open; once search
        // permission is gone, an ordinary user can no longer reach names inside it.
        const std::string written = fresh("inside");
        const fs::path folder = files_.dir() / "locked_folder";
        fs::create_directory(folder);
        for (const char* ext : {".shp", ".shx", ".dbf"})
            fs::rename(sibling(written, ext), folder / ("inside" + std::string(ext)));
        ::chmod(folder.c_str(), 0600);  // no search permission
        // Without this entry the folder would stay locked, and an ordinary user could not delete
        // the files in it.
        locked_.push_back(folder.string());
        const std::string shp = (folder / "inside.shp").string();
        add({"folder without search permission", shp,
             cannotOpen(shp, "the file cannot be read (permission denied)."), false, true});
    }

    // A .shp that is no shapefile.
    {
        const std::string shp = fresh("corrupt_shp");
        std::fstream f(shp, std::ios::in | std::ios::out | std::ios::binary);
        // The main header of a .shp is 100 bytes long, so all of it is lost, while the rest of the
        // file and its companions stay as written.
        f.write(std::string(100, 'Z').data(), 100);
        f.close();
        add({".shp overwritten", shp, cannotOpen(shp, "it is not a shapefile or other vector data set.")});
    }

    // A table cut off in the middle of its records.
    {
        const std::string shp = fresh("short_dbf");
        const std::string dbf = sibling(shp, ".dbf");
        std::ifstream in(dbf, std::ios::binary);
        unsigned char h[12];
        in.read(reinterpret_cast<char*>(h), sizeof h);
        in.close();
        const long headerLength = h[8] | (h[9] << 8), recordLength = h[10] | (h[11] << 8);
        // Keeps the header, records 0 to 4 and 7 bytes of record 5. The header still declares 12
        // records, and the partial one does not count as whole, hence "5 whole records of 12".
        fs::resize_file(dbf, static_cast<std::uintmax_t>(headerLength + 5 * recordLength + 7));
        add({".dbf cut off", shp,
             cannotOpen(
                 shp,
                 "its attribute table \"short_dbf.dbf\" is shorter than its header declares: it holds 5 "
                 "whole records of 12.")});
    }
}

// Members are destroyed after this body has run, so the folders are open again before files_ goes.
DamagedFiles::~DamagedFiles() {
    for (const std::string& folder : locked_) ::chmod(folder.c_str(), 0700);
}

bool DamagedFiles::permissionsHold() { return ::geteuid() != 0; }

std::vector<std::string> DamagedFiles::allFifos() const {
    std::vector<std::string> all;
    for (const DamagedFile& c : cases_) all.insert(all.end(), c.fifos.begin(), c.fifos.end());
    return all;
}

}  // namespace tarvel::test
