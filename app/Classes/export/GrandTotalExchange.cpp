#include "app/Classes/export/GrandTotalExchange.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/export/JSONTextWriter.h"
#include "app/Classes/export/PropertyListFile.h"
#include "app/Classes/model/BillableItems.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/GrandTotalSyncManager.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamMemberList.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/team/TeamMembersModel.h"
#include "platform/interprocess/DistributedNotificationCenter.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/LocaleHelpers.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtGui/QGuiApplication>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

const QString kNotificationPath = QStringLiteral("/com/mediaatelier/timings");
// "com.mediaatelier.timings.updated": the bus wants the name's last part as the member.
const QString kNotificationInterface = QStringLiteral("com.mediaatelier.timings");
const QString kNotificationMember = QStringLiteral("updated");
constexpr double milesPerKilometre = 0.621371192;

QString subfolder(const QString& name) {
    const QString path = GrandTotalExchange::exchangeFolder() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

// The text of a state list's identifiers; none unless the file holds an array of texts.
std::optional<QSet<QString>> readStateList(const QString& path) {
    QString error;
    const auto value = PropertyListFile::read(path, &error);
    if (!value) {
        LOG_TO_FILE(QStringLiteral("state list %1 %2").arg(QFileInfo(path).fileName(), error));
        return std::nullopt;
    }
    if (value->typeId() != QMetaType::QVariantList) {
        LOG_TO_FILE(QStringLiteral("state list %1 holds no array").arg(QFileInfo(path).fileName()));
        return std::nullopt;
    }
    QSet<QString> identifiers;
    for (const QVariant& item : value->toList()) {
        if (item.typeId() != QMetaType::QString) {
            LOG_TO_FILE(QStringLiteral("state list %1 holds an identifier that is no text")
                            .arg(QFileInfo(path).fileName()));
            return std::nullopt;
        }
        identifiers.insert(item.toString());
    }
    return identifiers;
}

// The last path segment, decoded on its own, so that an encoded "/" stays inside the name
// and is refused with it.
QString offerName(const QUrl& url) {
    const QString path = url.path(QUrl::FullyEncoded);
    return QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
}

// One plain file name: no separators, no way up, nothing hidden, no NUL.
bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String("..")) &&
           !name.contains(QChar(0));
}

// NaN and the infinities count as 0: an infinite rate earns no number on a record of no time.
double offerNumber(const QVariantMap& entry, const QString& key, double missing) {
    const QVariant value = entry.value(key);
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Bool)
        return missing;
    const double number = value.toDouble();
    return std::isfinite(number) ? number : 0.0;
}

QList<QVariantMap> offerEntries(const QVariantMap& entry, const QString& key) {
    QList<QVariantMap> entries;
    const QVariant value = entry.value(key);
    if (value.typeId() != QMetaType::QVariantList)
        return entries;
    for (const QVariant& item : value.toList()) {
        if (item.typeId() != QMetaType::QVariantMap)
            return {};
        entries.append(item.toMap());
    }
    return entries;
}

QString offerText(const QVariantMap& entry) {
    const QVariant name = entry.value(QStringLiteral("name"));
    return name.typeId() == QMetaType::QString ? name.toString() : QString();
}

// Whether the file holds exactly `text`: a pass leaves the files of unchanged projects as
// they are, as writing one safely waits for the disk.
bool holdsText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.size() == text.size() && file.readAll() == text;
}

template <class T> T* firstNamed(ObjectContext& context, const QString& name) {
    return fetch<T>(context, Predicate::compare(QStringLiteral("name"), Predicate::Operator::equal, name));
}

// The first task of the list with exactly that name, when it is a timed task.
TimedTask* timedNamed(const QList<ATask*>& tasks, const QString& name) {
    for (ATask* task : tasks) {
        if (!task->name().isEmpty() && task->name() == name)
            return dynamic_cast<TimedTask*>(task);
    }
    return nullptr;
}

void applyOfferValues(TimedTask* task, const QVariantMap& entry) {
    task->setValue(QStringLiteral("name"), offerText(entry));
    task->setValue(QStringLiteral("plannedDuration"),
                   offerNumber(entry, QStringLiteral("plannedDuration"), 0));
    // A missing rate keeps the task's own.
    const QVariant rate = entry.value(QStringLiteral("hourlyRate"));
    if (rate.isValid())
        task->setValue(QStringLiteral("hourlyRate"), offerNumber(entry, QStringLiteral("hourlyRate"), 0));
}

// The entries of an export file as the invoicing application reads them: one compact JSON
// object per record, keys sorted, written straight into the file's text as QJsonDocument
// writes them, with the texts of each task and member encoded once per pass.
class ExportFileText {
public:
    ExportFileText(const QList<TeamMember>& members, bool metric) : m_metric(metric) {
        for (const TeamMember& member : members) {
            const QString key = member.isMe() ? ATaskRecord::localUserID() : member.id();
            if (!m_users.contains(key))
                m_users.insert(key, JSONTextWriter::string(member.name()));
        }
    }

    void append(QByteArray& text, const ATaskRecord& record) {
        const ATask* task = record.relatedTask();
        const TaskTexts& texts = taskTexts(task);
        double quantity = 0;
        double distance = 0;
        const char* distanceUnit = "\"km\"";
        if (dynamic_cast<const FixedRateTaskRecord*>(&record) && dynamic_cast<const FixedRateTask*>(task))
            quantity = task->doubleValue(QStringLiteral("quantity"));
        if (const auto* trip = dynamic_cast<const MileageTaskRecord*>(&record)) {
            distance = trip->doubleValue(QStringLiteral("traveledDistance")) / 1000.0;
            if (!m_metric) {
                distance *= milesPerKilometre;
                distanceUnit = "\"mi\"";
            }
        }
        const double revenue = record.revenue();

        text += "{\"category\":";
        text += texts.category;
        text += ",\"client\":";
        text += texts.client;
        text += ",\"cost\":";
        text += m_json.number(std::isfinite(revenue) ? revenue : 0.0);
        if (quantity <= 0 && distance <= 0) {
            text += ",\"minutes\":";
            text += QByteArray::number(qint64(std::trunc(record.roundedDuration() / 60.0)));
        }
        text += ",\"notes\":";
        JSONTextWriter::appendString(text, record.stringValue(QStringLiteral("note")));
        text += ",\"project\":";
        text += texts.project;
        if (quantity > 0 || distance > 0) {
            text += ",\"quantity\":";
            text += m_json.number(quantity > 0 ? quantity : distance);
        }
        if (const auto start = record.timeStart()) {
            text += ",\"startDate\":";
            appendStartDate(text, *start);
        }
        text += ",\"uid\":";
        const QString uid = record.uniqueID();
        JSONTextWriter::appendString(text, uid.isEmpty() ? QStringLiteral("-") : uid);
        if (quantity > 0) {
            text += ",\"unit\":\"x\"";
        } else if (distance > 0) {
            text += ",\"unit\":";
            text += distanceUnit;
        }
        text += ",\"user\":";
        const auto user = m_users.constFind(record.userID());
        text += user == m_users.constEnd() ? QByteArrayLiteral("\"me\"") : *user;
        text += '}';
    }

private:
    struct TaskTexts {
        QByteArray category;
        QByteArray client;
        QByteArray project;
    };

    const TaskTexts& taskTexts(const ATask* task) {
        auto found = m_tasks.constFind(task);
        if (found != m_tasks.constEnd())
            return *found;
        const Project* project = task ? task->project() : nullptr;
        const ProjectCategory* category = project ? project->relatedCategory() : nullptr;
        const ATask* parent = task ? task->relatedTask() : nullptr;
        QString taskName = task ? task->name() : QString();
        if (parent && !parent->name().isEmpty())
            taskName = parent->name() + QStringLiteral(": ") + taskName;
        TaskTexts texts;
        texts.category = JSONTextWriter::string(taskName);
        texts.client =
            JSONTextWriter::string(category && !category->name().isEmpty()
                                       ? category->name()
                                       : localized(QStringLiteral("GrandTotalMissingCategoryHint")));
        texts.project = JSONTextWriter::string(project && !project->name().isEmpty() ? project->name()
                                                                                     : QStringLiteral("-"));
        return *m_tasks.insert(task, texts);
    }

    // "yyyy-MM-ddTHH:mm:ss+0000" in UTC; written by hand for four-digit years, as a pattern
    // is parsed anew for every date.
    static void appendStartDate(QByteArray& text, const QDateTime& start) {
        const QDateTime utc = start.toUTC();
        const QDate day = utc.date();
        if (day.year() < 1000 || day.year() > 9999) {
            JSONTextWriter::appendString(text, utc.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
                                                   QStringLiteral("+0000"));
            return;
        }
        const QTime time = utc.time();
        char buffer[27];
        std::snprintf(buffer, sizeof buffer, "\"%04d-%02d-%02dT%02d:%02d:%02d+0000\"", day.year(),
                      day.month(), day.day(), time.hour(), time.minute(), time.second());
        text += buffer;
    }

    bool m_metric;
    JSONTextWriter m_json;
    QHash<QString, QByteArray> m_users;
    QHash<const ATask*, TaskTexts> m_tasks;
};

} // namespace

GrandTotalExchange::GrandTotalExchange(DataModel& model, GrandTotalSyncManager& holder,
                                       AnalyticsTracker* analyticsTracker, TeamMembersModel* membersModel,
                                       const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_model(model), m_holder(holder), m_analyticsTracker(analyticsTracker),
      m_membersModel(membersModel), m_bus(bus) {}

GrandTotalExchange::~GrandTotalExchange() = default;

QString GrandTotalExchange::exchangeFolder() {
    QDir folder(CoreDataCoordinator::applicationSupportURL());
    if (folder.dirName() == QLatin1String("_DebugData"))
        folder.cdUp();
    return folder.filePath(QStringLiteral("GrandTotal"));
}

bool GrandTotalExchange::isInvoicingApplicationInstalled() {
    return !QStandardPaths::locate(QStandardPaths::ApplicationsLocation, QStringLiteral("GrandTotal.desktop"))
                .isEmpty();
}

QString GrandTotalExchange::exportFileName(const QString& projectID) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9-]{1,128}$"));
    if (plain.match(projectID).hasMatch())
        return projectID + QStringLiteral(".json");
    return QString::fromLatin1(
               QCryptographicHash::hash(projectID.toUtf8(), QCryptographicHash::Sha256).toHex()) +
           QStringLiteral(".json");
}

void GrandTotalExchange::setUp() {
    if (!isInvoicingApplicationInstalled()) {
        if (m_analyticsTracker)
            m_analyticsTracker->track({QStringLiteral("grandtotal"), QStringLiteral("not_active")},
                                      std::nullopt, 3600, false);
        return;
    }
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive)
                        importStateFromGrandTotal();
                    else
                        exportDataToGrandTotal();
                });
    }
    m_holder.setBilledStateStore(
        std::make_unique<PersistableList<qint64>>(subfolder(QStringLiteral("store"))));
    if (m_analyticsTracker)
        m_analyticsTracker->track({QStringLiteral("grandtotal"), QStringLiteral("activated")}, std::nullopt,
                                  3600, false);
    subfolder(QStringLiteral("offers"));
}

bool GrandTotalExchange::isEnabled() const {
    return m_holder.billedStateStore() != nullptr;
}

void GrandTotalExchange::exportDataToGrandTotal() {
    if (!isEnabled())
        return;
    LOG_TO_FILE(QStringLiteral("export.start"));
    if (m_passRunning) {
        m_passPending = true;
        return;
    }
    m_passRunning = true;
    const std::weak_ptr<int> life = m_life;
    const auto start = [this, life](const QList<TeamMember>& members) {
        if (!life.expired())
            startPass(members);
    };
    if (m_membersModel)
        m_membersModel->refresh(false, start);
    else
        start(ModelEnvironment::membersModel() ? ModelEnvironment::membersModel()->members()
                                               : QList<TeamMember>());
}

void GrandTotalExchange::startPass(const QList<TeamMember>& members) {
    const QString folder = exchangeFolder() + QStringLiteral("/data");
    const bool metric = LocaleHelpers::useMetricDistances();
    DataModel* model = &m_model;
    const std::weak_ptr<int> life = m_life;
    m_model.coreDataCoordinator().performBackgroundTask(
        [folder, members, metric, model](ObjectContext* context) {
            QDir().mkpath(folder);
            if (QFileInfo(folder).isSymLink()) {
                LOG_TO_FILE(QStringLiteral("Grandtotal Export Error the data folder is a link"));
                return;
            }
            DataFilter filter;
            filter.projectState = ProjectState::active;
            QList<AData*> projects;
            for (Project* project : model->projects(filter, false)) {
                if (!project->uniqueID().isEmpty() && !project->isDeleted())
                    projects.append(project);
            }
            // One query for the records of all projects: a query per project costs more than
            // the records themselves when there are hundreds of projects.
            QHash<const AData*, QList<ATaskRecord*>> recordsByProject;
            for (ATaskRecord* record : BillableItems::records(*model, projects)) {
                const ATask* task = record->relatedTask();
                if (const Project* project = task ? task->project() : nullptr)
                    recordsByProject[project].append(record);
            }
            ExportFileText fileText(members, metric);
            for (AData* entry : std::as_const(projects)) {
                const auto* project = static_cast<const Project*>(entry);
                const QList<ATaskRecord*> records = recordsByProject.value(project);
                if (records.isEmpty())
                    continue;
                QByteArray text;
                for (const ATaskRecord* record : records) {
                    if (record->isDeleted() || !record->timeStart())
                        continue;
                    if (!text.isEmpty())
                        text.append(',');
                    fileText.append(text, *record);
                }
                const QString path = folder + QLatin1Char('/') + exportFileName(project->uniqueID());
                // A link planted in place of a file is replaced, never followed.
                if (QFileInfo(path).isSymLink())
                    QFile::remove(path);
                else if (holdsText(path, text))
                    continue;
                QSaveFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
                    LOG_TO_FILE(QStringLiteral("Grandtotal Export Error ") + file.errorString());
            }

            // Files of projects that are completed or gone; a deleted project that is not
            // completed keeps its last file.
            QSet<QString> kept;
            for (Project* project : fetch<Project>(*context, std::nullopt, std::nullopt, std::nullopt)) {
                if (!project->value(QStringLiteral("completedDate")).isValid() &&
                    !project->uniqueID().isEmpty())
                    kept.insert(exportFileName(project->uniqueID()).section(QLatin1Char('.'), 0, 0));
            }
            const QFileInfoList entries =
                QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
            for (const QFileInfo& entry : entries) {
                if (!kept.contains(entry.fileName().section(QLatin1Char('.'), 0, 0)))
                    QFile::remove(entry.filePath());
            }
        },
        [this, life] {
            if (life.expired())
                return;
            DistributedNotificationCenter(m_bus, kNotificationPath, kNotificationInterface)
                .post(kNotificationMember);
            LOG_TO_FILE(QStringLiteral("export.finish"));
            m_passRunning = false;
            Q_EMIT exportFinished();
            if (m_passPending) {
                m_passPending = false;
                exportDataToGrandTotal();
            }
        });
}

void GrandTotalExchange::importStateFromGrandTotal() {
    const QString folder = subfolder(QStringLiteral("state"));
    if (!isEnabled())
        return;
    const auto billedList = readStateList(folder + QStringLiteral("/billed.plist"));
    if (!billedList)
        return;
    const auto paid = readStateList(folder + QStringLiteral("/paid.plist"));
    if (!paid)
        return;
    LOG_TO_FILE(QStringLiteral("start.update"));
    applyBillingStates(*billedList - *paid, *paid);
}

void GrandTotalExchange::applyBillingStates(const QSet<QString>& billed, const QSet<QString>& paid) {
    PersistableList<qint64>* store = m_holder.billedStateStore();
    ObjectContext* context = m_model.coreDataCoordinator().viewContext();
    if (!store || !context)
        return;
    QHash<QString, qint64> old;
    for (const auto& [key, value] : store->keyValues(std::numeric_limits<qsizetype>::max()))
        old.insert(key, value);
    LOG_TO_FILE(QStringLiteral("old.state: %1").arg(old.size()));

    // Records the application no longer lists go back to unbilled, unless the user changed
    // their state since the exchange set it.
    for (ATaskRecord* record : fetch<ATaskRecord>(*context, QStringList(old.keyBegin(), old.keyEnd()))) {
        const QString id = record->uniqueID();
        if (!billed.contains(id) && !paid.contains(id) && record->billingState().value_or(0) == old.value(id))
            record->setValue(QStringLiteral("billingState"), 0);
    }
    LOG_TO_FILE(QStringLiteral("billedItems: %1 / paidItems: %2").arg(billed.size()).arg(paid.size()));
    const auto apply = [context](const QSet<QString>& identifiers, qint64 state) {
        for (ATaskRecord* record :
             fetch<ATaskRecord>(*context, QStringList(identifiers.begin(), identifiers.end()))) {
            if (record->billingState().value_or(0) == state)
                continue;
            const ATask* task = record->relatedTask();
            record->setValue(QStringLiteral("billingState"), task && task->billable() ? state : 0);
        }
    };
    apply(billed, 1);
    apply(paid, 2);

    const std::weak_ptr<int> life = m_life;
    m_model.coreDataCoordinator().save([this, life, billed, paid] {
        if (!life.expired()) {
            if (PersistableList<qint64>* states = m_holder.billedStateStore()) {
                states->clear();
                QList<QPair<QString, qint64>> entries;
                for (const QString& id : billed)
                    entries.append({id, 1});
                for (const QString& id : paid)
                    entries.append({id, 2});
                states->set(entries);
                states->saveToDisk();
            }
        }
        LOG_TO_FILE(QStringLiteral("end.update"));
        if (!life.expired())
            Q_EMIT stateImported();
    });
}

void GrandTotalExchange::importOffers(const QUrl& url) {
    const QString name = offerName(url);
    if (!isPlainFileName(name)) {
        LOG_TO_FILE(QStringLiteral("offer refused: \"%1\" is no plain file name").arg(name));
        return;
    }
    const QString folder = subfolder(QStringLiteral("offers"));
    const QString path = folder + QLatin1Char('/') + name;
    if (QFileInfo(folder).isSymLink() ||
        QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath()) {
        LOG_TO_FILE(QStringLiteral("offer refused: \"%1\" is not in the offers folder").arg(name));
        return;
    }
    QString error;
    const auto offer = PropertyListFile::read(path, &error);
    if (!offer || offer->typeId() != QMetaType::QVariantMap) {
        LOG_TO_FILE(QStringLiteral("offer \"%1\" refused: %2")
                        .arg(name, offer ? QStringLiteral("holds no dictionary") : error));
        return;
    }
    if (m_confirmOffer && !m_confirmOffer(name))
        return;
    mergeOffer(offer->toMap());
}

void GrandTotalExchange::mergeOffer(const QVariantMap& offer) {
    ObjectContext* context = m_model.coreDataCoordinator().viewContext();
    if (!context)
        return;
    const std::optional<TeamMember> member = m_model.teamSession().member();
    const SourceType source =
        member && member->role() == TeamMember::Role::admin ? SourceType::team : SourceType::local;
    const DataFilter& all = DataFilter::unfiltered();
    for (const QVariantMap& categoryEntry : offerEntries(offer, QStringLiteral("categories"))) {
        const QString categoryName = offerText(categoryEntry);
        ProjectCategory* category = firstNamed<ProjectCategory>(*context, categoryName);
        if (!category)
            category = m_model.createCategory(categoryName, source);
        for (const QVariantMap& projectEntry : offerEntries(categoryEntry, QStringLiteral("projects"))) {
            const QString projectName = offerText(projectEntry);
            Project* project = firstNamed<Project>(*context, projectName);
            if (!project) {
                project = m_model.createProject(source);
                project->setValue(QStringLiteral("name"), projectName);
                project->setToOne(QStringLiteral("relatedCategory"), category);
                project->setValue(QStringLiteral("color"), category->value(QStringLiteral("color")));
            }
            for (const QVariantMap& taskEntry : offerEntries(projectEntry, QStringLiteral("tasks"))) {
                TimedTask* task = timedNamed(project->sortedTasks(all), offerText(taskEntry));
                if (!task)
                    task = dynamic_cast<TimedTask*>(m_model.createTask(project, TaskType::timed));
                if (!task)
                    continue;
                applyOfferValues(task, taskEntry);
                for (const QVariantMap& subtaskEntry : offerEntries(taskEntry, QStringLiteral("subtasks"))) {
                    TimedTask* subtask = timedNamed(task->sortedSubtasks(all), offerText(subtaskEntry));
                    if (!subtask)
                        subtask = m_model.createTimedSubTask(task, offerText(subtaskEntry));
                    if (subtask)
                        applyOfferValues(subtask, subtaskEntry);
                }
            }
        }
    }
    m_model.applySortOrder();
    m_model.performAction(DataModel::Event::projectsTasksChanged);
    m_model.coreDataCoordinator().save(5.0);
}
