#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

// One of the user's shortcuts: an executable in the Shortcuts folder or in one of its
// sub-folders. `id` is its path relative to the Shortcuts folder.
struct Shortcut {
    QString id;
    QString name;
    QString subtitle;
    QString folder;
};

// Lists the user's shortcuts and runs them, one at a time on a serial queue: a run passes
// its input on standard input and logs what the shortcut writes to standard output. A run
// that outlasts the time limit is stopped and logged, and listing never waits behind a run.
// Shortcuts are started directly, never through a shell. Call it from the main thread.
class ShortcutRunner {
public:
    struct Action {
        QString id;
        std::optional<QString> input;
    };
    using LoadCompletion = std::function<void(const QList<Shortcut>& shortcuts)>;

    // As long as the hook script may run.
    static constexpr int defaultTimeLimitMilliseconds = 60'000;

    // `folder` defaults to "Shortcuts" in the application's data folder.
    explicit ShortcutRunner(const QString& folder = {},
                            int timeLimitMilliseconds = defaultTimeLimitMilliseconds);
    ~ShortcutRunner();
    ShortcutRunner(const ShortcutRunner&) = delete;
    ShortcutRunner& operator=(const ShortcutRunner&) = delete;

    QString folder() const;
    bool isAvailable() const;
    // Shows the Shortcuts folder in the desktop's file manager, creating it when missing.
    void openShortcutsApp() const;
    // Forgets the list and drops queued work that has not started; waiting completions stay.
    void reset();
    // Delivers the list once: at once from the cache, otherwise on the main thread after a load
    // that callers arriving meanwhile share. The list is sorted by folder, then name.
    void loadShortcuts(LoadCompletion completion);
    void run(const QString& id, const std::optional<QString>& input);
    void run(const QList<Action>& actions);

    struct State;

private:
    std::shared_ptr<State> d;
};
