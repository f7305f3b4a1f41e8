#include "platform/objectstore/UndoManager.h"

#include <deque>
#include <vector>

namespace {

struct Group {
    std::vector<std::function<void()>> actions;
    QString name;
};

} // namespace

struct UndoManager::Private {
    std::deque<Group> undoStack;
    std::deque<Group> redoStack;
    Group open;
    int level = 0;
    int registration = 0;
    int levels = 0;
    bool undoing = false;
    bool redoing = false;

    void trim() {
        while (levels > 0 && int(undoStack.size()) > levels)
            undoStack.pop_front();
    }

    // Runs a group in reverse and files what its actions register on the other stack.
    void run(std::deque<Group>& from, std::deque<Group>& to, bool& flag) {
        if (from.empty())
            return;
        Group group = std::move(from.back());
        from.pop_back();
        flag = true;
        Group inverse;
        inverse.name = group.name;
        std::swap(open, inverse);
        const int savedLevel = level;
        level = 1;
        for (auto it = group.actions.rbegin(); it != group.actions.rend(); ++it)
            (*it)();
        level = savedLevel;
        std::swap(open, inverse);
        flag = false;
        if (!inverse.actions.empty()) {
            to.push_back(std::move(inverse));
            trim();
        }
    }
};

UndoManager::UndoManager() : d(std::make_unique<Private>()) {}

UndoManager::~UndoManager() = default;

void UndoManager::beginUndoGrouping() {
    if (d->level++ == 0)
        d->open = Group();
}

void UndoManager::endUndoGrouping() {
    if (d->level == 0)
        return;
    if (--d->level > 0)
        return;
    if (!d->open.actions.empty()) {
        d->undoStack.push_back(std::move(d->open));
        d->trim();
    }
    d->open = Group();
}

int UndoManager::groupingLevel() const {
    return d->level;
}

void UndoManager::enableUndoRegistration() {
    ++d->registration;
}

void UndoManager::disableUndoRegistration() {
    --d->registration;
}

bool UndoManager::isUndoRegistrationEnabled() const {
    return d->registration == 0;
}

void UndoManager::setLevelsOfUndo(int levels) {
    d->levels = levels;
    d->trim();
}

int UndoManager::levelsOfUndo() const {
    return d->levels;
}

void UndoManager::registerUndo(std::function<void()> action) {
    if (!isUndoRegistrationEnabled() || d->level == 0)
        return;
    if (!d->undoing && !d->redoing)
        d->redoStack.clear();
    d->open.actions.push_back(std::move(action));
}

void UndoManager::setActionName(const QString& name) {
    if (d->level > 0)
        d->open.name = name;
}

QString UndoManager::undoActionName() const {
    return d->undoStack.empty() ? QString() : d->undoStack.back().name;
}

QString UndoManager::redoActionName() const {
    return d->redoStack.empty() ? QString() : d->redoStack.back().name;
}

bool UndoManager::canUndo() const {
    return !d->undoStack.empty() || !d->open.actions.empty();
}

bool UndoManager::canRedo() const {
    return !d->redoStack.empty();
}

bool UndoManager::isUndoing() const {
    return d->undoing;
}

bool UndoManager::isRedoing() const {
    return d->redoing;
}

void UndoManager::undo() {
    if (d->level == 1)
        endUndoGrouping();
    if (d->level > 0)
        return;
    d->run(d->undoStack, d->redoStack, d->undoing);
}

void UndoManager::redo() {
    if (d->level > 0)
        return;
    d->run(d->redoStack, d->undoStack, d->redoing);
}

void UndoManager::removeAllActions() {
    d->undoStack.clear();
    d->redoStack.clear();
    d->open = Group();
    d->level = 0;
}
