// vexo2-sim's per-frame trace: one JSON object per line. Each subsystem adds
// its own section in a file of its own here:
//
//   #include "Trace.h"
//   #include "player/Jiki.h"
//   static void TraceShip(TraceOut& t) { t.Int("lives", jiki.lives); ... }
//   VEXO2_TRACE_SECTION("ship", TraceShip)
//
// A section's fields appear inside an object named after the section.
// Sections are written in the order of their names, so the trace does not
// depend on link order.
#pragma once

#include <cstdint>
#include <string>

class TraceOut {
public:
    explicit TraceOut(std::string& out) : out_(out) {}
    void Int(const char* key, long long v);
    void Double(const char* key, double v);
    void Bool(const char* key, bool v);
    void String(const char* key, const char* v);
    void BeginObject(const char* key);  // key nullptr inside an array
    void EndObject();
    void BeginArray(const char* key);
    void EndArray();
    // Array elements: the key is nullptr.
    void Int(long long v) { Int(nullptr, v); }

private:
    void Key(const char* key);
    std::string& out_;
    bool first_ = true;
};

using TraceSectionFn = void (*)(TraceOut&);

struct TraceSection {
    TraceSection(const char* name, TraceSectionFn fn);
};

// Writes every registered section, in name order.
void WriteTraceSections(TraceOut& t);

#define VEXO2_TRACE_SECTION(name, fn) static TraceSection traceSection_##fn(name, fn);
