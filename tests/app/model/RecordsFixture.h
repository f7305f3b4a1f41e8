#pragma once

#include "ProjectsFixture.h"

#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/RecordsFilter.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/model/team/TeamMemberList.h"

#include "Plinth/Date.h"

#include <memory>

// A records filter over a data model whose local user works eight hours Monday to Friday,
// with euros, Berlin time, US English and now pinned to Wednesday 20 March 2024, 12:00.
class RecordsFixture : public ProjectsFixture {
protected:
    using Row = RecordsListRow;

    void SetUp() override {
        ProjectsFixture::SetUp();
        Preferences::fetch(*view)->setValue(QStringLiteral("workingTimes"),
                                            QStringLiteral("0,28800,28800,28800,28800,28800,0"));
        // The list's own defaults: by day, newest first, with gaps.
        preferences().setRecordsGrouping(0);
        preferences().setRecordsSortAscending(false);
        preferences().setRecordsShowGaps(true);
        preferences().setRecordsDateInterval(int(CustomDateInterval::month));
        filter = std::make_unique<RecordsFilterModel>(*model, members, preferences());
    }
    void TearDown() override {
        filter.reset();
        Date::setCalendar(DateCalendar::autoupdatingCurrent());
        ProjectsFixture::TearDown();
    }

    // A custom period from the start of `from`'s day to the end of `to`'s, without gaps
    // unless asked.
    void period(const QDate& from, const QDate& to) {
        filter->setDateMode(CustomDateInterval::custom);
        filter->setStartDate(QDateTime(from, QTime(0, 0)));
        filter->setEndDate(QDateTime(to, QTime(23, 59, 59)));
    }
    QList<Row> entries() { return model->recordsListEntries(filter->filter()); }

    NonWorkingRecord* absence(const QDateTime& start, const QDateTime& end,
                              const QString& user = QStringLiteral("ID_LOCAL_USER")) {
        auto* record = static_cast<NonWorkingRecord*>(view->insertObject(NonWorkingRecord::entityName()));
        record->setValue(QStringLiteral("timeStart"), start);
        record->setValue(QStringLiteral("timeEnd"), end);
        record->setValue(QStringLiteral("userID"), user);
        return record;
    }

    static std::shared_ptr<RecordGroup> groupOf(const Row& row) {
        const auto* group = std::get_if<std::shared_ptr<RecordGroup>>(&row);
        return group ? *group : nullptr;
    }
    // The groups of a list, in order.
    static QList<std::shared_ptr<RecordGroup>> groups(const QList<Row>& rows) {
        QList<std::shared_ptr<RecordGroup>> found;
        for (const Row& row : rows) {
            if (auto group = groupOf(row))
                found.append(group);
        }
        return found;
    }
    static QStringList keys(const QList<Row>& rows) {
        QStringList found;
        for (const auto& group : groups(rows))
            found.append(group->key);
        return found;
    }

    TeamMemberList members;
    std::unique_ptr<RecordsFilterModel> filter;
};
