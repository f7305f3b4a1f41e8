#include "app/Classes/records/RecordsTotals.h"

#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/FormatCurrency.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kBillingColumn = 8;

QString durationText(double seconds) {
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    return formatter ? formatter->duration->stringFrom(seconds, true) : QString();
}

} // namespace

namespace RecordsTotals {

QString buttonTitle(const QList<RecordsListRow>& rows, const QList<int>& selectedRows,
                    const LocalPreferences& preferences) {
    QList<int> counted = selectedRows;
    const bool nothingSelected = counted.isEmpty();
    if (nothingSelected)
        for (int row = 0; row < rows.size(); ++row)
            counted.append(row);
    std::sort(counted.begin(), counted.end());
    const bool showRevenue = preferences.showRevenue();
    double total = 0;
    double billed = 0;
    double paid = 0;
    double unbilled = 0;
    for (int row : std::as_const(counted)) {
        if (row < 0 || row >= rows.size())
            continue;
        ATaskRecord* const* record = std::get_if<ATaskRecord*>(&rows[row]);
        if (!record || !*record)
            continue;
        const double value = showRevenue ? (*record)->revenue() : (*record)->roundedDuration();
        total += value;
        switch ((*record)->billingState().value_or(qint64(TaskRecordBillingState::unbilled))) {
        case qint64(TaskRecordBillingState::billed):
            billed += value;
            break;
        case qint64(TaskRecordBillingState::paid):
            paid += value;
            break;
        default:
            unbilled += value;
            break;
        }
    }
    const auto text = [showRevenue](double value) {
        return showRevenue ? formatCurrency(value) : durationText(value);
    };
    QString title = localized(nothingSelected ? QStringLiteral("RecordsSelectedTotal")
                                              : QStringLiteral("RecordsSelectedSelected"))
                        .arg(text(total));
    if (preferences.recordsColumns() & kBillingColumn)
        title += QStringLiteral(", ") + localized(QStringLiteral("RecordsSelectedRevenueFormatted"))
                                            .arg(text(billed), text(paid), text(unbilled));
    return title;
}

QString subtitle(const QList<RecordsListRow>& rows, const LocalPreferences& preferences) {
    double tracked = 0;
    double expected = 0;
    for (const RecordsListRow& row : rows)
        if (const auto* group = std::get_if<std::shared_ptr<RecordGroup>>(&row); group && *group) {
            tracked += (*group)->duration();
            expected += (*group)->expectedTime;
        }
    QString text = localized(QStringLiteral("MainNavRecordsSubtitle")).arg(durationText(tracked));
    if (preferences.recordsShowsGaps()) {
        const double missing = expected - tracked;
        text +=
            QStringLiteral(", ") + localized(missing < 0 ? QStringLiteral("MainNavRecordsSubtitleOvertime")
                                                         : QStringLiteral("MainNavRecordsSubtitleMissing"))
                                       .arg(durationText(std::abs(missing)));
    }
    return text;
}

} // namespace RecordsTotals
