#include "app/Classes/model/team/TeamSession.h"

namespace {

const QString teamNameKey = QStringLiteral("teamName");
const QString clientRevisionKey = QStringLiteral("clientRevision");
const QString minClientVersionKey = QStringLiteral("minClientVersion");
const QString memberKey = QStringLiteral("member");

void writeText(UserDefaults& defaults, const QString& key, const std::optional<QString>& value) {
    if (value)
        defaults.set(key, *value);
    else
        defaults.remove(key);
}

} // namespace

TeamSession::TeamSession(UserDefaults defaults) : m_defaults(std::move(defaults)) {}

void TeamSession::setTeamName(const std::optional<QString>& name) {
    m_teamName = name;
    performAction(Event::teamNameChanged);
}

void TeamSession::setMember(const std::optional<TeamMember>& member) {
    m_member = member;
    m_signedIn = !member                                     ? SignedIn::nobody
                 : member->role() == TeamMember::Role::admin ? SignedIn::administrator
                                                             : SignedIn::member;
    performAction(Event::memberChanged);
}

bool TeamSession::isSignedInMember(const TeamMember& member) const {
    return member.isMe() || (m_member && !m_member->id().isEmpty() && m_member->id() == member.id());
}

void TeamSession::load() {
    setTeamName(m_defaults.string(teamNameKey));
    m_clientRevision = m_defaults.string(clientRevisionKey);
    m_minClientVersion = m_defaults.string(minClientVersionKey);
    const auto data = m_defaults.data(memberKey);
    setMember(data ? TeamMember::decode(*data) : std::nullopt);
}

void TeamSession::save() {
    writeText(m_defaults, teamNameKey, m_teamName);
    writeText(m_defaults, clientRevisionKey, m_clientRevision);
    writeText(m_defaults, minClientVersionKey, m_minClientVersion);
    const auto data = JSONHelper::encode<TeamMember>(m_member);
    if (data)
        m_defaults.set(memberKey, *data);
    else
        m_defaults.remove(memberKey);
}

void TeamSession::clear() {
    setTeamName(std::nullopt);
    m_clientRevision.reset();
    m_minClientVersion.reset();
    setMember(std::nullopt);
    save();
}
