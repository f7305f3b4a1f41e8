#pragma once

#include "app/Classes/settings/WorkingTime.h"
#include "Vellum/Form.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>

#include <functional>
#include <memory>
#include <optional>

class FormElementButton;
class FormElementDatePicker;
class FormElementDurationInput;
class FormElementFromToDatePicker;
class FormElementHintText;
class FormElementSeparator;
struct WorldFormatter;

// What a working-times period form edits: the times that apply now, times that start on
// a chosen day, or the earlier period at a position of the pane's list.
struct WorkingTimesEditMode {
    enum class Kind { current, newPeriod, historical };

    Kind kind = Kind::current;
    qsizetype position = 0;

    static WorkingTimesEditMode current() { return {Kind::current, 0}; }
    static WorkingTimesEditMode newPeriod() { return {Kind::newPeriod, 0}; }
    static WorkingTimesEditMode historical(qsizetype position) { return {Kind::historical, position}; }

    bool operator==(const WorkingTimesEditMode& other) const = default;
};

// One week of working times with the dates it applies from (and, for an earlier period,
// until). It stores nothing: its owner configures it, reads its fields back and hears of
// the user's decisions through three callbacks. The rows follow the user's week; each row
// reads and writes the position of its weekday, Sunday being 0.
class PreferencesConfigureWorkingTimesForm : public Form {
public:
    PreferencesConfigureWorkingTimesForm(const WorldFormatter& formatter, double width, double inputSizeRatio,
                                         std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~PreferencesConfigureWorkingTimesForm() override;

    // Loads a week and its dates for a mode; afterwards the form reports no changes.
    void configure(const WorkingTime& workingTimes, const std::optional<QDateTime>& from,
                   const std::optional<QDateTime>& to, WorkingTimesEditMode editMode);
    // Locks or unlocks the seven durations; the hint and the confirm button follow.
    void setLocked(bool locked);
    void updateTotal();

    // The week as edited, each day taken into its range of 0 to 24 h; a day typed outside
    // that range is refused (dayRefusal) and counts its nearest bound here and in the total.
    const WorkingTime& workingTimes() const { return m_workingTimes; }
    // Why the days cannot be confirmed as typed: the message naming each day typed below
    // 0 h or above 24 h; nothing while every day holds a day's time.
    std::optional<QString> dayRefusal() const;
    std::optional<QDateTime> fromDate() const { return m_fromDate; }
    std::optional<QDateTime> toDate() const { return m_toDate; }
    WorkingTimesEditMode editMode() const { return m_editMode; }
    bool isLocked() const { return m_isLocked; }

    FormElementHintText& workingTimesHint() const;
    FormElementDatePicker& dateFromElement() const;
    FormElementFromToDatePicker& dateRangeElement() const;
    const QList<std::shared_ptr<FormElementDurationInput>>& dayInputs() const;
    FormElementHintText& totalElement() const;
    FormElementButton& confirmButton() const;
    FormElementButton& deleteButton() const;

    std::function<void()> deleteButtonPressed;
    std::function<void()> confirmButtonPressed;
    std::function<void()> lockButtonPressed;

private:
    void buildElements();
    void connectElements();
    void dayValueChanged(const FormElementDurationInput& input);
    void applyLockRule();

    const WorldFormatter& m_formatter;
    WorkingTime m_workingTimes;
    // The positions (Sunday 0) whose typed duration lies outside a day.
    QList<qint64> m_refusedDays;
    std::optional<QDateTime> m_fromDate;
    std::optional<QDateTime> m_toDate;
    WorkingTimesEditMode m_editMode;
    bool m_isLocked = true;
    struct Private;
    std::unique_ptr<Private> d;
};
