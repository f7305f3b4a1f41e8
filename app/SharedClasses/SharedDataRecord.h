#pragma once

#include "app/SharedClasses/CloudKitSharedTimers.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

// The record that the main application publishes in the cloud database for the widget.
// Each part travels as the UTF-8 JSON of one cloud field. So far it holds the part that
// travels back: timer starts, stops and notes waiting to be applied to the store.
struct SharedDataRecord {
    // Under the cloud field "pendingTimers".
    std::optional<CloudKitSharedTimers> pendingSyncTimers;

    // Replaces the part of the cloud field `key` with the decoded bytes of `data`; bytes that
    // do not decode (logged), zero bytes or a value that is not bytes make it absent. A
    // field of another name changes nothing.
    void setField(const QString& key, const QVariant& data);
    // Every part's field: its JSON, or zero bytes when absent or not encodable.
    QMap<QString, QByteArray> cloudKitFields() const;
};
