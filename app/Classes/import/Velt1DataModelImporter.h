#pragma once

#include "app/Classes/import/BasicImporter.h"
#include "app/Classes/import/ImportReport.h"

#include <QtCore/QString>

#include <memory>

struct LegacyEntity;

// Imports the data file of the program's first major version: its projects (those that
// hold a task), their tasks and the time sessions of those tasks become projects, timed
// tasks and time entries. Objects already present (by identifier) are left as they are,
// so a second import of the same file adds nothing. The file is read whole from a working
// copy in a private temporary folder, removed before the import starts; everything the
// import writes reaches the store in one save, and a cancelled import stores nothing.
//
// A session without an end becomes a time entry without one, as the first version kept it. A
// session without a start has no place in time: it is left out, and the report that the user
// is shown at the end names it.
class Velt1DataModelImporter : public BasicImporter {
public:
    Velt1DataModelImporter(QString url, DataModel& model, SyncController& syncController);
    ~Velt1DataModelImporter() override;

    // The entities and attributes of the first version's store that the import reads.
    static const QList<LegacyEntity>& storeModel();

    std::optional<ImportError> prepareImportData() override;

    // What the last import stored and what it left out, by task and end.
    struct Report {
        qsizetype imported = 0;
        ImportLeftOut withoutStart;
    };
    const Report& report() const { return m_report; }

protected:
    void importData(bool replaceExisting) override;

private:
    struct Content;
    void importFinished(bool saved);

    QString m_url;
    std::shared_ptr<const Content> m_content;
    Report m_report;
};
