#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <optional>
#include <vector>

// The objects of a property list or an archive, which refer to each other by number: each
// is read once, however often it is referred to, so that shared objects cost nothing
// more; an object that holds itself, a reference to no object and nesting deeper than 256
// levels are errors.
class ObjectGraph {
public:
    explicit ObjectGraph(size_t count) : m_state(count, State::unread), m_values(count) {}

    size_t size() const { return m_state.size(); }

    // The object's value, made by `read` on first use; none with `error` set on failure.
    std::optional<QVariant> value(quint64 index, int depth,
                                  const std::function<std::optional<QVariant>()>& read, QString& error);

private:
    enum class State { unread, reading, read };

    std::vector<State> m_state;
    std::vector<QVariant> m_values;
};
