#pragma once

#include "DataModelFixture.h"

#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <type_traits>

// A data model with the shared formatters in place (euros, clock-text durations) and
// makers of outline objects: open, unplanned, by the minute, at 100 an hour.
class ProjectsFixture : public DataModelFixture {
protected:
    void SetUp() override {
        DataModelFixture::SetUp();
        formatter.configure(QStringLiteral("EUR"), 0, std::nullopt);
        ModelEnvironment::setFormatter(&formatter);
    }
    void TearDown() override {
        model->teamSession().setMember(std::nullopt);
        ModelEnvironment::setFormatter(nullptr);
        DataModelFixture::TearDown();
    }

    LocalPreferences& preferences() { return model->localPreferences(); }

    template <class T> T* make(const QString& name) {
        auto* made = createNewEntity<T>(*view);
        made->setValue(QStringLiteral("name"), name);
        made->setValue(QStringLiteral("sortIndex"), sortIndex++);
        made->setValue(QStringLiteral("opened"), true);
        return made;
    }
    ProjectCategory* category(const QString& name) { return make<ProjectCategory>(name); }
    Project* project(const QString& name, ProjectCategory* in = nullptr) {
        auto* made = make<Project>(name);
        made->setToOne(QStringLiteral("relatedCategory"), in);
        return made;
    }
    template <class T = TimedTask> T* task(const QString& name, Project* in) {
        auto* made = make<T>(name);
        made->setToOne(QStringLiteral("relatedProject"), in);
        if constexpr (std::is_base_of_v<TimedTask, T>)
            made->setValue(QStringLiteral("hourlyRate"), 100.0);
        return made;
    }
    template <class T = TimedSubTask> T* subtask(const QString& name, ATask* in) {
        auto* made = make<T>(name);
        made->setToOne(QStringLiteral("relatedTask"), in);
        if constexpr (std::is_base_of_v<TimedTask, T>)
            made->setValue(QStringLiteral("hourlyRate"), 100.0);
        return made;
    }
    // A record of the local user (or of `user`) from `start`; running without `seconds`.
    TimedTaskRecord* record(ATask* on, std::optional<QDateTime> start, std::optional<qint64> seconds,
                            const QString& user = QStringLiteral("ID_LOCAL_USER")) {
        auto* made = createNewEntity<TimedTaskRecord>(*view);
        // Stored as given, seconds included, as a sync writes them.
        made->writeSilently([&] {
            made->setValue(QStringLiteral("timeStart"), start ? QVariant(*start) : QVariant());
            made->setValue(QStringLiteral("timeEnd"),
                           start && seconds ? QVariant(start->addSecs(*seconds)) : QVariant());
            made->setValue(QStringLiteral("userID"), user);
        });
        made->setToOne(QStringLiteral("relatedTask"), on);
        return made;
    }
    // Finished work of `seconds` on Monday morning.
    TimedTaskRecord* worked(ATask* on, qint64 seconds,
                            const QString& user = QStringLiteral("ID_LOCAL_USER")) {
        return record(on, at(2024, 3, 18, 8), seconds, user);
    }
    void signIn(TeamMember::Role role) {
        model->teamSession().setMember(TeamMember(QStringLiteral("m-1"), QStringLiteral("t-1"),
                                                  QStringLiteral("Ada"), QStringLiteral("ada@example.org"),
                                                  TeamMember::ActiveState::active, role, std::nullopt, {},
                                                  QString(), true, QString()));
    }

    WorldFormatter formatter;
    int sortIndex = 0;
};
