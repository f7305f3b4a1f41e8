#include "app/Classes/model/BillableItems.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedTask.h"

#include "Plinth/Localization.h"

#include <QtCore/QHash>
#include <QtCore/QTimeZone>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

const QString kMissing = QStringLiteral("-");

QString orMissing(const QString& text) {
    return text.isEmpty() ? kMissing : text;
}

// The property list's XML written straight into bytes. A stream writer encodes and writes
// through a device at every element, and a copy of 500 tasks holds 50,000 lines of 40
// elements: it took a second.
class PropertyListText {
public:
    explicit PropertyListText(QByteArray& out) : m_out(out) {}

    void key(const char* name) {
        m_out += "<key>";
        m_out += name;
        m_out += "</key>";
    }
    void string(const char* name, QStringView value) {
        key(name);
        m_out += "<string>";
        appendEscaped(value);
        m_out += "</string>";
    }
    void real(const char* name, double value) {
        key(name);
        m_out += "<real>";
        m_out += QByteArray::number(std::isfinite(value) ? value : 0.0, 'g', 17);
        m_out += "</real>";
    }
    void date(const char* name, const std::optional<QDateTime>& value) {
        if (!value)
            return;
        key(name);
        m_out += "<date>";
        appendDate(*value);
        m_out += "</date>";
    }
    // A dictionary of a name and an identifier, as the invoicing application names a client,
    // a project and a sub-project.
    void party(const char* name, const QString& uid, const QString& title) {
        key(name);
        m_out += "<dict>";
        string("name", title);
        string("uid", uid);
        m_out += "</dict>";
    }
    void raw(QByteArrayView text) { m_out += text; }

private:
    // The characters with a meaning in XML as entities; those XML cannot hold (control
    // characters, halves of a pair, non-characters) left out. Encoded here into one buffer: a
    // text of its own for each value was a third of the list's time.
    void appendEscaped(QStringView text) {
        std::string& out = m_scratch;
        out.clear();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char32_t c = text[i].unicode();
            if (c < 0x80) {
                switch (c) {
                case '&':
                    out += "&amp;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                case '"':
                    out += "&quot;";
                    break;
                default:
                    if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                        out += char(c);
                }
            } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                appendUtf8(out, QChar::surrogateToUcs4(char16_t(c), text[++i].unicode()));
            } else if (!QChar::isSurrogate(c) && c != 0xFFFE && c != 0xFFFF) {
                appendUtf8(out, c);
            }
        }
        m_out.append(out.data(), qsizetype(out.size()));
    }
    static void appendUtf8(std::string& out, char32_t c) {
        if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
        }
        out += char(0x80 | (c & 0x3F));
    }
    // As ISO 8601 in UTC to the second; formatting through the date's own text took as long
    // as the rest of a line.
    void appendDate(const QDateTime& date) {
        const QDateTime utc = date.toUTC();
        const QDate day = utc.date();
        const QTime time = utc.time();
        if (day.year() < 1 || day.year() > 9999) {
            m_out += utc.toString(Qt::ISODate).toLatin1();
            return;
        }
        char text[24];
        const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", day.year(),
                                         day.month(), day.day(), time.hour(), time.minute(), time.second());
        m_out.append(text, length);
    }

    QByteArray& m_out;
    std::string m_scratch;
};

// What a line takes from its record's task, written once for all the task's records: the
// three names and identifiers are most of a line's text.
struct TaskLines {
    QByteArray client;
    QByteArray project;
    QByteArray subProject;
    bool timed = false;
    std::optional<double> hourlyRate;
};

TaskLines taskLines(const ATask* task) {
    const Project* project = task ? task->project() : nullptr;
    const ProjectCategory* category = project ? project->relatedCategory() : nullptr;
    TaskLines lines;
    PropertyListText(lines.client)
        .party("client", category ? orMissing(category->uniqueID()) : kMissing,
               category && !category->name().isEmpty()
                   ? category->name()
                   : localized(QStringLiteral("GrandTotalMissingCategoryHint")));
    PropertyListText(lines.project)
        .party("project", project ? orMissing(project->uniqueID()) : kMissing,
               project ? orMissing(project->name()) : kMissing);
    PropertyListText(lines.subProject)
        .party("subProject", task ? orMissing(task->uniqueID()) : kMissing,
               task ? orMissing(task->displayName()) : kMissing);
    lines.timed = dynamic_cast<const TimedTask*>(task) != nullptr;
    if (lines.timed) {
        const QVariant rate = task->value(QStringLiteral("hourlyRate"));
        if (rate.isValid())
            lines.hourlyRate = rate.toDouble();
    }
    return lines;
}

// One record's dictionary, its keys in order.
void writeItem(PropertyListText& writer, const ATaskRecord& record, const TaskLines& lines) {
    const double costs = record.revenue();
    writer.raw("<dict>");
    writer.raw(lines.client);
    writer.real("costs", costs);
    writer.real("duration", record.roundedDuration());
    writer.date("endDate", record.timeEnd());
    writer.string("label", kMissing);
    writer.raw(lines.project);
    // A fixed-rate line's rate is its price.
    if (const std::optional<double> rate = lines.timed ? lines.hourlyRate : costs)
        writer.real("rate", *rate);
    writer.date("startDate", record.timeStart());
    writer.raw(lines.subProject);
    writer.string("type", lines.timed ? u"TLTimedRecording" : u"TLFixedRecording");
    writer.string("uid", orMissing(record.uniqueID()));
    writer.string("user", u"me");
    writer.raw("</dict>");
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

QByteArray BillableItems::propertyList(const QList<ATaskRecord*>& records) {
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE plist PUBLIC "
                      "\"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"
                      "<plist version=\"1.0\"><array>";
    PropertyListText writer(text);
    QHash<const ATask*, TaskLines> tasks;
    for (const ATaskRecord* record : records) {
        const ATask* task = record->relatedTask();
        auto lines = tasks.constFind(task);
        if (lines == tasks.constEnd())
            lines = tasks.insert(task, taskLines(task));
        writeItem(writer, *record, *lines);
    }
    text += "</array></plist>\n";
    return text;
}
