#pragma once

#include "app/Classes/import/BasicImporter.h"
#include "app/Classes/import/ImportReport.h"

#include <QtCore/QJsonArray>
#include <QtCore/QString>

// Imports the backup log of the Timings time tracker: clients become categories, projects
// become projects, sub-projects become timed tasks, timed recordings become time entries,
// and fixed recordings become items of a fixed-rate group task beside the sub-project's
// timed task (which goes when it holds no time entries). Objects are found by the log's
// identifiers, so importing the same log again updates what the first import made instead
// of copying it. A timed recording without a start or an end, or ending before it starts, is
// left out; the report that the user is shown at the end names it by its sub-project and
// start. Everything the import writes reaches the store in one save; a cancelled import
// stores nothing.
class TimingsImporter : public BasicImporter {
public:
    // `url` is the backup package (a folder) or the log file inside it.
    TimingsImporter(QString url, DataModel& model, SyncController& syncController);
    ~TimingsImporter() override;

    // The log inside the package, or `url` itself when it is a file.
    static QString logPath(const QString& url);

    std::optional<ImportError> prepareImportData() override;

    // What the last import stored (made or updated) and what it left out.
    struct Report {
        qsizetype imported = 0;
        ImportLeftOut withoutTimes;
    };
    const Report& report() const { return m_report; }

protected:
    void importData(bool replaceExisting) override;

private:
    void importFinished(bool saved);

    QString m_backupURL;
    QJsonArray m_timingsData;
    Report m_report;
};
