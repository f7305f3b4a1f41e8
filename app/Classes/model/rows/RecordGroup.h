#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

class ATaskRecord;

// A group of entries on the records screen (a day, a project or a task) with its heading
// and the working time expected over its span.
struct RecordGroup {
    QString title;
    QString subtitle;
    QDateTime start;
    QDateTime end;
    double expectedTime = 0;
    QList<ATaskRecord*> entries;
};
