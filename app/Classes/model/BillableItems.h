#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class AData;
class ATaskRecord;
class DataModel;

// What an invoice line takes from its record's task: the client, project and sub-project
// dictionaries, written once for all the task's records.
struct BillableTask {
    QByteArray client;
    QByteArray project;
    QByteArray subProject;
    bool timed = false;
    std::optional<double> hourlyRate;
};

// One record's invoice line as it was when read.
struct BillableLine {
    qsizetype task = 0;
    double costs = 0;
    double duration = 0;
    // Milliseconds since the epoch.
    std::optional<qint64> start;
    std::optional<qint64> end;
    QString uid;
};

// The lines of a copy and the tasks they name, by index.
struct BillableLines {
    QList<BillableTask> tasks;
    QList<BillableLine> lines;
};

// The records of a selection as invoice lines of the invoicing application, in the property
// list that application reads from the clipboard.
class BillableItems {
public:
    static constexpr const char* mimeType = "com.mediaatelier.billableItems";

    BillableItems() = delete;

    // The records of every date on the billable tasks below the objects, by start; none for
    // no objects.
    static QList<ATaskRecord*> records(DataModel& model, const QList<AData*>& objects);
    // The lines of those records, in the same order, read from the store as values: a copy
    // of hundreds of tasks holds tens of thousands of records.
    static BillableLines lines(DataModel& model, const QList<AData*>& objects);
    static BillableLines lines(const QList<ATaskRecord*>& records);
    // An XML property list: an array of one dictionary per line, in order, without
    // indentation. A value that is not a number is written as 0.
    static QByteArray propertyList(const BillableLines& lines);
    static QByteArray propertyList(const QList<ATaskRecord*>& records);
};
