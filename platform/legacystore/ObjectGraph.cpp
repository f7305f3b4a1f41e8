#include "platform/legacystore/ObjectGraph.h"

namespace {

constexpr int kMaximumDepth = 256;

} // namespace

std::optional<QVariant> ObjectGraph::value(quint64 index, int depth,
                                           const std::function<std::optional<QVariant>()>& read,
                                           QString& error) {
    auto fail = [&](const QString& message) {
        if (error.isEmpty())
            error = message;
        return std::nullopt;
    };
    if (index >= m_state.size())
        return fail(QStringLiteral("reference %1 to no object").arg(index));
    if (depth > kMaximumDepth)
        return fail(QStringLiteral("objects nested too deeply"));
    if (m_state[index] == State::read)
        return m_values[index];
    if (m_state[index] == State::reading)
        return fail(QStringLiteral("object %1 contains itself").arg(index));
    m_state[index] = State::reading;
    std::optional<QVariant> value = read();
    if (!value)
        return std::nullopt;
    m_state[index] = State::read;
    m_values[index] = *value;
    return value;
}
