#pragma once

#include "app/Classes/model/team/TeamMember.h"

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>

#include <functional>
#include <memory>

class AnalyticsTracker;
class ATaskRecord;
class DataModel;
class GrandTotalSyncManager;
class ObjectContext;
class TeamMembersModel;

// The exchange with the invoicing application through the "GrandTotal" folder beside the
// store: billable records go out as one file per project in "data" whenever the program
// is left, billed and paid states come back from "state" whenever it is brought to the
// front, and offers in "offers" merge into the project tree on request. The billed-state
// store of the holder is the switch: without it nothing is exported or imported.
class GrandTotalExchange : public QObject {
    Q_OBJECT

public:
    // Asked before an offer is merged; answers whether to go on.
    using OfferConfirmation = std::function<bool(const QString& fileName)>;

    GrandTotalExchange(DataModel& model, GrandTotalSyncManager& holder, AnalyticsTracker* analyticsTracker,
                       TeamMembersModel* membersModel, const QDBusConnection& bus, QObject* parent = nullptr);
    ~GrandTotalExchange() override;

    // "GrandTotal" in the application folder, or beside it for a "_DebugData" store folder.
    static QString exchangeFolder();
    // Whether the invoicing application's desktop entry is in the XDG application folders.
    static bool isInvoicingApplicationInstalled();
    // The export file's name: the project's identifier when it is letters, digits and
    // "-" only, else a hash of it, so that a synced identifier never names a path.
    static QString exportFileName(const QString& projectID);

    // When the invoicing application is installed: keeps the billed-state store in "store",
    // follows the application's activation and creates "offers".
    void setUp();
    bool isEnabled() const;

    // Starts an export pass on a background context; a request while a pass runs makes one
    // more pass after it, so that passes never overlap.
    void exportDataToGrandTotal();
    // Reads both state lists and applies them; nothing changes when either is unreadable.
    void importStateFromGrandTotal();
    // The offer named by the URL's last path component, a plain file directly in "offers".
    void importOffers(const QUrl& url);
    void setOfferConfirmation(OfferConfirmation confirmation) { m_confirmOffer = std::move(confirmation); }

Q_SIGNALS:
    // After each export pass, on the main thread.
    void exportFinished();
    // After each state import, once the changes were saved.
    void stateImported();

private:
    struct Pass;
    void startPass(const QList<TeamMember>& members);
    void applyBillingStates(const QSet<QString>& billed, const QSet<QString>& paid);
    void mergeOffer(const QVariantMap& offer);

    DataModel& m_model;
    GrandTotalSyncManager& m_holder;
    AnalyticsTracker* m_analyticsTracker;
    TeamMembersModel* m_membersModel;
    QDBusConnection m_bus;
    OfferConfirmation m_confirmOffer;
    bool m_passRunning = false;
    bool m_passPending = false;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
