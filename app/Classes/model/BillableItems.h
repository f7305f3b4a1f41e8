#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class AData;
class ATaskRecord;
class DataModel;

// One record as an invoice line of the invoicing application, and the property list that
// application reads from the clipboard.
struct BillableItem {
    struct Party {
        QString uid;
        QString name;
    };
    Party client;
    Party project;
    Party subProject;
    QString uid;
    double costs = 0;
    // None when the record's timed task has no hourly rate.
    std::optional<double> rate;
    double duration = 0;
    std::optional<QDateTime> startDate;
    std::optional<QDateTime> endDate;
    // "TLTimedRecording" or "TLFixedRecording".
    QString type;
};

class BillableItems {
public:
    static constexpr const char* mimeType = "com.mediaatelier.billableItems";

    BillableItems() = delete;

    // The records of every date on the billable tasks below the objects, by start; none for
    // no objects.
    static QList<ATaskRecord*> records(DataModel& model, const QList<AData*>& objects);
    static BillableItem item(const ATaskRecord& record);
    // An XML property list: an array of one dictionary per record, in order, without
    // indentation. A value that is not a number is written as 0.
    static QByteArray propertyList(const QList<ATaskRecord*>& records);
};
