/*
 * Decides which folder the game's pictures and sounds come from and which one takes its saved
 * files, then makes the second the current folder of the process. The choice is worked out first,
 * and the statics are filled only once the data folder was made and entered, so a failed start
 * leaves them as they were. Later lookups read those statics: a bare file name reaches the data
 * folder through the current folder, and an asset not found there is named under the asset root.
 */
#include "Paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef VEXO2_SHARE_FROM_BIN
// Joined to the program's folder, so /usr/bin leads to /usr/share/vexo2; a value that starts with
// a slash is used as it is.
#define VEXO2_SHARE_FROM_BIN "../share/vexo2"
#endif

namespace {

PathsLayout chosen;
bool setUp = false;
bool moved = false;  // the current folder is no longer the asset root

bool IsDir(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "a/b/../c/./d" as "a/c/d": the folders named in messages read plainly.
std::string Tidy(const std::string& path)
{
    // Grows only by "/part", so the result starts with a slash even for a relative path. It works
    // on the text alone: links are not resolved, and ".." at the root stays there, "/../a" giving
    // "/a".
    std::string out;
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(at, end - at);
        if (part == "..") {
            const size_t slash = out.rfind('/');
            out.resize(slash == std::string::npos ? 0 : slash);
        } else if (!part.empty() && part != ".") {
            out += "/" + part;
        }
        at = end + 1;
    }
    return out.empty() ? "/" : out;
}

std::string Join(const std::string& dir, const std::string& name)
{
    if (!name.empty() && name[0] == '/') return Tidy(name);
    return Tidy(dir + "/" + name);
}

// mkdir -p, each folder it makes private to the player.
bool MakeDirs(const std::string& path, std::string& why)
{
    if (IsDir(path)) return true;
    const size_t slash = path.rfind('/');
    // Parents come first, since mkdir makes one level only; slash > 0 ends the recursion below the
    // root.
    if (slash != std::string::npos && slash > 0 && !MakeDirs(path.substr(0, slash), why)) return false;
    // EEXIST with a folder in place means another process made it since the check above, which is
    // as good as making it here.
    if (mkdir(path.c_str(), 0700) != 0 && !(errno == EEXIST && IsDir(path))) {
        why = strerror(errno);
        return false;
    }
    return true;
}

std::string ProgramDir()
{
    char buf[PATH_MAX];
    // readlink adds no terminator, hence the byte kept back for it.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    buf[n] = '\0';
    char* slash = strrchr(buf, '/');
    if (!slash) return "";
    *slash = '\0';
    // A program directly in the root leaves an empty buffer after the cut.
    return buf[0] ? buf : "/";
}

// An unset or relative HOME gives way to the account's entry. Without one the result may still be
// null or relative, so callers test for the leading slash.
const char* Home()
{
    const char* home = getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* pw = getpwuid(getuid());
        if (pw && pw->pw_dir) home = pw->pw_dir;
    }
    return home;
}

}  // namespace

bool PathsDecide(const PathsInput& in, PathsLayout& out, std::string& error)
{
    out = PathsLayout{};
    if (IsDir(in.cwd + "/Bitmap")) {
        out.inPlace = true;
        out.assetRoot = in.cwd;
        out.dataDir = in.cwd;
    } else {
        // A build tree has the generated folders beside the program; an
        // install has them in its share folder.
        std::string looked = in.cwd;
        for (const std::string& root : {Tidy(in.programDir), Join(in.programDir, in.shareFromBin)}) {
            // With no program folder known, Tidy("") would give "/" and the root would be
            // searched.
            if (in.programDir.empty()) break;
            looked += ", " + root;
            if (IsDir(root + "/Bitmap")) {
                out.assetRoot = root;
                break;
            }
        }
        if (out.assetRoot.empty()) {
            error = "vexo2: no asset folder Bitmap/ found in " + looked;
            return false;
        }
        // The XDG rule: a relative XDG_DATA_HOME is to be ignored.
        if (!in.dataDir.empty())
            ;  // named on the command line: set below
        else if (in.xdgDataHome && in.xdgDataHome[0] == '/')
            out.dataDir = Join(in.xdgDataHome, "vexo2");
        else if (in.home && in.home[0] == '/')
            out.dataDir = Join(in.home, ".local/share/vexo2");
        else {
            error = "vexo2: no folder for the saved files (HOME is not set); name one with --data-dir DIR";
            return false;
        }
    }
    // Done last so that it wins in both modes. "saves" given in /home/a becomes /home/a/saves,
    // absolute before any chdir.
    if (!in.dataDir.empty()) out.dataDir = Join(in.cwd, in.dataDir);
    return true;
}

bool PathsSetUp(const char* dataDir, std::string& error)
{
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) {
        error = std::string("vexo2: cannot tell the current folder: ") + strerror(errno);
        return false;
    }
    PathsInput in;
    in.cwd = cwd;
    in.programDir = ProgramDir();
    in.shareFromBin = VEXO2_SHARE_FROM_BIN;
    in.xdgDataHome = getenv("XDG_DATA_HOME");
    in.home = Home();
    in.dataDir = dataDir ? dataDir : "";
    PathsLayout layout;
    if (!PathsDecide(in, layout, error)) return false;
    std::string why;
    if (!MakeDirs(layout.dataDir, why)) {
        error = "vexo2: cannot make the folder " + layout.dataDir + " for the saved files: " + why;
        return false;
    }
    if (layout.dataDir != in.cwd && chdir(layout.dataDir.c_str()) != 0) {
        error = "vexo2: cannot enter the folder " + layout.dataDir + ": " + strerror(errno);
        return false;
    }
    chosen = layout;
    setUp = true;
    // False only when the names the game uses already lead to the assets from the current folder.
    moved = layout.dataDir != layout.assetRoot;
    return true;
}

const char* PathsDataDir() { return setUp ? chosen.dataDir.c_str() : ""; }

std::string PathsAsset(const char* name)
{
    if (!setUp || !moved || name[0] == '/') return name;
    // The data folder is the current folder: the player's copy by its name.
    if (IsFile(name)) return chosen.dataDir + "/" + name;
    return chosen.assetRoot + "/" + name;
}

// Reads the environment afresh instead of the chosen layout, so it needs no PathsSetUp and
// --data-dir does not change it.
std::string PathsPlayerFolder()
{
    const char* xdg = getenv("XDG_DATA_HOME");
    const char* home = Home();
    std::string folder;
    if (xdg && xdg[0] == '/')
        folder = Join(xdg, "vexo2");
    else if (home && home[0] == '/')
        folder = Join(home, ".local/share/vexo2");
    std::string why;
    if (folder.empty() || !MakeDirs(folder, why)) return "";
    return folder;
}
