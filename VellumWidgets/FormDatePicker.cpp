#include "VellumWidgets/FormDatePicker.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTimeEdit>

namespace {

// A time picker that tells whether it steps (arrow keys, wheel, its arrow buttons): a step
// moves the value by the time stepped, through both passes of a repeated hour and past the
// hour the clocks skip.
class TimePicker : public QTimeEdit {
public:
    bool isStepping() const { return m_stepping; }

    void stepBy(int steps) override {
        m_stepping = true;
        QTimeEdit::stepBy(steps);
        m_stepping = false;
    }

private:
    bool m_stepping = false;
};

// The locale's short date with the year in full: "3/20/24" could be any century.
QString shortDateFormatWithFullYear() {
    return QLocale()
        .dateFormat(QLocale::ShortFormat)
        .replace(QRegularExpression(QStringLiteral("(?<!y)yy(?!y)")), QStringLiteral("yyyy"));
}

} // namespace

void FormDatePicker::setupViews() {
    m_datePicker = new QWidget;
    own(m_datePicker);
    auto* layout = new QHBoxLayout(m_datePicker);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_clearDateButton = new QCheckBox;
    m_dateEdit = new QDateEdit;
    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setDisplayFormat(shortDateFormatWithFullYear());
    m_timeEdit = new TimePicker;
    // Hour and minute only: some locales' short form shows seconds, which a value never keeps.
    m_timeEdit->setDisplayFormat(
        QLocale().timeFormat(QLocale::ShortFormat).remove(QRegularExpression(QStringLiteral("[^Hhmap]*s+"))));
    layout->addWidget(m_clearDateButton);
    layout->addWidget(m_dateEdit);
    layout->addWidget(m_timeEdit);
    layout->addStretch();
    m_datePicker->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QObject::connect(m_dateEdit, &QDateEdit::dateChanged, m_dateEdit, [this] { pickerEdited(); });
    QObject::connect(m_timeEdit, &QTimeEdit::timeChanged, m_timeEdit, [this] { pickerEdited(); });
    QObject::connect(m_clearDateButton, &QCheckBox::clicked, m_clearDateButton,
                     [this](bool ticked) { checkBoxClicked(ticked); });
    rebuildLayout();
    updatePickers();
}

QList<QWidget*> FormDatePicker::responderViews() const {
    switch (mode()) {
    case DatePickerMode::time:
        return {m_timeEdit};
    case DatePickerMode::date:
        return {m_dateEdit};
    case DatePickerMode::dateTime:
        break;
    }
    return {m_dateEdit, m_timeEdit};
}

void FormDatePicker::pickerEdited() {
    // The pickers change while they show the element's state too; only the user's edits count.
    if (!m_isUpdating)
        pickersChanged(m_dateEdit->date(), m_timeEdit->time(),
                       static_cast<TimePicker*>(m_timeEdit)->isStepping() ? Edit::stepTime : Edit::set);
}

void FormDatePicker::updatePickers() {
    if (!m_datePicker)
        return;
    m_isUpdating = true;
    const QDateTime shown = shownDate();
    m_dateEdit->setDate(shown.date());
    m_timeEdit->setTime(shown.time());
    m_dateEdit->setEnabled(arePickersEnabled());
    m_timeEdit->setEnabled(arePickersEnabled());
    m_clearDateButton->setEnabled(enabled());
    m_clearDateButton->setVisible(showsClearButton());
    m_clearDateButton->setChecked(isCheckBoxTicked());
    m_isUpdating = false;
}

void FormDatePicker::rebuildLayout() {
    if (!m_datePicker)
        return;
    m_clearDateButton->setVisible(showsClearButton());
    m_dateEdit->setVisible(mode() != DatePickerMode::time);
    m_timeEdit->setVisible(mode() != DatePickerMode::date);
}
