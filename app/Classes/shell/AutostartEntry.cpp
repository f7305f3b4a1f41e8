#include "app/Classes/shell/AutostartEntry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

namespace {

// One argument of an entry's Exec key: quoted, with the characters the quoting
// reserves escaped, and "%" doubled so that it is no field code.
QString execArgument(const QString& argument) {
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // The desktop entry format escapes a backslash once more in every string value.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

AutostartEntry::AutostartEntry(QString identifier, QString program, QStringList arguments)
    : m_identifier(std::move(identifier)), m_program(std::move(program)), m_arguments(std::move(arguments)) {}

QString AutostartEntry::folder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

QString AutostartEntry::path() const {
    return folder() + QLatin1Char('/') + m_identifier + QStringLiteral(".desktop");
}

bool AutostartEntry::isEnabled() const {
    return QFile::exists(path());
}

QString AutostartEntry::contents() const {
    QStringList exec{execArgument(m_program)};
    for (const QString& argument : m_arguments)
        exec.append(execArgument(argument));
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Velt3\n"
                          "Exec=%1\n"
                          "Icon=Velt3\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(exec.join(QLatin1Char(' ')));
}

bool AutostartEntry::setEnabled(bool enabled) {
    if (!enabled)
        return !QFile::exists(path()) || QFile::remove(path());
    if (!QDir().mkpath(folder()))
        return false;
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(contents().toUtf8());
    return file.commit();
}
