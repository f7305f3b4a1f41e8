#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>

class AData;
class ATaskRecord;
class DataModel;

// The records of a selection as invoice lines of the invoicing application, in the property
// list that application reads from the clipboard.
class BillableItems {
public:
    static constexpr const char* mimeType = "com.mediaatelier.billableItems";

    BillableItems() = delete;

    // The records of every date on the billable tasks below the objects, by start; none for
    // no objects.
    static QList<ATaskRecord*> records(DataModel& model, const QList<AData*>& objects);
    // An XML property list: an array of one dictionary per record, in order, without
    // indentation. A value that is not a number is written as 0.
    static QByteArray propertyList(const QList<ATaskRecord*>& records);
};
