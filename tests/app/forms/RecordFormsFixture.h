#pragma once

#include "../tracking/TrackerFixture.h"

#include "app/Classes/forms/RecordFormServices.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "app/Classes/team/TeamMembersModel.h"
#include "Vellum/FormTestSupport.h"

#include "Vellum/FormButtonCore.h"
#include "Vellum/FormCheckBoxCore.h"
#include "Vellum/FormDatePickerCore.h"
#include "Vellum/FormDropDownCore.h"
#include "Vellum/FormDurationInputCore.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormMultilineTextInputCore.h"

#include <sqlite3.h>

// The record forms over the tracker of TrackerFixture (Berlin, now Wednesday 20 March 2024
// 12:00; Web with Design), with the shared formatters, a members model that answers from
// its list (once signed in: Ada, this device's user, and Bob) and the local user working
// eight hours Monday to Friday.
class RecordFormsFixture : public TrackerFixture {
protected:
    void SetUp() override {
        TrackerFixture::SetUp();
        formatter.configure(QStringLiteral("EUR"), 0, std::nullopt);
        ModelEnvironment::setFormatter(&formatter);
        members = std::make_unique<TeamMembersModel>(nullptr, &model->teamSession());
        preferences()->setValue(QStringLiteral("workingTimes"), QStringLiteral("0,28800,28800,28800,28800,28800,0"));
    }
    void TearDown() override {
        model->teamSession().setMember(std::nullopt);
        ModelEnvironment::setFormatter(nullptr);
        members.reset();
        TrackerFixture::TearDown();
    }

    RecordFormServices services() { return {*model, tracker.get(), members.get(), nullptr}; }

    // Ada works six hours a day, Bob four.
    static TeamMember member(const QString& id, const QString& name, bool isMe,
                             TeamMember::Role role = TeamMember::Role::user) {
        return TeamMember(id, QStringLiteral("t-1"), name, name + QStringLiteral("@example.org"),
                          TeamMember::ActiveState::active, role, std::nullopt, {},
                          isMe ? QStringLiteral("0,21600,21600,21600,21600,21600,0")
                               : QStringLiteral("0,14400,14400,14400,14400,14400,0"),
                          isMe, QString());
    }
    // Signed in as Ada; the team's list is fresh.
    void signIn(TeamMember::Role role) {
        model->teamSession().setMember(member(QStringLiteral("m-1"), QStringLiteral("Ada"), true, role));
        members->setMembers({member(QStringLiteral("m-1"), QStringLiteral("Ada"), true, role),
                             member(QStringLiteral("m-2"), QStringLiteral("Bob"), false)});
        members->setLastRefreshDate(Clock::now());
    }
    // A project and a task of the team.
    TimedTask* teamTask(const char* name) {
        Project* shared = project("Shared");
        shared->setValue(QStringLiteral("source"), 1);
        TimedTask* made = timed(shared, name);
        made->setValue(QStringLiteral("source"), 1);
        return made;
    }

    // A finished time record with its seconds, as a sync stores it.
    TimedTaskRecord* syncedEntry(ATask* on, const QDateTime& start, qint64 seconds) {
        auto* made = static_cast<TimedTaskRecord*>(entry(on, start, std::nullopt));
        made->writeSilently([&] { made->setValue(QStringLiteral("timeEnd"), start.addSecs(seconds)); });
        return made;
    }

    // The user's own input, as the widgets pass it on.
    static void choose(FormElementDropDown& dropDown, const QString& value) {
        auto& core = dynamic_cast<FormDropDownCore&>(dropDown);
        for (qsizetype i = 0; i < core.numberOfItems(); ++i)
            if (core.item(i)->value() == value) {
                core.choose(i);
                return;
            }
        ADD_FAILURE() << "no entry " << value.toStdString();
    }
    static void type(FormElementMultilineTextInput& input, const QString& text) {
        dynamic_cast<FormMultilineTextInputCore&>(input).textDidChange(text);
    }
    static void pick(FormElementDatePicker& picker, const QDateTime& date) {
        dynamic_cast<FormDatePickerCore&>(picker).pickersChanged(date.date(), date.time());
    }
    static void typeHoursAndMinutes(FormElementDurationInput& duration, int hours, int minutes) {
        auto& core = dynamic_cast<FormDurationInputCore&>(duration);
        core.fieldTextDidChange(FormDurationInputCore::Field::hours, QString::number(hours));
        core.fieldTextDidChange(FormDurationInputCore::Field::minutes, QString::number(minutes));
    }
    static void click(FormElementButton& button) { dynamic_cast<FormButtonCore&>(button).click(); }
    static QStringList noticeTexts(const Form& form) {
        QStringList texts;
        for (const auto& notice : form.noticeElements())
            if (auto* hint = dynamic_cast<FormElementHintText*>(notice.get()))
                texts.append(hint->value());
        return texts;
    }
    // The hint texts among the form's elements.
    static QStringList hintTexts(const Form& form) {
        QStringList texts;
        for (const auto& element : form.elements())
            if (auto* hint = dynamic_cast<FormElementHintText*>(element.get()); hint && !hint->isHidden())
                texts.append(hint->value());
        return texts;
    }
    // Another writer makes the store file refuse changed records, so that the next save fails,
    // and then takes that back.
    bool refuseRecordUpdates() {
        return executeOnStore("CREATE TRIGGER refuse_records BEFORE UPDATE ON record "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    bool allowRecordUpdates() { return executeOnStore("DROP TRIGGER refuse_records"); }
    bool executeOnStore(const char* statement) {
        sqlite3* db = nullptr;
        const QByteArray path = model->coreDataCoordinator().storePath().toUtf8();
        const bool done = sqlite3_open(path.constData(), &db) == SQLITE_OK &&
                          sqlite3_exec(db, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return done;
    }

    WorldFormatter formatter;
    std::unique_ptr<TeamMembersModel> members;
};
