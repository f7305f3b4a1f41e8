#include "app/Classes/forms/RecordCustomDateSelectForm.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementDatePicker.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

struct RecordCustomDateSelectForm::Private {
    std::shared_ptr<RecordsDateRange> range;
    std::shared_ptr<FormElementDatePicker> startElement;
    std::shared_ptr<FormElementDatePicker> endElement;
};

RecordCustomDateSelectForm::RecordCustomDateSelectForm(std::shared_ptr<RecordsDateRange> recordsFilterModel,
                                                       std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(localized(QStringLiteral("SelectDate")), viewFactory, 300, 0.5),
      d(new Private{std::move(recordsFilterModel), viewFactory->datePicker(), viewFactory->datePicker()}) {
    const struct {
        FormElementDatePicker& picker;
        const char* label;
        std::optional<QDateTime> value;
    } pickers[] = {
        {*d->startElement, "RecordsFilterStartDate", d->range->startDate()},
        {*d->endElement, "RecordsFilterEndDate", d->range->endDate()},
    };
    for (const auto& [picker, label, value] : pickers) {
        picker.setLabel(localized(QLatin1String(label)));
        picker.setMode(DatePickerMode::date);
        picker.setShowsClearButton(false);
        picker.setValue(value);
    }
    add(d->startElement);
    add(d->endElement);

    QPointer<RecordCustomDateSelectForm> self(this);
    d->startElement->setValueChanged([self](FormElement&) {
        if (self)
            self->d->range->setStartDate(Date::startOfDay(self->d->startElement->value().value_or(Clock::now())));
    });
    d->endElement->setValueChanged([self](FormElement&) {
        if (self)
            self->d->range->setEndDate(Date::endOfDay(self->d->endElement->value().value_or(Clock::now())));
    });
}

RecordCustomDateSelectForm::~RecordCustomDateSelectForm() = default;

FormElementDatePicker& RecordCustomDateSelectForm::startElement() const {
    return *d->startElement;
}

FormElementDatePicker& RecordCustomDateSelectForm::endElement() const {
    return *d->endElement;
}
