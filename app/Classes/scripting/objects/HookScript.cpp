#include "app/Classes/scripting/objects/HookScript.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/tracking/TimeTracker.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(hookLog, "velt.scripting.hook")

QString identifierOf(const QVariant& data) {
    const auto* object = data.value<ManagedObject*>();
    return object ? object->value(u"uniqueID"_s).toString() : QString();
}
} // namespace

QString HookScript::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/Velt3/hook"_s;
}

HookScript::HookScript(QString path, std::function<void(const QString&)> alert, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_alert(std::move(alert)) {}

bool HookScript::setUp(DataModel& model, TimeTracker& tracker) {
    m_model = &model;
    const QFileInfo info(m_path);
    if (!info.exists())
        return false;
    // Someone else's program, or one that others may change, must not run as this user.
    if (info.ownerId() != ::getuid() || info.permission(QFile::WriteGroup) ||
        info.permission(QFile::WriteOther) || !info.isExecutable() || !info.isFile()) {
        qCWarning(hookLog)
            << "The hook" << m_path
            << "is not run: it must be an executable file of this user that only this user may write.";
        return false;
    }
    m_found = true;
    tracker.addObserver(this, &HookScript::timerStarted, TimeTracker::Event::started);
    tracker.addObserver(this, &HookScript::timerStopped, TimeTracker::Event::stopped);
    tracker.addObserver(this, &HookScript::timeoutDetected, TimeTracker::Event::timeoutDetected);
    model.addObserver(this, &HookScript::completionChanged, DataModel::Event::projectTaskCompletedChanged);
    return true;
}

void HookScript::call(const QString& handler, const QString& identifier) {
    if (!m_found)
        return;
    auto* process = new QProcess(this);
    process->setProgram(m_path);
    process->setArguments({handler, identifier});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, process, [process, handler] {
        qCWarning(hookLog) << "The hook's" << handler << "ran for 60 s and was stopped.";
        process->kill();
    });
    connect(process, &QProcess::finished, this,
            [this, process, handler](int code, QProcess::ExitStatus status) {
                --m_running;
                if (status == QProcess::NormalExit && code == missingHandlerExitCode) {
                    if (!m_alerted && m_alert)
                        m_alert(u"The hook has no handler \"%1\"."_s.arg(handler));
                    m_alerted = true;
                } else if (status != QProcess::NormalExit || code != 0) {
                    qCWarning(hookLog) << "The hook's" << handler << "failed with" << code;
                }
                process->deleteLater();
            });
    connect(process, &QProcess::errorOccurred, this, [this, process, handler](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        --m_running;
        qCWarning(hookLog) << "The hook could not run" << handler << ":" << process->errorString();
        process->deleteLater();
    });
    ++m_running;
    process->start();
    limit->start(timeLimitMilliseconds);
}

void HookScript::timerStarted(EventProtocol*, const QVariant& data) {
    if (dynamic_cast<ATaskRecord*>(data.value<ManagedObject*>()))
        call(u"timerStartedForTaskRecord"_s, identifierOf(data));
}

void HookScript::timerStopped(EventProtocol*, const QVariant& data) {
    if (dynamic_cast<ATaskRecord*>(data.value<ManagedObject*>()))
        call(u"timerStoppedForTaskRecord"_s, identifierOf(data));
}

void HookScript::timeoutDetected(EventProtocol*, const QVariant&) {
    for (const ATaskRecord* record : m_model->runningRecords(TaskType::all))
        call(u"timeoutDetectedForTaskRecord"_s, record->uniqueID());
}

void HookScript::completionChanged(EventProtocol*, const QVariant& data) {
    // A category's completion is neither a project's nor a task's.
    auto* object = data.value<ManagedObject*>();
    if (dynamic_cast<Project*>(object))
        call(u"projectCompletedChanged"_s, identifierOf(data));
    else if (dynamic_cast<ATask*>(object))
        call(u"taskCompletedChanged"_s, identifierOf(data));
}
