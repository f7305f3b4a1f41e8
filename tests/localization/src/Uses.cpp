// Asks for one key the table holds, one it lacks and one put together at run time.
QString known() { return localized(QStringLiteral("Known")); }
QString missing() { return localized(QStringLiteral("Missing")); }
QString joined(const QString& raw) { return localized(QStringLiteral("Prefix") + raw); }
