#include "VellumWidgets/FormDatePicker.h"

#include "Vellum/FormResource.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTimeEdit>

namespace {

// A time picker that tells whether it steps (arrow keys, wheel, its arrow buttons): a step
// moves the value by the time stepped, through both passes of a repeated hour and past the
// hour the clocks skip.
//
// A whole time typed over the one shown replaces it, whichever part of the field the cursor
// or the selection was in: hours typed and then a separator (":" or ".") make the hour, and
// the minutes typed after it the minutes ("12:30" typed over 17:45 is 12:30, not 17:30).
// Digits alone replace the part they are typed in, so that typing "45" into the minutes
// changes the minutes only.
class TimePicker : public QTimeEdit {
public:
    bool isStepping() const { return m_stepping; }

    void stepBy(int steps) override {
        m_stepping = true;
        QTimeEdit::stepBy(steps);
        m_stepping = false;
    }

protected:
    void focusInEvent(QFocusEvent* event) override {
        endTyping();
        QTimeEdit::focusInEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        endTyping();
        QTimeEdit::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // A modifier pressed on its own (Shift for the colon) is no key of its own.
        if (isModifierKey(event->key())) {
            QTimeEdit::keyPressEvent(event);
            return;
        }
        const QString text = event->text();
        const bool plain = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
        const QChar typed = text.size() == 1 ? text.at(0) : QChar();
        if (!plain || !(typed.isDigit() || isSeparator(typed))) {
            endTyping();
            QTimeEdit::keyPressEvent(event);
            return;
        }
        if (m_typed.isEmpty()) {
            m_timeBeforeTyping = time();
            // Typing starts over the part the cursor is in: digits put in beside the ones shown
            // would make no time and be dropped.
            if (typed.isDigit() && currentSection() != NoSection)
                setSelectedSection(currentSection());
        }
        if (typed.isDigit()) {
            m_typed.append(typed);
            QTimeEdit::keyPressEvent(event);
            return;
        }
        // A separator after one or two digits: those were the hour of a whole time.
        bool read = false;
        const int hour = m_typed.toInt(&read);
        if (m_hasSeparator || !read || m_typed.size() > 2 || hour > 23 || !m_timeBeforeTyping.isValid() ||
            !(currentSection() & (HourSection | MinuteSection | AmPmSection))) {
            endTyping();
            QTimeEdit::keyPressEvent(event);
            return;
        }
        m_hasSeparator = true;
        m_typed.append(typed);
        setTime(QTime(hourOf(hour), m_timeBeforeTyping.minute()));
        // The minutes typed next replace the minutes shown.
        setSelectedSection(MinuteSection);
        event->accept();
    }

private:
    static bool isModifierKey(int key) {
        switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return true;
        default:
            return false;
        }
    }
    static bool isSeparator(QChar c) { return c == QLatin1Char(':') || c == QLatin1Char('.'); }
    // The hour a typed hour means: in a 12-hour field one of the half of the day shown, unless
    // it is past 12.
    int hourOf(int typed) const {
        const bool twelveHour = displayFormat().contains(QLatin1String("ap"), Qt::CaseInsensitive);
        if (!twelveHour || typed > 12)
            return typed;
        return typed % 12 + (m_timeBeforeTyping.hour() >= 12 ? 12 : 0);
    }
    void endTyping() {
        m_typed.clear();
        m_hasSeparator = false;
    }

    bool m_stepping = false;
    QString m_typed;
    bool m_hasSeparator = false;
    QTime m_timeBeforeTyping;
};

// The locale's short date with the year in full: "3/20/24" could be any century.
QString shortDateFormatWithFullYear() {
    return QLocale()
        .dateFormat(QLocale::ShortFormat)
        .replace(QRegularExpression(QStringLiteral("(?<!y)yy(?!y)")), QStringLiteral("yyyy"));
}

// Qt lays the parts of a date or time out in reverse when the field is right to left as its
// format is set ("2024/20/3" for 3/20/2024, "PM 05:1" for 1:05 PM). The format is set left to
// right, so the field shows the locale's order, and the field mirrors with the window after.
void setDisplayFormatInReadingOrder(QDateTimeEdit& edit, const QString& format) {
    edit.setLayoutDirection(Qt::LeftToRight);
    edit.setDisplayFormat(format);
    edit.unsetLayoutDirection();
}

} // namespace

void FormDatePicker::setupViews() {
    m_datePicker = new QWidget;
    own(m_datePicker);
    auto* layout = new QHBoxLayout(m_datePicker);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_clearDateButton = new QCheckBox;
    m_clearDateButton->setAccessibleName(FormResource::localized(QStringLiteral("FormDateSetName")));
    m_dateEdit = new QDateEdit;
    m_dateEdit->setCalendarPopup(true);
    setDisplayFormatInReadingOrder(*m_dateEdit, shortDateFormatWithFullYear());
    m_timeEdit = new TimePicker;
    // Hour and minute only: some locales' short form shows seconds, which a value never keeps.
    setDisplayFormatInReadingOrder(
        *m_timeEdit,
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
    m_dateEdit->setDate(shownDay());
    m_timeEdit->setTime(shownTime());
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
