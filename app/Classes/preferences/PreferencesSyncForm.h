#pragma once

#include "app/Classes/preferences/PreferencesEnvironment.h"

#include "Vellum/Form.h"

#include <QtCore/QDateTime>

class EventProtocol;
class FormElementButton;
class FormElementCheckBox;
class FormElementDropDown;
class FormElementHintText;
class FormElementTextInput;

// The sync pane: one section per engine (cloud database, calendar, team), each with its
// switch and a live status line (progress while it runs, the last sync or the engine's
// status when idle, and the changes still waiting), and a button that syncs everything
// again from scratch. Changes go to the engines at once. Cloud sync takes the server, the
// user and the password, and comes on only once the server accepted them; the team section
// takes the team server's address, checked as the sign-in form checks it.
class PreferencesSyncForm : public Form {
public:
    // While an engine runs, the waiting changes are counted again at most this often.
    static constexpr int changeCountInterval = 10;

    PreferencesSyncForm(PreferencesEnvironment environment,
                        std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~PreferencesSyncForm() override;

    FormElementButton& syncAllButton() const;
    FormElementCheckBox& cloudSyncElement() const;
    FormElementHintText& cloudLastSyncElement() const;
    FormElementTextInput& cloudServerElement() const;
    FormElementTextInput& cloudUserElement() const;
    FormElementTextInput& cloudPasswordElement() const;
    FormElementButton& cloudConnectButton() const;
    // What the last check of the server found wrong, or that it runs.
    FormElementHintText& cloudSetupElement() const;
    FormElementCheckBox& calendarSyncElement() const;
    FormElementHintText& calendarLastSyncElement() const;
    FormElementDropDown& calendarSourceElement() const;
    FormElementCheckBox& teamSyncElement() const;
    FormElementHintText& teamLastSyncElement() const;
    FormElementTextInput& teamServerElement() const;
    FormElementButton& teamServerButton() const;
    // What the last check of the team server found, or that it is in use.
    FormElementHintText& teamServerHintElement() const;

    // `engine` is the sender of the event; any object that is none of the three engines
    // changes nothing.
    void showSyncing(EventProtocol* engine, const QVariant& data);
    void showIdle(EventProtocol* engine);
    void updateTeamSection();
    void updateCalendarSection();

private:
    struct Private;
    enum class Engine { cloud, calendar, team };
    std::optional<Engine> engineOf(const EventProtocol* sender) const;
    FormElementHintText& statusLine(Engine engine) const;
    void refreshChangeCounts(Engine engine);
    void appendRemainingItems(Engine engine);
    // Checks what the user entered and, once the server accepted it, turns cloud sync on.
    void connectCloudSync();
    // Checks the team server's address entered and, once it answers as one, uses it.
    void useTeamServer();
    void buildElements();
    void installHandlers();
    void observeEngines();

    std::unique_ptr<Private> d;
};
