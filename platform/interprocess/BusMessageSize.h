#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

// What the arguments of a message take on the bus: the body's bytes in the D-Bus wire
// format, alignment padding included, for the values Qt marshals from plain variants
// (numbers, texts, byte arrays, lists, string-keyed maps, D-Bus variants, paths and
// signatures).
namespace BusMessageSize {

// The most one message may carry, header and body, on a bus daemon that keeps its built-in
// limits; the usual session bus takes more, up to the protocol's 128 MiB (64 MiB in one
// array). A larger message makes the daemon drop the sender's connection.
constexpr qint64 maximumMessage = 32 * 1024 * 1024;
// The most the body may take: the header (names, serial, signature) takes far less than the
// rest.
constexpr qint64 maximumBody = maximumMessage - 64 * 1024;

qint64 bodySize(const QList<QVariant>& arguments);
// Why `arguments` cannot go in one answer, with both sizes; nothing when they fit.
std::optional<QString> overflow(const QList<QVariant>& arguments);

} // namespace BusMessageSize
