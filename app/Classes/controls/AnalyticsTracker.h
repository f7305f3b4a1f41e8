#pragma once

#include "platform/defaults/UserDefaults.h"

#include <QtCore/QStringList>

#include <memory>
#include <optional>

class AnalyticsClient;
class DataModel;

// Anonymous usage events, sent only while the user allows it. A once-key makes an event
// go out once per device; a minimum interval keeps an event that comes often to one
// sending per interval. Used on the main thread.
class AnalyticsTracker {
public:
    // Once-keys and the time each path was last sent live in `defaults`.
    AnalyticsTracker(DataModel& model, UserDefaults defaults, std::unique_ptr<AnalyticsClient> client);
    ~AnalyticsTracker();

    // The client the program uses: the analytics endpoint of the build, site "3", batches
    // every 300 s, the build and the system version as custom dimensions 1 and 3.
    static std::unique_ptr<AnalyticsClient> makeClient();

    // Off until the start-up reads the user's choice.
    bool trackingEnabled() const { return m_trackingEnabled; }
    void setTrackingEnabled(bool enabled) { m_trackingEnabled = enabled; }
    DataModel& model() const { return m_model; }

    // Sends "macOS" followed by `path` as a screen view. Without `always`, a path sent less
    // than `minimumInterval` seconds ago is not sent again; the time kept is that of the last
    // sending, so an event that keeps coming still goes out once per interval.
    void track(const QStringList& path, const std::optional<QString>& onceKey = std::nullopt,
               double minimumInterval = 0, bool always = true);

private:
    bool m_trackingEnabled = false;
    DataModel& m_model;
    UserDefaults m_defaults;
    std::unique_ptr<AnalyticsClient> m_client;
};
