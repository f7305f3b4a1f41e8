#include "RecordFormsFixture.h"

#include "app/Classes/forms/NonWorkingRecordForm.h"
#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormFromToDatePickerCore.h"
#include "Vellum/HeadlessFormViewFactory.h"

// Wednesday 20 March 2024: the local user is expected to work 8 h, Ada 6 h, Bob 4 h.
class NonWorkingRecordFormTest : public RecordFormsFixture {
protected:
    std::unique_ptr<NonWorkingRecordForm> makeForm(NonWorkingRecord* record,
                                                   std::optional<QDateTime> date = std::nullopt) {
        auto form = std::make_unique<NonWorkingRecordForm>(services(), HeadlessFormViewFactory::shared(),
                                                           record, nullptr, date);
        closes = std::make_unique<FormTesting::EventCounter<Form::Event>>(*form, Form::Event::close);
        return form;
    }
    NonWorkingRecord* absence(const QDateTime& start, const QDateTime& end, const QString& user,
                              qint64 source = 0) {
        auto* made = createNewEntity<NonWorkingRecord>(*view);
        made->setValue(QStringLiteral("timeStart"), start);
        made->setValue(QStringLiteral("timeEnd"), end);
        made->setValue(QStringLiteral("userID"), user);
        made->setValue(QStringLiteral("source"), source);
        made->setValue(QStringLiteral("locked"), false);
        return made;
    }
    static void pickDays(NonWorkingRecordForm& form, const QDate& from, const QDate& to) {
        auto& range = dynamic_cast<FormFromToDatePickerCore&>(form.startAndDueDateElement());
        range.toPicker().pickersChanged(to, QTime(0, 0));
        range.fromPicker().pickersChanged(from, QTime(0, 0));
    }
    NonWorkingRecord* saved(const NonWorkingRecordForm& form) const {
        return dynamic_cast<NonWorkingRecord*>(closes->lastData.value<ManagedObject*>());
    }
    QList<NonWorkingRecord*> allAbsences() {
        return model->nonWorkingRecords(at(2024, 1, 1), at(2024, 12, 31), {});
    }

    std::unique_ptr<FormTesting::EventCounter<Form::Event>> closes;
};

TEST_F(NonWorkingRecordFormTest, withinOneDayTheAbsenceStartsAtNineAndLastsAtMostTheExpectedTime) {
    const struct {
        const char* sentence;
        bool editing;             // a 4 h absence exists
        std::optional<int> typed; // hours typed
        double shownHours;
        QDateTime storedEnd;
    } cases[] = {
        {"a new absence proposes the day's 8 h", false, std::nullopt, 8, at(2024, 3, 20, 17)},
        {"10 h typed are cut to the expected 8 h", false, 10, 8, at(2024, 3, 20, 17)},
        {"2 h typed are kept", false, 2, 8, at(2024, 3, 20, 11)},
        {"-2 h typed make no absence, not one that adds to the day's work", false, -2, 8, at(2024, 3, 20, 9)},
        {"an existing 4 h absence shows its 4 h", true, std::nullopt, 4, at(2024, 3, 20, 13)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        NonWorkingRecord* existing =
            c.editing ? absence(at(2024, 3, 20, 9), at(2024, 3, 20, 13), QStringLiteral("ID_LOCAL_USER"))
                      : nullptr;
        const auto form = makeForm(existing, at(2024, 3, 20, 10));
        EXPECT_EQ(form->title(),
                  localized(c.editing ? "NonWorkingRecordEditTitle" : "NonWorkingRecordAddNewTitle"));
        EXPECT_FALSE(form->durationElement().isHidden());
        EXPECT_EQ(form->durationElement().value(), c.shownHours * 3600);
        EXPECT_EQ(form->durationHintElement().value(), localized("NonWorkingRecordDurationHint").arg("8"));
        if (c.typed)
            typeHoursAndMinutes(form->durationElement(), *c.typed, 0);
        click(form->doneButton());
        NonWorkingRecord* stored = saved(*form);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->timeStart(), at(2024, 3, 20, 9));
        EXPECT_EQ(stored->timeEnd(), c.storedEnd);
        EXPECT_EQ(stored->userID(), QStringLiteral("ID_LOCAL_USER"));
        EXPECT_EQ(stored->value(QStringLiteral("locked")), QVariant(false));
        model->deleteRecords({stored}, true);
    }
}

TEST_F(NonWorkingRecordFormTest, severalDaysOrAllMembersCoverWholeDaysWithoutADuration) {
    {
        SCOPED_TRACE("three days of the local user");
        const auto form = makeForm(nullptr, at(2024, 3, 20, 10));
        pickDays(*form, QDate(2024, 3, 18), QDate(2024, 3, 20));
        EXPECT_TRUE(form->durationElement().isHidden());
        EXPECT_TRUE(form->durationHintElement().isHidden());
        click(form->doneButton());
        ASSERT_TRUE(saved(*form));
        EXPECT_EQ(saved(*form)->timeStart(), at(2024, 3, 18));
        EXPECT_EQ(saved(*form)->timeEnd(), at(2024, 3, 20, 23, 59, 59));
    }
    {
        SCOPED_TRACE("one day of all members, by an administrator");
        signIn(TeamMember::Role::admin);
        const auto form = makeForm(nullptr, at(2024, 3, 20, 10));
        EXPECT_FALSE(form->userElement().isHidden());
        choose(form->userElement(), QStringLiteral("ALL_USERS"));
        EXPECT_TRUE(form->durationElement().isHidden());
        EXPECT_EQ(form->adminLockElement().title(),
                  localized("NonWorkingRecordAdminLock").arg(localized("NonWorkingRecordMemberAll")));
        click(form->doneButton());
        ASSERT_TRUE(saved(*form));
        EXPECT_EQ(saved(*form)->timeStart(), at(2024, 3, 20));
        EXPECT_EQ(saved(*form)->timeEnd(), at(2024, 3, 20, 23, 59, 59));
        EXPECT_EQ(saved(*form)->userID(), QStringLiteral("ALL_USERS"));
        EXPECT_EQ(saved(*form)->intValue(QStringLiteral("source")), 1);
    }
}

TEST_F(NonWorkingRecordFormTest, anAdministratorChoosesTheMemberWhoseDayCountsAndTheLock) {
    signIn(TeamMember::Role::admin);
    const auto form = makeForm(nullptr, at(2024, 3, 20, 10));
    EXPECT_EQ(form->userElement().selectedValue(), QStringLiteral("ID_LOCAL_USER")) << "Ada herself";
    EXPECT_EQ(form->durationHintElement().value(), localized("NonWorkingRecordDurationHint").arg("6"));
    choose(form->userElement(), QStringLiteral("m-2"));
    EXPECT_EQ(form->durationElement().value(), 4 * 3600) << "Bob's day";
    EXPECT_EQ(form->adminLockElement().title(), localized("NonWorkingRecordAdminLock").arg("Bob"));
    EXPECT_FALSE(form->adminLockElement().value());
    click(form->doneButton());
    ASSERT_TRUE(saved(*form));
    EXPECT_EQ(saved(*form)->userID(), QStringLiteral("m-2"));
    EXPECT_EQ(saved(*form)->timeEnd(), at(2024, 3, 20, 13));
    EXPECT_EQ(saved(*form)->value(QStringLiteral("locked")), QVariant(true))
        << "the box left unchecked locks";

    const auto again = makeForm(saved(*form));
    EXPECT_FALSE(again->adminLockElement().value());
    dynamic_cast<FormCheckBoxCore&>(again->adminLockElement()).toggle();
    click(again->doneButton());
    EXPECT_EQ(saved(*again)->value(QStringLiteral("locked")), QVariant(false)) << "checked: open to Bob";
}

TEST_F(NonWorkingRecordFormTest, aMemberWhoIsNoAdministratorGetsAnOpenAbsenceOfTheirOwn) {
    signIn(TeamMember::Role::user);
    const auto form = makeForm(nullptr, at(2024, 3, 20, 10));
    EXPECT_TRUE(form->userElement().isHidden());
    EXPECT_TRUE(form->adminLockElement().isHidden());
    click(form->doneButton());
    NonWorkingRecord* stored = saved(*form);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userID(), QStringLiteral("ID_LOCAL_USER"));
    EXPECT_EQ(stored->value(QStringLiteral("locked")), QVariant(false));
    EXPECT_EQ(stored->intValue(QStringLiteral("source")), 1);
    EXPECT_TRUE(AccessRights::canEdit(stored)) << "the member can change it later";
}

TEST_F(NonWorkingRecordFormTest, editingALocalAbsenceWhileSignedInKeepsItLocal) {
    NonWorkingRecord* local =
        absence(at(2024, 3, 18), at(2024, 3, 19, 23, 59, 59), QStringLiteral("ID_LOCAL_USER"));
    const QString id = local->uniqueID();
    signIn(TeamMember::Role::admin);
    const auto form = makeForm(local);
    form->noteElement().setValue(QStringLiteral("Trip"));
    click(form->doneButton());
    EXPECT_EQ(saved(*form), local);
    EXPECT_FALSE(local->isDeleted());
    EXPECT_EQ(local->uniqueID(), id);
    EXPECT_EQ(local->intValue(QStringLiteral("source")), 0);
    EXPECT_EQ(allAbsences().size(), 1);
}

TEST_F(NonWorkingRecordFormTest, theKindsComeInTheirOrderAndAnUnknownKindReadsAsVacation) {
    NonWorkingRecord* odd =
        absence(at(2024, 3, 18), at(2024, 3, 18, 23, 59, 59), QStringLiteral("ID_LOCAL_USER"));
    odd->setValue(QStringLiteral("subtype"), 9);
    const auto form = makeForm(odd);
    QStringList values;
    for (const FormItem& item : form->typeElement().items())
        values.append(item.value());
    EXPECT_EQ(values, (QStringList{"0", "3", "4", "5", "1", "2"}));
    EXPECT_EQ(form->typeElement().selectedName(), localized("NonWorkingRecordTypeVacation"));
    click(form->doneButton());
    EXPECT_EQ(odd->intValue(QStringLiteral("subtype")), 0);
}

TEST_F(NonWorkingRecordFormTest, anAbsenceNobodyMayEditClosesUnchanged) {
    NonWorkingRecord* team = absence(at(2024, 3, 18), at(2024, 3, 18, 23, 59, 59), QStringLiteral("m-2"), 1);
    const auto form = makeForm(team);
    EXPECT_FALSE(form->enabled());
    EXPECT_TRUE(hintTexts(*form).contains(localized("FormDisabledNotLoggedIn")));
    click(form->doneButton());
    EXPECT_EQ(closes->count, 1);
    EXPECT_EQ(team->intValue(QStringLiteral("source")), 1);
    EXPECT_EQ(team->userID(), QStringLiteral("m-2"));
}
