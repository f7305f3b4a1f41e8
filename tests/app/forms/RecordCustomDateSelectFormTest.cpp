#include "RecordFormsFixture.h"

#include "app/Classes/forms/RecordCustomDateSelectForm.h"

#include "Plinth/Localization.h"
#include "Vellum/HeadlessFormViewFactory.h"

namespace {

// A filter's custom period that keeps what it is given.
class KeptRange : public RecordsDateRange {
public:
    std::optional<QDateTime> startDate() const override { return start; }
    void setStartDate(const QDateTime& date) override { start = date; }
    std::optional<QDateTime> endDate() const override { return end; }
    void setEndDate(const QDateTime& date) override { end = date; }

    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
};

} // namespace

class RecordCustomDateSelectFormTest : public RecordFormsFixture {};

TEST_F(RecordCustomDateSelectFormTest, thePickersShowTheFilterAndSetTheStartAndEndOfTheirDays) {
    auto range = std::make_shared<KeptRange>();
    range->start = at(2024, 3, 1);
    range->end = at(2024, 3, 31, 23, 59, 59);
    RecordCustomDateSelectForm form(range, HeadlessFormViewFactory::shared());
    EXPECT_EQ(form.title(), localized("SelectDate"));
    EXPECT_EQ(form.startElement().value(), at(2024, 3, 1));
    EXPECT_EQ(form.endElement().value(), at(2024, 3, 31, 23, 59, 59));
    for (const FormElementDatePicker* picker : {&form.startElement(), &form.endElement()}) {
        EXPECT_EQ(picker->mode(), DatePickerMode::date);
        EXPECT_FALSE(picker->showsClearButton());
    }
    pick(form.startElement(), at(2024, 3, 10, 15));
    EXPECT_EQ(range->start, at(2024, 3, 10));
    pick(form.endElement(), at(2024, 3, 12, 8));
    EXPECT_EQ(range->end, at(2024, 3, 12, 23, 59, 59));
    // The autumn change makes 27 October 25 hours long; its end is still 23:59:59.
    pick(form.endElement(), at(2024, 10, 27));
    EXPECT_EQ(range->end, at(2024, 10, 27, 23, 59, 59));
}
