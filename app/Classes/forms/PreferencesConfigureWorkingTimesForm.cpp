#include "app/Classes/forms/PreferencesConfigureWorkingTimesForm.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDatePicker.h"
#include "Vellum/FormElementDurationInput.h"
#include "Vellum/FormElementFromToDatePicker.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

namespace {

constexpr int kDaysPerWeek = 7;

RGBColor namedColor(const QString& name) {
    const QColor color = NamedColors::named(name);
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

} // namespace

struct PreferencesConfigureWorkingTimesForm::Private {
    std::shared_ptr<FormElementDatePicker> dateFromElement;
    std::shared_ptr<FormElementFromToDatePicker> dateRangeElement;
    std::shared_ptr<FormElementSeparator> dateRangeSeparator;
    std::shared_ptr<FormElementHintText> workingTimesHint;
    QList<std::shared_ptr<FormElementDurationInput>> dayInputs;
    std::shared_ptr<FormElementHintText> totalElement;
    std::shared_ptr<FormElementButton> confirmButton;
    std::shared_ptr<FormElementButton> deleteButton;
};

PreferencesConfigureWorkingTimesForm::PreferencesConfigureWorkingTimesForm(
    const WorldFormatter& formatter, double width, double inputSizeRatio,
    std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(std::nullopt, viewFactory, width, inputSizeRatio), m_formatter(formatter),
      d(new Private{viewFactory->datePicker(),
                    viewFactory->fromToDatePicker(),
                    viewFactory->separator(),
                    viewFactory->hintText(),
                    {},
                    viewFactory->hintText(),
                    viewFactory->button(),
                    viewFactory->button()}) {
    buildElements();
    connectElements();
}

PreferencesConfigureWorkingTimesForm::~PreferencesConfigureWorkingTimesForm() = default;

void PreferencesConfigureWorkingTimesForm::buildElements() {
    add(d->workingTimesHint);
    d->dateRangeElement->setLabel(localized(QStringLiteral("PreferencesWorkingDateRangeFromText")));
    d->dateRangeElement->setToText(localized(QStringLiteral("PreferencesWorkingDateRangeToText")));
    d->dateRangeElement->setMode(DatePickerMode::date);
    d->dateRangeElement->setShowsClearButton(false);
    add(d->dateRangeElement);
    d->dateFromElement->setLabel(localized(QStringLiteral("PreferencesWorkingDateRangeFromText")));
    d->dateFromElement->setMode(DatePickerMode::date);
    d->dateFromElement->setShowsClearButton(false);
    add(d->dateFromElement);
    add(d->dateRangeSeparator);
    for (int i = 0; i < kDaysPerWeek; ++i) {
        std::shared_ptr<FormElementDurationInput> input = viewFactory()->durationInput();
        d->dayInputs.append(input);
        add(input);
    }
    d->totalElement->setParseMarkdown(true);
    add(d->totalElement);
    d->confirmButton->setTitle(localized(QStringLiteral("PreferencesWorkingDaysSave")));
    d->confirmButton->setAlignment(Qt::AlignLeft);
    add(d->confirmButton);
    d->deleteButton->setTitle(localized(QStringLiteral("PreferencesWorkingDaysDelete")));
    d->deleteButton->setAlignment(Qt::AlignLeft);
    d->deleteButton->setHasDestructiveAction(true);
    add(d->deleteButton);
    setDefaultButton(d->confirmButton);
    updateTotal();
}

void PreferencesConfigureWorkingTimesForm::connectElements() {
    QPointer<PreferencesConfigureWorkingTimesForm> self(this);
    for (const std::shared_ptr<FormElementDurationInput>& input : std::as_const(d->dayInputs)) {
        input->setValueChanged([self](FormElement& element) {
            if (self)
                self->dayValueChanged(dynamic_cast<const FormElementDurationInput&>(element));
        });
        input->setLockButtonClicked([self] {
            if (self && self->lockButtonPressed)
                self->lockButtonPressed();
        });
    }
    d->dateRangeElement->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        self->m_fromDate = self->d->dateRangeElement->fromValue();
        self->m_toDate = self->d->dateRangeElement->toValue();
    });
    d->dateFromElement->setValueChanged([self](FormElement&) {
        if (self)
            self->m_fromDate = self->d->dateFromElement->value();
    });
    d->confirmButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self && self->confirmButtonPressed)
            self->confirmButtonPressed();
    });
    d->deleteButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self && self->deleteButtonPressed)
            self->deleteButtonPressed();
    });
}

void PreferencesConfigureWorkingTimesForm::dayValueChanged(const FormElementDurationInput& input) {
    m_workingTimes.fillDefaultWeek();
    const qint64 position = input.tag();
    const double seconds = input.value();
    if (position >= 0 && position < kDaysPerWeek) {
        // A day holds from 0 to 24 h: a duration outside is refused, and the week counts its
        // nearest bound meanwhile, so that the total never shows more than a week holds.
        m_workingTimes.intervals[position] = WorkingTime::dayValue(seconds);
        m_refusedDays.removeAll(position);
        if (!WorkingTime::isDayValue(seconds))
            m_refusedDays.append(position);
    }
    updateTotal();
}

void PreferencesConfigureWorkingTimesForm::configure(const WorkingTime& workingTimes,
                                                     const std::optional<QDateTime>& from,
                                                     const std::optional<QDateTime>& to,
                                                     WorkingTimesEditMode editMode) {
    using Kind = WorkingTimesEditMode::Kind;
    m_workingTimes = workingTimes;
    m_refusedDays.clear();
    m_fromDate = from;
    m_toDate = to;
    m_editMode = editMode;

    const bool historical = editMode.kind == Kind::historical;
    QString hint = localized(QStringLiteral("PreferencesWorkingAffectPastHint"));
    QString hintColor = QStringLiteral("textStateWarning");
    if (editMode.kind == Kind::current && from && *from > Clock::now())
        hint = localized(QStringLiteral("PreferencesWorkingTimesCurrentInFuture"))
                   .arg(m_formatter.date->string(*from));
    if (editMode.kind == Kind::newPeriod) {
        hint = localized(QStringLiteral("PreferencesWorkingTimeNewHint"));
        hintColor = QStringLiteral("titleColor");
    }
    d->workingTimesHint->setValue(hint);
    d->workingTimesHint->setTextColor(namedColor(hintColor));
    d->dateRangeElement->setHidden(!historical);
    d->dateRangeSeparator->setHidden(!historical);
    d->dateFromElement->setHidden(editMode.kind != Kind::newPeriod);
    d->deleteButton->setHidden(!historical);
    d->dateRangeElement->setFromValue(m_fromDate);
    d->dateRangeElement->setToValue(m_toDate);
    d->dateFromElement->setValue(m_fromDate);

    const DateCalendar calendar = Date::calendar();
    const bool complete = m_workingTimes.intervals.size() == kDaysPerWeek;
    QDateTime day = Date::startOfWeek(Clock::now());
    for (const std::shared_ptr<FormElementDurationInput>& input : std::as_const(d->dayInputs)) {
        const int position = calendar.components(day).weekday - 1;
        input->setLabel(m_formatter.day->string(day));
        input->setHideLock(editMode.kind != Kind::current);
        input->setValue(complete && position >= 0 ? m_workingTimes.intervals.at(position) : 0);
        input->setTag(position);
        day = calendar.dateByAdding(DateCalendar::Unit::Day, 1, day).value_or(day);
    }
    setLocked(editMode.kind == Kind::current);
    updateTotal();
    resetChanges();
    setNeedsRender(true);
}

void PreferencesConfigureWorkingTimesForm::setLocked(bool locked) {
    m_isLocked = locked;
    for (const std::shared_ptr<FormElementDurationInput>& input : std::as_const(d->dayInputs))
        if (!input->hideLock())
            input->setLocked(locked);
    applyLockRule();
}

void PreferencesConfigureWorkingTimesForm::applyLockRule() {
    const bool startsLater = m_fromDate && *m_fromDate > Clock::now();
    d->workingTimesHint->setHidden(m_isLocked && !startsLater);
    d->confirmButton->setHidden(m_isLocked);
    setNeedsRender(true);
}

void PreferencesConfigureWorkingTimesForm::updateTotal() {
    const QString hours = m_formatter.duration->decimalString(m_workingTimes.weekTotal(), false, false, 2);
    d->totalElement->setValue(localized(QStringLiteral("PreferencesWorkingTimesTotalHint")).arg(hours));
    setNeedsRender(true);
}

std::optional<QString> PreferencesConfigureWorkingTimesForm::dayRefusal() const {
    if (m_refusedDays.isEmpty())
        return std::nullopt;
    // The days in the order of the rows, named as the rows name them.
    QStringList days;
    for (const std::shared_ptr<FormElementDurationInput>& input : std::as_const(d->dayInputs))
        if (m_refusedDays.contains(input->tag()))
            days << input->label();
    return localized(QStringLiteral("PreferencesWorkingTimesDayOutOfRange"))
        .arg(days.join(QStringLiteral(", ")));
}

FormElementHintText& PreferencesConfigureWorkingTimesForm::workingTimesHint() const {
    return *d->workingTimesHint;
}
FormElementDatePicker& PreferencesConfigureWorkingTimesForm::dateFromElement() const {
    return *d->dateFromElement;
}
FormElementFromToDatePicker& PreferencesConfigureWorkingTimesForm::dateRangeElement() const {
    return *d->dateRangeElement;
}
const QList<std::shared_ptr<FormElementDurationInput>>&
PreferencesConfigureWorkingTimesForm::dayInputs() const {
    return d->dayInputs;
}
FormElementHintText& PreferencesConfigureWorkingTimesForm::totalElement() const {
    return *d->totalElement;
}
FormElementButton& PreferencesConfigureWorkingTimesForm::confirmButton() const {
    return *d->confirmButton;
}
FormElementButton& PreferencesConfigureWorkingTimesForm::deleteButton() const {
    return *d->deleteButton;
}
