#include "app/Classes/controls/RecordDisplayTexts.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/FormatCurrency.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/DistanceFormatter.h"
#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/Color.h"

namespace {

constexpr double kReadableThreshold = 0.8;
constexpr quint32 kLightText = 0xFFFFFF;
constexpr quint32 kDarkText = 0x101010;

QString timeString(const QDateTime& date) {
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    return formatter ? formatter->time->string(date) : QString();
}

QString durationString(double seconds) {
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    return formatter ? formatter->duration->stringFrom(seconds, true) : QString();
}

Project* projectOf(const ATaskRecord& record) {
    ATask* task = record.relatedTask();
    return task ? task->project() : nullptr;
}

// Only the slot mode (0) shows a record's times; the cluster mode and a missing mode do not.
bool showsSlotTimes(const ATaskRecord& record) {
    Project* project = projectOf(record);
    if (!project)
        return false;
    const QVariant mode = project->value(QStringLiteral("trackingMode"));
    return mode.isValid() && mode.toLongLong() == 0;
}

// The seconds the duration column shows: so far while running, rounded once finished.
double shownSeconds(const ATaskRecord& record) {
    return record.timeEnd() ? record.roundedDuration() : record.duration();
}

} // namespace

namespace RecordDisplayTexts {

QString timeStartText(const ATaskRecord& record) {
    const std::optional<QDateTime> start = record.timeStart();
    return start ? timeString(*start) : QString();
}

QString timeEndText(const ATaskRecord& record) {
    const std::optional<QDateTime> end = record.timeEnd();
    return end ? timeString(*end) : localized(QStringLiteral("NowRecordDate"));
}

QString timeText(const ATaskRecord& record) {
    if (dynamic_cast<const TimedTaskRecord*>(&record) && !showsSlotTimes(record))
        return QStringLiteral("-");
    if (const auto* task = dynamic_cast<const FixedRateTask*>(record.relatedTask())) {
        return QString::number(task->doubleValue(QStringLiteral("quantity"))) + QStringLiteral("x\n") +
               task->fixedRateText();
    }
    if (dynamic_cast<const MileageTaskRecord*>(&record)) {
        const WorldFormatter* formatter = ModelEnvironment::formatter();
        return formatter ? formatter->distance->stringFromDistance(
                               record.doubleValue(QStringLiteral("traveledDistance")))
                         : QString();
    }
    return timeStartText(record) + QLatin1Char('\n') + timeEndText(record);
}

QString durationText(const ATaskRecord& record) {
    if (dynamic_cast<const TimedTaskRecord*>(&record) || dynamic_cast<const MileageTaskRecord*>(&record))
        return durationString(shownSeconds(record));
    if (dynamic_cast<const FixedRateTaskRecord*>(&record))
        return revenueText(record);
    return QString();
}

QString revenueText(const ATaskRecord& record) {
    return formatCurrency(record.revenue());
}

QColor textColor(const ATaskRecord& record, const QString& name) {
    Project* project = projectOf(record);
    if (record.timeEnd() || !project)
        return NamedColors::named(name);
    const QColor background = Color::fromHexValue(quint32(project->intValue(QStringLiteral("color"), 0)));
    return Color::readableTextColor(background, kReadableThreshold, Color::fromHexValue(kLightText),
                                    Color::fromHexValue(kDarkText));
}

QColor cellTitleColor(const ATaskRecord& record) {
    return textColor(record, QStringLiteral("cellTitleColor"));
}

QColor cellSubtitleColor(const ATaskRecord& record) {
    return textColor(record, QStringLiteral("cellSubtitleColor"));
}

BillingDot billingDot(const ATaskRecord& record) {
    const std::optional<qint64> state = record.billingState();
    BillingDot dot;
    dot.filled =
        state == qint64(TaskRecordBillingState::billed) || state == qint64(TaskRecordBillingState::paid);
    const ATask* task = record.relatedTask();
    if (!record.timeEnd())
        dot.color = Qt::transparent;
    else if (!task || !task->billable())
        dot.color = NamedColors::named(QStringLiteral("taskBackgroundColor_macOS"));
    else if (state == qint64(TaskRecordBillingState::billed))
        dot.color = NamedColors::named(QStringLiteral("textStateWarning"));
    else
        dot.color = NamedColors::named(QStringLiteral("textStateAllFine"));
    return dot;
}

} // namespace RecordDisplayTexts
