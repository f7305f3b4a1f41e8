#include "RecordFormsFixture.h"

#include "../../VellumWidgets/WidgetInput.h"

#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/forms/TimedTaskRecordForm.h"

#include "VellumWidgets/FormButton.h"
#include "VellumWidgets/FormDatePicker.h"
#include "VellumWidgets/FormDurationInput.h"
#include "VellumWidgets/FormViewFactory.h"
#include "VellumWidgets/LargerButton.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTimeEdit>

namespace {

// The application's container with its save recorded rather than scheduled.
class RecordingFormViewController : public FormViewController {
public:
    using FormViewController::FormViewController;
    QList<double> saves;

protected:
    void saveAfter(double seconds) override { saves.append(seconds); }
};

// Types `hour` into the hour of a time picker, as the user does after clicking into it.
void typeHour(QTimeEdit* time, int hour) {
    WidgetInput::clickThroughWindow(time);
    time->setSelectedSection(QDateTimeEdit::HourSection);
    WidgetInput::type(time, QString::number(hour));
    WidgetInput::key(time, Qt::Key_Tab);
}

} // namespace

class TimedTaskRecordFormWidgetsTest : public RecordFormsFixture {};

TEST_F(TimedTaskRecordFormWidgetsTest, theUserTypesStartAndEndTheDurationFollowsAndDoneStoresOneRecord) {
    auto form = std::make_shared<TimedTaskRecordForm>(services(), FormViewFactory::shared(),
                                                      QList<TimedTaskRecord*>(), design, at(2024, 3, 20, 10), 3600);
    RecordingFormViewController container(form, *model);
    auto* pane = dynamic_cast<QWidget*>(container.view());
    ASSERT_TRUE(pane);
    const auto window = WidgetInput::windowWith(pane, QSize(480, 1000));
    pane->resize(460, 980);
    QApplication::processEvents();

    QTimeEdit* start = dynamic_cast<FormDatePicker&>(form->startElement()).timePicker();
    QTimeEdit* end = dynamic_cast<FormDatePicker&>(form->endElement()).timePicker();
    auto& duration = dynamic_cast<FormDurationInput&>(form->durationElement());
    LargerButton* done = dynamic_cast<FormButton&>(form->doneButton()).button();
    ASSERT_TRUE(start->isVisible());
    ASSERT_TRUE(end->isVisible());
    ASSERT_TRUE(done->isEnabled());

    typeHour(start, 8);
    EXPECT_EQ(form->startElement().value(), at(2024, 3, 20, 8));
    EXPECT_EQ(form->durationElement().value(), 3 * 3600) << "the end stays, the duration grows";
    typeHour(end, 9);
    EXPECT_EQ(form->endElement().value(), at(2024, 3, 20, 9));
    EXPECT_EQ(duration.input(FormDurationInputCore::Field::hours)->text(), QStringLiteral("1"))
        << "the duration's fields show what the start and end make";
    WidgetInput::click(done);

    const QList<ATaskRecord*> stored = design->sortedRecords(true);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first()->timeStart(), at(2024, 3, 20, 8));
    EXPECT_EQ(stored.first()->timeEnd(), at(2024, 3, 20, 9));
    EXPECT_TRUE(events.contains(Event::taskRecordChanged)) << "the container announced the new record";
    EXPECT_EQ(container.saves, QList<double>{1.0});
}
