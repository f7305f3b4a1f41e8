#pragma once

#include "ModelFixture.h"

#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

class OutlineFixture : public ModelFixture {
protected:
    // Clients / Web with the timed task Design and its sub-task Sketch.
    void SetUp() override {
        ASSERT_TRUE(view);
        category = insert<ProjectCategory>(QStringLiteral("Clients"));
        project = insert<Project>(QStringLiteral("Web"));
        project->setToOne(QStringLiteral("relatedCategory"), category);
        task = insert<TimedTask>(QStringLiteral("Design"));
        task->setToOne(QStringLiteral("relatedProject"), project);
        subtask = insert<TimedSubTask>(QStringLiteral("Sketch"));
        subtask->setToOne(QStringLiteral("relatedTask"), task);
    }

    TimedTaskRecord* record(ATask* on, const QDateTime& start, std::optional<qint64> seconds,
                            const QString& user = QStringLiteral("ID_LOCAL_USER"),
                            std::optional<qint64> billing = 0) {
        auto* made = insert<TimedTaskRecord>();
        // Stored as given, seconds included, as a sync writes them.
        made->writeSilently([&] {
            made->setValue(QStringLiteral("timeStart"), start);
            made->setValue(QStringLiteral("timeEnd"),
                           seconds ? QVariant(start.addSecs(*seconds)) : QVariant());
            made->setValue(QStringLiteral("userID"), user);
            made->setValue(QStringLiteral("billingState"), billing ? QVariant(*billing) : QVariant());
        });
        made->setToOne(QStringLiteral("relatedTask"), on);
        return made;
    }

    ProjectCategory* category = nullptr;
    Project* project = nullptr;
    TimedTask* task = nullptr;
    TimedSubTask* subtask = nullptr;
};
