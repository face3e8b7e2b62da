/*
 * Builds JSON by appending to a string the caller owns, and keeps the registry of sections that
 * complete each trace line. Sections register from static objects before main runs;
 * WriteTraceSections later calls each inside an object of its own. Commas depend on the one flag
 * first_, so every value has to pass through Key and every Begin needs its End.
 */
#include "Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
struct Entry {
    const char* name;
    TraceSectionFn fn;
};
// A function-local static is built on first use, so a TraceSection in another file can register
// during static initialization whatever the link order.
std::vector<Entry>& Sections()
{
    static std::vector<Entry> sections;
    return sections;
}
}  // namespace

TraceSection::TraceSection(const char* name, TraceSectionFn fn) { Sections().push_back({name, fn}); }

void WriteTraceSections(TraceOut& t)
{
    std::vector<Entry>& s = Sections();
    std::sort(s.begin(), s.end(), [](const Entry& a, const Entry& b) { return strcmp(a.name, b.name) < 0; });
    for (const Entry& e : s) {
        t.BeginObject(e.name);
        e.fn(t);
        t.EndObject();
    }
}

void TraceOut::Key(const char* key)
{
    if (!first_) out_ += ',';
    first_ = false;
    if (key) {
        out_ += '"';
        out_ += key;
        out_ += "\":";
    }
}

void TraceOut::Int(const char* key, long long v)
{
    Key(key);
    char buf[32];
    snprintf(buf, sizeof buf, "%lld", v);
    out_ += buf;
}

// 17 significant digits are enough to read back the same double. JSON has no NaN or infinity, so
// those become null.
void TraceOut::Double(const char* key, double v)
{
    Key(key);
    if (!std::isfinite(v)) {
        out_ += "null";
        return;
    }
    char buf[40];
    snprintf(buf, sizeof buf, "%.17g", v);
    out_ += buf;
}

void TraceOut::Bool(const char* key, bool v)
{
    Key(key);
    out_ += v ? "true" : "false";
}

void TraceOut::String(const char* key, const char* v)
{
    Key(key);
    if (!v) {
        out_ += "null";
        return;
    }
    out_ += '"';
    for (const char* p = v; *p; p++) {
        if (*p == '"' || *p == '\\') out_ += '\\';
        if (static_cast<unsigned char>(*p) < 0x20) {
            char buf[8];
            snprintf(buf, sizeof buf, "\\u%04x", *p);
            out_ += buf;
            continue;
        }
        out_ += *p;
    }
    out_ += '"';
}

void TraceOut::BeginObject(const char* key)
{
    Key(key);
    out_ += '{';
    first_ = true;
}

// The closed object is itself an element of its parent, so whatever follows needs a comma. That is
// why one flag does without a stack.
void TraceOut::EndObject()
{
    out_ += '}';
    first_ = false;
}

void TraceOut::BeginArray(const char* key)
{
    Key(key);
    out_ += '[';
    first_ = true;
}

void TraceOut::EndArray()
{
    out_ += ']';
    first_ = false;
}
