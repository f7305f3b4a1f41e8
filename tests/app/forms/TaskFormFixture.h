#pragma once

#include "../model/ProjectsFixture.h"

#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/Preferences.h"
#include "Vellum/FormTestSupport.h"

#include "Plinth/Localization.h"
#include "Vellum/FormCheckBoxCore.h"
#include "Vellum/FormDetailActionButtonCore.h"
#include "Vellum/FormDropDownCore.h"
#include "Vellum/FormDurationInputCore.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormMoneyInputCore.h"
#include "Vellum/FormTextInputCore.h"
#include "Vellum/HeadlessFormViewFactory.h"

#include <memory>

// What the user does to the headless elements of a form, and what the form shows.
namespace TaskFormActions {

inline void type(FormElementTextInput& element, const QString& text) {
    dynamic_cast<FormTextInputCore&>(element).textDidChange(text);
}
// Typed and left, so that the field shows the amount as it reads it.
inline void enter(FormElementMoneyInput& element, const QString& text) {
    auto& input = dynamic_cast<FormMoneyInputCore&>(element);
    input.textDidChange(text);
    input.editingDidEnd();
}
inline void enterHours(FormElementDurationInput& element, int hours) {
    dynamic_cast<FormDurationInputCore&>(element).fieldTextDidChange(FormDurationInputCore::Field::hours,
                                                                     QString::number(hours));
}
inline void chooseValue(FormElementDropDown& element, const QString& value) {
    auto& list = dynamic_cast<FormDropDownCore&>(element);
    for (qsizetype i = 0; i < list.numberOfItems(); ++i) {
        if (list.item(i)->value() == value && list.item(i)->isEnabled()) {
            list.choose(i);
            return;
        }
    }
    ADD_FAILURE() << "no entry " << value.toStdString();
}
inline void toggle(FormElementCheckBox& element) {
    dynamic_cast<FormCheckBoxCore&>(element).toggle();
}
inline void click(FormElementDetailActionButton& lock) {
    dynamic_cast<FormDetailActionButtonCore&>(lock).click();
}
inline void press(FormElementButton& button) {
    button.buttonClickedHandler()(button);
}
inline bool contains(const Form& form, const FormElement& element) {
    for (const auto& shown : form.elements())
        if (shown.get() == &element)
            return true;
    return false;
}
inline QStringList noticeTexts(const Form& form) {
    QStringList texts;
    for (const auto& notice : form.noticeElements())
        if (auto* hint = dynamic_cast<FormElementHintText*>(notice.get()))
            texts.append(hint->value());
    return texts;
}
// Whether the form starts with the notice that nobody is signed in to the team.
inline bool showsTeamNotice(const Form& form) {
    const auto* hint = form.elements().isEmpty()
                           ? nullptr
                           : dynamic_cast<FormElementHintText*>(form.elements().first().get());
    return hint && hint->value() == localized(QStringLiteral("FormDisabledNotLoggedIn"));
}

} // namespace TaskFormActions

// Projects on both sides: Home (local, 40 an hour, 15-minute steps rounding up) and Shared
// (team, 80 an hour), both in one local category; the synced preferences in euros.
class TaskFormFixture : public ProjectsFixture {
protected:
    enum Who { nobody, member, admin };

    void SetUp() override {
        ProjectsFixture::SetUp();
        home = project(QStringLiteral("Home"));
        home->setValue(QStringLiteral("defaultHourlyRate"), 40.0);
        home->setValue(QStringLiteral("roundingMinutes"), 15);
        home->setValue(QStringLiteral("roundingMethod"), 2);
        shared = project(QStringLiteral("Shared"));
        shared->setValue(QStringLiteral("source"), 1);
        shared->setValue(QStringLiteral("defaultHourlyRate"), 80.0);
        synced().setValue(QStringLiteral("currencyCode"), QStringLiteral("EUR"));
        ASSERT_TRUE(view->save());
    }

    void become(Who who) {
        if (who == nobody)
            model->teamSession().setMember(std::nullopt);
        else
            signIn(who == admin ? TeamMember::Role::admin : TeamMember::Role::user);
    }
    Preferences& synced() { return *Preferences::fetch(*view); }
    // Durations and rates per working day of `seconds`.
    void showDays(double seconds) {
        synced().setValue(QStringLiteral("timeFormat"), 2);
        synced().setValue(QStringLiteral("workingDayLengthSeconds"), seconds);
    }
    template <class T> T* named(const QString& name) {
        return fetch<T>(*view, Predicate::compare(QStringLiteral("name"), Predicate::Operator::equal, name));
    }
    // Counts the closes of `form` from now on.
    void watch(Form& form) {
        closes = std::make_unique<FormTesting::EventCounter<Form::Event>>(form, Form::Event::close);
    }
    template <class F> static void pressDone(F& form) { TaskFormActions::press(form.doneButton()); }
    ManagedObject* closedWith() const { return closes->lastData.value<ManagedObject*>(); }

    Project* home = nullptr;
    Project* shared = nullptr;
    std::unique_ptr<FormTesting::EventCounter<Form::Event>> closes;
};
