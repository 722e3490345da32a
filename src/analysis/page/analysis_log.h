// The trace in which the page analysis explains its decisions. A support engineer switches it on in the registry; the
// switches are read anew each time, so they take effect in a running program.
//
// An operation writes "+++" and its name on entry and "---" and its name when it leaves; details begin with a tab.
#pragma once

namespace dravix {

bool AnalysisLogEnabled();  // lines are appended to analysis.log in the diagnostics folder
bool AnalysisLogDetail();   // with a line for each zoned region
bool AnalysisLogBitmaps();  // the images that the finders see are saved beside it

// Appends one line, cut to 511 bytes with its CR LF. A line that cannot be written is lost.
[[gnu::format(printf, 1, 2)]] void AnalysisLogPrintf(const char* format, ...);

// Writes the lines that open and close an operation.
class AnalysisLogScope {
public:
    explicit AnalysisLogScope(const char* name) : m_name(name) { AnalysisLogPrintf("+++%s\n", m_name); }
    AnalysisLogScope(const AnalysisLogScope&) = delete;
    AnalysisLogScope& operator=(const AnalysisLogScope&) = delete;
    ~AnalysisLogScope() { AnalysisLogPrintf("---%s\n", m_name); }

private:
    const char* m_name;
};

}  // namespace dravix
