// The PDF exports on a store of their own: a time sheet of 10,000 records (the rows made,
// every page measured and then drawn), one document of 5,000 rows, a work sheet of 50
// members over a year, and merging 100 documents.

#include "app/Classes/export/ExportEnvironment.h"
#include "app/Classes/export/pdf/PDFExporter.h"
#include "app/Classes/export/pdf/PDFTimesheetRenderOperation.h"
#include "app/Classes/export/pdf/PDFWorksheetRenderOperation.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamMemberList.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>

namespace {

constexpr int kMembers = 50;

struct Store {
    QTemporaryDir home;
    WorldFormatter formatter;
    TeamMemberList members;
    std::unique_ptr<DataModel> model;
    QStringList recordIDs;
    QStringList firstHalfIDs;

    Store() {
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        formatter.configure(QStringLiteral("EUR"), 0, std::nullopt);
        ModelEnvironment::setFormatter(&formatter);
        QList<TeamMember> team;
        for (int m = 1; m <= kMembers; ++m)
            team.append(TeamMember(QStringLiteral("m-%1").arg(m), QStringLiteral("t"),
                                   QStringLiteral("Member %1").arg(m), QString(),
                                   TeamMember::ActiveState::active, TeamMember::Role::user, std::nullopt, {},
                                   QString(), false, QString()));
        members.setMembers(team);
        ModelEnvironment::setMembersModel(&members);
        const UserDefaults defaults(home.filePath(QStringLiteral("defaults.ini")));
        model = std::make_unique<DataModel>(std::make_shared<LocalPreferences>(defaults),
                                            std::make_shared<TeamSession>(defaults));
        model->coreDataCoordinator().setupCoreDataStack({});
        ObjectContext& view = *model->coreDataCoordinator().viewContext();
        auto* project = createNewEntity<Project>(view);
        project->setValue(QStringLiteral("name"), QStringLiteral("Website"));
        QList<TimedTask*> tasks;
        for (int t = 0; t < 10; ++t) {
            auto* task = createNewEntity<TimedTask>(view);
            task->setValue(QStringLiteral("name"), QStringLiteral("Task %1").arg(t));
            task->setValue(QStringLiteral("hourlyRate"), 90.0);
            task->setToOne(QStringLiteral("relatedProject"), project);
            tasks.append(task);
        }
        // 10,000 records over 2024, one member's records each day of work.
        const QDateTime first(QDate(2024, 1, 1), QTime(8, 0));
        for (int i = 0; i < 10000; ++i) {
            auto* record = createNewEntity<TimedTaskRecord>(view);
            const QDateTime start = first.addSecs(qint64(i) * 3150);
            record->setValue(QStringLiteral("timeStart"), start);
            record->setValue(QStringLiteral("timeEnd"), start.addSecs(2700));
            record->setValue(QStringLiteral("userID"), QStringLiteral("m-%1").arg(i % kMembers + 1));
            record->setValue(QStringLiteral("note"), QStringLiteral("Worked on item %1 of the plan").arg(i));
            record->setToOne(QStringLiteral("relatedTask"), tasks[i % tasks.size()]);
            recordIDs.append(record->uniqueID());
            if (i < 5000)
                firstHalfIDs.append(record->uniqueID());
        }
        view.save();
    }
    ~Store() {
        model.reset();
        ModelEnvironment::setMembersModel(nullptr);
        ModelEnvironment::setFormatter(nullptr);
    }
    ExportEnvironment environment() {
        return ExportEnvironment::current(*model->coreDataCoordinator().viewContext());
    }
};

Store& store() {
    static Store shared;
    return shared;
}

qint64 renderedBytes(PDFOperation& operation, Store& data) {
    operation.setPDFExporter(BaseExporter(data.environment()));
    operation.start();
    qint64 bytes = 0;
    for (const RenderedPDF& pdf : operation.pdfs())
        bytes += pdf.data.size();
    return bytes;
}

void BM_TimeSheet10000Records(benchmark::State& state) {
    Store& data = store();
    qint64 bytes = 0;
    for (auto _ : state) {
        PDFTimesheetRenderOperation operation(*data.model, data.recordIDs, ExportClusterOption::none,
                                              ExportPDFGrouping::month, ExportPDFColumns{1245 | 256}, true,
                                              true, ExportPDFSize::A4Portrait, 10,
                                              QDateTime(QDate(2024, 1, 1), QTime()),
                                              QDateTime(QDate(2024, 12, 31), QTime()), QString(), QString());
        bytes = renderedBytes(operation, data);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_TimeSheet10000Records)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OneDocumentOf5000Rows(benchmark::State& state) {
    Store& data = store();
    qint64 bytes = 0;
    for (auto _ : state) {
        PDFTimesheetRenderOperation operation(*data.model, data.firstHalfIDs, ExportClusterOption::none,
                                              ExportPDFGrouping::projectTime, ExportPDFColumns{1245}, false,
                                              true, ExportPDFSize::A4Portrait, 10,
                                              QDateTime(QDate(2024, 1, 1), QTime()),
                                              QDateTime(QDate(2024, 12, 31), QTime()), QString(), QString());
        bytes = renderedBytes(operation, data);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_OneDocumentOf5000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorkSheet50MembersAYear(benchmark::State& state) {
    Store& data = store();
    qint64 bytes = 0;
    for (auto _ : state) {
        PDFWorksheetRenderOperation operation(
            *data.model, QDateTime(QDate(2024, 1, 1), QTime()), QDateTime(QDate(2024, 12, 31), QTime()),
            false, true, true, true, std::nullopt, ExportPDFSize::A4Portrait, 10, QString(), QString());
        bytes = renderedBytes(operation, data);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WorkSheet50MembersAYear)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Merge100Documents(benchmark::State& state) {
    Store& data = store();
    PDFTimesheetRenderOperation operation(
        *data.model, data.recordIDs.mid(0, 40), ExportClusterOption::none, ExportPDFGrouping::month,
        ExportPDFColumns{1245}, false, true, ExportPDFSize::A4Portrait, 10,
        QDateTime(QDate(2024, 1, 1), QTime()), QDateTime(QDate(2024, 12, 31), QTime()), QString(), QString());
    renderedBytes(operation, data);
    const QList<QByteArray> documents(100, operation.pdfs().value(0).data);
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = PDFExporter::mergedPDF(documents).value_or(QByteArray()).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_Merge100Documents)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
