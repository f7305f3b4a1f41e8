#pragma once

#include <memory>

class CrashReporter;
class DataModel;
struct CrashReport;

// Starts the crash reporter at launch and decides about the reports of earlier sessions:
// their details go to the error log, then they are sent when the user allows it without
// asking ("sendCrashReports"), else the user is asked and the answer is kept.
class CrashesTracker {
public:
    CrashesTracker(DataModel& model, std::shared_ptr<CrashReporter> reporter);
    ~CrashesTracker();

    // The program's reporter: reports in "crashes" beside the store, sent to the crash-report
    // service of the build.
    static std::shared_ptr<CrashReporter> makeReporter();

    CrashReporter& reporter() const { return *m_reporter; }

private:
    void confirm(const QList<CrashReport>& reports);

    DataModel& m_model;
    std::shared_ptr<CrashReporter> m_reporter;
};
