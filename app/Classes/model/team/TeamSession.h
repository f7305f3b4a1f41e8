#pragma once

#include "app/Classes/model/team/TeamMember.h"
#include "platform/defaults/UserDefaults.h"
#include "Plinth/EventProtocol.h"

#include <QtCore/QString>

#include <atomic>
#include <optional>

// The team this program is signed in to: a present member means signed in. It survives
// restarts in the standard defaults under "teamName", "clientRevision", "minClientVersion"
// and "member"; the tokens are not part of it. Used on the main thread.
class TeamSession : public EventProtocol {
public:
    enum class Event : quint64 {
        memberChanged = 0,
        teamNameChanged = 1,
    };

    explicit TeamSession(UserDefaults defaults = UserDefaults::standard());

    // Setting the name or the member announces it, also when the value stays the same.
    std::optional<QString> teamName() const { return m_teamName; }
    void setTeamName(const std::optional<QString>& name);
    const std::optional<TeamMember>& member() const { return m_member; }
    void setMember(const std::optional<TeamMember>& member);
    enum class SignedIn { nobody, member, administrator };
    // Who is signed in, as `member()` says; safe to ask from any thread, as plug-in scripts
    // do from theirs while a sync round replaces the member.
    SignedIn signedIn() const { return m_signedIn.load(); }
    // Whether the record is the signed-in member's: flagged so by the server, or carrying the
    // signed-in member's identifier where the server leaves the flag out.
    bool isSignedInMember(const TeamMember& member) const;
    std::optional<QString> minClientVersion() const { return m_minClientVersion; }
    void setMinClientVersion(const std::optional<QString>& version) { m_minClientVersion = version; }
    // None makes the next sync fetch everything.
    std::optional<QString> clientRevision() const { return m_clientRevision; }
    void setClientRevision(const std::optional<QString>& revision) { m_clientRevision = revision; }

    // Reads the stored session; a member that does not decode leaves it signed out.
    void load();
    void save();
    // Forgets everything and saves: signed out.
    void clear();

private:
    UserDefaults m_defaults;
    std::optional<QString> m_teamName;
    std::optional<QString> m_minClientVersion;
    std::optional<QString> m_clientRevision;
    std::optional<TeamMember> m_member;
    std::atomic<SignedIn> m_signedIn{SignedIn::nobody};
};
