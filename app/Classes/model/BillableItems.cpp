#include "app/Classes/model/BillableItems.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedTask.h"

#include "Plinth/Localization.h"

#include <QtCore/QTimeZone>
#include <QtCore/QXmlStreamWriter>

#include <cmath>

namespace {

const QString kMissing = QStringLiteral("-");

QString orMissing(const QString& text) {
    return text.isEmpty() ? kMissing : text;
}

void writeString(QXmlStreamWriter& writer, const QString& key, const QString& value) {
    writer.writeTextElement(QStringLiteral("key"), key);
    writer.writeTextElement(QStringLiteral("string"), value);
}

void writeReal(QXmlStreamWriter& writer, const QString& key, double value) {
    writer.writeTextElement(QStringLiteral("key"), key);
    writer.writeTextElement(QStringLiteral("real"),
                            QString::number(std::isfinite(value) ? value : 0.0, 'g', 17));
}

void writeDate(QXmlStreamWriter& writer, const QString& key, const std::optional<QDateTime>& value) {
    if (!value)
        return;
    writer.writeTextElement(QStringLiteral("key"), key);
    writer.writeTextElement(QStringLiteral("date"), value->toUTC().toString(Qt::ISODate));
}

void writeParty(QXmlStreamWriter& writer, const QString& key, const BillableItem::Party& party) {
    writer.writeTextElement(QStringLiteral("key"), key);
    writer.writeStartElement(QStringLiteral("dict"));
    writeString(writer, QStringLiteral("name"), party.name);
    writeString(writer, QStringLiteral("uid"), party.uid);
    writer.writeEndElement();
}

void writeItem(QXmlStreamWriter& writer, const BillableItem& item) {
    writer.writeStartElement(QStringLiteral("dict"));
    writeParty(writer, QStringLiteral("client"), item.client);
    writeReal(writer, QStringLiteral("costs"), item.costs);
    writeReal(writer, QStringLiteral("duration"), item.duration);
    writeDate(writer, QStringLiteral("endDate"), item.endDate);
    writeString(writer, QStringLiteral("label"), kMissing);
    writeParty(writer, QStringLiteral("project"), item.project);
    if (item.rate)
        writeReal(writer, QStringLiteral("rate"), *item.rate);
    writeDate(writer, QStringLiteral("startDate"), item.startDate);
    writeParty(writer, QStringLiteral("subProject"), item.subProject);
    writeString(writer, QStringLiteral("type"), item.type);
    writeString(writer, QStringLiteral("uid"), item.uid);
    writeString(writer, QStringLiteral("user"), QStringLiteral("me"));
    writer.writeEndElement();
}

} // namespace

QList<ATaskRecord*> BillableItems::records(DataModel& model, const QList<AData*>& objects) {
    // A query without containers would select every record of the store.
    if (objects.isEmpty())
        return {};
    DataModel::RecordQuery query;
    query.from = QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
    query.to = QDateTime(QDate(4001, 1, 1), QTime(0, 0), QTimeZone::utc());
    query.parents = objects;
    query.billable = true;
    return model.records(query);
}

BillableItem BillableItems::item(const ATaskRecord& record) {
    BillableItem item;
    const ATask* task = record.relatedTask();
    const Project* project = task ? task->project() : nullptr;
    const ProjectCategory* category = project ? project->relatedCategory() : nullptr;
    item.client = {category ? orMissing(category->uniqueID()) : kMissing,
                   category && !category->name().isEmpty()
                       ? category->name()
                       : localized(QStringLiteral("GrandTotalMissingCategoryHint"))};
    item.project = project ? BillableItem::Party{orMissing(project->uniqueID()), orMissing(project->name())}
                           : BillableItem::Party{kMissing, kMissing};
    item.subProject = task ? BillableItem::Party{orMissing(task->uniqueID()), orMissing(task->displayName())}
                           : BillableItem::Party{kMissing, kMissing};
    item.uid = orMissing(record.uniqueID());
    item.costs = record.revenue();
    item.duration = record.roundedDuration();
    item.startDate = record.timeStart();
    item.endDate = record.timeEnd();
    if (dynamic_cast<const TimedTask*>(task)) {
        const QVariant rate = task->value(QStringLiteral("hourlyRate"));
        if (rate.isValid())
            item.rate = rate.toDouble();
        item.type = QStringLiteral("TLTimedRecording");
    } else {
        item.rate = item.costs;
        item.type = QStringLiteral("TLFixedRecording");
    }
    return item;
}

QByteArray BillableItems::propertyList(const QList<ATaskRecord*>& records) {
    QByteArray text;
    QXmlStreamWriter writer(&text);
    writer.writeStartDocument();
    writer.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    writer.writeStartElement(QStringLiteral("plist"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("array"));
    for (const ATaskRecord* record : records)
        writeItem(writer, item(*record));
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return text;
}
