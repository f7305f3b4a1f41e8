#include "app/Classes/records/RecordsClipboard.h"

#include "app/Classes/controls/RecordDisplayTexts.h"
#include "app/Classes/model/BillableItems.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/FormatCurrency.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/DurationFormatter.h"

#include <QtCore/QHash>
#include <QtCore/QMimeData>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

#include <algorithm>

namespace {

const QString kIdentifiersType = QLatin1String(RecordsClipboard::identifiersType);
const QString kBillableItemsType = QLatin1String(BillableItems::mimeType);

constexpr QChar kTab = QLatin1Char('\t');

// The live records of the identifiers, in the identifiers' order, each once.
QList<ATaskRecord*> recordsWithIdentifiers(DataModel& model, const QStringList& identifiers) {
    ObjectContext* context = model.coreDataCoordinator().viewContext();
    if (!context || identifiers.isEmpty())
        return {};
    QHash<QString, ATaskRecord*> byIdentifier;
    for (ATaskRecord* record : fetch<ATaskRecord>(*context, identifiers)) {
        if (!record->isDeleted())
            byIdentifier.insert(record->uniqueID(), record);
    }
    QList<ATaskRecord*> records;
    for (const QString& identifier : identifiers) {
        if (ATaskRecord* record = byIdentifier.take(identifier))
            records.append(record);
    }
    return records;
}

// Offers the billable items among its formats and makes them when a program first reads
// them: a copy of many records stays quick, and nobody pays for what nobody pastes.
class RecordsMimeData : public QMimeData {
public:
    RecordsMimeData(DataModel& model, std::weak_ptr<bool> alive, QStringList identifiers)
        : m_model(model), m_alive(std::move(alive)), m_identifiers(std::move(identifiers)) {}

    QStringList formats() const override {
        QStringList list = QMimeData::formats();
        if (!list.contains(kBillableItemsType))
            list.append(kBillableItemsType);
        return list;
    }

protected:
    QVariant retrieveData(const QString& type, QMetaType preferred) const override {
        if (type != kBillableItemsType)
            return QMimeData::retrieveData(type, preferred);
        if (!m_billableItems)
            m_billableItems = BillableItems::propertyList(
                m_alive.expired() ? QList<ATaskRecord*>() : recordsWithIdentifiers(m_model, m_identifiers));
        return *m_billableItems;
    }

private:
    DataModel& m_model;
    std::weak_ptr<bool> m_alive;
    // Of the record rows only: absences are no billable items.
    QStringList m_identifiers;
    mutable std::optional<QByteArray> m_billableItems;
};

bool isReadableIdentifier(const QString& identifier) {
    return !identifier.isEmpty() && identifier.size() <= RecordsClipboard::maximumIdentifierLength &&
           std::none_of(identifier.begin(), identifier.end(),
                        [](QChar c) { return c.isSpace() || !c.isPrint(); });
}

// The texts of a property list holding one array of texts; none for anything else.
std::optional<QStringList> readStringArray(const QByteArray& text) {
    QXmlStreamReader reader(text);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("plist") ||
        !reader.readNextStartElement() || reader.name() != QLatin1String("array"))
        return std::nullopt;
    QStringList strings;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("string"))
            return std::nullopt;
        strings.append(reader.readElementText());
    }
    if (reader.hasError())
        return std::nullopt;
    return strings;
}

QString projectText(const ATask* task) {
    if (!task)
        return {};
    const Project* project = task->project();
    const ProjectCategory* category = project ? project->relatedCategory() : nullptr;
    if (category)
        return category->name() + QStringLiteral(": ") + project->name();
    return task->projectName();
}

QString durationText(double seconds) {
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    return formatter ? formatter->duration->stringFrom(seconds, true) : QString();
}

} // namespace

RecordsClipboard::RecordsClipboard(DataModel& model) : m_model(model) {}

RecordsClipboard::~RecordsClipboard() = default;

QString RecordsClipboard::clipboardLine(const ATaskRecord& record, bool showRevenue) {
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    const QDateTime start = record.timeStart().value_or(Clock::now());
    const ATask* task = record.relatedTask();
    const bool absence = dynamic_cast<const NonWorkingRecord*>(&record) != nullptr;
    QString value;
    if (!showRevenue)
        value = RecordDisplayTexts::durationText(record);
    else if (!absence)
        value = RecordDisplayTexts::revenueText(record);
    QString timeText = RecordDisplayTexts::timeText(record);
    timeText.replace(QLatin1Char('\n'), kTab);
    return QStringList{formatter ? formatter->date->string(start) : QString(),
                       projectText(task),
                       task ? task->displayName() : QString(),
                       timeText,
                       value,
                       record.value(QStringLiteral("note")).toString()}
        .join(kTab);
}

QString RecordsClipboard::text(const QList<ATaskRecord*>& records, bool showRevenue) {
    QStringList lines;
    lines.reserve(records.size() + 1);
    double total = 0;
    for (const ATaskRecord* record : records) {
        lines.append(clipboardLine(*record, showRevenue));
        total += showRevenue ? record->revenue() : record->roundedDuration();
    }
    lines.append(QString(5, kTab) + (showRevenue ? formatCurrency(total) : durationText(total)) + kTab);
    return lines.join(QLatin1Char('\n'));
}

QByteArray RecordsClipboard::identifiersPropertyList(const QStringList& identifiers) {
    QByteArray text;
    QXmlStreamWriter writer(&text);
    writer.writeStartDocument();
    writer.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    writer.writeStartElement(QStringLiteral("plist"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("array"));
    for (const QString& identifier : identifiers)
        writer.writeTextElement(QStringLiteral("string"), identifier);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return text;
}

QMimeData* RecordsClipboard::mimeData(const QList<ATaskRecord*>& records, const QStringList& identifiers,
                                      bool showRevenue) const {
    QStringList recordIdentifiers;
    recordIdentifiers.reserve(records.size());
    for (const ATaskRecord* record : records) {
        if (!record->uniqueID().isEmpty())
            recordIdentifiers.append(record->uniqueID());
    }
    auto* content = new RecordsMimeData(m_model, m_alive, recordIdentifiers);
    content->setData(kIdentifiersType, identifiersPropertyList(identifiers));
    content->setText(text(records, showRevenue));
    return content;
}

std::optional<QStringList> RecordsClipboard::identifiers(const QMimeData* content) {
    if (!content || !content->hasFormat(kIdentifiersType))
        return std::nullopt;
    const QByteArray text = content->data(kIdentifiersType);
    if (text.size() > maximumIdentifiersSize)
        return std::nullopt;
    std::optional<QStringList> read = readStringArray(text);
    if (!read)
        return std::nullopt;
    QStringList kept;
    std::copy_if(read->begin(), read->end(), std::back_inserter(kept), &isReadableIdentifier);
    return kept;
}

bool RecordsClipboard::holdsIdentifiers(const QMimeData* content) {
    const std::optional<QStringList> read = identifiers(content);
    return read && !read->isEmpty();
}

std::optional<QList<ATaskRecord*>> RecordsClipboard::pastedRecords(const QMimeData* content) const {
    const std::optional<QStringList> read = identifiers(content);
    if (!read)
        return std::nullopt;
    return recordsWithIdentifiers(m_model, *read);
}
