// Every built and installed program and library looks for libraries only in
// folders named from its own place ($ORIGIN), never in the folder it happens
// to be started from: an empty or relative RUNPATH entry is that folder.
#include "SimRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The RPATH and RUNPATH strings of an ELF file; false when it is no ELF file.
bool SearchPaths(const std::string& path, std::vector<std::string>& out)
{
    const std::string bytes = ReadWholeFile(path);
    if (bytes.size() < sizeof(Elf64_Ehdr) || memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) return false;
    Elf64_Ehdr eh;
    memcpy(&eh, bytes.data(), sizeof eh);
    EXPECT_EQ(eh.e_ident[EI_CLASS], ELFCLASS64) << path;
    auto section = [&](size_t i) {
        Elf64_Shdr sh {};
        const size_t at = eh.e_shoff + i * eh.e_shentsize;
        if (at + sizeof sh <= bytes.size()) memcpy(&sh, bytes.data() + at, sizeof sh);
        return sh;
    };
    for (size_t i = 0; i < eh.e_shnum; i++) {
        const Elf64_Shdr dyn = section(i);
        if (dyn.sh_type != SHT_DYNAMIC) continue;
        const Elf64_Shdr str = section(dyn.sh_link);
        for (size_t at = dyn.sh_offset; at + sizeof(Elf64_Dyn) <= dyn.sh_offset + dyn.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn d;
            memcpy(&d, bytes.data() + at, sizeof d);
            if (d.d_tag != DT_RPATH && d.d_tag != DT_RUNPATH) continue;
            const size_t s = str.sh_offset + d.d_un.d_val;
            EXPECT_LT(s, bytes.size()) << path;
            if (s < bytes.size()) out.emplace_back(bytes.c_str() + s);
        }
    }
    return true;
}

// Entries of a search path: "$ORIGIN" or "$ORIGIN/..." each, nothing empty.
std::vector<std::string> Unsafe(const std::string& paths)
{
    std::vector<std::string> bad;
    size_t at = 0;
    for (;;) {
        const size_t end = paths.find(':', at);
        const std::string entry = paths.substr(at, end == std::string::npos ? std::string::npos : end - at);
        bool ok = false;
        for (const char* origin : {"$ORIGIN", "${ORIGIN}"}) {
            const size_t n = strlen(origin);
            ok = ok || (entry.compare(0, n, origin) == 0 && (entry.size() == n || entry[n] == '/'));
        }
        if (!ok) bad.push_back(entry.empty() ? "(empty: the current folder)" : entry);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return bad;
}

// Checks every ELF file directly in folder; returns how many there were.
int CheckFolder(const std::string& folder)
{
    int seen = 0;
    DIR* d = opendir(folder.c_str());
    if (!d) return 0;
    while (dirent* e = readdir(d)) {
        const std::string path = folder + "/" + e->d_name;
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        std::vector<std::string> paths;
        if (!SearchPaths(path, paths)) continue;
        seen++;
        for (const std::string& p : paths)
            for (const std::string& bad : Unsafe(p)) ADD_FAILURE() << path << ": RUNPATH " << p << " has " << bad;
    }
    closedir(d);
    return seen;
}

// What the loader tries while starting program --version from an empty
// folder holding a library of the name the program needs.
std::string LoaderTrace(const std::string& program, const TempDir& here)
{
    WriteWholeFile(here.path + "/libSDL2_mixer-2.0.so.0", "not a library");
    const std::string cmd = "cd '" + here.path + "' && env -u LD_LIBRARY_PATH LD_DEBUG=libs '" + program +
                            "' --version >out.txt 2>trace.txt";
    EXPECT_EQ(system(cmd.c_str()), 0) << ReadWholeFile(here.path + "/trace.txt");
    EXPECT_EQ(ReadWholeFile(here.path + "/out.txt"), "vexo2 1.0\n");
    return ReadWholeFile(here.path + "/trace.txt");
}

void ExpectOnlyAbsoluteTries(const std::string& trace)
{
    int tries = 0;
    for (size_t at = trace.find("trying file="); at != std::string::npos; at = trace.find("trying file=", at + 1)) {
        tries++;
        const std::string file = trace.substr(at + 12, trace.find('\n', at) - at - 12);
        EXPECT_EQ(file[0], '/') << "the loader looked in the current folder: " << file;
    }
    EXPECT_GT(tries, 0) << trace;
}

TEST(Runpath, BuiltProgramsAndLibrariesSearchOnlyTheirOwnFolders)
{
    EXPECT_GE(CheckFolder(VEXO2_BINARY_DIR), 5) << "the build's programs and libplanix";
    if (access(VEXO2_BINARY_DIR "/vexo2", X_OK) != 0) GTEST_SKIP() << "the game itself is not built (VEXO2_SDL off)";
    TempDir here;
    ExpectOnlyAbsoluteTries(LoaderTrace(VEXO2_BINARY_DIR "/vexo2", here));
}

TEST(Runpath, InstalledProgramAndLibrarySearchOnlyTheirOwnFolders)
{
    if (access(VEXO2_BINARY_DIR "/vexo2", X_OK) != 0) GTEST_SKIP() << "the game itself is not built (VEXO2_SDL off)";
    TempDir d;
    const std::string install = "'" VEXO2_CMAKE "' --install '" VEXO2_BINARY_DIR "' --prefix '" + d.path +
                                "/usr' >'" + d.path + "/install.log' 2>&1";
    ASSERT_EQ(system(install.c_str()), 0) << ReadWholeFile(d.path + "/install.log");
    // The game, and the score server where it is built, with a Planix of its own.
    EXPECT_EQ(CheckFolder(d.path + "/usr/" VEXO2_INSTALL_BINDIR), 1 + VEXO2_SCORES_BUILT);
    EXPECT_GE(CheckFolder(d.path + "/usr/" VEXO2_INSTALL_LIBDIR "/vexo2"), 1) << "libplanix at least";
    if (VEXO2_SCORES_BUILT) {
        EXPECT_EQ(CheckFolder(d.path + "/usr/" VEXO2_INSTALL_LIBDIR "/vexo2-scores"), 1);
    }
    TempDir here;
    ExpectOnlyAbsoluteTries(LoaderTrace(d.path + "/usr/" VEXO2_INSTALL_BINDIR "/vexo2", here));
}

}  // namespace
