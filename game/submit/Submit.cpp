/*
 * Sends a replay file to a score server over HTTP and asks for its entry until the check ends,
 * turning the result into an exit status. SubmitReplay reads the file, posts it through Request,
 * takes the id and status from the answer with JsonField, then fetches that id repeatedly. Collect
 * gathers each response into an Answer, and Said picks the message for the player. Without
 * libcurl, SubmitReplay only reports that it cannot send, while JsonField remains available.
 */
#include "Submit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#ifdef VEXO2_HAVE_CURL
#include <curl/curl.h>
#endif

namespace {

constexpr size_t MaxReplayBytes = 256 * 1024;  // what the server takes

bool ReadReplay(const std::string& file, std::string& out, std::string& error)
{
    // O_NONBLOCK keeps open from waiting on a named pipe that has no writer; fstat then turns away
    // whatever is not a regular file.
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return error = "cannot read " + file + ": " + strerror(errno), false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return error = file + ": not a regular file", false;
    }
    char chunk[65536];
    ssize_t n = 0;
    // An interrupted read is tried again. Reading may pass the limit by up to one chunk, which is
    // how a file that is too large is told from one of exactly 256 KiB.
    while (out.size() <= MaxReplayBytes && ((n = read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0) out.append(chunk, static_cast<size_t>(n));
    // Saved before close, which may change errno.
    const int readError = n < 0 ? errno : 0;
    close(fd);
    if (readError) return error = "cannot read " + file + ": " + strerror(readError), false;
    if (out.size() > MaxReplayBytes) return error = file + ": larger than any replay a score server takes (256 KiB)", false;
    return true;
}

}  // namespace

// Searches for the quoted key rather than parsing the object. out is overwritten once the key and
// its colon are found, even if the value then turns out unusable.
bool JsonField(const std::string& json, const std::string& key, std::string& out)
{
    const std::string quoted = "\"" + key + "\"";
    size_t at = 0;
    while ((at = json.find(quoted, at)) != std::string::npos) {
        size_t i = at + quoted.size();
        while (i < json.size() && isspace(static_cast<unsigned char>(json[i]))) i++;
        // No colon means the text was a value: in {"a":"id","id":7} the first "id" is passed over
        // and the second gives 7.
        if (i >= json.size() || json[i] != ':') {
            at++;
            continue;
        }
        i++;
        while (i < json.size() && isspace(static_cast<unsigned char>(json[i]))) i++;
        out.clear();
        if (i < json.size() && json[i] == '"') {
            for (i++; i < json.size() && json[i] != '"'; i++) {
                if (json[i] != '\\') {
                    out += json[i];
                    continue;
                }
                if (++i >= json.size()) return false;
                switch (json[i]) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    if (i + 4 >= json.size()) return false;
                    const unsigned long c = strtoul(json.substr(i + 1, 4).c_str(), nullptr, 16);
                    out += c < 0x80 ? static_cast<char>(c) : '?';
                    i += 4;
                    break;
                }
                default: out += json[i];
                }
            }
            return i < json.size();
        }
        const size_t start = i;
        if (i < json.size() && json[i] == '-') i++;
        while (i < json.size() && isdigit(static_cast<unsigned char>(json[i]))) i++;
        // Neither a minus nor a digit: true, null, objects and arrays count as absent.
        if (i == start) return false;
        out = json.substr(start, i - start);
        return true;
    }
    return false;
}

#ifdef VEXO2_HAVE_CURL

namespace {

// libcurl takes a return other than the size given as a failed write, so data past the 1 MiB mark
// is dropped but still counted as taken.
size_t Collect(char* data, size_t size, size_t count, void* to)
{
    std::string& body = *static_cast<std::string*>(to);
    if (body.size() < (1u << 20)) body.append(data, size * count);
    return size * count;
}

// reached means that an HTTP answer came, whatever its status; error is filled only when none did.
struct Answer {
    bool reached = false;
    long status = 0;
    std::string body, error;
};

Answer Request(const std::string& url, const std::string* post)
{
    Answer a;
    CURL* curl = curl_easy_init();
    if (!curl) return a.error = "cannot start libcurl", a;
    char why[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, why);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &a.body);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "vexo2-submit");
    curl_slist* headers = nullptr;
    if (post) {
        headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
        // Removes the Expect header, so a larger body is sent without waiting for a 100 Continue.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // libcurl does not copy these bytes, so post must outlive the transfer; the explicit size
        // lets them hold zeros.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, post->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post->size()));
    }
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        a.reached = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &a.status);
    } else {
        a.error = *why ? why : curl_easy_strerror(code);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return a;
}

// Percent-encodes all but letters and digits: "A B" becomes "A%20B". The unsigned char keeps bytes
// above 127 to two hex digits.
std::string Escaped(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        char hex[4];
        if (isalnum(c)) {
            out += static_cast<char>(c);
        } else {
            snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// What the server said went wrong, for the player.
std::string Said(const Answer& a)
{
    std::string s;
    if (JsonField(a.body, "reason", s) && !s.empty()) return s;
    if (JsonField(a.body, "error", s)) return s;
    return "HTTP status " + std::to_string(a.status);
}

}  // namespace

int SubmitReplay(const std::string& file, const std::string& server, const std::string& name, int waitSeconds)
{
    std::string bytes, error;
    if (!ReadReplay(file, bytes, error)) {
        fprintf(stderr, "vexo2: %s\n", error.c_str());
        return 2;
    }
    std::string base = server;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.rfind("http://", 0) != 0 && base.rfind("https://", 0) != 0) {
        fprintf(stderr, "vexo2: --server takes an http:// or https:// address, not '%s'\n", server.c_str());
        return 2;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::string url = base + "/api/replays" + (name.empty() ? "" : "?name=" + Escaped(name));
    const Answer sent = Request(url, &bytes);
    if (!sent.reached) {
        fprintf(stderr, "vexo2: cannot reach the score server %s to send %s: %s\n", base.c_str(), file.c_str(),
                sent.error.c_str());
        return 4;
    }
    // Too many requests or a server error may pass, so this gives 4, not the 2 of a refusal.
    if (sent.status == 429 || sent.status >= 500) {
        fprintf(stderr, "vexo2: the score server cannot take it now (%s); try again later\n", Said(sent).c_str());
        return 4;
    }
    std::string id, status;
    if (sent.status != 202 || !JsonField(sent.body, "id", id) || !JsonField(sent.body, "status", status)) {
        fprintf(stderr, "vexo2: the score server refused %s: %s\n", file.c_str(), Said(sent).c_str());
        return 2;
    }
    printf("submitted: %s\n%s\n", id.c_str(), status.c_str());
    // Output into a file is buffered, so the flush lets each status show while the check goes on.
    fflush(stdout);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
    std::string lastStatus = status;
    Answer entry;
    // first forces one request even when the post's answer held a final status, since the score
    // and stage are read from entry.
    for (bool first = true; first || status == "queued" || status == "checking"; first = false) {
        // Tested before each request, so a waitSeconds of 0 asks nothing; a request under way may
        // run past the deadline, up to its own timeout.
        if (std::chrono::steady_clock::now() >= deadline) {
            fprintf(stderr, "vexo2: no verdict from %s in %d s; the replay is %s there as %s\n", base.c_str(),
                    waitSeconds, status.c_str(), id.c_str());
            return 4;
        }
        if (!first) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        entry = Request(base + "/api/replays/" + id, nullptr);
        if (!entry.reached || entry.status != 200 || !JsonField(entry.body, "status", status)) {
            // JsonField may have emptied status, so the last known one is put back.
            status = lastStatus;  // a moment's fault: ask again until the deadline
            // Keeps the loop going when the first request fails after a final status.
            if (first) status = "queued";
            continue;
        }
        if (status != lastStatus) {
            printf("%s\n", status.c_str());
            fflush(stdout);
            lastStatus = status;
        }
    }
    std::string score, stage, frames;
    JsonField(entry.body, "score", score);
    JsonField(entry.body, "stage", stage);
    JsonField(entry.body, "frames", frames);
    if (status == "agrees") {
        printf("the server played it again: score %s, stage %s, %s frames\n", score.c_str(), stage.c_str(),
               frames.c_str());
        return 0;
    }
    const std::string reason = entry.reached ? Said(entry) : "";
    // Said falls back to the HTTP status, which is no reason and is not printed.
    if (!reason.empty() && reason.rfind("HTTP status", 0) != 0) printf("%s\n", reason.c_str());
    if (status == "departs") return 1;
    if (status == "other-build") return 3;
    return 2;
}

#else

int SubmitReplay(const std::string&, const std::string&, const std::string&, int)
{
    fprintf(stderr, "vexo2: this build has no score client (it was built without libcurl)\n");
    return 4;
}

#endif
