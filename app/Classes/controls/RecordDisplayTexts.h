#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

class ATaskRecord;

// The one place where a record becomes the texts and colours shown for it, in the rows,
// the add-notes form, copies, intents and scripting. Reads the shared formatters at every
// call; without them the texts are empty.
namespace RecordDisplayTexts {

// Empty without a start.
QString timeStartText(const ATaskRecord& record);
// The localised "now" while the record runs.
QString timeEndText(const ATaskRecord& record);
// The time column: start and end on two lines; quantity and price of a fixed-rate item;
// the distance of a trip; "-" for a time entry outside a slot-mode project.
QString timeText(const ATaskRecord& record);
// The duration column: the rounded duration, or the duration so far while running; the
// revenue of a fixed-rate item.
QString durationText(const ATaskRecord& record);
QString revenueText(const ATaskRecord& record);

// The named colour, except while the record runs on a project: then black or white,
// whichever reads on the project's colour.
QColor textColor(const ATaskRecord& record, const QString& name);
QColor cellTitleColor(const ATaskRecord& record);
QColor cellSubtitleColor(const ATaskRecord& record);

// The round mark of a record's billing state: grey for an unbillable task, else orange
// while billed and green otherwise; filled once billed or paid; clear while running.
struct BillingDot {
    QColor color;
    bool filled = false;
};
BillingDot billingDot(const ATaskRecord& record);

} // namespace RecordDisplayTexts
