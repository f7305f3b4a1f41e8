#pragma once

#include "../model/ProjectsFixture.h"

#include "app/Classes/export/ExportEnvironment.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/team/TeamMemberList.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

// Office holds Web with the timed task Design (sub-task Sketch), the trips task Car and the
// fixed-rate task Prints; the team, when a test sets it, is Ada (the signed-in user) and Bo.
class ExportFixture : public ProjectsFixture {
protected:
    void SetUp() override {
        ProjectsFixture::SetUp();
        ModelEnvironment::setMembersModel(&members);
        office = category(QStringLiteral("Office"));
        web = project(QStringLiteral("Web"), office);
        design = task(QStringLiteral("Design"), web);
        sketch = subtask(QStringLiteral("Sketch"), design);
        car = task<MileageTask>(QStringLiteral("Car"), web);
        car->setValue(QStringLiteral("kilometerRate"), 0.3);
        prints = task<FixedRateTask>(QStringLiteral("Prints"), web);
        prints->setValue(QStringLiteral("fixedRate"), 12.5);
        prints->setValue(QStringLiteral("quantity"), 4.0);
    }
    void TearDown() override {
        ModelEnvironment::setMembersModel(nullptr);
        ProjectsFixture::TearDown();
    }

    void setTeam() {
        members.setMembers({member(QStringLiteral("m-1"), QStringLiteral("Ada"), true),
                            member(QStringLiteral("m-2"), QStringLiteral("Bo"), false)});
    }
    static TeamMember member(const QString& id, const QString& name, bool isMe) {
        return TeamMember(id, QStringLiteral("t-1"), name, name + QStringLiteral("@example.org"),
                          TeamMember::ActiveState::active, TeamMember::Role::user, std::nullopt, {},
                          QString(), isMe, QString());
    }
    ExportEnvironment environment() { return ExportEnvironment::current(*view); }

    TimedTaskRecord* noted(TimedTaskRecord* record, const QString& note) {
        record->setValue(QStringLiteral("note"), note);
        return record;
    }
    MileageTaskRecord* trip(const QDateTime& start, double metres, qint64 seconds = 1800) {
        auto* made = createNewEntity<MileageTaskRecord>(*view);
        made->setValue(QStringLiteral("timeStart"), start);
        made->setValue(QStringLiteral("timeEnd"), start.addSecs(seconds));
        made->setValue(QStringLiteral("traveledDistance"), metres);
        made->setToOne(QStringLiteral("relatedTask"), car);
        return made;
    }
    FixedRateTaskRecord* item(const QDateTime& start) {
        auto* made = createNewEntity<FixedRateTaskRecord>(*view);
        made->setValue(QStringLiteral("timeStart"), start);
        made->setValue(QStringLiteral("timeEnd"), start);
        made->setToOne(QStringLiteral("relatedTask"), prints);
        return made;
    }
    NonWorkingRecord* absence(const QDateTime& start, const QDateTime& end, const QString& user) {
        auto* made = createNewEntity<NonWorkingRecord>(*view);
        made->setValue(QStringLiteral("timeStart"), start);
        made->setValue(QStringLiteral("timeEnd"), end);
        made->setValue(QStringLiteral("userID"), user);
        return made;
    }

    // Runs a Python script on a file the program wrote, as another program would read it;
    // the script prints JSON on its last line. Invalid when Python failed. The system's Python,
    // which has the Debian package of the PDF reader, not whichever comes first on the path.
    static QJsonDocument readWithPython(const QString& script, const QStringList& arguments) {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     QStringList{QStringLiteral("-c"), script} + arguments);
        if (!python.waitForFinished(30000) || python.exitCode() != 0) {
            ADD_FAILURE() << "python3: " << python.readAllStandardError().toStdString();
            return {};
        }
        return QJsonDocument::fromJson(python.readAllStandardOutput());
    }

    // The bytes in a new file of the fixture's folder.
    QString written(const QByteArray& bytes, const QString& name) {
        const QString path = files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }

    QTemporaryDir files;
    TeamMemberList members;
    ProjectCategory* office = nullptr;
    Project* web = nullptr;
    TimedTask* design = nullptr;
    TimedSubTask* sketch = nullptr;
    MileageTask* car = nullptr;
    FixedRateTask* prints = nullptr;
};
