#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The desktop's record that starts a program when the user logs in: an XDG autostart
// entry, "<identifier>.desktop" in the autostart folder of the user's configuration.
class AutostartEntry {
public:
    // `program` is the absolute path of the executable the entry starts, with `arguments`.
    AutostartEntry(QString identifier, QString program, QStringList arguments = {});

    // "$XDG_CONFIG_HOME/autostart" (by default "~/.config/autostart").
    static QString folder();
    QString path() const;
    bool isEnabled() const;
    // Writes or removes the entry; false when the folder or the file refuses.
    bool setEnabled(bool enabled);
    // The entry's text.
    QString contents() const;

private:
    QString m_identifier;
    QString m_program;
    QStringList m_arguments;
};
