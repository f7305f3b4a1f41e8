#include "Plinth/ShortcutRunner.h"

#include "platform/dispatch/BlockOperation.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/OperationQueue.h"
#include "Plinth/Logger.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

#include <algorithm>

namespace {

bool isShortcutFile(const QFileInfo& info) {
    return info.isFile() && info.isExecutable() && !info.fileName().startsWith(QLatin1Char('.'));
}

QList<Shortcut> scan(const QString& root) {
    QList<Shortcut> shortcuts;
    const QDir folder(root);
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (isShortcutFile(entry)) {
            shortcuts.append({entry.fileName(), entry.fileName(), QString(), QString()});
            continue;
        }
        if (!entry.isDir())
            continue;
        const QFileInfoList files = QDir(entry.filePath()).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& file : files) {
            if (isShortcutFile(file))
                shortcuts.append({entry.fileName() + QLatin1Char('/') + file.fileName(), file.fileName(),
                                  QString(), entry.fileName()});
        }
    }
    const auto ordinal = [](const QString& a, const QString& b) {
        return a.normalized(QString::NormalizationForm_C)
            .compare(b.normalized(QString::NormalizationForm_C), Qt::CaseSensitive);
    };
    std::stable_sort(shortcuts.begin(), shortcuts.end(), [&ordinal](const Shortcut& a, const Shortcut& b) {
        const int byFolder = ordinal(a.folder, b.folder);
        return byFolder != 0 ? byFolder < 0 : ordinal(a.name, b.name) < 0;
    });
    return shortcuts;
}

// Runs the shortcut's executable itself with no arguments; the input is its whole standard input.
// One that never ends would hold every later run back for good: it is stopped at the limit.
std::optional<QString> execute(const QString& root, const QString& id, const std::optional<QString>& input,
                               int timeLimitMilliseconds) {
    QProcess process;
    process.setProgram(QDir(root).filePath(id));
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(-1))
        return std::nullopt;
    if (input)
        process.write(input->toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(timeLimitMilliseconds)) {
        process.kill();
        process.waitForFinished(-1);
        Logger::log(
            QStringLiteral("%1 ran for %2 s and was stopped.").arg(id).arg(timeLimitMilliseconds / 1000.0),
            __FILE__, "run(actions:)", __LINE__, true);
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

struct ShortcutRunner::State {
    QString folder;
    int timeLimitMilliseconds = 0;
    OperationQueue operationQueue{QStringLiteral("ShortcutRunner")};
    // Apart from the runs, so that a long run does not keep the list from its readers.
    OperationQueue listQueue{QStringLiteral("ShortcutRunner.list")};
    QList<Shortcut> shortcutCache;
    bool isLoading = false;
    QList<LoadCompletion> loadShortcutCompletionHandlers;

    void serveCompletions() {
        const QList<LoadCompletion> handlers = std::exchange(loadShortcutCompletionHandlers, {});
        for (const LoadCompletion& handler : handlers)
            handler(shortcutCache);
    }
};

ShortcutRunner::ShortcutRunner(const QString& folder, int timeLimitMilliseconds)
    : d(std::make_shared<State>()) {
    d->timeLimitMilliseconds = timeLimitMilliseconds;
    d->folder = folder.isEmpty() ? QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                       .filePath(QStringLiteral("Shortcuts"))
                                 : folder;
    d->operationQueue.setMaxConcurrentOperationCount(1);
    d->listQueue.setMaxConcurrentOperationCount(1);
}

ShortcutRunner::~ShortcutRunner() {
    d->operationQueue.cancelAllOperations();
    d->listQueue.cancelAllOperations();
}

QString ShortcutRunner::folder() const {
    return d->folder;
}

bool ShortcutRunner::isAvailable() const {
    return QFileInfo(d->folder).isDir();
}

void ShortcutRunner::openShortcutsApp() const {
    QDir().mkpath(d->folder);
    QProcess::startDetached(QStringLiteral("xdg-open"), {d->folder});
}

void ShortcutRunner::reset() {
    d->shortcutCache.clear();
    d->isLoading = false;
    d->operationQueue.cancelAllOperations();
    d->listQueue.cancelAllOperations();
}

void ShortcutRunner::loadShortcuts(LoadCompletion completion) {
    d->loadShortcutCompletionHandlers.append(std::move(completion));
    if (d->isLoading)
        return;
    if (!d->shortcutCache.isEmpty()) {
        d->serveCompletions();
        return;
    }
    d->isLoading = true;
    std::weak_ptr<State> weak = d;
    const QString folder = d->folder;
    d->listQueue.addOperation(std::make_shared<BlockOperation>([weak, folder] {
        if (weak.expired())
            return;
        const QList<Shortcut> shortcuts = scan(folder);
        MainQueue::async([weak, shortcuts] {
            const auto state = weak.lock();
            if (!state)
                return;
            state->shortcutCache = shortcuts;
            state->isLoading = false;
            state->serveCompletions();
        });
    }));
}

void ShortcutRunner::run(const QString& id, const std::optional<QString>& input) {
    run(QList<Action>{{id, input}});
}

void ShortcutRunner::run(const QList<Action>& actions) {
    std::weak_ptr<State> weak = d;
    const QString folder = d->folder;
    const int limit = d->timeLimitMilliseconds;
    for (const Action& action : actions) {
        d->operationQueue.addOperation(std::make_shared<BlockOperation>([weak, folder, limit, action] {
            if (weak.expired())
                return;
            // Only a listed shortcut runs: an identifier is never taken as a path of its own.
            const QList<Shortcut> shortcuts = scan(folder);
            const auto found = std::find_if(shortcuts.begin(), shortcuts.end(),
                                            [&action](const Shortcut& s) { return s.id == action.id; });
            std::optional<QString> result;
            QString name;
            if (found != shortcuts.end()) {
                name = found->name;
                result = execute(folder, found->id, action.input, limit);
            }
            Logger::log(name + QStringLiteral(" input: ") + action.input.value_or(QString()), __FILE__,
                        "run(actions:)", __LINE__, true);
            Logger::log(QStringLiteral("result: ") + result.value_or(QString()), __FILE__, "run(actions:)",
                        __LINE__, true);
        }));
    }
}
