#include "platform/dispatch/Operation.h"

Operation::Operation() = default;

Operation::~Operation() = default;

void Operation::start() {
    if (isCancelled()) {
        setFinished(true);
        return;
    }
    setExecuting(true);
    main();
    setExecuting(false);
    setFinished(true);
}

void Operation::main() {}

bool Operation::isExecuting() const {
    return m_executing;
}

bool Operation::isFinished() const {
    return m_finished;
}

void Operation::cancel() {
    m_cancelled = true;
}

bool Operation::isReady() const {
    if (isCancelled())
        return true;
    std::lock_guard lock(m_mutex);
    for (const auto& dependency : m_dependencies)
        if (!dependency->isFinished())
            return false;
    return true;
}

void Operation::addDependency(const std::shared_ptr<Operation>& operation) {
    std::lock_guard lock(m_mutex);
    m_dependencies.push_back(operation);
}

std::vector<std::shared_ptr<Operation>> Operation::dependencies() const {
    std::lock_guard lock(m_mutex);
    return m_dependencies;
}

QString Operation::name() const {
    std::lock_guard lock(m_mutex);
    return m_name;
}

void Operation::setName(const QString& name) {
    std::lock_guard lock(m_mutex);
    m_name = name;
}

int Operation::addKeyObserver(KeyObserver observer) {
    std::lock_guard lock(m_mutex);
    const int token = m_nextToken++;
    m_observers.emplace_back(token, std::move(observer));
    return token;
}

void Operation::removeKeyObserver(int token) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_observers, [token](const auto& entry) { return entry.first == token; });
}

const char* Operation::keyName(Key key) {
    return key == Key::IsExecuting ? "isExecuting" : "isFinished";
}

void Operation::setExecuting(bool executing) {
    willChangeValue(Key::IsExecuting);
    m_executing = executing;
    didChangeValue(Key::IsExecuting);
}

void Operation::setFinished(bool finished) {
    willChangeValue(Key::IsFinished);
    m_finished = finished;
    didChangeValue(Key::IsFinished);
}

void Operation::willChangeValue(Key key) {
    notify(key, Change::WillChange);
}

void Operation::didChangeValue(Key key) {
    notify(key, Change::DidChange);
}

void Operation::notify(Key key, Change change) {
    // The queue lets go of an operation when it hears that it finished; the observers
    // after it must still be told about a live operation.
    const std::shared_ptr<Operation> keepAlive = weak_from_this().lock();
    std::vector<std::pair<int, KeyObserver>> observers;
    {
        std::lock_guard lock(m_mutex);
        observers = m_observers;
    }
    for (const auto& entry : observers)
        entry.second(*this, key, change);
}
