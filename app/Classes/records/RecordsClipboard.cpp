#include "app/Classes/records/RecordsClipboard.h"

#include "app/Classes/controls/RecordDisplayTexts.h"
#include "app/Classes/model/BillableItems.h"
#include "app/Classes/model/ClipboardObjects.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/FormatCurrency.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/Clock.h"
#include "Plinth/DurationFormatter.h"

#include <QtCore/QMimeData>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

#include <algorithm>

namespace {

const QString kIdentifiersType = QLatin1String(RecordsClipboard::identifiersType);

constexpr QChar kTab = QLatin1Char('\t');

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
    // Of the record rows only: absences are no billable items.
    QMimeData* content = ClipboardObjects::withBillableItems(BillableItems::lines(records));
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
    std::copy_if(read->begin(), read->end(), std::back_inserter(kept),
                 &ClipboardObjects::isReadableIdentifier);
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
    return ClipboardObjects::liveObjects<ATaskRecord>(m_model, *read);
}
