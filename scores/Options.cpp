/*
 * Fills one ScoresOptions from two environment variables and the command line, and stops at the
 * first value it cannot accept. Each option's text goes through a strict parser that takes the
 * whole string or nothing, and the result is stored only after its range check. Checks that depend
 * on several settings wait until the loop has ended. A false return can leave some fields already
 * changed, so the caller should use only the message then.
 */
#include "Options.h"

#include <sched.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Text left over after the number fails, so "20x" is refused, and so is an empty string, where
// strtod consumes nothing. The range test is written as a negation because NaN compares false with
// both bounds and must be refused too. On failure out keeps its old value.
bool Number(const char* text, double min, double max, double& out)
{
    char* end = nullptr;
    errno = 0;
    const double v = strtod(text, &end);
    if (end == text || *end != '\0' || errno != 0 || !(v >= min && v <= max)) return false;
    out = v;
    return true;
}

bool Whole(const char* text, long min, long max, long& out)
{
    char* end = nullptr;
    // strtol reports overflow only through errno and never clears it, so an older error would
    // otherwise refuse a good number.
    errno = 0;
    const long v = strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || v < min || v > max) return false;
    out = v;
    return true;
}

bool Listen(const std::string& value, ScoresOptions& out)
{
    // The last colon separates the port, so "[::1]:8080" gives port 8080 and host "[::1]", whose
    // brackets are then taken off. An empty host is refused, and port 0 falls outside the range.
    const size_t colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    long port = 0;
    if (!Whole(value.c_str() + colon + 1, 1, 65535, port)) return false;
    out.host = value.substr(0, colon);
    if (out.host.size() > 2 && out.host.front() == '[' && out.host.back() == ']')
        out.host = out.host.substr(1, out.host.size() - 2);
    out.port = static_cast<int>(port);
    return true;
}

}  // namespace

std::string ScoresUsage()
{
    return "usage: vexo2-scores --listen HOST:PORT [--database CONNINFO] [--read-database CONNINFO]\n"
           "                    [--checkers N] [--rate PER_SECOND] [--burst N] [--lease SECONDS]\n"
           "                    [--check-cpu SECONDS] [--check-memory MIB] [--web-dir DIR]\n"
           "  --database CONNINFO   PostgreSQL connection string (or VEXO2_SCORES_DATABASE)\n"
           "  --read-database       a replica that serves the score tables and the page\n"
           "  --checkers N          threads checking replays (default: one per CPU; 0: none)\n"
           "  --rate, --burst       requests a second per client address, and at once (0: no limit)\n"
           "  --lease SECONDS       a check not finished in this time is handed to another checker\n"
           "  --check-cpu, --check-memory  what one check may spend\n"
           "  --web-dir DIR         the browser build, served under /play/ to watch each entry in\n"
           "  VEXO2_SCORES_ADMIN_TOKEN  allows DELETE /api/replays/ID with \"Authorization: Bearer TOKEN\"\n";
}

bool ParseScoresOptions(int argc, char** argv, ScoresOptions& out, std::string& error)
{
    // The environment is read before the arguments, so --database replaces the variable's value.
    // The token has no option here, and so comes from the environment alone.
    if (const char* env = getenv("VEXO2_SCORES_DATABASE")) out.database = env;
    if (const char* env = getenv("VEXO2_SCORES_ADMIN_TOKEN")) out.adminToken = env;
    bool listening = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        std::string v;
        const size_t eq = a.find('=');
        bool hasValue = false;
        // Only the first '=' splits, so "--database=host=db user=x" keeps "host=db user=x" whole
        // as its value.
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            v = a.substr(eq + 1);
            a = a.substr(0, eq);
            hasValue = true;
        }
        // Gives the text after '=' if there was one, or else takes the next argument and moves i
        // past it, so the loop doesn't read that value as an option. Even an argument starting
        // with "--" is taken as the value.
        auto value = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        double d = 0;
        long n = 0;
        if (a == "--listen") {
            if (!value()) return false;
            // The comma operator sets the message first and then returns false; the checks below
            // use the same form.
            if (!Listen(v, out)) return error = "--listen takes HOST:PORT, e.g. 127.0.0.1:8080", false;
            listening = true;
        } else if (a == "--database") {
            if (!value()) return false;
            out.database = v;
        } else if (a == "--read-database") {
            if (!value()) return false;
            out.readDatabase = v;
        } else if (a == "--checkers") {
            if (!value()) return false;
            if (!Whole(v.c_str(), 0, 256, n)) return error = "--checkers takes a number from 0 to 256", false;
            out.checkers = static_cast<int>(n);
        } else if (a == "--rate") {
            if (!value()) return false;
            if (!Number(v.c_str(), 0, 1e6, d)) return error = "--rate takes requests a second, 0 for no limit", false;
            out.rate = d;
        } else if (a == "--burst") {
            if (!value()) return false;
            if (!Number(v.c_str(), 1, 1e6, d)) return error = "--burst takes a number from 1", false;
            out.burst = d;
        } else if (a == "--lease") {
            if (!value()) return false;
            // main gives a check three quarters of the lease: 2 seconds leave 2 * 3 / 4 = 1, still
            // shorter than the lease, while a lease of 1 would leave no margin.
            if (!Whole(v.c_str(), 2, 86400, n)) return error = "--lease takes seconds from 2", false;
            out.leaseSeconds = static_cast<int>(n);
        } else if (a == "--check-cpu") {
            if (!value()) return false;
            if (!Whole(v.c_str(), 1, 3600, n)) return error = "--check-cpu takes seconds from 1 to 3600", false;
            out.checkCpuSeconds = static_cast<int>(n);
        } else if (a == "--check-memory") {
            if (!value()) return false;
            if (!Whole(v.c_str(), 64, 65536, n)) return error = "--check-memory takes MiB from 64", false;
            out.checkMemoryMiB = static_cast<int>(n);
        } else if (a == "--web-dir") {
            if (!value()) return false;
            struct stat st;
            if (v.empty() || stat(v.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                return error = "--web-dir takes the browser build's folder (./build.sh web makes build/web)", false;
            out.webDir = v;
        } else if (a == "--check-replay") {
            if (!value()) return false;
            out.checkReplay = v;
            // Returns at once, so a checker child needs neither --listen nor a database; arguments
            // after this one are not read.
            return true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    if (!listening) return error = "--listen HOST:PORT is needed", false;
    if (out.database.empty()) return error = "no database: give --database CONNINFO or VEXO2_SCORES_DATABASE", false;
    // An empty token passes, as it means no removals; one of 15 characters stops the start.
    if (!out.adminToken.empty() && out.adminToken.size() < 16)
        return error = "VEXO2_SCORES_ADMIN_TOKEN is too short to guard removals (16 characters at least)", false;
    // Only the default of -1 is negative here, since --checkers accepts 0 to 256. The affinity
    // mask counts the CPUs this process may run on: pinned to 4 of 16, it gets 4 checkers. If the
    // call fails, one is used.
    if (out.checkers < 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        out.checkers = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
        if (out.checkers < 1) out.checkers = 1;
    }
    return true;
}
