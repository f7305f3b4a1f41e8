#include "app/Classes/model/BillableItems.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/RecordFigures.h"
#include "app/Classes/model/entities/TimedTask.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Localization.h"

#include <QtCore/QHash>
#include <QtCore/QTimeZone>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

const QString kMissing = QStringLiteral("-");

QString orMissing(const QString& text) {
    return text.isEmpty() ? kMissing : text;
}

// The property list's XML written straight into one buffer. A stream writer encodes and
// writes through a device at every element, and a copy of 500 tasks holds 50,000 lines of 40
// elements: it took a second.
class PropertyListText {
public:
    explicit PropertyListText(std::string& out) : m_out(out) {}

    void raw(const char* text) { m_out += text; }
    void raw(std::string_view text) { m_out += text; }
    void raw(const QByteArray& text) { m_out.append(text.constData(), size_t(text.size())); }
    void string(const char* name, QStringView value) {
        key(name);
        m_out += "<string>";
        escaped(value);
        m_out += "</string>";
    }
    // As QByteArray::number(value, 'g', 17) writes it, which the invoicing application has
    // always been given (printf's "%.17g" but for the zeros); anything not a number as 0.
    void number(double value) {
        if (!std::isfinite(value) || value == 0) {
            m_out += '0';
            return;
        }
        char text[32];
        const std::to_chars_result written =
            std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
        m_out.append(text, written.ptr);
    }
    // As ISO 8601 in UTC to the second.
    void date(qint64 msecs) {
        using namespace std::chrono;
        const sys_time<milliseconds> instant{milliseconds(msecs)};
        const sys_days day = floor<days>(instant);
        const year_month_day date{day};
        const int year = int(date.year());
        if (year < 1 || year > 9999) {
            m_out += QDateTime::fromMSecsSinceEpoch(msecs).toUTC().toString(Qt::ISODate).toStdString();
            return;
        }
        const hh_mm_ss time{floor<seconds>(instant - day)};
        digits(year, 4);
        m_out += '-';
        digits(int(unsigned(date.month())), 2);
        m_out += '-';
        digits(int(unsigned(date.day())), 2);
        m_out += 'T';
        digits(int(time.hours().count()), 2);
        m_out += ':';
        digits(int(time.minutes().count()), 2);
        m_out += ':';
        digits(int(time.seconds().count()), 2);
        m_out += 'Z';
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

private:
    void key(const char* name) {
        m_out += "<key>";
        m_out += name;
        m_out += "</key>";
    }
    void digits(int value, int count) {
        char text[4];
        for (int i = count - 1; i >= 0; --i, value /= 10)
            text[i] = char('0' + value % 10);
        m_out.append(text, size_t(count));
    }
    // The characters with a meaning in XML as entities; those XML cannot hold (control
    // characters, halves of a pair, non-characters) left out.
    void escaped(QStringView text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char32_t c = text[i].unicode();
            if (c < 0x80) {
                switch (c) {
                case '&':
                    m_out += "&amp;";
                    break;
                case '<':
                    m_out += "&lt;";
                    break;
                case '>':
                    m_out += "&gt;";
                    break;
                case '"':
                    m_out += "&quot;";
                    break;
                default:
                    if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                        m_out += char(c);
                }
            } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                utf8(QChar::surrogateToUcs4(char16_t(c), text[++i].unicode()));
            } else if (!QChar::isSurrogate(c) && c != 0xFFFE && c != 0xFFFF) {
                utf8(c);
            }
        }
    }
    void utf8(char32_t c) {
        if (c < 0x800) {
            m_out += char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            m_out += char(0xE0 | (c >> 12));
            m_out += char(0x80 | ((c >> 6) & 0x3F));
        } else {
            m_out += char(0xF0 | (c >> 18));
            m_out += char(0x80 | ((c >> 12) & 0x3F));
            m_out += char(0x80 | ((c >> 6) & 0x3F));
        }
        m_out += char(0x80 | (c & 0x3F));
    }

    std::string& m_out;
};

QByteArray party(const char* name, const QString& uid, const QString& title) {
    std::string text;
    PropertyListText(text).party(name, uid, title);
    return QByteArray::fromStdString(text);
}

BillableTask billableTask(const ATask* task) {
    const Project* project = task ? task->project() : nullptr;
    const ProjectCategory* category = project ? project->relatedCategory() : nullptr;
    BillableTask made;
    made.client = party("client", category ? orMissing(category->uniqueID()) : kMissing,
                        category && !category->name().isEmpty()
                            ? category->name()
                            : localized(QStringLiteral("GrandTotalMissingCategoryHint")));
    made.project = party("project", project ? orMissing(project->uniqueID()) : kMissing,
                         project ? orMissing(project->name()) : kMissing);
    made.subProject = party("subProject", task ? orMissing(task->uniqueID()) : kMissing,
                            task ? orMissing(task->displayName()) : kMissing);
    made.timed = dynamic_cast<const TimedTask*>(task) != nullptr;
    if (made.timed) {
        const QVariant rate = task->value(QStringLiteral("hourlyRate"));
        if (rate.isValid())
            made.hourlyRate = rate.toDouble();
    }
    return made;
}

// The index of the task's entry among the lines' tasks, made at its first record.
class TaskIndex {
public:
    explicit TaskIndex(BillableLines& lines) : m_lines(lines) {}

    qsizetype operator()(const ATask* task) {
        auto known = m_indexes.constFind(task);
        if (known == m_indexes.constEnd()) {
            known = m_indexes.insert(task, m_lines.tasks.size());
            m_lines.tasks.append(billableTask(task));
        }
        return *known;
    }

private:
    BillableLines& m_lines;
    QHash<const ATask*, qsizetype> m_indexes;
};

std::optional<qint64> msecs(const std::optional<QDateTime>& date) {
    return date ? std::optional<qint64>(date->toMSecsSinceEpoch()) : std::nullopt;
}

// One line's dictionary, its keys in order.
void writeLine(PropertyListText& writer, const BillableLine& line, const BillableTask& task) {
    writer.raw("<dict>");
    writer.raw(task.client);
    writer.raw("<key>costs</key><real>");
    writer.number(line.costs);
    writer.raw("</real><key>duration</key><real>");
    writer.number(line.duration);
    writer.raw("</real>");
    if (line.end) {
        writer.raw("<key>endDate</key><date>");
        writer.date(*line.end);
        writer.raw("</date>");
    }
    writer.raw("<key>label</key><string>-</string>");
    writer.raw(task.project);
    // A fixed-rate line's rate is its price.
    if (const std::optional<double> rate = task.timed ? task.hourlyRate : line.costs) {
        writer.raw("<key>rate</key><real>");
        writer.number(*rate);
        writer.raw("</real>");
    }
    if (line.start) {
        writer.raw("<key>startDate</key><date>");
        writer.date(*line.start);
        writer.raw("</date>");
    }
    writer.raw(task.subProject);
    writer.raw(task.timed ? std::string_view("<key>type</key><string>TLTimedRecording</string>")
                          : std::string_view("<key>type</key><string>TLFixedRecording</string>"));
    writer.string("uid", orMissing(line.uid));
    writer.raw("<key>user</key><string>me</string></dict>");
}

DataModel::RecordQuery recordsBelow(const QList<AData*>& objects) {
    DataModel::RecordQuery query;
    query.from = QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
    query.to = QDateTime(QDate(4001, 1, 1), QTime(0, 0), QTimeZone::utc());
    query.parents = objects;
    query.billable = true;
    return query;
}

} // namespace

QList<ATaskRecord*> BillableItems::records(DataModel& model, const QList<AData*>& objects) {
    // A query without containers would select every record of the store.
    if (objects.isEmpty())
        return {};
    return model.records(recordsBelow(objects));
}

BillableLines BillableItems::lines(DataModel& model, const QList<AData*>& objects) {
    BillableLines lines;
    if (objects.isEmpty())
        return lines;
    enum Key { uniqueID, timeStart, timeEnd, traveledDistance };
    const QStringList keys{QStringLiteral("uniqueID"), QStringLiteral("timeStart"), QStringLiteral("timeEnd"),
                           QStringLiteral("traveledDistance")};
    TaskIndex taskIndex(lines);
    // What the lines and their order take from each task, read once for all its records.
    struct TaskRead {
        qsizetype index = 0;
        RecordRules rules;
        std::optional<qint64> sortIndex;
    };
    QHash<const ATask*, TaskRead> tasks;
    // The order `records` gives: by start, end and the task's sort index, none first (as the
    // least number). Each line's key is held with it, so that the sort compares plain numbers
    // side by side.
    struct Order {
        qint64 start;
        qint64 end;
        qint64 sortIndex;
        qsizetype line;
        bool operator<(const Order& other) const {
            return std::tie(start, end, sortIndex) < std::tie(other.start, other.end, other.sortIndex);
        }
    };
    constexpr qint64 none = std::numeric_limits<qint64>::min();
    std::vector<Order> order;
    const bool read =
        model.readRecords(recordsBelow(objects), keys, [&](const ATask& task, const StoredRow& row) {
            auto known = tasks.constFind(&task);
            if (known == tasks.constEnd()) {
                const QVariant sortIndex = task.value(QStringLiteral("sortIndex"));
                known =
                    tasks.insert(&task, {taskIndex(&task), RecordRules(&task),
                                         sortIndex.isValid() ? std::optional<qint64>(sortIndex.toLongLong())
                                                             : std::nullopt});
            }
            const std::optional<qint64> start = row.optionalInteger(timeStart);
            const std::optional<qint64> end = row.optionalInteger(timeEnd);
            BillableLine line{known->index, 0, 0, start, end, row.text(uniqueID)};
            const RecordFigures figures =
                known->rules.figures(row.entityName(), line.start, line.end, row.real(traveledDistance));
            line.costs = figures.revenue;
            line.duration = figures.roundedDuration;
            order.push_back({line.start.value_or(none), line.end.value_or(none),
                             known->sortIndex.value_or(none), lines.lines.size()});
            lines.lines.append(std::move(line));
        });
    // What the store could not read, the objects tell.
    if (!read)
        return BillableItems::lines(records(model, objects));
    std::stable_sort(order.begin(), order.end());
    QList<BillableLine> inOrder;
    inOrder.reserve(lines.lines.size());
    for (const Order& key : order)
        inOrder.append(std::move(lines.lines[key.line]));
    lines.lines = std::move(inOrder);
    return lines;
}

BillableLines BillableItems::lines(const QList<ATaskRecord*>& records) {
    BillableLines lines;
    TaskIndex taskIndex(lines);
    lines.lines.reserve(records.size());
    for (const ATaskRecord* record : records)
        lines.lines.append({taskIndex(record->relatedTask()), record->revenue(), record->roundedDuration(),
                            msecs(record->timeStart()), msecs(record->timeEnd()), record->uniqueID()});
    return lines;
}

QByteArray BillableItems::propertyList(const BillableLines& lines) {
    std::string text;
    // About a line's size with short names: the text grows a few times at most.
    text.reserve(size_t(lines.lines.size()) * 800 + 512);
    PropertyListText writer(text);
    writer.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE plist PUBLIC "
               "\"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"
               "<plist version=\"1.0\"><array>");
    for (const BillableLine& line : lines.lines)
        writeLine(writer, line, lines.tasks[line.task]);
    writer.raw("</array></plist>\n");
    return QByteArray::fromStdString(text);
}

QByteArray BillableItems::propertyList(const QList<ATaskRecord*>& records) {
    return propertyList(lines(records));
}
