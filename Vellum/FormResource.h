#pragma once

#include <QtCore/QString>

// The form library's own texts, from its resource bundle "Socle_Vellum". A build without
// the bundle stops at the first lookup; a missing key shows the key.
namespace FormResource {

QString localized(const QString& key);

} // namespace FormResource
