#pragma once

#include "app/SharedClasses/GroupStorageAction.h"
#include "app/SharedClasses/MenubarStatusItemData.h"
#include "app/SharedClasses/MenuEntry.h"

#include <QtCore/QList>
#include <QtCore/QString>

// The group suite that the main application, the menu-bar helper and the login item share:
// one INI file, "<group>.ini" in the Velt3 folder of the XDG config folder. Every getter reads
// the file as it is now and every setter writes it before returning, so a value set by one
// process is what the others read next. A missing or unreadable value reads as its default:
// false, 0, the empty text, the all-zero status record, the empty menu, `none`.
class GroupStorage {
public:
    using Action = GroupStorageAction;

    explicit GroupStorage(QString groupID);

    QString groupID() const { return m_groupID; }
    QString path() const { return m_path; }

    bool showWorkingDays() const;
    void setShowWorkingDays(bool value);
    // A number that is not finite is not stored: the key is removed.
    double workingDayLengthSeconds() const;
    void setWorkingDayLengthSeconds(double seconds);
    bool showDurationInPercent() const;
    void setShowDurationInPercent(bool value);
    QString searchTerm() const;
    void setSearchTerm(const QString& term);
    bool enableLogging() const;
    void setEnableLogging(bool value);
    // A record that cannot be written (a number that is not finite) is stored as empty
    // data, which reads as the default.
    MenubarStatusItemData timerData() const;
    void setTimerData(const MenubarStatusItemData& data);
    QList<MenuEntry> menuEntryData() const;
    void setMenuEntryData(const QList<MenuEntry>& entries);
    Action action() const;
    void setAction(const Action& action);

private:
    void write(const QString& key, const QVariant& value) const;
    void remove(const QString& key) const;
    QByteArray data(const QString& key) const;
    void setData(const QString& key, const std::optional<QByteArray>& json) const;

    QString m_groupID;
    QString m_path;
};
