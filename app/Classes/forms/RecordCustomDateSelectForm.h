#pragma once

#include "Vellum/Form.h"

#include <QtCore/QDateTime>

#include <memory>
#include <optional>

class FormElementDatePicker;

// The custom period of the records filter, as the custom date form edits it. Setting a bound
// runs the filter's own rules (the order of the bounds, the longest range), stores it and
// tells the filter's observers.
class RecordsDateRange {
public:
    virtual ~RecordsDateRange() = default;
    virtual std::optional<QDateTime> startDate() const = 0;
    virtual void setStartDate(const QDateTime& date) = 0;
    virtual std::optional<QDateTime> endDate() const = 0;
    virtual void setEndDate(const QDateTime& date) = 0;
};

// Two day pickers for a free start and end of the records filter: each change goes straight
// to the filter, the start as the beginning of its day, the end as the end of its day.
class RecordCustomDateSelectForm : public Form {
public:
    // The range is kept as long as the form.
    RecordCustomDateSelectForm(std::shared_ptr<RecordsDateRange> recordsFilterModel,
                               std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~RecordCustomDateSelectForm() override;

    FormElementDatePicker& startElement() const;
    FormElementDatePicker& endElement() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
